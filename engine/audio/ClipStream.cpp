/*
 * Decodes a clip chunk by chunk through a scratch buffer into a ring and hands out pointers
 * straight into that ring. Stream numbers run on across passes: a frame's ring slot is its number
 * modulo CAPACITY_FRAMES, its clip frame the number modulo the clip length. Release makes room
 * that a later Fill can use. A decoder failure ends decoding for good, since nothing clears
 * _failed.
 */
#include "engine/audio/ClipStream.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace engine::audio {

namespace {
// Decoded per call of the decoder: small enough to stay in the cache.
constexpr int64_t CHUNK_FRAMES = 4096;
}  // namespace

ClipStream::ClipStream(std::unique_ptr<IStreamDecoder> decoder, std::string name)
    : _decoder(std::move(decoder)),
      _name(std::move(name)),
      _channels(_decoder->Channels()),
      _frames(_decoder->Frames()),
      _ring(static_cast<size_t>((CAPACITY_FRAMES + GUARD_FRAMES) * _channels), 0.0f),
      _scratch(static_cast<size_t>(CHUNK_FRAMES * _channels)) {}

void ClipStream::Restart(int64_t at) {
    _tail.store(at, std::memory_order_relaxed);
    SeekTo(at);
}

// The decoder counts clip frames, the ring stream frames: with a 1000-frame clip, stream frame
// 2300 seeks the decoder to 300.
void ClipStream::SeekTo(int64_t at) {
    _head.store(at, std::memory_order_release);
    _decoded = _frames > 0 ? at % _frames : 0;
    _atEnd = false;
    if (!_decoder->Seek(_decoded)) {
        Log::Error("Audio stream '{0}': cannot seek to frame {1}", _name, _decoded);
        _failed = true;
    }
}

int64_t ClipStream::Fill(int64_t maxFrames) {
    if (_failed || _frames <= 0) return 0;
    int64_t head = _head.load(std::memory_order_relaxed);
    const int64_t tail = _tail.load(std::memory_order_acquire);
    if (tail > head) {
        // The consumer got ahead (a stall, or time kept without a device): skip to it.
        SeekTo(tail);
        head = tail;
    }
    int64_t added = 0;
    while (added < maxFrames && !_failed) {
        const int64_t room = tail + CAPACITY_FRAMES - head;
        if (room <= 0) break;
        if (_decoded >= _frames || _atEnd) {
            if (!_loop.load(std::memory_order_relaxed)) break;
            // Loop: the next pass's frame 0 follows this pass's last frame.
            if (!_decoder->Seek(0)) {
                Log::Error("Audio stream '{0}': cannot seek back to the start", _name);
                _failed = true;
                break;
            }
            _decoded = 0;
            _atEnd = false;
            // Passes are Frames() long in stream numbering, whatever the decoder delivered.
            head = (head / _frames + (head % _frames != 0 ? 1 : 0)) * _frames;
            _head.store(head, std::memory_order_release);
        }
        // Bounded by ring space, the caller's remaining budget, the scratch buffer and the end of
        // the pass.
        const int64_t want = std::min({room, maxFrames - added, CHUNK_FRAMES, _frames - _decoded});
        std::string error;
        const int64_t got = _decoder->Read(_scratch.data(), want, error);
        if (got < 0) {
            Log::Error("Audio stream '{0}': {1}; the rest plays silent", _name, error);
            _failed = true;
            break;
        }
        if (got == 0) {
            _atEnd = true;
            continue;
        }
        const size_t channels = static_cast<size_t>(_channels);
        for (int64_t i = 0; i < got; ++i) {
            const int64_t slot = (head + i) % CAPACITY_FRAMES;
            const float* from = _scratch.data() + static_cast<size_t>(i) * channels;
            std::memcpy(_ring.data() + static_cast<size_t>(slot) * channels, from, channels * sizeof(float));
            // A window of 128 frames from slot 32767 runs on to 32894, so slots 0 to 126 must also
            // be found from 32768 up.
            if (slot < GUARD_FRAMES)
                std::memcpy(_ring.data() + static_cast<size_t>(slot + CAPACITY_FRAMES) * channels, from,
                            channels * sizeof(float));
        }
        head += got;
        _decoded += got;
        added += got;
        // Stored after the copies: the release pairs with the acquire in Window, so a consumer
        // that sees the new head also sees its samples.
        _head.store(head, std::memory_order_release);
    }
    return added;
}

const float* ClipStream::Window(int64_t at, int count) const {
    if (count > GUARD_FRAMES || at < _tail.load(std::memory_order_relaxed) ||
        at + count > _head.load(std::memory_order_acquire))
        return nullptr;
    return _ring.data() + static_cast<size_t>(at % CAPACITY_FRAMES) * static_cast<size_t>(_channels);
}

// A tail moving back would claim overwritten frames, so smaller values, negative ones included,
// are ignored. The release store lets Fill reuse slots only after the reads before it.
void ClipStream::Release(int64_t at) {
    if (at > _tail.load(std::memory_order_relaxed)) _tail.store(at, std::memory_order_release);
}

}  // namespace engine::audio
