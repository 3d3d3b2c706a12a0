// The check of a level before it is played: the answers of a stage must come
// after the 4 s the game keeps the answers of the tap before them, whether
// the next stage offers them after a right answer or the same stage offers
// them again after a wrong one and a continue. On the shipped kid's
// skeleton: idle lasts 2.4 s, wave, laugh and cry 1 s.
#include "game/LevelCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Renderer.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/Level.h"
#include "tests/support/ScopedContentRoot.h"

namespace game {
namespace {

struct TimingCase {
    const char* name;
    bool needDelay;
    const char* rightAnswer;  // of stage 0
    const char* nextIntro;    // of stage 1; "" for none (a second's wait)
    const char* nextWrong;    // the wrong answer of stage 1
    std::vector<std::string> expected;
};

std::vector<std::string> HiddenEarly(const TimingCase& c) {
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    engine.Extension<engine::Renderer>().Open(engine::RenderMode::Headless);
    testsupport::ScopedContentRoot root(FABULA_SOURCE_DIR "/content");
    nlohmann::json level = nlohmann::json::parse(R"({"name": "Level0007", "components": [
        {"type": "engine::skeleton::SkeletonAnimation", "skeletonData": "skeletons/kid/kid"},
        {"type": "game::Level", "stages": [
            {"idleAnimation": "idle", "answers": [{"isCorrect": false, "animationName": "cry"},
                                                  {"isCorrect": true}]},
            {"idleAnimation": "idle", "answers": [{"isCorrect": true, "animationName": "laugh"},
                                                  {"isCorrect": false}]}]}]})");
    nlohmann::json& levelComponent = level["components"][1];
    levelComponent["isNeedDelay"] = c.needDelay;
    levelComponent["stages"][0]["answers"][1]["animationName"] = c.rightAnswer;
    if (*c.nextIntro) levelComponent["stages"][1]["introAnimation"] = c.nextIntro;
    levelComponent["stages"][1]["answers"][1]["animationName"] = c.nextWrong;
    auto tmpl = engine::Template::FromJson(level, "test:Level0007");
    engine::GameObject* object = engine::Instantiate(*tmpl, nullptr);
    std::vector<std::string> found;
    for (const LevelProblem& problem : LevelCheck::Inspect(*object->GetComponent<Level>(), "Level0007"))
        if (problem.kind == LevelProblem::Kind::AnswersOfferedEarly) found.push_back(problem.message);
    engine::DestroyImmediate(object);
    return found;
}

TEST(LevelCheckTest, AStagesAnswersMustComeAfterTheGameKeepsThoseOfTheTapBefore) {
    const TimingCase cases[] = {
        // 2.4 s answer + 1 s after it + 1 s intro + 0.5 s to the answers; stage 0's wrong answer offers no
        // continue
        {"in time", true, "idle", "wave", "idle", {}},
        {"without the wait after the answer",
         false,
         "idle",
         "wave",
         "idle",
         {"Level0007: stage 1's answers show 3.9 s after answer 1 of stage 0, within the 4.0 s the game keeps a "
          "tap's answers (make the answer or the intro 0.2 s longer)",
          "Level0007: stage 1's answers show again 3.9 s after its answer 1 and a continue at once, within the 4.0 s "
          "the game keeps a tap's answers (make the answer or the intro 0.2 s longer)"}},
        // without an intro the level waits a second
        {"a short answer and no intro",
         true,
         "laugh",
         "",
         "idle",
         {"Level0007: stage 1's answers show 3.5 s after answer 1 of stage 0"}},
        {"a short wrong answer and a continue",
         true,
         "idle",
         "wave",
         "cry",
         {"Level0007: stage 1's answers show again 3.5 s after its answer 1 and a continue at once"}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> found = HiddenEarly(c);
        ASSERT_EQ(found.size(), c.expected.size());
        for (size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(found[i].starts_with(c.expected[i])) << found[i];
    }
}

}  // namespace
}  // namespace game
