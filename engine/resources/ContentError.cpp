#include "engine/resources/ContentError.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

std::string ContentError::ToString() const {
    std::string out = file;
    if (!objectPath.empty()) out += ": " + objectPath;
    if (!field.empty()) out += ": " + field;
    out += ": " + message;
    return out;
}

std::string DescribeJson(const nlohmann::json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "boolean " + text;
        case nlohmann::json::value_t::string:
            return "string " + text;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "number " + text;
        case nlohmann::json::value_t::array:
            return "array " + text;
        case nlohmann::json::value_t::object:
            return "object " + text;
        default:
            return text;
    }
}

std::pair<size_t, size_t> JsonLineAndColumn(std::string_view text, size_t byte) {
    size_t offset = std::min(byte > 0 ? byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

std::string DescribeParseError(std::string_view file, std::string_view text, const nlohmann::json::parse_error& e) {
    auto [line, column] = JsonLineAndColumn(text, e.byte);
    std::string what = e.what();
    // nlohmann prefixes its own position; keep only the explanation.
    if (auto pos = what.find(": syntax error"); pos != std::string::npos) what = what.substr(pos + 2);
    return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": malformed JSON: " + what;
}

void ReadContext::Error(std::string message) {
    ContentError error{_file, objectPath, field, std::move(message)};
    Log::Error(error.ToString());
    _errors.push_back(std::move(error));
}

void ReadContext::RunFixups() {
    auto fixups = std::move(_fixups);
    _fixups.clear();
    for (auto& f : fixups) f();
}

}  // namespace engine
