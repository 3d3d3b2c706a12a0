#pragma once
// Frames of a run side by side in one picture, each scaled to the same height
// (nearest pixel of a box average: frames shrink cleanly), with a gap between
// them: the README's strip of a level is made so, without an image program.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace tools {

class FrameStrip {
public:
    static constexpr int GAP = 4;  // pixels between frames, in the colour of the gap

    // The frames scaled to `height` pixels high and laid side by side; null
    // (the reason in `error`) for no frames or a height below 1.
    static std::shared_ptr<engine::Texture> Make(const std::vector<std::shared_ptr<engine::Texture>>& frames,
                                                 int height, std::string& error);
};

// The command line: `fabula-strip OUT.png HEIGHT FRAME.png...`; returns the exit code.
int RunStripCommand(int argc, const char* const* argv);

}  // namespace tools
