/*
 * Joins several images side by side into one strip of a given height. RunStripCommand loads the
 * frames in argument order, FrameStrip::Make lays them out left to right with a gap between
 * neighbours, and Sample computes each target pixel by averaging source pixels. Bad arguments exit
 * with 2, a failed load or save with 1.
 */
#include "tools/fabula-strip/FrameStrip.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "engine/render/Texture.h"

namespace tools {

namespace {

constexpr uint8_t GAP_COLOUR[4] = {255, 255, 255, 255};

// The average of the source pixels under one target pixel of a frame shrunk (or grown) by `scale`.
void Sample(const engine::Texture& frame, double scale, int x, int y, uint8_t* out) {
    const int x0 = static_cast<int>(x / scale), y0 = static_cast<int>(y / scale);
    // At least one source pixel is always covered: at scale 2, target x = 2 gives x0 = 1 and an
    // end of 1, which is raised to 2. At scale 0.25, x = 1 averages columns 4 to 7.
    const int x1 = std::min(frame.Width(), std::max(x0 + 1, static_cast<int>((x + 1) / scale)));
    const int y1 = std::min(frame.Height(), std::max(y0 + 1, static_cast<int>((y + 1) / scale)));
    uint32_t sum[4] = {0, 0, 0, 0};
    const std::vector<uint8_t>& pixels = frame.Pixels();
    for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
            for (int c = 0; c < 4; ++c) sum[c] += pixels[(static_cast<size_t>(sy) * frame.Width() + sx) * 4 + c];
    const uint32_t count = static_cast<uint32_t>((x1 - x0) * (y1 - y0));
    // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
    for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
}

}  // namespace

std::shared_ptr<engine::Texture> FrameStrip::Make(const std::vector<std::shared_ptr<engine::Texture>>& frames,
                                                  int height, std::string& error) {
    if (frames.empty() || height < 1) {
        error = frames.empty() ? "no frames" : "the height must be at least 1 pixel";
        return nullptr;
    }
    std::vector<int> widths;
    int width = 0;
    for (const auto& frame : frames) {
        // Keeps the proportions, so 1920x1080 at height 360 becomes 640 wide; a very narrow frame
        // still gets one column.
        widths.push_back(std::max(1, frame->Width() * height / frame->Height()));
        width += widths.back() + (width ? GAP : 0);
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    // The whole strip starts in the gap colour, so the loops below write only frame pixels.
    for (size_t i = 0; i < rgba.size(); i += 4) std::copy(GAP_COLOUR, GAP_COLOUR + 4, rgba.begin() + i);
    int left = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const double scale = static_cast<double>(height) / frames[f]->Height();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < widths[f]; ++x)
                Sample(*frames[f], scale, x, y, &rgba[(static_cast<size_t>(y) * width + left + x) * 4]);
        left += widths[f] + GAP;
    }
    return engine::Texture::FromPixels(width, height, std::move(rgba), "strip");
}

int RunStripCommand(int argc, const char* const* argv) {
    if (argc < 4) {
        std::cerr << "usage: fabula-strip OUT.png HEIGHT FRAME.png...\n";
        return 2;
    }
    // Text that is not a number gives 0, which Make rejects.
    const int height = std::atoi(argv[2]);
    std::vector<std::shared_ptr<engine::Texture>> frames;
    for (int i = 3; i < argc; ++i) {
        auto frame = engine::Texture::LoadFile(argv[i]);  // logs the file and why it cannot be read
        if (!frame) return 1;
        frames.push_back(std::move(frame));
    }
    std::string error;
    auto strip = FrameStrip::Make(frames, height, error);
    if (!strip) {
        std::cerr << "fabula-strip: " << error << "\n";
        return 2;
    }
    return strip->SaveFile(argv[1]) ? 0 : 1;
}

}  // namespace tools
