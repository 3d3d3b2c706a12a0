/*
 * Turns skeleton JSON into a SkeletonData. Load calls Read and logs the outcome; Read fetches the
 * text, passes it to Parse and then checks that the images exist; Parse runs a Reader made for
 * that one document. The Reader goes through bones, slots, skins, events and animations in that
 * order, because later sections name things defined in earlier ones. Problems are gathered as
 * errors, and a single one means no data comes back, while features the runtime lacks are counted
 * and become one warning. Static initialisation also registers the loader with Resources.
 */
#include "engine/skeleton/SkeletonLoader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/base/ControlCharacters.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/resources/ContentError.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"

namespace engine::skeleton {

namespace {

using Json = nlohmann::json;

// The content folder holding a skeleton's folder: the one above its
// "skeletons" folder (content/skeletons/kid -> content); empty when the
// skeleton is kept elsewhere.
std::filesystem::path ContentFolderOf(const std::filesystem::path& folder) {
    // Climbs one folder at a time, so the innermost "skeletons" wins. From content/skeletons/kid
    // the loop sees kid, then skeletons, and returns content. A bare skeletons/kid has nothing
    // above it, so "." is returned; an empty path would read as no content folder at all.
    for (std::filesystem::path at = folder.lexically_normal(); at.has_relative_path(); at = at.parent_path())
        if (at.filename() == "skeletons") return at.has_parent_path() ? at.parent_path() : ".";
    return {};
}

// Whether `path` lies inside `folder` (both lexically normal, both relative or both absolute).
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compares whole path components, not text: against the folder "content", the path
    // "contents/a.png" becomes "../contents/a.png" and is outside. The result is empty when no
    // relative path can be formed and "." when both are the same place; neither counts as inside.
    const std::filesystem::path rel = path.lexically_relative(folder);
    return !rel.empty() && rel != "." && *rel.begin() != "..";
}

// One pass over the document. Errors are collected with the element they
// were found in; reading goes on so one load reports as much as it can.
class Reader {
public:
    // Members are initialised in the order they are declared, and this relies on it: _file reads
    // the _document member after the parameter has been moved from, and _contentFolder is worked
    // out from _folder. Reordering the declarations would break both.
    Reader(std::shared_ptr<const JsonDocument> document, std::filesystem::path folder)
        : _document(std::move(document)),
          _file(_document->File()),
          _folder(std::move(folder)),
          _contentFolder(ContentFolderOf(_folder)) {}

    SkeletonLoadResult Read(const Json& root);

private:
    // The PNG a region's image path names, folded lexically: beside the
    // skeleton in its images folder, or climbing out of it to pictures the
    // content shares ("../../../images/props/ball"), never out of the content
    // folder (nor, for a skeleton kept outside one, out of its images folder).
    std::optional<std::filesystem::path> ImageFile(const std::string& path) const {
        // A leading '/' would make the join below drop the images folder, and a backslash is a
        // separator on some platforms only, so both are refused along with empty names and control
        // characters.
        if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos || FindControlCharacter(path))
            return std::nullopt;
        const std::filesystem::path images = (_folder / "images").lexically_normal();
        // The extension is appended as text, so a dot in the name survives: "arm.v2" gives
        // "arm.v2.png". Folding comes before the check so that ".." steps are resolved first: from
        // content/skeletons/kid/images, "../../../images/props/ball" gives
        // content/images/props/ball.png, while one more ".." would leave content and return
        // nothing.
        const std::filesystem::path file = (images / (path + ".png")).lexically_normal();
        if (!IsInside(file, _contentFolder.empty() ? images : _contentFolder)) return std::nullopt;
        return file;
    }

    // --- values -----------------------------------------------------------
    // `_at` is the value being read, for the error's line and column.
    void Error(const std::string& element, const std::string& field, std::string message) {
        ContentError error(_file, element, field, std::move(message));
        // With no value read yet the error has no line or column. Otherwise it is placed at the
        // value looked at last, so a reader has to set _at before it reports.
        if (auto position = _at ? _document->PositionOf(_at) : std::nullopt) {
            error.line = position->line;
            error.column = position->column;
        }
        _result.errors.push_back(std::move(error));
    }
    void Unsupported(const std::string& what) {
        // A list searched from the front keeps the names in the order they were first met, which
        // is the order the warning shows them in.
        for (auto& [name, count] : _unsupported)
            if (name == what) {
                ++count;
                return;
            }
        _unsupported.emplace_back(what, 1);
    }

