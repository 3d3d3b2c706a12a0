// Ogg Vorbis: the stream checks and the decoder, then the clip the game makes of the samples.
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipDecoding.h"
#include "tests/fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string error;
    auto decoded = engine::audio::DecodeOgg({data, size}, error);
    if (!decoded) return 0;
    engine::AudioClip::FromSamples("fuzz", std::move(decoded->samples), decoded->channels, decoded->sampleRate);
    return 0;
}
