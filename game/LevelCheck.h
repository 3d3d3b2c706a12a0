#pragma once
// What can be wrong with a level instance, found before it is played (by the
// game controller) and in shipped content (by fabula-validate): no skeleton,
// no stages, a stage naming an animation the skeleton lacks, a stage whose
// answers hold no correct one, an answer without an animation, a stage whose
// answers would show while the game still keeps those of the tap before, an
// event in the level's animations without the record it names, a record no
// event uses. Every problem names the level.
#include <string>
#include <vector>

namespace game {

class Level;

struct LevelProblem {
    enum class Kind {
        // The level cannot be played to its end: it would hang or could never be won.
        Broken,
        // The level plays, but something the animator placed does nothing.
        Error,
        // Probably unintended, harmless.
        Warning,
        // An answer without an animation: it completes at once when played
        // (a warning then); shipped content must not have one.
        AnswerWithoutAnimation,
        // A stage's answers come within the time the game keeps the answers
        // of the tap before them (for its mark and its hide): after the
        // previous stage's right answer, or after the stage's own wrong answer
        // and a continue at once. The game leaves them shown (a warning in
        // the game); shipped content must not have one.
        AnswersOfferedEarly,
    };

    Kind kind;
    std::string message;
};

class LevelCheck {
public:
    // Every problem of the level, in the order of its stages, then its events, then its records.
    static std::vector<LevelProblem> Inspect(const Level& level, const std::string& levelName);
    static bool IsPlayable(const std::vector<LevelProblem>& problems);
};

}  // namespace game