    // Every number is a float of the runtime: one beyond float range is an error, not an infinity.
    float Number(const Json& obj, const char* key, float fallback, const std::string& element) {
        auto it = obj.find(key);
        // Absent and null both mean the fallback, without an error. A wrong type gives the
        // fallback as well but records an error, so the caller can go on reading the remaining
        // fields.
        if (it == obj.end() || it->is_null()) return fallback;
        _at = &*it;
        if (!it->is_number()) {
            Error(element, key, "expected a number, got " + DescribeJson(*it));
            return fallback;
        }
        double value = it->get<double>();
        // Checked as a double before narrowing: 1e39 fits a double but not a float. The negated <=
        // means a NaN would fail the test as well.
        if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
            Error(element, key, DescribeJson(*it) + " is beyond the range of a float");
            return fallback;
        }
        return static_cast<float>(value);
    }
    int Integer(const Json& obj, const char* key, int fallback, const std::string& element) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return fallback;
        _at = &*it;
        if (!it->is_number()) {
            Error(element, key, "expected a number, got " + DescribeJson(*it));
            return fallback;
        }
        double value = it->get<double>();
        // The range is tested before the cast because converting an out-of-range double to int is
        // undefined. Fractions are cut toward zero, so 2.9 reads as 2.
        if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())) {
            Error(element, key, DescribeJson(*it) + " is beyond the range of a 32-bit integer");
            return fallback;
        }
        return static_cast<int>(value);
    }
    std::string Text(const Json& obj, const char* key, std::string fallback, const std::string& element) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return fallback;
        _at = &*it;
        if (!it->is_string()) {
            Error(element, key, "expected a string, got " + DescribeJson(*it));
            return fallback;
        }
        return it->get<std::string>();
    }
    Color ColorField(const Json& obj, const char* key, Color fallback, const std::string& element) {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        _at = &*it;
        // A value that is not a string and a string FromHex cannot read both end as an empty
        // optional and share one message. Null is not treated as absent here, so it is an error
        // too.
        std::optional<Color> c = it->is_string() ? Color::FromHex(it->get<std::string>()) : std::nullopt;
        if (!c) {
            Error(element, key, "expected a colour \"RRGGBBAA\", got " + DescribeJson(*it));
            return fallback;
        }
        return *c;
    }
    bool ExpectObject(const Json& value, const std::string& element) {
        // Set even when the check passes, so a later complaint about a missing field points at the
        // enclosing element.
        _at = &value;
        if (value.is_object()) return true;
        Error(element, "", "expected an object, got " + DescribeJson(value));
        return false;
    }
    bool ExpectArray(const Json& value, const std::string& element) {
        _at = &value;
        if (value.is_array()) return true;
        Error(element, "", "expected an array, got " + DescribeJson(value));
        return false;
    }
    // A bone or slot that failed to read is reported once; what names it later is left out quietly.
    bool IsBroken(const std::vector<std::string>& names, const std::string& name) const {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // --- sections ---------------------------------------------------------
    void ReadBones(const Json& bones);
    void ReadSlots(const Json& slots);
    void ReadSkins(const Json& skins);
    void ReadSkin(const std::string& name, const Json& skin, const std::string& element);
    void ReadRegion(Skin& skin, int slotIndex, const std::string& key, const Json& value, const std::string& element);
    void ReadEvents(const Json& events);
    void ReadAnimation(const std::string& name, const Json& value);
    void ReadBoneTimelines(Animation& animation, const Json& bones, const std::string& element);
    void ReadSlotTimelines(Animation& animation, const Json& slots, const std::string& element);
    void ReadDrawOrder(Animation& animation, const Json& keys, const std::string& element);
    void ReadEventKeys(Animation& animation, const Json& keys, const std::string& element);

    // Keys of a float timeline; `read` fills one key's channel values.
    template <class ReadValues>
    bool ReadCurveKeys(CurveTimeline& timeline, const Json& keys, const std::string& element, ReadValues read);
    bool ReadKeyTime(const Json& key, float& previous, float& time, const std::string& element);

    std::shared_ptr<const JsonDocument> _document;
    std::string _file;
    std::filesystem::path _folder;
    std::filesystem::path _contentFolder;  // empty for a skeleton kept outside a content folder
    const Json* _at = nullptr;
    // Names of bones and slots left out because the bone they hang on was not found. Whatever
    // refers to one of them is skipped without a second error.
    std::vector<std::string> _brokenBones;
    std::vector<std::string> _brokenSlots;
    // Read gives away both _result and _data, so a Reader is good for one call.
    SkeletonLoadResult _result;
    std::shared_ptr<SkeletonData> _data = std::make_shared<SkeletonData>();
    std::vector<std::pair<std::string, int>> _unsupported;
};

