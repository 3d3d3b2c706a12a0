#include "services/player/GameOptions.h"

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"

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
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const Member& member : MEMBERS) json[member.name] = this->*member.field;
    return json.dump();
}

GameOptions::ParseResult GameOptions::FromJson(std::string_view text) {
    ParseResult result;
    nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) {
        result.problems.push_back(
            engine::Format("the stored options are not a JSON object (\"{0}\"); using the defaults", text));
        return result;
    }
    for (const Member& member : MEMBERS) {
        auto found = json.find(member.name);
        if (found == json.end()) {
            result.problems.push_back(engine::Format("member \"{0}\" is missing; it takes its default", member.name));
        } else if (!found->is_boolean()) {
            result.problems.push_back(engine::Format("member \"{0}\" is {1}, not a boolean; it takes its default",
                                                     member.name, found->dump()));
        } else {
            result.options.*member.field = found->get<bool>();
        }
    }
    return result;
}

}  // namespace services::player
