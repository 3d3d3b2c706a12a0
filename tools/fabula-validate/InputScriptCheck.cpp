// The validator's check for input scripts ({"steps": [...]}): every step must
// parse, so an end-to-end run never starts with a script it would reject.
#include <string>

#include "engine/input/InputScript.h"
#include "tools/fabula-validate/ContentValidator.h"

namespace tools {

namespace {

bool LooksLikeInputScript(const std::string&, const nlohmann::json& j) {
    return j.is_object() && j.contains("steps") && j.size() == 1;
}

void CheckInputScript(const std::filesystem::path& file, const std::string& resourcePath,
                      ValidationCollector& collector) {
    // Load logs each rejected step as an error naming the file, the step and the field.
    auto script = engine::input::InputScript::Load(file);
    if (script) collector.Note(resourcePath + ": input script");
}

const bool g_registered =
    (ContentValidator::RegisterCheck({"input script", LooksLikeInputScript, CheckInputScript}), true);

}  // namespace

}  // namespace tools