SkeletonLoadResult Reader::Read(const Json& root) {
    _data->file = _file;
    _data->name = std::filesystem::path(_file).filename().string();
    // The std::move matters because _result is a member, which a plain return would copy.
    if (!ExpectObject(root, "(document)")) return std::move(_result);

    static const std::pair<const char*, const char*> CONSTRAINTS[] = {{"ik", "IK constraints"},
                                                                      {"transform", "transform constraints"},
                                                                      {"path", "path constraints"},
                                                                      {"physics", "physics constraints"}};
    for (auto& [key, what] : CONSTRAINTS) {
        auto it = root.find(key);
        if (it == root.end()) continue;
        // An array counts once per entry, so three IK constraints show as "IK constraints (3)" and
        // an empty array adds nothing.
        size_t n = it->is_array() ? it->size() : 1;
        for (size_t i = 0; i < n; ++i) Unsupported(what);
    }

    auto bones = root.find("bones");
    // Bones are the one section that has to be present; the others may be left out.
    if (bones == root.end()) {
        Error("bones", "", "the skeleton has no bones");
    } else if (ExpectArray(*bones, "bones")) {
        ReadBones(*bones);
    }
    // Slots must be complete before the skins, since a Skin is sized by the slot count and filled
    // by slot index.
    if (auto slots = root.find("slots"); slots != root.end() && ExpectArray(*slots, "slots")) ReadSlots(*slots);
    if (auto skins = root.find("skins"); skins != root.end()) ReadSkins(*skins);
    // All events must be in place before the animations: event keys keep pointers into
    // _data->events, and a later push_back could move its elements.
    if (auto events = root.find("events"); events != root.end() && ExpectObject(*events, "events")) ReadEvents(*events);
    if (auto animations = root.find("animations");
        animations != root.end() && ExpectObject(*animations, "animations")) {
        for (auto it = animations->begin(); it != animations->end(); ++it) ReadAnimation(it.key(), it.value());
    }

    if (!_unsupported.empty()) {
        std::string list;
        for (auto& [what, count] : _unsupported) {
            if (!list.empty()) list += ", ";
            list += Format("{0} ({1})", what, count);
        }
        _result.warnings.push_back(Format("Skeleton '{0}': unsupported features skipped: {1}", _data->name, list));
    }
    for (auto& [what, count] : _unsupported) _data->unsupported.push_back(what);
    // Data is handed over only when nothing went wrong, since elements that failed to read have
    // been left out of it. Warnings travel with the result either way.
    if (_result.errors.empty()) _result.data = std::move(_data);
    return std::move(_result);
}

// Accepts a bone only if its parent is already in the list, which keeps a parent's index lower
// than its child's and rules out cycles. A bone without a parent field keeps parent -1.
void Reader::ReadBones(const Json& bones) {
    for (size_t i = 0; i < bones.size(); ++i) {
        const Json& b = bones[i];
        std::string element = Format("bones[{0}]", i);
        if (!ExpectObject(b, element)) continue;
        BoneData bone;
        // The position among accepted bones, not i, so the index still matches the vector after an
        // entry has been skipped.
        bone.index = static_cast<int>(_data->bones.size());
        bone.name = Text(b, "name", "", element);
        if (bone.name.empty()) {
            Error(element, "name", "a bone needs a name");
            continue;
        }
        // From here on messages name the bone as well, as in "bones[3] 'arm'".
        element += " '" + bone.name + "'";
        if (_data->FindBone(bone.name)) {
            Error(element, "name", "a bone of that name is already defined");
            continue;
        }
        std::string parent = Text(b, "parent", "", element);
        if (!parent.empty()) {
            bone.parent = _data->FindBoneIndex(parent);
            // A bone that names itself or a later bone as its parent fails here too, as neither is
            // in the list yet.
            if (bone.parent < 0) {
                if (!IsBroken(_brokenBones, parent))
                    Error(element, "parent", "no bone named '" + parent + "' is defined before it");
                // Marking this bone passes the silence on: if 'arm' has an unknown parent, that is
                // one error, and 'hand' under 'arm' is then dropped quietly and marked in turn.
                _brokenBones.push_back(bone.name);
                continue;
            }
        }
        bone.length = Number(b, "length", 0, element);
        bone.setup.x = Number(b, "x", 0, element);
        bone.setup.y = Number(b, "y", 0, element);
        bone.setup.rotation = Number(b, "rotation", 0, element);
        bone.setup.scaleX = Number(b, "scaleX", 1, element);
        bone.setup.scaleY = Number(b, "scaleY", 1, element);
        bone.setup.shearX = Number(b, "shearX", 0, element);
        bone.setup.shearY = Number(b, "shearY", 0, element);
        // 4.x names the field "inherit"; earlier exports called it "transform".
        const char* inheritKey = b.contains("inherit") ? "inherit" : "transform";
        std::string inherit = Text(b, inheritKey, "normal", element);
        if (auto mode = ParseInherit(inherit)) {
            bone.inherit = *mode;
        } else {
            Error(element, inheritKey, "unknown inherit mode '" + inherit + "'");
        }
        // Only counted; the bone itself is loaded like the others.
        if (auto skin = b.find("skin"); skin != b.end() && skin->is_boolean() && skin->get<bool>())
            Unsupported("skin-specific bones");
        _data->bones.push_back(std::move(bone));
    }
}

