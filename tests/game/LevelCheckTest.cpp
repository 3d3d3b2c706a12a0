// The check of a level before it is played: the answers of a stage must come
// after the game has hidden the answers of the stage before (4 s after its
// answer), or they vanish with them. On the shipped kid's skeleton: idle
// lasts 2.4 s, wave, laugh and cry 1 s.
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
            {"idleAnimation": "idle", "answers": [{"isCorrect": true, "animationName": "laugh"}]}]}]})");
    nlohmann::json& levelComponent = level["components"][1];
    levelComponent["isNeedDelay"] = c.needDelay;
    levelComponent["stages"][0]["answers"][1]["animationName"] = c.rightAnswer;
    if (*c.nextIntro) levelComponent["stages"][1]["introAnimation"] = c.nextIntro;
    auto tmpl = engine::Template::FromJson(level, "test:Level0007");
    engine::GameObject* object = engine::Instantiate(*tmpl, nullptr);
    std::vector<std::string> found;
    for (const LevelProblem& problem : LevelCheck::Inspect(*object->GetComponent<Level>(), "Level0007"))
        if (problem.kind == LevelProblem::Kind::AnswersHiddenEarly) found.push_back(problem.message);
    engine::DestroyImmediate(object);
    return found;
}

TEST(LevelCheckTest, AStagesAnswersMustComeAfterThePreviousAnswersAreHidden) {
    const TimingCase cases[] = {
        // 2.4 s answer + 1 s after it + 1 s intro + 0.5 s to the answers; the wrong answer's 1 s does not count
        {"in time", true, "idle", "wave", {}},
        {"without the wait after the answer",
         false,
         "idle",
         "wave",
         {"Level0007: stage 1's answers show 3.9 s after answer 1 of stage 0, before the answers are hidden 4.0 s "
          "after it; they would vanish and the stage could not be answered (make the answer or the intro 0.2 s "
          "longer)"}},
        // without an intro the level waits a second
        {"a short answer and no intro", true, "laugh", "", {"Level0007: stage 1's answers show 3.5 s after answer 1"}},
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
