#pragma once
// How the autoplay bot answers: "right" (a correct answer every stage),
// "wrong" (a wrong answer in the first stage of each level's first try, right
// ones after that, since only a won level opens the next) or "random" (any
// answer, and any offer of the dialogs), optionally with its seed,
// "random:SEED".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace autoplay {

enum class AnswerPolicy { Right, Wrong, Random };

struct AutoplayMode {
    AnswerPolicy policy = AnswerPolicy::Right;
    std::optional<uint32_t> seed;  // random only; none: the run's seed "autoplay"

    // Nothing, with `error` set, when the text is none of the modes.
    static std::optional<AutoplayMode> Parse(std::string_view text, std::string& error);
};

const char* AnswerPolicyName(AnswerPolicy policy);

}  // namespace autoplay