// Slots are stored in file order, which becomes the setup draw order, and refer to their bone by
// index, so the bones must have been read first.
void Reader::ReadSlots(const Json& slots) {
    for (size_t i = 0; i < slots.size(); ++i) {
        const Json& s = slots[i];
        std::string element = Format("slots[{0}]", i);
        if (!ExpectObject(s, element)) continue;
        SlotData slot;
        slot.index = static_cast<int>(_data->slots.size());
        slot.name = Text(s, "name", "", element);
        if (slot.name.empty()) {
            Error(element, "name", "a slot needs a name");
            continue;
        }
        element += " '" + slot.name + "'";
        if (_data->FindSlot(slot.name)) {
            Error(element, "name", "a slot of that name is already defined");
            continue;
        }
        std::string bone = Text(s, "bone", "", element);
        slot.bone = _data->FindBoneIndex(bone);
        // A missing "bone" field also ends here, since no stored bone has an empty name.
        if (slot.bone < 0) {
            if (!IsBroken(_brokenBones, bone))
                Error(element, "bone", bone.empty() ? "a slot needs a bone" : "no bone named '" + bone + "'");
            _brokenSlots.push_back(slot.name);
            continue;
        }
        slot.color = ColorField(s, "color", Color::White(), element);
        slot.attachment = Text(s, "attachment", "", element);
        std::string blend = Text(s, "blend", "normal", element);
        if (auto mode = ParseBlendMode(blend)) {
            slot.blend = *mode;
        } else {
            Error(element, "blend", "unknown blend mode '" + blend + "'");
        }
        // The second colour is dropped, and the slot is kept with its ordinary one.
        if (s.contains("dark")) Unsupported("two-colour tint");
        _data->slots.push_back(std::move(slot));
    }
}

// Accepts two layouts, an array of named objects and an object keyed by skin name, and passes the
// slot map of each skin to ReadSkin. In the array the map sits under "attachments"; in the keyed
// layout the value is the map itself.
void Reader::ReadSkins(const Json& skins) {
    if (skins.is_array()) {
        for (size_t i = 0; i < skins.size(); ++i) {
            std::string element = Format("skins[{0}]", i);
            if (!ExpectObject(skins[i], element)) continue;
            std::string name = Text(skins[i], "name", "", element);
            if (name.empty()) {
                Error(element, "name", "a skin needs a name");
                continue;
            }
            // Each key present adds one to the count, whatever it holds; the skin's attachments
            // are still read.
            for (const char* key : {"bones", "ik", "transform", "path", "physics"})
                if (skins[i].contains(key)) Unsupported("skin constraints and bones");
            auto attachments = skins[i].find("attachments");
            // A skin without attachments is read as an empty object, so it still exists and can be
            // chosen by name.
            ReadSkin(name, attachments == skins[i].end() ? Json::object() : *attachments, element + " '" + name + "'");
        }
    } else if (ExpectObject(skins, "skins")) {
        // Older exports key skins by name.
        for (auto it = skins.begin(); it != skins.end(); ++it) ReadSkin(it.key(), it.value(), "skins/" + it.key());
    }
}

void Reader::ReadSkin(const std::string& name, const Json& skin, const std::string& element) {
    if (!ExpectObject(skin, element)) return;
    if (_data->FindSkin(name)) {
        Error(element, "name", "a skin of that name is already defined");
        return;
    }
    // The skin is stored before it is filled, so an empty one is kept. The reference stays good
    // because the vector holds pointers to the skins, not the skins themselves.
    auto& target = *_data->skins.emplace_back(std::make_unique<Skin>(name, _data->slots.size()));
    for (auto slot = skin.begin(); slot != skin.end(); ++slot) {
        std::string slotElement = element + "/" + slot.key();
        int slotIndex = _data->FindSlotIndex(slot.key());
        if (slotIndex < 0) {
            _at = &slot.value();
            if (!IsBroken(_brokenSlots, slot.key())) Error(slotElement, "", "no slot named '" + slot.key() + "'");
            continue;
        }
        if (!ExpectObject(slot.value(), slotElement)) continue;
        for (auto a = slot->begin(); a != slot->end(); ++a)
            ReadRegion(target, slotIndex, a.key(), a.value(), slotElement + "/" + a.key());
    }
}

