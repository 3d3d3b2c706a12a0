#pragma once
// Private to the audio module: a long clip played from its file in chunks.
// One stream per playing voice: its decoder fills a ring of float frames on
// the game thread (Fill, once a frame), the mixer reads the ring on the audio
// thread. The two meet only through two atomic counters, so neither waits.
//
// Frames are numbered along the stream as played: frame n of the clip in
// pass p (a loop's p-th time through) is p * Frames() + n. The ring holds the
// frames [tail, head): the producer adds at the head, the consumer lets go of
// what lies behind its reading position. The first GUARD_FRAMES of the ring
// are mirrored past its end, so any short window of frames is contiguous.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

// Reads a clip's frames in order; implemented per file format.
class IStreamDecoder {
public:
    virtual ~IStreamDecoder() = default;
    virtual int Channels() const = 0;  // 1 or 2 (wider sources are folded)
    virtual int SampleRate() const = 0;
    virtual int64_t Frames() const = 0;
    // Up to `frames` interleaved frames into `out`; 0 at the end; -1 (with
    // `error` set) when the data is damaged.
    virtual int64_t Read(float* out, int64_t frames, std::string& error) = 0;
    virtual bool Seek(int64_t frame) = 0;
    // Whether every part of a chained stream has the first part's channel
    // count, read from their headers alone.
    virtual bool SameChannelsThroughout() { return true; }
};

std::unique_ptr<IStreamDecoder> OpenOggStream(const std::filesystem::path& file, std::string& error);

class ClipStream {
public:
    // About 0.7 s at 48 kHz: several frames of a busy game thread.
    static constexpr int64_t CAPACITY_FRAMES = 32768;
    static constexpr int64_t GUARD_FRAMES = 128;

    ClipStream(std::unique_ptr<IStreamDecoder> decoder, std::string name);

    int Channels() const { return _channels; }
    int64_t Frames() const { return _frames; }

    // Producer (game thread): decodes ahead until the ring is full or
    // `maxFrames` were added; returns how many were.
    int64_t Fill(int64_t maxFrames = CAPACITY_FRAMES);
    // Whether the clip plays again after its end (read by Fill at the end).
    void SetLoop(bool loop) { _loop.store(loop, std::memory_order_relaxed); }

    // Game thread, with the consumer held off (the device lock): empties the
    // ring and carries on from stream frame `at`.
    void Restart(int64_t at);

    // Consumer (audio thread).
    // `count` interleaved frames from stream frame `at`, or null when any of
    // them is not in the ring (not decoded yet, or let go of).
    const float* Window(int64_t at, int count) const;
    // Frames before `at` will not be read again.
    void Release(int64_t at);

    // Bytes held: ring and decoder state excluded from the decoder itself.
    size_t RingBytes() const { return _ring.size() * sizeof(float); }

private:
    // The producer's side of a restart: decoding carries on from stream frame `at`.
    void SeekTo(int64_t at);

    std::unique_ptr<IStreamDecoder> _decoder;
    std::string _name;
    int _channels;
    int64_t _frames;
    std::vector<float> _ring;  // (CAPACITY + GUARD) frames
    std::vector<float> _scratch;
    std::atomic<int64_t> _head{0};
    std::atomic<int64_t> _tail{0};
    std::atomic<bool> _loop{false};
    int64_t _decoded = 0;  // clip frame the decoder reads next
    bool _atEnd = false;
    bool _failed = false;
};

}  // namespace engine::audio
