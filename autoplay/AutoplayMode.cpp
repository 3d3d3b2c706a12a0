/*
 * Turns the text after --autoplay into a policy and an optional seed, and policies back into their
 * names. The text is split at its first colon; the part before it must match a policy exactly.
 */
#include "autoplay/AutoplayMode.h"

#include <charconv>

namespace autoplay {

std::optional<AutoplayMode> AutoplayMode::Parse(std::string_view text, std::string& error) {
    AutoplayMode mode;
    std::string_view name = text.substr(0, text.find(':'));
    if (name == "right") {
        mode.policy = AnswerPolicy::Right;
    } else if (name == "wrong") {
        mode.policy = AnswerPolicy::Wrong;
    } else if (name == "random") {
        mode.policy = AnswerPolicy::Random;
    } else {
        error = "--autoplay needs right, wrong or random[:SEED], got '" + std::string(text) + "'";
        return std::nullopt;
    }
    // No colon, so no seed. For "random:7" the name has 6 characters and the seed starts at
    // position 7.
    if (name.size() == text.size()) return mode;
    std::string_view seed = text.substr(name.size() + 1);
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
    // Refuses "right:7", "random:", "random:7x" and "random:4294967296", the last because it
    // overflows 32 bits.
    if (mode.policy != AnswerPolicy::Random || seed.empty() || ec != std::errc() || end != seed.data() + seed.size()) {
        error = "--autoplay takes a seed only as random:SEED with SEED a whole number from 0 to 4294967295, got '" +
                std::string(text) + "'";
        return std::nullopt;
    }
    mode.seed = value;
    return mode;
}

const char* AnswerPolicyName(AnswerPolicy policy) {
    switch (policy) {
        case AnswerPolicy::Right:
            return "right";
        case AnswerPolicy::Wrong:
            return "wrong";
        default:
            return "random";
    }
}

}  // namespace autoplay