// Adds the attachment to the skin as its last step, so an early return leaves nothing half built
// there. A bad number or colour does not return early: the fallback stands in and the recorded
// error makes the load fail.
void Reader::ReadRegion(Skin& skin, int slotIndex, const std::string& key, const Json& value,
                        const std::string& element) {
    if (!ExpectObject(value, element)) return;
    std::string type = Text(value, "type", "region", element);
    // Other types are counted and skipped without an error, so a skeleton that uses some of them
    // still loads, only without those attachments.
    if (type != "region") {
        Unsupported(type + " attachments");
        return;
    }
    // The region is still read, as a single image.
    if (value.contains("sequence")) Unsupported("image sequences");
    RegionAttachment region;
    // The key identifies the attachment, not the "name" field, which only affects the image: key
    // "hat" with name "hat2" and no path uses the image hat2.
    region.name = key;
    // The image defaults to the attachment's own name, which defaults to its key.
    region.path = Text(value, "path", Text(value, "name", key, element), element);
    // Two checks in turn: ImageFile folds the path as text, then RealLocationOutside is asked
    // about the real location, which the text alone cannot tell. Both use the same limit, the
    // content folder if there is one and otherwise the skeleton's images folder.
    if (auto image = ImageFile(region.path)) {
        if (auto real =
                Resources::RealLocationOutside(*image, _contentFolder.empty() ? _folder / "images" : _contentFolder)) {
            Error(element, "path",
                  "image path '" + region.path + "': its real location '" + real->string() + "' is outside the " +
                      (_contentFolder.empty() ? "skeleton's images folder" : "content folder"));
            return;
        }
        // generic_string writes forward slashes on every platform. SkeletonAnimation uses this
        // text as the key of its texture cache.
        region.imagePath = image->generic_string();
    } else {
        Error(element, "path",
              "image path '" + region.path + "' leaves the " +
                  (_contentFolder.empty() ? "skeleton's images folder" : "content folder"));
        return;
    }
    region.x = Number(value, "x", 0, element);
    region.y = Number(value, "y", 0, element);
    region.rotation = Number(value, "rotation", 0, element);
    region.scaleX = Number(value, "scaleX", 1, element);
    region.scaleY = Number(value, "scaleY", 1, element);
    region.width = Number(value, "width", 32, element);
    region.height = Number(value, "height", 32, element);
    region.color = ColorField(value, "color", Color::White(), element);
    // Has to follow the reads above, because posing works from the stored corner offsets and not
    // from these fields.
    region.UpdateOffsets();
    skin.Add(slotIndex, std::move(region));
}

// Stores the default values that ReadEventKeys falls back to when a key leaves them out.
void Reader::ReadEvents(const Json& events) {
    for (auto it = events.begin(); it != events.end(); ++it) {
        std::string element = "events/" + it.key();
        if (!ExpectObject(it.value(), element)) continue;
        EventData e;
        e.name = it.key();
        e.intValue = Integer(it.value(), "int", 0, element);
        e.floatValue = Number(it.value(), "float", 0, element);
        e.stringValue = Text(it.value(), "string", "", element);
        _data->events.push_back(std::move(e));
    }
}

// Sends each section to its reader and counts those the runtime skips. A failure in one section
// does not stop the others, so their errors show in the same load.
void Reader::ReadAnimation(const std::string& name, const Json& value) {
    std::string element = "animations/" + name;
    if (!ExpectObject(value, element)) return;
    auto animation = std::make_unique<Animation>(name);
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        std::string sub = element + "/" + key;
        if (key == "bones") {
            if (ExpectObject(it.value(), sub)) ReadBoneTimelines(*animation, it.value(), sub);
        } else if (key == "slots") {
            if (ExpectObject(it.value(), sub)) ReadSlotTimelines(*animation, it.value(), sub);
        } else if (key == "drawOrder" || key == "draworder") {
            if (ExpectArray(it.value(), sub)) ReadDrawOrder(*animation, it.value(), sub);
        } else if (key == "events") {
            if (ExpectArray(it.value(), sub)) ReadEventKeys(*animation, it.value(), sub);
        } else if (key == "ik" || key == "transform" || key == "path" || key == "physics") {
            Unsupported(key == "ik" ? "IK constraint timelines" : key + " constraint timelines");
        } else if (key == "attachments" || key == "deform") {
            Unsupported("deform timelines");
        } else {
            Unsupported("animation section '" + key + "'");
        }
    }
    // Finish runs once all timelines and events are in, before the animation is stored.
    animation->Finish();
    _data->animations.push_back(std::move(animation));
}

// The caller keeps `previous` across the keys of one list and starts it at 0, so a first key with
// a negative time is refused. Equal times pass: 0.5 after 0.5 is accepted, 0.4 after 0.5 is not.
// It moves on only when the key is accepted.
bool Reader::ReadKeyTime(const Json& key, float& previous, float& time, const std::string& element) {
    if (!ExpectObject(key, element)) return false;
    time = Number(key, "time", 0, element);
    if (time > SkeletonLoader::MAX_ANIMATION_SECONDS) {
        Error(
            element, "time",
            Format("key at {0} s is past the longest animation ({1} s)", time, SkeletonLoader::MAX_ANIMATION_SECONDS));
        return false;
    }
    if (time < previous) {
        Error(element, "time", Format("key at {0} comes before the previous key at {1}", time, previous));
        return false;
    }
    previous = time;
    return true;
}

