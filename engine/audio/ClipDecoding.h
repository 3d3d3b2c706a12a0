#pragma once
// Private to the audio module: decoders that turn a file into float samples.
// Each returns nothing and fills `error` (without the file name, which the
// caller adds) when the file cannot be decoded.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::audio {

struct DecodedAudio {
    std::vector<float> samples;  // interleaved
    int channels = 0;            // 1 or 2
    int sampleRate = 0;
};

std::optional<DecodedAudio> DecodeWav(const std::filesystem::path& file, std::string& error);
std::optional<DecodedAudio> DecodeOgg(const std::filesystem::path& file, std::string& error);

class IStreamDecoder;
// Everything a decoder has left, in memory.
std::optional<DecodedAudio> DecodeAll(IStreamDecoder& decoder, std::string& error);

}  // namespace engine::audio
