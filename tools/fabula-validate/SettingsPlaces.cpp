/*
 * Parses the asset's file and resolves JSON pointers to positions in it. Find walks the document
 * for both Where and Sets. The pointers it returns lead into _document, so they last only as long
 * as that does.
 */
#include "tools/fabula-validate/SettingsPlaces.h"

#include <algorithm>

#include "tools/fabula-validate/TemplateChecks.h"

namespace tools {

SettingsPlaces::SettingsPlaces(const std::filesystem::path& file) : _file(file.string()) {
    engine::ContentError error;  // the asset was read before; a file that changed since is only placed less well
    _document = engine::JsonDocument::Load(file, error);
}

const nlohmann::json* SettingsPlaces::Find(const std::string& pointer) const {
    if (!_document) return nullptr;
    const nlohmann::json* value = &_document->Root();
    size_t at = 0;
    // "/levels/2" is read as "levels", then "2"; an empty pointer skips the loop and yields the
    // root.
    while (at < pointer.size()) {
        const size_t next = std::min(pointer.find('/', at + 1), pointer.size());
        const std::string key = pointer.substr(at + 1, next - at - 1);
        if (value->is_object() && value->contains(key)) {
            value = &(*value)[key];
        } else if (value->is_array() && !key.empty() && key.size() < 10 &&
                   key.find_first_not_of("0123456789") == std::string::npos && std::stoull(key) < value->size()) {
            // At most nine digits get here, so stoull cannot overflow.
            value = &(*value)[std::stoull(key)];
        } else {
            return nullptr;
        }
        at = next;
    }
    return value;
}

std::string SettingsPlaces::Where(const std::string& pointer) const {
    if (!_document) return _file;
    // Tries "/data/prefabs/4", "/data/prefabs", "/data", then "". A non-empty pointer must start
    // with '/', or erase would throw.
    for (std::string part = pointer;; part.erase(part.rfind('/'))) {
        if (const nlohmann::json* value = Find(part)) return _document->Where(value);
        if (part.empty()) return _file;
    }
}

bool SettingsPlaces::Sets(const std::string& pointer) const {
    return SetsReference(Find(pointer));
}

}  // namespace tools
