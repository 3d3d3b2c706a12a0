#pragma once
// The player's three switches and their stored form: a compact JSON object
// with the members in field order, e.g. {"MusicOn":false,"SoundOn":true,"VibrationOn":true}.
//
// Reading is forgiving so one bad member never costs the player the others:
// a missing member takes its default, an extra member is ignored, a member
// that is not a boolean takes its default, and text that is not a JSON object
// at all gives the defaults. Each of those except the extra member is
// reported in `problems` for the caller to log.
#include <string>
#include <string_view>
#include <vector>

namespace services::player {

struct GameOptions {
    bool MusicOn = true;
    bool SoundOn = true;
    bool VibrationOn = true;

    std::string ToJson() const;

    struct ParseResult;
    static ParseResult FromJson(std::string_view text);

    bool operator==(const GameOptions&) const = default;
};

struct GameOptions::ParseResult {
    GameOptions options;
    std::vector<std::string> problems;  // empty when the text was a complete, valid record
};

}  // namespace services::player