// Stops at the first key whose time or curve is wrong and returns false, on which callers discard
// the whole timeline. A wrong channel value does not stop it: `read` records the error and fills
// in the fallback.
template <class ReadValues>
bool Reader::ReadCurveKeys(CurveTimeline& timeline, const Json& keys, const std::string& element, ReadValues read) {
    if (!ExpectArray(keys, element)) return false;
    const int channels = timeline.Channels();
    float previous = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string keyElement = Format("{0}[{1}]", element, i);
        float time;
        if (!ReadKeyTime(keys[i], previous, time, keyElement)) return false;
        // Room for the four values of an RGBA colour. The spans passed on below cover only the
        // first `channels` entries of both arrays.
        float values[4] = {0, 0, 0, 0};
        read(keys[i], values, keyElement);
        // A key without "curve" keeps these default segments.
        CurveSegment curves[4];
        if (auto c = keys[i].find("curve"); c != keys[i].end()) {
            if (c->is_string() && c->get<std::string>() == "stepped") {
                for (auto& s : curves) s = CurveSegment::Stepped();
            } else if (c->is_array() && c->size() >= static_cast<size_t>(4 * channels) &&
                       std::all_of(c->begin(), c->end(), [](const Json& v) { return v.is_number(); })) {
                // Each channel has its own four numbers in a row. With two channels the key needs
                // 8: x takes entries 0 to 3 and y entries 4 to 7. Entries beyond that are ignored.
                for (int ch = 0; ch < channels; ++ch) {
                    size_t at = static_cast<size_t>(4 * ch);
                    curves[ch] = CurveSegment::Bezier((*c)[at].get<float>(), (*c)[at + 1].get<float>(),
                                                      (*c)[at + 2].get<float>(), (*c)[at + 3].get<float>());
                }
            } else {
                Error(keyElement, "curve",
                      Format("expected \"stepped\" or {0} numbers (cx1, cy1, cx2, cy2 per value), got {1}",
                             4 * channels, DescribeJson(*c)));
                return false;
            }
        }
        timeline.AddKey(time, std::span<const float>(values, static_cast<size_t>(channels)),
                        std::span<const CurveSegment>(curves, static_cast<size_t>(channels)));
    }
    return true;
}

void Reader::ReadBoneTimelines(Animation& animation, const Json& bones, const std::string& element) {
    static const std::pair<const char*, BoneProperty> KINDS[] = {
        {"rotate", BoneProperty::Rotate},         {"translate", BoneProperty::Translate},
        {"translatex", BoneProperty::TranslateX}, {"translatey", BoneProperty::TranslateY},
        {"scale", BoneProperty::Scale},           {"scalex", BoneProperty::ScaleX},
        {"scaley", BoneProperty::ScaleY},         {"shear", BoneProperty::Shear},
        {"shearx", BoneProperty::ShearX},         {"sheary", BoneProperty::ShearY}};
    for (auto bone = bones.begin(); bone != bones.end(); ++bone) {
        std::string boneElement = element + "/" + bone.key();
        int boneIndex = _data->FindBoneIndex(bone.key());
        if (boneIndex < 0) {
            // No reader has looked at this value yet, so _at is set by hand to give the error its
            // position.
            _at = &bone.value();
            if (!IsBroken(_brokenBones, bone.key())) Error(boneElement, "", "no bone named '" + bone.key() + "'");
            continue;
        }
        if (!ExpectObject(bone.value(), boneElement)) continue;
        for (auto t = bone->begin(); t != bone->end(); ++t) {
            // Points into the static table, so it stays valid after the loop; null means the name
            // is not in the table.
            const BoneProperty* kind = nullptr;
            for (auto& [name, k] : KINDS)
                if (t.key() == name) kind = &k;
            if (!kind) {
                Unsupported(t.key() == "inherit" ? "inherit timelines" : "bone timeline '" + t.key() + "'");
                continue;
            }
            auto timeline = std::make_unique<BoneTimeline>(*kind, boneIndex);
            // Omitted values take the neutral number: 1 for scales, 0 for rotation, translation
            // and shear. A scale key holding just "x": 2 therefore reads as (2, 1).
            bool scale = *kind == BoneProperty::Scale || *kind == BoneProperty::ScaleX || *kind == BoneProperty::ScaleY;
            float fallback = scale ? 1.0f : 0.0f;
            bool ok = ReadCurveKeys(*timeline, t.value(), boneElement + "/" + t.key(),
                                    [&](const Json& key, float* v, const std::string& at) {
                                        if (timeline->Channels() == 2) {
                                            v[0] = Number(key, "x", fallback, at);
                                            v[1] = Number(key, "y", fallback, at);
                                        } else {
                                            // "angle" is how older exports keyed rotation.
                                            const char* field =
                                                key.contains("value") || !key.contains("angle") ? "value" : "angle";
                                            // If a key has both fields, "value" wins; if it has
                                            // neither, "value" is looked up and gives the
                                            // fallback.
                                            v[0] = Number(key, field, fallback, at);
                                        }
                                    });
            // An empty key array is valid but adds no timeline.
            if (ok && timeline->KeyCount() > 0) animation.AddTimeline(std::move(timeline));
        }
    }
}

