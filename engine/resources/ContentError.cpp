/*
 * Formats content errors for people and collects them while one asset is read. ReadContext::Error
 * is the centre: it takes the current place from the context's public fields, looks up line and
 * column in the document, then passes the error to the observer, the log and the context's own
 * list, in that order. Readers therefore have to keep objectPath, field and value up to date as
 * they move.
 */
#include "engine/resources/ContentError.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/resources/JsonDocument.h"

namespace engine {

std::string ContentError::Place() const {
    std::string out = file;
    // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on a literal + a temporary string.
    if (line > 0) out.append(":").append(std::to_string(line)).append(":").append(std::to_string(column));
    if (!objectPath.empty()) out.append(": ").append(objectPath);
    if (!field.empty()) out.append(": ").append(field);
    return out;
}

std::string ContentError::ToString() const {
    return Place() + ": " + message;
}

std::string DescribeJsonKind(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "boolean";
        case nlohmann::json::value_t::string:
            return "string";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "number";
        case nlohmann::json::value_t::array:
            return "array";
        case nlohmann::json::value_t::object:
            return "object";
        default:
            return "value";
    }
}

std::string DescribeJson(const nlohmann::json& value) {
    // Compact, on one line. Invalid UTF-8 is replaced, where the default handler would throw in
    // the middle of reporting an error.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 40) {
        // 37 bytes plus "..." make 40. If a two-byte character fills bytes 36 and 37, the cut
        // moves back to 36 and drops it whole.
        size_t cut = 37;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
        text = text.substr(0, cut) + "...";
    }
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

namespace {
// One observer for all contexts, built on first use, so it does not depend on the order of static
// initialisation.
std::function<void(const ContentError&)>& Observer() {
    static std::function<void(const ContentError&)> observer;
    return observer;
}
}  // namespace

void ReadContext::SetObserver(std::function<void(const ContentError&)> observer) {
    Observer() = std::move(observer);
}

std::string ReadContext::Describe(const nlohmann::json& value) const {
    return withholdValues ? DescribeJsonKind(value) : DescribeJson(value);
}

void ReadContext::Error(std::string message, std::string cause) {
    ContentError error{_file, objectPath, field, std::move(message)};
    error.cause = std::move(cause);
    if (_document && value) {
        // Found by address, so value must point into _document itself; for a copy the line stays 0
        // and Place leaves it out.
        if (auto position = _document->PositionOf(value)) {
            error.line = position->line;
            error.column = position->column;
        }
    }
    if (Observer()) Observer()(error);
    Log::Error(error.ToString());
    _errors.push_back(std::move(error));
}

void ReadContext::RunFixups() {
    // The list is moved out first because a fixup may call Defer, which would otherwise grow the
    // vector being looped over. Work queued that way waits for another RunFixups.
    auto fixups = std::move(_fixups);
    _fixups.clear();
    for (auto& f : fixups) f();
}

}  // namespace engine
