#pragma once
// Image files <-> RGBA8 pixels through SDL2_image. Private to the engine.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::backends {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // top row first, tightly packed
};

// Null with `error` set when the file cannot be read or decoded.
std::optional<DecodedImage> DecodeImageFile(const std::filesystem::path& file, std::string& error);
bool SavePng(const std::filesystem::path& file, int width, int height, const uint8_t* rgba, std::string& error);

}  // namespace engine::backends
