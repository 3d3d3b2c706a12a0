// WAV through SDL: SDL_LoadWAV understands PCM, float, A-law/mu-law and ADPCM;
// SDL_ConvertAudio turns the result into float with at most two channels.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipDecoding.h"

namespace engine::audio {

namespace {

struct WavBuffer {
    Uint8* data = nullptr;
    ~WavBuffer() { SDL_FreeWAV(data); }
};

}  // namespace

std::optional<DecodedAudio> DecodeWav(const std::filesystem::path& file, std::string& error) {
    SDL_AudioSpec spec{};
    WavBuffer wav;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &wav.data, &length)) {
        error = SDL_GetError();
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
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels);
    DecodedAudio out;
    out.channels = channels;
    out.sampleRate = spec.freq;
    out.samples.resize(bytes / frameBytes * static_cast<size_t>(channels));
    std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(float));
    return out;
}

}  // namespace engine::audio
