/*
 * Reads input scripts from JSON into steps and plays them by injecting pointer and key events into
 * the platform. Reading is all or nothing: one bad step is logged and no script comes back. The
 * player works once a frame, turning due steps into a queue of events by frame and injecting those
 * that belong to the current one. Waits cut the script into segments: steps behind a wait are held
 * until its target is ready for a tap, and then count their frames and seconds from that moment.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/resources/ContentError.h"
#include "engine/resources/JsonDocument.h"
#include "engine/render/Camera.h"
#include "engine/runtime/WallClock.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::input {

namespace {

using json = nlohmann::json;

// Names are compared with those KeyName gives, the same ones the recorder writes, so recorded keys
// read back. "Escape" is a second name for Key::Back.
std::optional<Key> KeyFromName(std::string_view name) {
    if (name == "Escape") return Key::Back;
    for (int i = 0; i < static_cast<int>(Key::Count); ++i)
        if (name == KeyName(static_cast<Key>(i))) return static_cast<Key>(i);
    return std::nullopt;
}

// Reads the fields of one step. Once an error clears ok it stays false, so the caller can make
// several reads and check once at the end. It holds references to the source name and the
// document, which must outlive it.
struct StepReader {
    const std::string& source;
    const JsonDocument* document;
    int index;
    bool ok = true;

    // With a document the message points at the faulty value; without one it can only name the
    // source.
    void Error(const std::string& field, const std::string& message, const json* at) {
        std::string where = document && at ? document->Where(at) : source;
        Log::Error("{0}: step {1}, \"{2}\": {3}", where, index, field, message);
        ok = false;
    }

    bool ReadPoint(const json& j, const std::string& field, Vector2& out) {
        // The range is checked as a double before narrowing to float, and a NaN fails the
        // comparison too.
        auto inRange = [](const json& v) {
            return v.is_number() && std::fabs(v.get<double>()) <= InputScript::MAX_COORDINATE;
        };
        if (!j.is_array() || j.size() != 2 || !inRange(j[0]) || !inRange(j[1])) {
            Error(field, Format("expected [x, y] within +-{0}, got {1}", InputScript::MAX_COORDINATE, DescribeJson(j)),
                  &j);
            return false;
        }
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }

    // A whole number in [lo, hi]; `fallback` when the key is absent.
    bool ReadWhole(const json& step, const char* key, int64_t lo, int64_t hi, int fallback, int& out) {
        auto it = step.find(key);
        if (it == step.end()) {
            out = fallback;
            return true;
        }
        // The -1 merely avoids calling get on something that isn't a number, which would throw;
        // the type test below does the refusing. A value written as 3.0 passes as 3, while 3.5
        // fails the floor test.
        double value = it->is_number() ? it->get<double>() : -1.0;
        if (!it->is_number() || std::floor(value) != value || value < static_cast<double>(lo) ||
            value > static_cast<double>(hi)) {
            Error(key, Format("expected a whole number from {0} to {1}, got {2}", lo, hi, DescribeJson(*it)), &*it);
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }

    std::string ReadName(const json& step, const char* key) {
        auto it = step.find(key);
        // An absent name is no error here: the caller gets an empty text and decides whether that
        // is acceptable.
        if (it == step.end()) return "";
        if (!it->is_string()) {
            Error(key, "expected a name, got " + DescribeJson(*it), &*it);
            return "";
        }
        return it->get<std::string>();
    }

    // "point"/"screen"/"target" (or with a prefix for drags: "from", "fromTarget" ...).
    bool ReadPosition(const json& step, ScriptPosition& out, const std::string& pointKey, const std::string& screenKey,
                      const std::string& targetKey) {
        // When a step gives several kinds of position, the target wins over the screen point, and
        // that over the canvas point.
        if (auto it = step.find(targetKey); it != step.end()) {
            if (!it->is_string()) {
                Error(targetKey, "expected an object path, got " + DescribeJson(*it), &*it);
                return false;
            }
            out.kind = ScriptPosition::Kind::Target;
            out.path = it->get<std::string>();
            return true;
        }
        if (auto it = step.find(screenKey); it != step.end()) {
            out.kind = ScriptPosition::Kind::Screen;
            return ReadPoint(*it, screenKey, out.point);
        }
        if (auto it = step.find(pointKey); it != step.end()) {
            out.kind = ScriptPosition::Kind::Canvas;
            // Without a canvas name the path stays empty, which makes Resolve pick the topmost
            // canvas at the time of the event.
            if (auto c = step.find("canvas"); c != step.end() && c->is_string()) out.path = c->get<std::string>();
            return ReadPoint(*it, pointKey, out.point);
        }
        Error(pointKey, "missing: give \"" + pointKey + "\", \"" + screenKey + "\" or \"" + targetKey + "\"", &step);
        return false;
    }
};

// The names for press, release, move, keyDown and keyUp must stay the same as those of ActionName
// in the recorder, or recorded scripts no longer load.
std::optional<ScriptStep::Action> ActionFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, ScriptStep::Action> ACTIONS[] = {
        {"press", ScriptStep::Action::Press},     {"release", ScriptStep::Action::Release},
        {"tap", ScriptStep::Action::Tap},         {"move", ScriptStep::Action::Move},
        {"drag", ScriptStep::Action::Drag},       {"key", ScriptStep::Action::Key},
        {"keyDown", ScriptStep::Action::KeyDown}, {"keyUp", ScriptStep::Action::KeyUp},
        {"wait", ScriptStep::Action::Wait}};
    for (const auto& [text, action] : ACTIONS)
        if (text == name) return action;
    return std::nullopt;
}

// The "recording" block of a recorded script; nothing (logged) when it is malformed.
std::optional<ScriptRecording> ReadRecording(const json& r, const std::string& source, const JsonDocument* document) {
    // Returns nullopt, so a check can log and leave the function in a single return statement.
    auto fail = [&](const json& at, const std::string& field, const std::string& expected) {
        Log::Error("{0}: recording.{1}: expected {2}, got {3}", document ? document->Where(&at) : source, field,
                   expected, DescribeJson(at));
        return std::nullopt;
    };
    if (!r.is_object()) return fail(r, "", "an object");
    ScriptRecording recording;
    if (auto it = r.find("program"); it != r.end()) {
        if (!it->is_string()) return fail(*it, "program", "a name");
        recording.program = it->get<std::string>();
    }
    if (auto it = r.find("options"); it != r.end()) {
        if (!it->is_array()) return fail(*it, "options", "a list of texts");
        for (const json& option : *it) {
            if (!option.is_string()) return fail(option, "options", "a text");
            recording.options.push_back(option.get<std::string>());
        }
    }
    if (auto it = r.find("fixedDt"); it != r.end()) {
        if (!it->is_number() || it->get<double>() <= 0 || it->get<double>() > 1)
            return fail(*it, "fixedDt", "seconds per frame (0 < S <= 1)");
        recording.fixedDt = it->get<double>();
    }
    if (auto it = r.find("frames"); it != r.end()) {
        // In parsed text only a plain non-negative integer counts as unsigned, so 60.0 is refused
        // here although ReadWhole would take it. The limits are checked on 64 bits, before the
        // cast could cut a large number down.
        if (!it->is_number_unsigned() || it->get<uint64_t>() < 1 || it->get<uint64_t>() > InputScript::MAX_FRAME)
            return fail(*it, "frames", Format("a whole number from 1 to {0}", InputScript::MAX_FRAME));
        recording.frames = static_cast<int>(it->get<uint64_t>());
    }
    if (auto it = r.find("seeds"); it != r.end()) {
        if (!it->is_object()) return fail(*it, "seeds", "an object of seeds by name");
        for (const auto& [name, seed] : it->items()) {
            // The same test on 64 bits keeps a seed beyond 32 bits from wrapping to a different
            // one.
            if (!seed.is_number_unsigned() || seed.get<uint64_t>() > UINT32_MAX)
                return fail(seed, "seeds." + name, "a whole number from 0 to 4294967295");
            recording.seeds[name] = static_cast<uint32_t>(seed.get<uint64_t>());
        }
    }
    if (auto it = r.find("wallClock"); it != r.end()) {
        std::optional<int64_t> start = it->is_string() ? WallClock::ParseUtc(it->get<std::string>()) : std::nullopt;
        if (!start) return fail(*it, "wallClock", "a UTC time such as \"2025-03-01T09:30:12.345Z\"");
        recording.wallClockUnixMs = start;
    }
    return recording;
}

// Reads what the steps share first: when, which action and which pointer. The fields of the
// particular action follow, and only if all of that was good, since the switch relies on a valid
// action.
std::optional<ScriptStep> ReadStep(const json& s, StepReader& reader) {
    ScriptStep step;
    step.line = reader.index;
    if (!s.is_object()) {
        reader.Error("", "expected an object, got " + DescribeJson(s), &s);
        return std::nullopt;
    }
    // A wait may leave out when it starts looking: at once.
    const bool wait = s.contains("action") && s["action"] == "wait";
    // A "frame" wins over a "time" when both are given. Due measures a step in frames when its
    // frame is 0 or more, so the time branch leaves the frame untouched.
    if (s.contains("frame")) {
        reader.ReadWhole(s, "frame", 0, InputScript::MAX_FRAME, 0, step.frame);
    } else if (auto t = s.find("time"); t != s.end() && t->is_number() && t->get<double>() >= 0 &&
                                        t->get<double>() <= InputScript::MAX_SECONDS) {
        step.time = t->get<double>();
    } else if (wait && t == s.end()) {
        step.frame = 0;
    } else {
        reader.Error("frame",
                     Format("each step needs a \"frame\" (0 to {0}) or a \"time\" (0 to {1} seconds)",
                            InputScript::MAX_FRAME, InputScript::MAX_SECONDS),
                     t != s.end() ? &*t : &s);
    }
    // A missing action reads as an empty name, matches nothing in the table and is reported at the
    // step itself. If an earlier field has already failed, the unknown action isn't reported on
    // top of it.
    std::string action = reader.ReadName(s, "action");
    if (auto parsed = ActionFromName(action))
        step.action = *parsed;
    else if (reader.ok)
        reader.Error("action",
                     "expected press, release, tap, move, drag, key, keyDown, keyUp or wait, got \"" + action + "\"",
                     s.contains("action") ? &s["action"] : &s);
    reader.ReadWhole(s, "pointer", PlatformEvent::MOUSE_POINTER, InputScript::MAX_POINTER, PlatformEvent::MOUSE_POINTER,
                     step.pointer);
    if (!reader.ok) return std::nullopt;
    switch (step.action) {
        case ScriptStep::Action::Key:
        case ScriptStep::Action::KeyDown:
        case ScriptStep::Action::KeyUp: {
            std::string name = reader.ReadName(s, "key");
            if (auto key = KeyFromName(name))
                step.key = *key;
            else if (reader.ok)
                reader.Error("key", "unknown key \"" + name + "\"", s.contains("key") ? &s["key"] : &s);
            break;
        }
        case ScriptStep::Action::Wait: {
            // Checked before ReadPosition, which would also accept a point. A wait needs an
            // object, because PassWaits looks it up by path.
            if (auto it = s.find("target"); it == s.end() || !it->is_string()) {
                reader.Error("target",
                             it == s.end() ? "missing: a wait needs the object path it waits for"
                                           : "expected an object path, got " + DescribeJson(*it),
                             it == s.end() ? &s : &*it);
                break;
            }
            reader.ReadPosition(s, step.from, "point", "screen", "target");
            if (auto it = s.find("timeout"); it != s.end()) {
                if (!it->is_number() || it->get<double>() <= 0 || it->get<double>() > InputScript::MAX_SECONDS) {
                    reader.Error("timeout",
                                 Format("expected seconds above 0 and up to {0}, got {1}", InputScript::MAX_SECONDS,
                                        DescribeJson(*it)),
                                 &*it);
                    break;
                }
                step.timeout = it->get<double>();
            }
            break;
        }
        case ScriptStep::Action::Drag:
            // The && stops at the first field that fails, so one mistake gives one message. The
            // result can be dropped because the failure is kept in reader.ok. A drag without
            // "frames" takes 10.
            reader.ReadPosition(s, step.from, "from", "fromScreen", "fromTarget") &&
                reader.ReadPosition(s, step.to, "to", "toScreen", "toTarget") &&
                reader.ReadWhole(s, "frames", 1, InputScript::MAX_DRAG_FRAMES, 10, step.frames);
            break;
        default:
            reader.ReadPosition(s, step.from, "point", "screen", "target");
            break;
    }
    if (!reader.ok) return std::nullopt;
    return step;
}

// A name against a pattern in which "*" stands for any run of characters.
bool NameMatches(std::string_view pattern, std::string_view name) {
    // The text before the first star must match exactly; the rest is then tried at each later
    // position of the name. For "Item*Buy" and "Item12Buy" the rest "Buy" is tried against
    // "12Buy", "2Buy" and "Buy", and the last one matches.
    const size_t star = pattern.find('*');
    if (star == std::string_view::npos) return pattern == name;
    if (!name.starts_with(pattern.substr(0, star))) return false;
    const std::string_view rest = pattern.substr(star + 1);
    // The loop includes the end of the name, so a star can stand for nothing and a star at the end
    // of a pattern matches whatever is left.
    for (size_t from = star; from <= name.size(); ++from)
        if (NameMatches(rest, name.substr(from))) return true;
    return false;
}

// The first active object below `object` (or it) down the names of `path`.
GameObject* FindBelow(GameObject* object, std::string_view path) {
    // An inactive object rules out its whole subtree.
    if (!object->ActiveInHierarchy()) return nullptr;
    const size_t slash = path.find('/');
    if (!NameMatches(path.substr(0, slash), object->Name())) return nullptr;
    if (slash == std::string_view::npos) return object;
    for (Transform* child : object->GetTransform()->Children())
        if (GameObject* found = FindBelow(child->GetGameObject(), path.substr(slash + 1))) return found;
    return nullptr;
}

// GameObject::Find, with "*" in the names of a path.
GameObject* FindTarget(std::string_view path) {
    if (path.find('*') == std::string_view::npos) return GameObject::Find(path);
    // A pattern without a slash can match at any depth, so the whole tree is walked, parents
    // before their children. The lambda gets itself as an argument because it can't name itself
    // while it is being defined.
    if (path.find('/') == std::string_view::npos) {
        GameObject* found = nullptr;
        auto search = [&](auto& self, GameObject* o) -> void {
            // ForEachRoot visits the remaining roots after a match too; this test makes those
            // visits do nothing, so the first match stands.
            if (found || !o->ActiveInHierarchy()) return;
            if (NameMatches(path, o->Name())) {
                found = o;
                return;
            }
            for (Transform* child : o->GetTransform()->Children()) self(self, child->GetGameObject());
        };
        Engine::Current().GetWorld().ForEachRoot([&](GameObject* root) { search(search, root); });
        return found;
    }
    // Paths with a slash are matched from the roots in any case, so a leading slash adds nothing
    // and would otherwise read as an empty first name.
    if (path.front() == '/') path.remove_prefix(1);
    GameObject* found = nullptr;
    Engine::Current().GetWorld().ForEachRoot([&](GameObject* root) {
        if (!found) found = FindBelow(root, path);
    });
    return found;
}

// Ready for a tap: active, its buttons interactable, and nothing covers its centre.
bool ReadyForTap(GameObject* object) {
    if (!object || !object->ActiveInHierarchy()) return false;
    for (const ui::Button* button : object->GetComponents<ui::Button>())
        if (!button->IsInteractable()) return false;
    auto* rect = dynamic_cast<ui::RectTransform*>(object->GetTransform());
    // An object outside the UI has no rectangle to test for covering, so being active with usable
    // buttons is enough.
    if (!rect) return true;
    ui::Canvas* canvas = ui::FindCanvas(rect);
    if (!canvas) return false;
    // The layout is brought up to date first, since the centre of the rectangle would otherwise
    // come from older positions.
    canvas->RootCanvas()->RefreshLayout();
    GameObject* hit = ui::EventSystem::Current().Raycast(ui::RectCenterOnScreen(rect));
    // The raycast may land on a child, such as the label of a button, which is why the hit isn't
    // simply compared with the object.
    return hit && hit->GetTransform()->IsChildOf(rect);
}

}  // namespace

std::shared_ptr<InputScript> InputScript::Load(const std::filesystem::path& path) {
    auto document = JsonDocument::LoadOrLog(path);
    // The document is needed only while Read runs, for the places in error messages; the script
    // keeps copies of the values it takes.
    return document ? Read(document->Root(), document->File(), document.get()) : nullptr;
}

std::shared_ptr<InputScript> InputScript::FromText(std::string_view text, std::string sourceName) {
    ContentError error;
    auto document = JsonDocument::Parse(text, std::move(sourceName), error);
    if (!document) {
        Log::Error(error.ToString());
        return nullptr;
    }
    return Read(document->Root(), document->File(), document.get());
}

std::shared_ptr<InputScript> InputScript::FromJson(const json& root, std::string sourceName) {
    return Read(root, std::move(sourceName), nullptr);
}

std::shared_ptr<InputScript> InputScript::Read(const json& root, std::string sourceName, const JsonDocument* document) {
    // A bare array is accepted as the list of steps, and so is an object with "steps"; only the
    // object form can carry a recording block.
    const json* steps = root.is_array() ? &root : nullptr;
    if (root.is_object() && root.contains("steps")) steps = &root["steps"];
    if (!steps || !steps->is_array()) {
        Log::Error("{0}: expected {{\"steps\": [...]}}", document ? document->Where(&root) : sourceName);
        return nullptr;
    }
    if (steps->size() > MAX_STEPS) {
        Log::Error("{0}: {1} steps; a script has at most {2}", sourceName, steps->size(), MAX_STEPS);
        return nullptr;
    }
    auto script = std::make_shared<InputScript>();
    // The name has been moved from here on, so later messages use the script's copy, which the
    // step readers also refer to.
    script->_source = std::move(sourceName);
    if (root.is_object() && root.contains("recording")) {
        script->_recording = ReadRecording(root["recording"], script->_source, document);
        // A malformed recording block refuses the whole script, even if its steps could be read.
        if (!script->_recording) return nullptr;
    }
    for (size_t i = 0; i < steps->size(); ++i) {
        StepReader reader{script->_source, document, static_cast<int>(i)};
        std::optional<ScriptStep> step = ReadStep((*steps)[i], reader);
        if (!step) return nullptr;
        script->_steps.push_back(*step);
    }
    return script;
}

// Starts a script from frame 0, dropping whatever was playing. The frame and time marks of the
// first segment are set before InjectFrame, which measures the steps against them.
void InputScriptPlayer::Play(std::shared_ptr<InputScript> script) {
    _script = std::move(script);
    _queue.clear();
    _fired.assign(_script ? _script->Steps().size() : 0, false);
    _frame = 0;
    // Playing null counts as finished at once.
    _finished = !_script;
    _segmentBegin = 0;
    _segmentFrame = 0;
    _segmentTime = Engine::Current().GetTime().UnscaledTime();
    _waitingSince = -1;
    _gate = 0;
    // _gate is the index of the next wait, or the number of steps when none is left. Steps from
    // _segmentBegin up to it are free to fire.
    while (_script && _gate < _script->Steps().size() && _script->Steps()[_gate].action != ScriptStep::Action::Wait)
        ++_gate;
    // Events of frame 0 are injected right away; later frames get theirs from OnFramePhase.
    if (_script) InjectFrame();
}

bool InputScriptPlayer::PlayFile(const std::filesystem::path& path) {
    auto script = InputScript::Load(path);
    if (!script) return false;
    Play(std::move(script));
    return true;
}

void InputScriptPlayer::Stop() {
    // _finished is left as it was, so a script that was stopped midway doesn't pass for one that
    // ran to its end.
    _script.reset();
    _queue.clear();
}

void InputScriptPlayer::OnFramePhase(FramePhase phase) {
    // Working at the end of a frame has the events in place before the next Input phase reads
    // them, so the counter moves on first.
    if (phase != FramePhase::FrameEnd || !_script) return;
    ++_frame;
    InjectFrame();
}

void InputScriptPlayer::Trigger(const ScriptStep& step, int index) {
    // Offsets count from the frame in which the step fired. The last number, t, is how far along
    // the drag the event lies, and 0 means the start position alone.
    auto add = [&](int offset, PlatformEventType type, float t = 0) {
        _queue.push_back({_frame + offset, type, step.from, step.to, t, step.pointer, step.key, index});
    };
    switch (step.action) {
        case ScriptStep::Action::Press:
            add(0, PlatformEventType::PointerDown);
            break;
        case ScriptStep::Action::Release:
            add(0, PlatformEventType::PointerUp);
            break;
        case ScriptStep::Action::Move:
            add(0, PlatformEventType::PointerMove);
            break;
        case ScriptStep::Action::Tap:
            add(0, PlatformEventType::PointerDown);
            // The release comes a frame after the press, so the pointer is seen held for a frame.
            add(1, PlatformEventType::PointerUp);
            break;
        case ScriptStep::Action::Drag:
            add(0, PlatformEventType::PointerDown);
            // With 4 frames the moves lie at 0.25, 0.5, 0.75 and 1, on frames 1 to 4 after the
            // press. The release shares frame 4 and follows the last move because it is queued
            // after it.
            for (int i = 1; i <= step.frames; ++i)
                add(i, PlatformEventType::PointerMove, static_cast<float>(i) / static_cast<float>(step.frames));
            // The t of 1 puts the release at the end of the drag; with the default of 0 it would
            // land back at the start.
            add(step.frames, PlatformEventType::PointerUp, 1);
            break;
        case ScriptStep::Action::Key:
            add(0, PlatformEventType::KeyDown);
            add(1, PlatformEventType::KeyUp);
            break;
        case ScriptStep::Action::KeyDown:
            add(0, PlatformEventType::KeyDown);
            break;
        case ScriptStep::Action::KeyUp:
            add(0, PlatformEventType::KeyUp);
            break;
        case ScriptStep::Action::Wait:
            break;  // met by PassWaits
    }
}

// Called when an event is due, not when its step fires. During a drag both ends are looked up
// again for each move, so the pointer follows objects that change place meanwhile.
std::optional<Vector2> InputScriptPlayer::Resolve(const ScriptPosition& p, int step) const {
    const std::string& source = _script ? _script->SourceName() : std::string();
    switch (p.kind) {
        case ScriptPosition::Kind::Screen:
            return p.point;
        case ScriptPosition::Kind::Canvas: {
            ui::Canvas* canvas = nullptr;
            // A named canvas that can't be found is an error; the topmost one is used only when no
            // name was given.
            if (!p.path.empty()) {
                if (GameObject* o = GameObject::Find(p.path)) canvas = o->GetComponent<ui::Canvas>();
            } else if (auto canvases = ui::EventSystem::Current().CanvasesTopFirst(); !canvases.empty()) {
                canvas = canvases.front()->RootCanvas();
            }
            if (!canvas) {
                Log::Error("Input script {0}: step {1}: no canvas{2}", source, step,
                           p.path.empty() ? std::string() : " '" + p.path + "'");
                return std::nullopt;
            }
            canvas->RootCanvas()->RefreshLayout();
            return canvas->CanvasPointToScreen(p.point);
        }
        case ScriptPosition::Kind::Target: {
            GameObject* o = FindTarget(p.path);
            if (!o) {
                Log::Error("Input script {0}: step {1}: no active object '{2}'", source, step, p.path);
                return std::nullopt;
            }
            if (auto* rect = dynamic_cast<ui::RectTransform*>(o->GetTransform())) {
                if (ui::Canvas* canvas = ui::FindCanvas(rect)) canvas->RootCanvas()->RefreshLayout();
                return ui::RectCenterOnScreen(rect);
            }
            // Objects outside the UI are aimed at through the main camera. Without one, the world
            // x and y are taken as screen coordinates.
            Vector3 world = o->GetTransform()->Position();
            if (const Camera* camera = Camera::Main()) return camera->WorldToScreenPoint(world).xy();
            return world.xy();
        }
    }
    return std::nullopt;
}

bool InputScriptPlayer::Due(const ScriptStep& step, double now) const {
    // Both measures start at the current segment: if it began at frame 120, a step with frame 30
    // is due from frame 150. Comparing with >= lets a step that was passed over in one frame still
    // fire in a later one.
    return step.frame >= 0 ? _frame - _segmentFrame >= step.frame : now - _segmentTime >= step.time;
}

// Opens the waits whose targets are ready. False means that a wait ran out and the script is gone,
// so the caller must not touch it; true means carry on, whether or not a wait is still closed.
bool InputScriptPlayer::PassWaits(double now) {
    const auto& steps = _script->Steps();
    while (_gate < steps.size()) {
        // The events of the steps before the wait went out in earlier frames, which have shown their effect.
        const bool played = std::all_of(_fired.begin() + static_cast<std::ptrdiff_t>(_segmentBegin),
                                        _fired.begin() + static_cast<std::ptrdiff_t>(_gate), [](bool f) { return f; });
        const ScriptStep& wait = steps[_gate];
        // The queue must be empty as well as the steps fired, since a drag goes on injecting
        // events long after its step has fired.
        if (!played || !_queue.empty() || !Due(wait, now)) return true;
        // The timeout runs from the first look at the target, not from the start of the segment. A
        // wait due at 2 seconds with a timeout of 5 gives up about 7 seconds into its segment.
        if (_waitingSince < 0) _waitingSince = now;
        // Readiness is tested before the timeout, so a target that becomes ready in the very frame
        // the time runs out still passes.
        if (!ReadyForTap(FindTarget(wait.from.path))) {
            if (now - _waitingSince < wait.timeout) return true;
            Log::Error("Input script {0}: step {1}: '{2}' was not ready for a tap within {3} seconds; the script stops",
                       _script->SourceName(), _gate, wait.from.path, wait.timeout);
            Stop();
            return false;
        }
        _fired[_gate] = true;
        // A new segment begins here, and its steps count from this frame and time. However long
        // the target took, the delays written after the wait stay the same.
        _segmentBegin = _gate + 1;
        _segmentFrame = _frame;
        _segmentTime = now;
        _waitingSince = -1;
        // Moves on to the next wait or to the end. Two waits in a row leave no steps between them,
        // so the outer loop can pass both in one frame if the second is due at once.
        do ++_gate;
        while (_gate < steps.size() && steps[_gate].action != ScriptStep::Action::Wait);
    }
    return true;
}

void InputScriptPlayer::InjectFrame() {
    const auto& steps = _script->Steps();
    const double now = Engine::Current().GetTime().UnscaledTime();
    // When the wait has timed out, _script is already null and the rest of this method must not
    // run.
    if (!PassWaits(now)) return;
    for (size_t i = _segmentBegin; i < _gate; ++i) {
        if (_fired[i] || !Due(steps[i], now)) continue;
        _fired[i] = true;
        Trigger(steps[i], static_cast<int>(i));
    }
    PlatformEvents& platform = PlatformEvents::Current();
    // Events of one frame go out in the order they were queued. A tap at frame 5 queues its
    // release for frame 6, so that release goes ahead of a press whose step fires at 6.
    for (const Scheduled& e : _queue) {
        if (e.frame != _frame) continue;
        if (e.type == PlatformEventType::KeyDown || e.type == PlatformEventType::KeyUp) {
            platform.Inject(e.type == PlatformEventType::KeyDown ? PlatformEvent::KeyDown(e.key)
                                                                 : PlatformEvent::KeyUp(e.key));
            continue;
        }
        std::optional<Vector2> from = Resolve(e.from, e.step);
        // A position that can't be resolved costs only this event; the error is logged and the
        // script goes on.
        if (!from) continue;
        Vector2 position = *from;
        // With t at 0 the end position isn't looked up, so the press of a drag works before its
        // destination exists.
        if (e.t > 0) {
            std::optional<Vector2> to = Resolve(e.to, e.step);
            if (!to) continue;
            position = Vector2::Lerp(*from, *to, e.t);
        }
        PlatformEvent event = e.type == PlatformEventType::PointerDown ? PlatformEvent::PointerDown(position, e.pointer)
                              : e.type == PlatformEventType::PointerUp
                                  ? PlatformEvent::PointerUp(position, e.pointer)
                                  : PlatformEvent::PointerMove(position, e.pointer);
        platform.Inject(event);
    }
    // Events that couldn't be placed are removed too, otherwise the queue would never empty and
    // the script never finish.
    std::erase_if(_queue, [this](const Scheduled& e) { return e.frame <= _frame; });
    // A script without steps meets both conditions at once and so finishes inside Play.
    bool allFired = std::all_of(_fired.begin(), _fired.end(), [](bool f) { return f; });
    if (allFired && _queue.empty()) {
        _finished = true;
        Log::Info("Input script {0}: finished at frame {1}", _script->SourceName(), _frame);
        _script.reset();
    }
}

}  // namespace engine::input
