#pragma once
// Scripted input for end-to-end runs: a JSON list of steps, each at a frame
// (counted from the start of playback, 0 = the first frame after Play) or at
// a time (unscaled seconds since Play), injected as platform events so every
// back-end sees them as a player's input:
//
//   { "steps": [
//       { "frame": 10, "action": "tap", "target": "ViewsContainer/Screens/Menu/Play" },
//       { "time": 2.5, "action": "press", "point": [640, 288] },
//       { "frame": 40, "action": "release", "point": [640, 288] },
//       { "frame": 60, "action": "drag", "from": [900, 300], "to": [300, 300], "frames": 12 },
//       { "frame": 80, "action": "key", "key": "Back" },
//       { "frame": 90, "action": "keyDown", "key": "Space" },
//       { "frame": 99, "action": "keyUp", "key": "Space" } ] }
//
// A position is "point" (canvas units from the bottom-left of the top-most
// canvas, or of the canvas object named by "canvas"), "screen" (pixels,
// origin bottom-left) or "target" (the centre of the object at that path,
// looked up when the step runs; a "*" in a name of the path stands for any
// run of characters, as in "Dialogs/WinDialog_id:*/Next"). Drags take
// "from"/"to" (or "fromTarget"/"toTarget"). "pointer" picks a finger
// (default: the mouse). A tap presses on its frame and releases on the next;
// a key goes down and up likewise (keyDown and keyUp do one each).
//
// A "wait" step ({ "action": "wait", "target": "...", "timeout": 20 }) holds
// the steps after it until its target is ready for a tap: active, its
// buttons interactable, and the top-most thing under its centre (nothing
// covers it). It starts looking once the steps before it have played and a
// frame has shown their effect; the steps after it count their "frame" and
// "time" from the moment it is met. Its own "frame"/"time" (optional, from
// the same start) delays the looking. Not ready within "timeout" seconds
// (default 30): logged, and the script stops.
//
// A script written by InputRecorder (--record) also carries how the run was
// made, which a replay uses again:
//
//   "recording": { "program": "fabula", "options": ["--headless", "--autoplay", "right"],
//                  "fixedDt": 0.0333, "frames": 5621, "seeds": {"adNetwork": 3141592653},
//                  "wallClock": "2025-03-01T09:30:12.345Z" }
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector.h"
#include "engine/render/PlatformEvents.h"
#include "engine/runtime/Engine.h"

namespace engine {
class JsonDocument;
}

namespace engine::input {

struct ScriptPosition {
    enum class Kind { Canvas, Screen, Target };
    Kind kind = Kind::Screen;
    Vector2 point;
    std::string path;  // Target: object path; Canvas: optional canvas object name
};

struct ScriptStep {
    enum class Action { Press, Release, Tap, Move, Drag, Key, KeyDown, KeyUp, Wait };
    Action action = Action::Tap;
    int frame = -1;  // one of frame / time is set
    double time = -1;
    ScriptPosition from;  // the position (or a drag's start)
    ScriptPosition to;    // a drag's end
    int frames = 10;      // a drag's length
    int pointer = PlatformEvent::MOUSE_POINTER;
    Key key = Key::Unknown;
    static constexpr double DEFAULT_TIMEOUT = 30;  // seconds a wait looks for its target
    double timeout = DEFAULT_TIMEOUT;
    int line = 0;  // index in the file, for messages
};

// How a recorded run was made (see InputRecorder).
struct ScriptRecording {
    std::string program;
    std::vector<std::string> options;        // the command line after the program's name
    double fixedDt = 0;                      // the run's step (0: real time)
    int frames = 0;                          // how many frames the run had (0: not said)
    std::map<std::string, uint32_t> seeds;   // RunSeeds by name
    std::optional<int64_t> wallClockUnixMs;  // when the run's own wall clock started (a fixed-step run)
};

class InputScript {
public:
    // Every number a script gives is checked against these before anything runs.
    static constexpr int MAX_FRAME = 1'000'000;       // about nine hours at 30 frames a second
    static constexpr double MAX_SECONDS = 36'000;     // ten hours
    static constexpr int MAX_DRAG_FRAMES = 600;       // twenty seconds at 30 frames a second
    static constexpr int MAX_POINTER = 9;             // fingers 0..9, or -1 for the mouse
    static constexpr float MAX_COORDINATE = 100'000;  // canvas units or pixels, either sign
    static constexpr size_t MAX_STEPS = 100'000;

    // Null, with the file and the bad step logged (file:line:column: step 2,
    // "frames": ...), when the file cannot be used.
    static std::shared_ptr<InputScript> Load(const std::filesystem::path& path);
    static std::shared_ptr<InputScript> FromText(std::string_view text, std::string sourceName);
    static std::shared_ptr<InputScript> FromJson(const nlohmann::json& json, std::string sourceName);

    const std::vector<ScriptStep>& Steps() const { return _steps; }
    const std::string& SourceName() const { return _source; }
    // Set when the script was recorded.
    const std::optional<ScriptRecording>& Recording() const { return _recording; }

private:
    static std::shared_ptr<InputScript> Read(const nlohmann::json& root, std::string sourceName,
                                             const JsonDocument* document);

    std::vector<ScriptStep> _steps;
    std::string _source;
    std::optional<ScriptRecording> _recording;
};

// Plays a script into the platform events, one frame ahead: the events of
// script frame N are injected at the end of frame N-1 (or by Play for frame 0).
class InputScriptPlayer : public EngineExtension {
public:
    static InputScriptPlayer& Current() { return Engine::Current().Extension<InputScriptPlayer>(); }

    void Play(std::shared_ptr<InputScript> script);
    // Loads and plays a script file; false (logged) when it cannot be loaded.
    bool PlayFile(const std::filesystem::path& path);
    void Stop();
    bool Playing() const { return _script != nullptr; }
    // Every step has run; its last events reach the platform queue for the next frame.
    // (A wait that timed out stops the script unfinished.)
    bool Finished() const { return _finished; }
    int ScriptFrame() const { return _frame; }

    void OnFramePhase(FramePhase phase) override;

private:
    struct Scheduled {
        int frame;
        PlatformEventType type;
        ScriptPosition from, to;
        float t = 0;  // along from -> to
        int pointer;
        Key key;
        int step;
    };
    void InjectFrame();
    // Meets the waits that are ready; false when one timed out and the script stopped.
    bool PassWaits(double now);
    bool Due(const ScriptStep& step, double now) const;
    void Trigger(const ScriptStep& step, int index);
    std::optional<Vector2> Resolve(const ScriptPosition& p, int step) const;

    std::shared_ptr<InputScript> _script;
    std::vector<bool> _fired;
    std::vector<Scheduled> _queue;
    int _frame = 0;
    bool _finished = false;
    // Steps from _segmentBegin up to the wait at _gate play, counted from _segmentFrame / _segmentTime.
    size_t _segmentBegin = 0;
    size_t _gate = 0;
    int _segmentFrame = 0;
    double _segmentTime = 0;
    double _waitingSince = -1;  // when the wait at _gate started looking
};

}  // namespace engine::input
