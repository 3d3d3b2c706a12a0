#pragma once
// Private to the audio module: decoders that turn a file's bytes into float
// samples. Each returns nothing and fills `error` (without the file name,
// which the caller adds) when the data cannot be decoded, declares an
// impossible layout, or lasts longer than AudioClip::MAX_SECONDS. Long Ogg
// clips are read by a stream decoder (ClipStream.h) under the same limits.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::audio {

struct DecodedAudio {
    std::vector<float> samples;  // interleaved
    int channels = 0;            // 1 or 2
    int sampleRate = 0;
};

std::optional<DecodedAudio> DecodeWav(std::span<const uint8_t> bytes, std::string& error);
std::optional<DecodedAudio> DecodeOgg(std::span<const uint8_t> bytes, std::string& error);
// The same, reading the file as it decodes rather than whole beforehand.
std::optional<DecodedAudio> DecodeOgg(const std::filesystem::path& file, std::string& error);

class IStreamDecoder;
// Everything a decoder has left, in memory.
std::optional<DecodedAudio> DecodeAll(IStreamDecoder& decoder, std::string& error);

}  // namespace engine::audio
