/*
 * Collects the platform's pointer and key events during the Input phase and writes them out as a
 * replayable script. Begin clears the state and starts the frame count, OnFramePhase advances the
 * count and passes the frame's events to Record, and Record decides which are worth a step. ToJson
 * can be called at any time and reads the steps without altering them.
 */
#include "engine/input/InputRecorder.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/RunSeeds.h"
#include "engine/runtime/WallClock.h"

namespace engine::input {

namespace {

using Json = nlohmann::ordered_json;

bool IsPointer(PlatformEventType type) {
    return type == PlatformEventType::PointerDown || type == PlatformEventType::PointerMove ||
           type == PlatformEventType::PointerUp;
}

bool IsKey(PlatformEventType type) {
    return type == PlatformEventType::KeyDown || type == PlatformEventType::KeyUp;
}

const char* ActionName(PlatformEventType type) {
    switch (type) {
        case PlatformEventType::PointerDown:
            return "press";
        case PlatformEventType::PointerUp:
            return "release";
        case PlatformEventType::KeyDown:
            return "keyDown";
        case PlatformEventType::KeyUp:
            return "keyUp";
        default:
            return "move";
    }
}

}  // namespace

void InputRecorder::Begin(ScriptRecording recording) {
    _header = std::move(recording);
    _steps.clear();
    _pressed.clear();
    // The first Input phase raises this to 0, so the first recorded frame is frame 0.
    _frame = -1;
    _recording = true;
}

void InputRecorder::OnFramePhase(FramePhase phase) {
    if (phase != FramePhase::Input || !_recording) return;
    ++_frame;
    for (const PlatformEvent& e : PlatformEvents::Current().Events()) Record(e);
}

void InputRecorder::Record(const PlatformEvent& e) {
    if (IsKey(e.type)) {
        // A held key is fully described by its down and up, so auto-repeats add no steps.
        if (!e.repeat && e.key != Key::Unknown) _steps.push_back({_frame, e});
        return;
    }
    if (!IsPointer(e.type)) return;
    const bool held = std::find(_pressed.begin(), _pressed.end(), e.pointerId) != _pressed.end();
    if (e.type == PlatformEventType::PointerMove && !held) {
        // A hover: a later hover of the same pointer in this frame replaces it.
        auto last = std::find_if(_steps.rbegin(), _steps.rend(), [&](const Recorded& r) {
            return r.frame == _frame && r.event.pointerId == e.pointerId && IsPointer(r.event.type);
        });
        // Only a move may be replaced. With a release and then a hover in one frame, the newest
        // pointer step is the release, so the hover becomes a step of its own and the order is
        // kept.
        if (last != _steps.rend() && last->event.type == PlatformEventType::PointerMove) {
            last->event = e;
            return;
        }
    }
    if (e.type == PlatformEventType::PointerDown && !held) _pressed.push_back(e.pointerId);
    if (e.type == PlatformEventType::PointerUp) std::erase(_pressed, e.pointerId);
    _steps.push_back({_frame, e});
}

std::string InputRecorder::ToJson() const {
    Json recording;
    recording["program"] = _header.program;
    recording["options"] = _header.options;
    if (_header.fixedDt > 0) recording["fixedDt"] = _header.fixedDt;
    // _frame is the index of the last frame seen, so a run that ended at 9 has 10 frames. Before
    // any frame it is -1 and the entry is left out.
    if (_frame >= 0) recording["frames"] = _frame + 1;
    Json seeds = Json::object();
    for (const auto& [name, seed] : RunSeeds::Used()) seeds[name] = seed;
    recording["seeds"] = seeds;
    if (_header.wallClockUnixMs) recording["wallClock"] = WallClock::FormatUtc(*_header.wallClockUnixMs);
    // The outer text is put together by hand to give each step its own line; dump does the quoting
    // and escaping inside the pieces.
    std::string text = "{ \"recording\": " + recording.dump() + ",\n  \"steps\": [";
    for (size_t i = 0; i < _steps.size(); ++i) {
        const PlatformEvent& e = _steps[i].event;
        Json step;
        step["frame"] = _steps[i].frame;
        step["action"] = ActionName(e.type);
        if (IsKey(e.type)) {
            step["key"] = KeyName(e.key);
        } else {
            step["screen"] = {e.position.x, e.position.y};
            if (e.pointerId != PlatformEvent::MOUSE_POINTER) step["pointer"] = e.pointerId;
        }
        text += (i ? ",\n    " : "\n    ") + step.dump();
    }
    text += _steps.empty() ? "] }\n" : "\n  ] }\n";
    return text;
}

}  // namespace engine::input
