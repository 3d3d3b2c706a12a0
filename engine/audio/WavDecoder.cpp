// WAV through SDL: SDL_LoadWAV understands PCM, float, A-law/mu-law and ADPCM;
// SDL_ConvertAudio turns the result into float with at most two channels.
// The chunk layout is checked first, so a header that claims more data than
// the file holds, or hours of sound, is an error rather than a silent cut or
// a huge allocation.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/base/Format.h"

namespace engine::audio {

namespace {

struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

uint32_t LittleEndian(std::span<const uint8_t> bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = count; i-- > 0;) value = (value << 8) | bytes[at + i];
    return value;
}

bool ChunkIs(std::span<const uint8_t> bytes, size_t at, const char* id) {
    return std::memcmp(bytes.data() + at, id, 4) == 0;
}

// Checks the RIFF chunks: a "fmt " chunk with a sane layout, and a "data"
// chunk that fits in the file and lasts at most AudioClip::MAX_SECONDS.
bool CheckChunks(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12 || !ChunkIs(bytes, 0, "RIFF") || !ChunkIs(bytes, 8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return false;
    }
    uint32_t channels = 0, rate = 0, blockAlign = 0;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint64_t size = LittleEndian(bytes, at + 4, 4);
        const uint64_t available = bytes.size() - (at + 8);
        if (ChunkIs(bytes, at, "fmt ")) {
            if (size < 16 || size > available) {
                error = "the format chunk is cut short";
                return false;
            }
            channels = LittleEndian(bytes, at + 10, 2);
            rate = LittleEndian(bytes, at + 12, 4);
            blockAlign = LittleEndian(bytes, at + 20, 2);
            haveFormat = true;
            if (channels < 1 || channels > AudioClip::MAX_SOURCE_CHANNELS || rate < 1 ||
                rate > AudioClip::MAX_SAMPLE_RATE || blockAlign < 1) {
                error = Format(
                    "the format chunk declares {0} channel(s) at {1} Hz (block {2}); clips have 1 to {3} "
                    "channels at 1 to {4} Hz",
                    channels, rate, blockAlign, AudioClip::MAX_SOURCE_CHANNELS, AudioClip::MAX_SAMPLE_RATE);
                return false;
            }
        } else if (ChunkIs(bytes, at, "data")) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return false;
            }
            if (size > available) {
                error = Format("the data chunk claims {0} bytes but the file holds only {1} after it", size, available);
                return false;
            }
            const double seconds = static_cast<double>(size) / blockAlign / rate;
            if (seconds > AudioClip::MAX_SECONDS) {
                error = Format("the data lasts {0:F0} s; clips last at most {1:F0} s", seconds, AudioClip::MAX_SECONDS);
                return false;
            }
            return true;
        }
        at += 8 + size + (size & 1);  // chunks are padded to an even size
    }
    error = "the file has no data chunk";
    return false;
}

}  // namespace

std::optional<DecodedAudio> DecodeWav(std::span<const uint8_t> bytes, std::string& error) {
    if (!CheckChunks(bytes, error)) return std::nullopt;
    SDL_AudioSpec spec{};
    WavBuffer wav;
    Uint32 length = 0;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream || !SDL_LoadWAV_RW(stream, /*freesrc=*/1, &spec, &wav.data, &length)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // Compressed data (ADPCM) decodes to more than its chunk suggests: check what came out.
    const double decodedSeconds = static_cast<double>(length) / (SDL_AUDIO_BITSIZE(spec.format) / 8) /
                                  std::max<int>(spec.channels, 1) / std::max(spec.freq, 1);
    if (spec.channels < 1 || spec.freq < 1 || decodedSeconds > AudioClip::MAX_SECONDS) {
        error = Format("the decoded sound lasts {0:F0} s; clips last at most {1:F0} s", decodedSeconds,
                       AudioClip::MAX_SECONDS);
        return std::nullopt;
    }
    const int channels = std::min<int>(spec.channels, AudioClip::MAX_CHANNELS);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, static_cast<Uint8>(channels),
                          spec.freq) < 0) {
        error = std::string("unsupported sample layout: ") + SDL_GetError();
        return std::nullopt;
    }
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    if (length > 0) std::memcpy(buffer.data(), wav.data, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = std::string("cannot convert the samples: ") + SDL_GetError();
        return std::nullopt;
    }
    const size_t bytesOut = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels);
    DecodedAudio out;
    out.channels = channels;
    out.sampleRate = spec.freq;
    out.samples.resize(bytesOut / frameBytes * static_cast<size_t>(channels));
    if (!out.samples.empty()) std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(float));
    return out;
}

}  // namespace engine::audio
