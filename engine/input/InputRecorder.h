#pragma once
// Records what the player does, for a bug report or a test to play again
// (--record FILE): every pointer and key event the platform delivers each
// frame, a driver's or a script's injected ones included, as an input script
// that --input-script replays to the same result at the same --fixed-dt.
// Pointer events keep their screen points ("press", "move", "release" with
// "screen" and "pointer"), keys go down and up as "keyDown" and "keyUp", each
// at the frame it arrived, counted from the first frame after Begin, which is
// how a script counts its frames from the first frame after Play. A mouse
// hovering with no button down keeps only its last move of each frame, which
// is all the event system reads. The "recording" block says how the run was
// made: the program, its options, its time step, how many frames it ran, its
// seeds (RunSeeds, as used by the end of the run) and when its own wall clock
// started.
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/runtime/Engine.h"

namespace engine::input {

class InputRecorder : public EngineExtension {
public:
    static InputRecorder& Current() { return Engine::Current().Extension<InputRecorder>(); }

    // Starts recording with the next frame. The seeds are read when the script is written.
    void Begin(ScriptRecording recording);
    bool Recording() const { return _recording; }
    // The script so far, one step a line.
    std::string ToJson() const;
    size_t StepCount() const { return _steps.size(); }

    void OnFramePhase(FramePhase phase) override;

private:
    struct Recorded {
        int frame;
        PlatformEvent event;
    };
    void Record(const PlatformEvent& event);

    ScriptRecording _header;
    std::vector<Recorded> _steps;
    std::vector<int> _pressed;  // pointers held down
    int _frame = -1;
    bool _recording = false;
};

}  // namespace engine::input