// Reads attachment keys itself, as they carry a name and no curve, and sends the colour kinds
// through ReadCurveKeys. As with bones, a slot marked broken earlier is passed over quietly.
void Reader::ReadSlotTimelines(Animation& animation, const Json& slots, const std::string& element) {
    for (auto slot = slots.begin(); slot != slots.end(); ++slot) {
        std::string slotElement = element + "/" + slot.key();
        int slotIndex = _data->FindSlotIndex(slot.key());
        if (slotIndex < 0) {
            _at = &slot.value();
            if (!IsBroken(_brokenSlots, slot.key())) Error(slotElement, "", "no slot named '" + slot.key() + "'");
            continue;
        }
        if (!ExpectObject(slot.value(), slotElement)) continue;
        for (auto t = slot->begin(); t != slot->end(); ++t) {
            const std::string& kind = t.key();
            std::string at = slotElement + "/" + kind;
            if (kind == "attachment") {
                if (!ExpectArray(t.value(), at)) continue;
                auto timeline = std::make_unique<AttachmentTimeline>(slotIndex);
                float previous = 0;
                bool ok = true;
                for (size_t i = 0; i < t->size() && ok; ++i) {
                    std::string keyElement = Format("{0}[{1}]", at, i);
                    float time;
                    ok = ReadKeyTime((*t)[i], previous, time, keyElement);
                    // A key without a name stores an empty one. The name is not checked against
                    // the skins here.
                    if (ok) timeline->AddKey(time, Text((*t)[i], "name", "", keyElement));
                }
                if (ok && !t->empty()) animation.AddTimeline(std::move(timeline));
                continue;
            }
            SlotColorProperty property;
            if (kind == "rgba" || kind == "color") {
                property = SlotColorProperty::Rgba;
            } else if (kind == "rgb") {
                property = SlotColorProperty::Rgb;
            } else if (kind == "alpha") {
                property = SlotColorProperty::Alpha;
            } else {
                Unsupported(kind == "rgba2" || kind == "rgb2" || kind == "twoColor" ? "two-colour tint timelines"
                                                                                    : "slot timeline '" + kind + "'");
                continue;
            }
            auto timeline = std::make_unique<SlotColorTimeline>(property, slotIndex);
            bool ok = ReadCurveKeys(*timeline, t.value(), at, [&](const Json& key, float* v, const std::string& ke) {
                if (property == SlotColorProperty::Alpha) {
                    v[0] = Number(key, "value", 1, ke);
                    return;
                }
                // All four values are written even for an rgb timeline; the buffer in
                // ReadCurveKeys has room for them, and only as many as the timeline has channels
                // are passed on.
                Color c = ColorField(key, "color", Color::White(), ke);
                v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
            });
            if (ok && timeline->KeyCount() > 0) animation.AddTimeline(std::move(timeline));
        }
    }
}

// Turns the short list of offsets in each key into a full list of slot indexes. A bad key returns
// before the timeline is added, so the animation gets all of its draw order keys or none.
void Reader::ReadDrawOrder(Animation& animation, const Json& keys, const std::string& element) {
    auto timeline = std::make_unique<DrawOrderTimeline>();
    const int slotCount = static_cast<int>(_data->slots.size());
    float previous = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string keyElement = Format("{0}[{1}]", element, i);
        float time;
        if (!ReadKeyTime(keys[i], previous, time, keyElement)) return;
        auto offsets = keys[i].find("offsets");
        if (offsets == keys[i].end()) {
            // With no offsets listed, the key stores an empty order instead of a list of slots.
            timeline->AddKey(time, {});
            continue;
        }
        if (!ExpectArray(*offsets, keyElement + "/offsets")) return;
        // Each listed slot moves `offset` places from its setup index; the
        // others keep their relative order in the places left over.
        std::vector<int> order(static_cast<size_t>(slotCount), -1);
        std::vector<int> unchanged;
        // The next setup index not yet dealt with; lower ones are already in `order` or
        // `unchanged`. With 4 slots and slot 0 moved by 2, order becomes [-1, -1, 0, -1] and
        // unchanged [1, 2, 3], and filling the gaps gives [1, 2, 0, 3].
        int original = 0;
        for (const Json& o : *offsets) {
            std::string name = o.is_object() ? Text(o, "slot", "", keyElement) : "";
            int slot = _data->FindSlotIndex(name);
            if (slot < 0) {
                _at = &o;
                if (!IsBroken(_brokenSlots, name)) Error(keyElement, "offsets", "no slot named '" + name + "'");
                return;
            }
            // This also catches a slot listed twice, because `original` has already moved past it.
            if (slot < original) {
                Error(keyElement, "offsets", "slots must be listed in setup order ('" + name + "')");
                return;
            }
            while (original < slot) unchanged.push_back(original++);
            // At this point `original` equals `slot`, so the offset counts from the slot's setup
            // place. A place already taken is refused like one out of range, since each can hold
            // only one slot.
            int target = original + Integer(o, "offset", 0, keyElement);
            if (target < 0 || target >= slotCount || order[static_cast<size_t>(target)] != -1) {
                Error(keyElement, "offsets", "offset of slot '" + name + "' moves it outside the draw order");
                return;
            }
            order[static_cast<size_t>(target)] = original++;
        }
        while (original < slotCount) unchanged.push_back(original++);
        // There are exactly as many places at -1 as entries in `unchanged`, because each slot went
        // to one or the other, so back() is never called on an empty vector. Walking backwards
        // while taking from the back keeps the setup order of these slots.
        for (int at = slotCount - 1; at >= 0; --at)
            if (order[static_cast<size_t>(at)] == -1) {
                order[static_cast<size_t>(at)] = unchanged.back();
                unchanged.pop_back();
            }
        timeline->AddKey(time, std::move(order));
    }
    if (!keys.empty()) animation.AddTimeline(std::move(timeline));
}

