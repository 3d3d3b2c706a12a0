/*
 * Turns every analytics report into a line of text, so that a test can compare plain strings
 * instead of setting expectations per method. Each override appends to the shared list in the
 * order the reports arrive, with its arguments in the order of its own signature. CallsOf then
 * filters that list by report name. Nothing here empties the list; whoever owns the provider
 * clears it between runs.
 */
#include "tests/game/GameTestDoubles.h"

#include "engine/base/Format.h"

namespace game::testing {

namespace {
// Needs at least one argument, because `first` opens the list without a comma and each later one
// brings its own. The fold runs left to right, so a RateUs report with reason "menu" and result 4
// becomes "RateUs(menu, 4)". Values are not quoted or escaped: a comma inside a string looks like
// a separator.
template <class A, class... Rest>
std::string Call(const char* name, const A& first, const Rest&... rest) {
    std::string text = std::string(name) + "(" + engine::Format("{0}", first);
    ((text += ", " + engine::Format("{0}", rest)), ...);
    return text + ")";
}
}  // namespace

// Returns copies in recorded order, so reports that arrive later don't change a result already
// taken. An unknown name gives an empty vector.
std::vector<std::string> RecordingProvider::CallsOf(std::string_view name) const {
    std::vector<std::string> found;
    // The name has to be followed directly by the bracket: "VideoAds" matches nothing, while
    // "VideoAdsWatch" finds its own lines. The size check comes first and keeps the index inside
    // the string.
    for (const std::string& call : calls)
        if (call.starts_with(name) && call.size() > name.size() && call[name.size()] == '(') found.push_back(call);
    return found;
}

void RecordingProvider::LevelStart(const std::string& diff, const std::string& levelName, int levelNumber,
                                   const std::string& startType, int levelCount) {
    calls.push_back(Call("LevelStart", diff, levelName, levelNumber, startType, levelCount));
}

void RecordingProvider::StageStart(const std::string& diff, const std::string& levelName, int levelNumber,
                                   int stageNumber, const std::string& startType, int levelCount) {
    calls.push_back(Call("StageStart", diff, levelName, levelNumber, stageNumber, startType, levelCount));
}

void RecordingProvider::LevelFinish(const std::string& diff, int time, const std::string& result, int mistakes,
                                    const std::string& levelName, int levelNumber, const std::string& startType,
                                    int hint, int levelCount) {
    calls.push_back(
        Call("LevelFinish", diff, time, result, mistakes, levelName, levelNumber, startType, hint, levelCount));
}

void RecordingProvider::StageFinish(const std::string& diff, int time, const std::string& result, int isFirstPlay,
                                    int mistakes, const std::string& levelName, int levelNumber, int stageNumber,
                                    const std::string& startType, int hint, int levelCount) {
    calls.push_back(Call("StageFinish", diff, time, result, isFirstPlay, mistakes, levelName, levelNumber, stageNumber,
                         startType, hint, levelCount));
}

void RecordingProvider::LevelCompleteCount(int count) {
    calls.push_back(Call("LevelCompleteCount", count));
}

// Placement comes before ad type here, while the two ad reports below put ad type first; expected
// strings must follow each order.
void RecordingProvider::VideoAdsWatch(const std::string& placement, const std::string& adType,
                                      const std::string& result, bool connection) {
    calls.push_back(Call("VideoAdsWatch", placement, adType, result, connection));
}

void RecordingProvider::VideoAdsStared(const std::string& adType, const std::string& placement,
                                       const std::string& result, bool connection) {
    calls.push_back(Call("VideoAdsStared", adType, placement, result, connection));
}

void RecordingProvider::VideoAdsAvailable(const std::string& adType, const std::string& placement,
                                          const std::string& result, bool connection) {
    calls.push_back(Call("VideoAdsAvailable", adType, placement, result, connection));
}

void RecordingProvider::RateUs(const std::string& showReason, int rateResult) {
    calls.push_back(Call("RateUs", showReason, rateResult));
}

void RecordingProvider::TutorialStep(const std::string& stepName, int stepIndex) {
    calls.push_back(Call("TutorialStep", stepName, stepIndex));
}

// Reports without arguments write their empty brackets by hand, since Call can't build them, and
// CallsOf still needs the bracket to find them.
void RecordingProvider::TutorialFinish() {
    calls.push_back("TutorialFinish()");
}

void RecordingProvider::AddCoinsAfterLevel() {
    calls.push_back("AddCoinsAfterLevel()");
}

void RecordingProvider::AddContinueLevelFree() {
    calls.push_back("AddContinueLevelFree()");
}

void RecordingProvider::LoseDialogContinueCoins() {
    calls.push_back("LoseDialogContinueCoins()");
}

}  // namespace game::testing
