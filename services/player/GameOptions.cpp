/*
 * Writes the player's switches to JSON text and reads them back. Both directions walk one table
 * that pairs each stored name with its field, so a new switch needs a field and a row there, and
 * renaming a row makes older stored values read as missing.
 */
#include "services/player/GameOptions.h"

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/resources/JsonDocument.h"

namespace services::player {

namespace {

struct Member {
    const char* name;
    bool GameOptions::*field;
};

// Field order is the stored member order.
constexpr Member MEMBERS[] = {
    {"MusicOn", &GameOptions::MusicOn},
    {"SoundOn", &GameOptions::SoundOn},
    {"VibrationOn", &GameOptions::VibrationOn},
};

}  // namespace

std::string GameOptions::ToJson() const {
    // The ordered type keeps members as inserted; the plain one would sort them by name.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const Member& member : MEMBERS) json[member.name] = this->*member.field;
    return json.dump();
}

GameOptions::ParseResult GameOptions::FromJson(std::string_view text) {
    // The options start at their defaults, so every path below that leaves a field alone gives it
    // its default.
    ParseResult result;
    engine::ContentError error;
    auto document = engine::JsonDocument::Parse(text, "options", error);
    if (!document || !document->Root().is_object()) {
        // The stored text is shown, cut short: it is whatever the store held.
        std::string shown(text.substr(0, 120));
        // A text of 200 characters shows its first 120 and the dots; one of exactly 120 is shown
        // whole.
        if (text.size() > shown.size()) shown += "...";
        result.problems.push_back(
            engine::Format("the stored options are not a JSON object (\"{0}\"); using the defaults", shown));
        return result;
    }
    const nlohmann::json& json = document->Root();
    for (const Member& member : MEMBERS) {
        auto found = json.find(member.name);
        if (found == json.end()) {
            result.problems.push_back(engine::Format("member \"{0}\" is missing; it takes its default", member.name));
        } else if (!found->is_boolean()) {
            result.problems.push_back(engine::Format("member \"{0}\" is {1}, not a boolean; it takes its default",
                                                     member.name, engine::DescribeJson(*found)));
        } else {
            result.options.*member.field = found->get<bool>();
        }
    }
    return result;
}

}  // namespace services::player
