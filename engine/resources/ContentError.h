#pragma once
// What went wrong in a piece of content, with enough context to find it:
// the file, the object path inside it, and the field.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

struct ContentError {
    std::string file;
    std::string objectPath;
    std::string field;  // "Type.field", or empty
    std::string message;

    std::string ToString() const;
};

// A short description of a JSON value for error messages: `string "red"`, `number 3`.
std::string DescribeJson(const nlohmann::json& value);

// Line and column (both from 1) of a parse failure's byte position in `text`.
std::pair<size_t, size_t> JsonLineAndColumn(std::string_view text, size_t byte);

// Turns a JSON parse failure into "file:line:column: malformed JSON: ...".
std::string DescribeParseError(std::string_view file, std::string_view text, const nlohmann::json::parse_error& e);

// Carried through the reading of one template or settings asset.
class ReadContext {
public:
    explicit ReadContext(std::string file) : _file(std::move(file)) {}

    const std::string& File() const { return _file; }
    std::string objectPath;
    std::string field;  // "Type.field" being read

    // Logs the error at error level and keeps it.
    void Error(std::string message);
    const std::vector<ContentError>& Errors() const { return _errors; }
    // Takes over errors already logged by another context (a nested template's).
    void Absorb(const ReadContext& other) { _errors.insert(_errors.end(), other._errors.begin(), other._errors.end()); }
    bool HasErrors() const { return !_errors.empty(); }

    // References to objects of the same template are resolved after every
    // object exists; readers queue the work here.
    void Defer(std::function<void()> fixup) { _fixups.push_back(std::move(fixup)); }
    void RunFixups();

    // Finds an object by its path inside the template being read (set by the instantiator).
    std::function<GameObject*(std::string_view path)> resolvePath;

private:
    std::string _file;
    std::vector<ContentError> _errors;
    std::vector<std::function<void()>> _fixups;
};

}  // namespace engine