// A bad time ends the reading of events, while an unknown name costs only that key: without a
// definition there are no defaults to fall back on.
void Reader::ReadEventKeys(Animation& animation, const Json& keys, const std::string& element) {
    float previous = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string keyElement = Format("{0}[{1}]", element, i);
        float time;
        if (!ReadKeyTime(keys[i], previous, time, keyElement)) return;
        std::string name = Text(keys[i], "name", "", keyElement);
        const EventData* data = _data->FindEvent(name);
        if (!data) {
            Error(keyElement, "name", "no event named '" + name + "'");
            continue;
        }
        Event e;
        // Points into _data->events, which no longer grows at this stage. Handing _data to the
        // result later moves only the shared_ptr, so the address stays valid.
        e.data = data;
        e.time = time;
        // Values missing from the key come from the definition: with int 5 there and none here,
        // the event carries 5.
        e.intValue = Integer(keys[i], "int", data->intValue, keyElement);
        e.floatValue = Number(keys[i], "float", data->floatValue, keyElement);
        e.stringValue = Text(keys[i], "string", data->stringValue, keyElement);
        animation.AddEvent(std::move(e));
    }
}

void LogResult(const SkeletonLoadResult& result) {
    for (const auto& e : result.errors) Log::Error(e.ToString());
    for (const auto& w : result.warnings) Log::Warning(w);
}

// Initialising this constant registers the loader as a side effect, and the comma expression
// supplies its value. SkeletonAnimation.cpp registers the same loader in the same way.
const bool g_resourceLoaderRegistered = (SkeletonLoader::RegisterResourceLoader(), true);

}  // namespace

// The result holds either data or at least one error. The text comes from `json`; `file` supplies
// the name for messages and the folder the image paths start from.
SkeletonLoadResult SkeletonLoader::Parse(std::string_view json, const std::filesystem::path& file) {
    ContentError error;
    auto document = JsonDocument::Parse(json, file.generic_string(), error);
    if (!document) {
        SkeletonLoadResult result;
        result.errors.push_back(std::move(error));
        return result;
    }
    try {
        // The Reader takes its own share of the document, so the handler below can still ask for
        // the file name.
        return Reader(document, file.parent_path()).Read(document->Root());
    } catch (const Json::exception& e) {
        // A value of a shape no check above foresaw: still an error, never a crash.
        SkeletonLoadResult result;
        // Errors gathered before the exception went with the Reader, so this is the only one
        // reported.
        result.errors.push_back({document->File(), "", "", std::string("unreadable skeleton data: ") + e.what()});
        return result;
    }
}

SkeletonLoadResult SkeletonLoader::Read(const std::filesystem::path& file) {
    ContentError error;
    auto text = JsonDocument::ReadFile(file, JsonDocument::MAX_FILE_BYTES, error);
    if (!text) {
        SkeletonLoadResult result;
        // Set here so the error names the file in the same form Parse uses.
        error.file = file.generic_string();
        result.errors.push_back(std::move(error));
        return result;
    }
    SkeletonLoadResult result = Parse(*text, file);
    // A missing image is a warning and not an error, so the skeleton still loads. The check is
    // skipped when parsing failed, as there are no skins to go through.
    if (result.data) {
        // Several attachments may share an image; report each missing file once.
        std::vector<std::string> missing;
        for (const auto& skin : result.data->skins)
            skin->ForEach([&](int, const RegionAttachment& region) {
                std::error_code ec;
                // The overload with an error code reports failure without throwing, so a path that
                // cannot be checked counts as missing.
                if (std::filesystem::exists(region.imagePath, ec)) return;
                if (std::find(missing.begin(), missing.end(), region.imagePath) != missing.end()) return;
                missing.push_back(region.imagePath);
                result.warnings.push_back(Format("Skeleton '{0}': attachment '{1}' has no image at {2}",
                                                 result.data->name, region.name, region.imagePath));
            });
    }
    return result;
}

// Returns null when reading recorded an error; the details are in the log.
std::shared_ptr<SkeletonData> SkeletonLoader::Load(const std::filesystem::path& file) {
    (void)g_resourceLoaderRegistered;
    SkeletonLoadResult result = Read(file);
    LogResult(result);
    return result.data;
}

void SkeletonLoader::RegisterResourceLoader() {
    Resources::RegisterLoader<SkeletonData>(
        [](const std::filesystem::path& base, std::string_view) -> std::shared_ptr<void> {
            // Finding no file gives null without a message from here, while a file that is found
            // but cannot be read is logged by Load and also gives null.
            auto file = Resources::FindFile(base, {".json"});
            if (!file) return nullptr;
            return SkeletonLoader::Load(*file);
        });
}

}  // namespace engine::skeleton
