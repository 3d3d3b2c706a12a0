// Settings assets: the record type the input's "type" names (any registered
// record of the engine or the game), read the way its resource loader reads it.
#include "engine/resources/JsonDocument.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "tests/fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    static const bool rooted = (engine::Resources::SetRoot(FABULA_SOURCE_DIR "/content"), true);
    (void)rooted;
    engine::ContentError error;
    auto document = engine::JsonDocument::Parse(fuzz::AsText(data, size), "fuzz/Settings.json", error);
    if (!document) return 0;
    const auto& root = document->Root();
    auto type = root.is_object() ? root.find("type") : root.end();
    if (type == root.end() || !type->is_string()) return 0;
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().FindByName(type->get<std::string>());
    if (!info || info->isComponent) return 0;
    engine::ReadSettingsAsset(*info, document);
    return 0;
}
