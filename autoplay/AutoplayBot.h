#pragma once
// Plays the game by itself through its input path, as a person would
// (--autoplay MODE [--levels N]). Each frame, once the frame is drawn, it
// reads the screen (ScreenReader) and taps what a player would tap next,
// with pointer events injected into the platform's queue: a finger goes down
// and lifts on the next frame, after a moment of reaction once the target is
// there. It answers as its mode says (AutoplayMode), goes on from the win
// dialog, waits a loss's countdown out (or, playing at random, takes one of
// the lose dialog's offers), watches the ads it meets to the end of their
// countdown and closes them, leaves the rate-us prompt for later, answers
// the ad-not-ready alert and starts a returning player's game from the main
// menu. It never opens the menus, the settings or a link.
//
// It ends the run once it has played its levels (the whole catalogue unless
// --levels says how many) and prints one line on standard output:
//
//   autoplay: 3 levels, 3 won, 0 lost, 11 stages, 187.3 s game time, 5621 frames
//
// (levels begun, levels won, dialogs of a lost level, answers given, the
// run's unscaled time and its frames). The run fails with exit code 3 when an
// error line reaches the log, when a stage does not move on (no new answers,
// no win or lose dialog) within STAGE_TIMEOUT seconds, or when the mode's
// promise breaks: right answers that lose a level, a wrong first try that is
// not lost in its first stage.
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "autoplay/AutoplayMode.h"
#include "autoplay/ScreenReader.h"
#include "engine/runtime/LaunchDriver.h"
#include "engine/scene/Ref.h"

namespace autoplay {

class ErrorLines;

class AutoplayBot final : public engine::LaunchDriver {
public:
    static constexpr int FAILED = 3;                      // the program's exit code when the run fails
    static constexpr double STAGE_TIMEOUT = 60;           // seconds of unscaled time
    static constexpr double REACTION_SECONDS = 0.6;       // from a target's appearing to the tap
    static constexpr double RETAP_SECONDS = 2;            // before the same button is tapped again
    static constexpr double QUIT_DELAY = 1.5;             // after the last win dialog opens
    static constexpr const char* SEED_NAME = "autoplay";  // the run's seed of the random mode
    static constexpr double FIXED_STEP = 1.0 / 30;        // when the command line gives none

    // `levels` 0: every level of the catalogue.
    AutoplayBot(AutoplayMode mode, int levels);
    ~AutoplayBot() override;

    void OnFramePhase(engine::FramePhase phase) override;
    int Finish() override;

    int Levels() const { return _levels; }
    int Won() const { return _won; }
    int Lost() const { return _lost; }
    int Stages() const { return _stages; }
    bool Failed() const;
    // The summary line (without its newline).
    std::string Summary() const;

private:
    void Observe(const Screen& screen, double now);
    void NewOffer(const Screen& screen);
    void LevelWon(const Screen& screen, double now);
    void LevelLost(const Screen& screen);
    const Tappable* Choose(const Screen& screen);
    const Tappable* ChooseOnLoseDialog(const Screen& screen);
    void Press(const Tappable& target, double now);
    void Fail(const std::string& message);
    uint32_t Draw(uint32_t count);
    int LevelsWanted() const;

    AutoplayMode _mode;
    int _levelsAsked;
    std::mt19937 _random;
    std::shared_ptr<ErrorLines> _errors;

    int _levels = 0;
    int _won = 0;
    int _lost = 0;
    int _stages = 0;
    bool _failed = false;

    // What was seen last: a new one is news.
    engine::Ref<engine::GameObject> _offer;  // the first card of the stage on offer
    engine::Ref<engine::GameObject> _winDialog;
    engine::Ref<engine::GameObject> _loseDialog;
    bool _adShowing = false;
    double _lastProgress = 0;

    // The level being played.
    bool _inLevel = false;
    int _levelNumber = 0;
    bool _firstTryLost = false;

    // Decisions, made once per offer, dialog or ad.
    engine::Ref<engine::GameObject> _chosenAnswer;
    bool _chosenCorrect = false;
    bool _wantsBonus = false;
    int _loseChoice = 0;  // random: which offer of the lose dialog, or waiting it out
    bool _closesAdEarly = false;

    // Tapping.
    engine::Ref<engine::GameObject> _candidate;
    double _candidateSince = 0;
    engine::Ref<engine::GameObject> _lastTapped;
    double _lastTapTime = -1e9;
    bool _releasePending = false;
    engine::Vector2 _releaseAt;

    bool _done = false;
    double _quitAt = 0;
};

}  // namespace autoplay
