#pragma once
// Where the values of a settings asset stand in its file, so a check of the
// asset reports "file:line:column: field: what is wrong" as the loaders do.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/resources/JsonDocument.h"

namespace tools {

class SettingsPlaces {
public:
    explicit SettingsPlaces(const std::filesystem::path& file);

    // "file:line:column" of the value at `pointer` (a JSON pointer such as
    // "/data/prefabs/0"), or of the nearest value around it that the file
    // has; the file alone when it cannot be read.
    std::string Where(const std::string& pointer) const;
    // Whether the file sets a reference at `pointer` (see SetsReference).
    bool Sets(const std::string& pointer) const;
    // "file:line:column: field" of the value at `pointer`.
    std::string Place(const std::string& pointer, const std::string& field) const {
        return Where(pointer) + ": " + field;
    }

private:
    const nlohmann::json* Find(const std::string& pointer) const;

    std::string _file;
    std::shared_ptr<const engine::JsonDocument> _document;
};

}  // namespace tools
