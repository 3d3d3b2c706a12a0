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
class JsonDocument;

struct ContentError {
    ContentError() = default;
    ContentError(std::string file, std::string objectPath, std::string field, std::string message)
        : file(std::move(file)),
          objectPath(std::move(objectPath)),
          field(std::move(field)),
          message(std::move(message)) {}

    std::string file;
    std::string objectPath;
    std::string field;  // "Type.field", or empty
    std::string message;
    size_t line = 0;  // where in the file, when known (from 1)
    size_t column = 0;
    // For an unresolved reference: what made the referenced asset unusable
    // (its own load error, or that it does not exist), so a report can list
    // one cause with every place that depends on it.
    std::string cause;

    // "file:line:column: objectPath: field: message", parts left out when empty.
    std::string ToString() const;
    // "file:line:column: objectPath: field": the place alone.
    std::string Place() const;
};

// A short description of a JSON value for error messages: `string "red"`, `number 3`.
std::string DescribeJson(const nlohmann::json& value);
// The kind of a JSON value alone, `string`, `array`: for a value that must
// never be quoted (a key or an account id).
std::string DescribeJsonKind(const nlohmann::json& value);

// Carried through the reading of one template or settings asset.
class ReadContext {
public:
    explicit ReadContext(std::string file, std::shared_ptr<const JsonDocument> document = nullptr)
        : _file(std::move(file)), _document(std::move(document)) {}

    const std::string& File() const { return _file; }
    const std::shared_ptr<const JsonDocument>& Document() const { return _document; }
    std::string objectPath;
    std::string field;  // "Type.field" being read
    // The value being read, so an error can give its line and column.
    const nlohmann::json* value = nullptr;
    // Set while reading what must never reach a message (a key, an account
    // id): errors then name the place and the kind of the value, never the value.
    bool withholdValues = false;

    // DescribeJson of `value`, or its kind alone while values are withheld.
    std::string Describe(const nlohmann::json& value) const;

    // Logs the error at error level and keeps it.
    void Error(std::string message, std::string cause = {});
    // Sees every error any context reports, as it is reported (for tools that
    // sort errors by cause); empty to stop.
    static void SetObserver(std::function<void(const ContentError&)> observer);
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
    std::shared_ptr<const JsonDocument> _document;
    std::vector<ContentError> _errors;
    std::vector<std::function<void()>> _fixups;
};

}  // namespace engine
