// Settings assets: JSON files holding one record of a registered type,
//   { "type": "core::AudioSettings", "musicVolume": 0.8, ... }
// loaded with Resources::Load<core::AudioSettings>("Settings/AudioSettings").
// The lookup is by exact type: a file of another record type does not load.
#include "engine/base/Log.h"
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {

std::shared_ptr<void> ReadSettingsAsset(const TypeInfo& info, const std::shared_ptr<const JsonDocument>& document) {
    const nlohmann::json& json = document->Root();
    ReadContext ctx(document->File(), document);
    ctx.value = &json;
    // An asset that holds a key quotes none of its values: a key put in the wrong place is still a key.
    ctx.withholdValues = info.HoldsSecrets();
    if (!json.is_object()) {
        ctx.Error("a settings asset must be a JSON object, got " + ctx.Describe(json));
        return nullptr;
    }
    if (!info.createRecord) {
        ctx.Error(info.name + " is not a record a settings asset can hold");
        return nullptr;
    }
    auto type = json.find("type");
    if (type == json.end() || !type->is_string() ||
        (type->get<std::string>() != info.name && type->get<std::string>() != info.shortName)) {
        ctx.field = "type";
        if (type != json.end()) ctx.value = &*type;
        ctx.Error("expected a settings asset of type " + info.name + ", found " +
                  (type == json.end() ? std::string("no \"type\"") : ctx.Describe(*type)));
        return nullptr;
    }
    auto record = info.createRecord();
    ReadRecordFields(info, record.get(), json, ctx, {"type"});
    return record;
}

namespace {

std::shared_ptr<void> LoadSettingsAsset(const TypeInfo& info, const std::filesystem::path& base) {
    auto file = Resources::FindFile(base, {".json"});
    if (!file) return nullptr;
    auto document = JsonDocument::LoadOrLog(*file);
    return document ? ReadSettingsAsset(info, document) : nullptr;
}

}  // namespace

void RegisterRecordLoader(const TypeInfo& info) {
    // The loader keeps this pointer, so info must outlive the registration.
    const TypeInfo* stored = &info;
    Resources::RegisterLoader(info.id, [stored](const std::filesystem::path& base, std::string_view) {
        return LoadSettingsAsset(*stored, base);
    });
}

}  // namespace engine
