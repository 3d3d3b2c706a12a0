#pragma once
// A JSON content file, parsed with the limits every loader shares, and where
// each of its values stands in the text, so errors about a value can say
// "file:line:column: ...".
//
// Limits: a file of at most MAX_FILE_BYTES, arrays and objects nested at most
// MAX_DEPTH deep, numbers that fit a double. Anything else is refused with
// one message in the shared form
//
//   content/Levels/Level0001.json:12:7: malformed JSON: syntax error while parsing object ...
//   content/Levels/Level0001.json:3:18: number out of range: 1e400
//   content/Levels/Level0001.json:9:2100: nesting deeper than 256 levels
//
// and no exception of the JSON library ever leaves Parse or Load. A message
// never quotes the text it stopped in, and a number out of range is given by
// its size (9436272075e400 as "9e409"): the text may be a key or an account id.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/ContentError.h"

namespace engine {

struct TextPosition {
    size_t line = 1;    // from 1
    size_t column = 1;  // from 1, in bytes
};

class JsonDocument {
public:
    static constexpr int MAX_DEPTH = 256;
    static constexpr size_t MAX_FILE_BYTES = size_t{16} << 20;

    // Null, with `error` set, when the text cannot be used; `file` names it in messages.
    static std::shared_ptr<const JsonDocument> Parse(std::string_view text, std::string file, ContentError& error);
    // Reads and parses a file; the error also covers a file that cannot be opened or is too large.
    static std::shared_ptr<const JsonDocument> Load(const std::filesystem::path& file, ContentError& error);
    // The same, logging the error.
    static std::shared_ptr<const JsonDocument> LoadOrLog(const std::filesystem::path& file);
    // Reads a whole content file as bytes, refusing one larger than `maxBytes`.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file, size_t maxBytes, ContentError& error);

    const nlohmann::json& Root() const { return _root; }
    const std::string& File() const { return _file; }

    // Where a value of this document begins (an object member: where its key
    // begins); nothing for a value of another document.
    std::optional<TextPosition> PositionOf(const nlohmann::json* value) const;
    // "file:line:column" of the value, or the file alone when its place is unknown.
    std::string Where(const nlohmann::json* value) const;

private:
    class Builder;

    TextPosition PositionOfOffset(size_t offset) const;
    ContentError ErrorAt(size_t offset, std::string message) const;

    nlohmann::json _root;
    std::string _file;
    std::vector<uint32_t> _lineStarts;
    std::unordered_map<const nlohmann::json*, uint32_t> _offsets;
    uint32_t _rootOffset = 0;
};

}  // namespace engine
