/*
 * Plays the game as a launch driver. A static object declares the options together with Prepare,
 * which checks them and sets the time step, and Create, which makes the bot. At a frame's end the
 * bot reads a Screen, lets Observe turn new cards, dialogs and ads into counts and decisions, and
 * lets Choose find the button those decisions call for. Press sends the finger down and the next
 * frame's end lifts it. Decisions live in fields between frames, so Observe has to run before
 * Choose. Finish prints the result and gives the exit code.
 */
#include "autoplay/AutoplayBot.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <mutex>

#include "core/App.h"
#include "core/GameSettings.h"
#include "core/SettingsContainer.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/RunSeeds.h"
#include "engine/render/PlatformEvents.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace autoplay {

// Counts the error lines of the log from the bot's making on, and keeps the first.
class ErrorLines final : public engine::LogSink {
public:
    void Write(engine::LogLevel level, std::string_view message) override {
        if (level != engine::LogLevel::Error) return;
        std::lock_guard<std::mutex> lock(_mutex);
        // The old count is tested, so only the line that takes it from 0 to 1 is kept.
        if (_count++ == 0) _first = message;
    }
    int Count() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _count;
    }
    // Returns a copy made under the lock, so a later Write cannot change the text while the caller
    // uses it.
    std::string First() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _first;
    }

private:
    // Mutable so that the const getters can lock it too.
    mutable std::mutex _mutex;
    int _count = 0;
    std::string _first;
};

namespace {

constexpr int PHONE_FINGER = 0;  // the bot taps as a finger on a phone would
constexpr int MAX_LEVELS = 100000;

// LOSE_CHOICES is the number of choices before it, 4, and the bound of the random draw in
// LevelLost; a new choice goes in front of it.
enum LoseChoice { WAIT_IT_OUT, GO_ON_FOR_COINS, GO_ON_FOR_A_VIDEO, GIVE_UP, LOSE_CHOICES };

struct Arguments {
    std::optional<AutoplayMode> mode;
    int levels = 0;
    std::string error;
};

// Stops at the first error. Whatever is not --autoplay is read as --levels, and a repeated option
// overwrites the earlier value. Levels stays 0 when not given, which the bot takes as no limit of
// its own.
Arguments Read(const engine::LaunchOptions::DriverArguments& given) {
    Arguments read;
    for (const auto& [option, value] : given) {
        if (option == "--autoplay") {
            read.mode = AutoplayMode::Parse(value, read.error);
        } else {
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), read.levels);
            // The whole value must be a number: for "12x" parsing stops at the x, so end falls
            // short of the value's end and it is refused, as are 0 and 100001.
            if (ec != std::errc() || end != value.data() + value.size() || read.levels < 1 || read.levels > MAX_LEVELS)
                read.error =
                    engine::Format("--levels needs a number of levels from 1 to {0}, got '{1}'", MAX_LEVELS, value);
        }
        if (!read.error.empty()) return read;
    }
    if (!read.mode) read.error = "--levels counts the levels the bot plays: give --autoplay MODE too";
    return read;
}

// Returns the error text, or an empty string when the run may go ahead. Options are changed only
// after both checks have passed.
std::string Prepare(const engine::LaunchOptions::DriverArguments& given, engine::LaunchOptions& options) {
    Arguments read = Read(given);
    if (!read.error.empty()) return read.error;
    if (!options.inputScript.empty()) return "--autoplay plays by itself: it cannot also follow --input-script";
    // As fast as the machine goes, and the same run every time.
    if (options.fixedDt <= 0) options.fixedDt = AutoplayBot::FIXED_STEP;
    return "";
}

// Reads the same arguments again, since Prepare keeps nothing of what it parsed. The error is not
// looked at here; without a mode the default one, right answers, is used.
std::unique_ptr<engine::LaunchDriver> Create(const engine::LaunchOptions::DriverArguments& given,
                                             const engine::LaunchOptions&) {
    Arguments read = Read(given);
    return std::make_unique<AutoplayBot>(read.mode.value_or(AutoplayMode{}), read.levels);
}

// The comma expression makes the call while static objects are initialized and then yields true,
// which gives the constant its value.
const bool g_declared =
    (engine::LaunchDrivers::Declare(
         {"autoplay",
          {{"--autoplay", "MODE",
            "play by itself through the screen's buttons: right, wrong (lose each level's first try in its first "
            "stage) or random[:SEED]; exit 3 on an error line or a stuck stage"},
           {"--levels", "N", "with --autoplay: stop after N levels (default: the whole catalogue)"}},
          &Prepare,
          &Create}),
     true);

}  // namespace

AutoplayBot::AutoplayBot(AutoplayMode mode, int levels)
    : _mode(mode), _levelsAsked(levels), _errors(std::make_shared<ErrorLines>()) {
    engine::Log::AddSink(_errors);
    if (_mode.policy == AnswerPolicy::Random) {
        uint32_t seed = 0;
        // A seed from the command line is recorded under the same name that Take would use. Either
        // way it is logged, so a random run can be repeated with random:SEED.
        if (_mode.seed) {
            seed = *_mode.seed;
            engine::RunSeeds::Remember(SEED_NAME, seed);
        } else {
            seed = engine::RunSeeds::Take(SEED_NAME);
        }
        _random.seed(seed);
        engine::Log::Info("autoplay: random answers, seed {0}", seed);
    }
}

AutoplayBot::~AutoplayBot() {
    engine::Log::RemoveSink(_errors);
}

bool AutoplayBot::Failed() const {
    return _failed || _errors->Count() > 0;
}

// Gives 0 to count - 1; count must not be 0. All random decisions share this one generator, so an
// added, dropped or reordered draw changes every later decision for the same seed.
uint32_t AutoplayBot::Draw(uint32_t count) {
    return static_cast<uint32_t>(_random() % count);
}

// Worked out anew on each call. While the settings or their level list are not there it gives
// INT_MAX, a goal that _won does not reach, so the run is not ended too early.
int AutoplayBot::LevelsWanted() const {
    if (_levelsAsked > 0) return _levelsAsked;
    core::SettingsContainer* settings = core::App::GetSettings();
    auto game = settings ? settings->Get<core::GameSettings>() : std::shared_ptr<core::GameSettings>();
    return game && !game->levels.empty() ? static_cast<int>(game->levels.size()) : INT_MAX;
}

// Marks the run as failed but does not stop it; only the stuck-stage branch of OnFramePhase also
// quits.
void AutoplayBot::Fail(const std::string& message) {
    _failed = true;
    engine::Log::Error(message);
}

// Works only at the frame's end. A pending lift takes that whole frame: nothing is read or chosen
// until the next one. With a step of 1/30 s, a target first seen at 10.0 s is pressed about 18
// frames later, at 10.6 s, and released one frame after that.
void AutoplayBot::OnFramePhase(engine::FramePhase phase) {
    if (phase != engine::FramePhase::FrameEnd) return;
    engine::Engine& engine = engine::Engine::Current();
    if (_releasePending) {
        engine::PlatformEvents::Current().Inject(engine::PlatformEvent::PointerUp(_releaseAt, PHONE_FINGER));
        _releasePending = false;
        return;
    }
    const double now = engine.GetTime().UnscaledTime();
    const Screen screen = ScreenReader::Read();
    Observe(screen, now);
    // After the last win the bot taps nothing more and just waits for the quit time that LevelWon
    // set.
    if (_done) {
        if (now >= _quitAt) engine.Quit();
        return;
    }
    if (now - _lastProgress > STAGE_TIMEOUT) {
        Fail(engine::Format("autoplay: level {0}, stage {1} did not move on within {2} s", _levelNumber,
                            screen.stagesDone + 1, STAGE_TIMEOUT));
        engine.Quit();
        return;
    }
    const Tappable* target = Choose(screen);
    // The button just tapped is ignored for 2 s, as it may still be on screen while its tap takes
    // effect. Clearing the candidate restarts the reaction time, so a button tapped at 10.0 s is
    // tapped again at about 12.6 s at the earliest.
    if (!target || (target->object == _lastTapped && now - _lastTapTime < RETAP_SECONDS)) {
        _candidate = nullptr;
        return;
    }
    // A different target starts its own reaction time, so a button that shows only briefly is not
    // tapped.
    if (target->object != _candidate) {
        _candidate = target->object;
        _candidateSince = now;
        return;
    }
    if (now - _candidateSince >= REACTION_SECONDS) Press(*target, now);
}

// Compares the objects on screen with those remembered, so each offer or dialog is handled once
// however many frames it stays. Each piece of news also resets the stuck-stage timer; an ad does
// not.
void AutoplayBot::Observe(const Screen& screen, double now) {
    if (!screen.answers.empty() && screen.answers.front().object != _offer) {
        NewOffer(screen);
        _lastProgress = now;
    }
    if (screen.winDialog && screen.winDialog != _winDialog) {
        _winDialog = screen.winDialog;
        LevelWon(screen, now);
        _lastProgress = now;
    }
    if (screen.loseDialog && screen.loseDialog != _loseDialog) {
        _loseDialog = screen.loseDialog;
        LevelLost(screen);
        _lastProgress = now;
    }
    // Decided only on the frame the ad appears, before _adShowing is updated. Drawing on every
    // frame would soon hit the one-in-four chance.
    if (screen.adShowing && !_adShowing) _closesAdEarly = _mode.policy == AnswerPolicy::Random && Draw(4) == 0;
    _adShowing = screen.adShowing;
}

void AutoplayBot::NewOffer(const Screen& screen) {
    _offer = screen.answers.front().object;
    // Only a win clears _inLevel. A retry after a loss therefore counts as the same level and
    // keeps _firstTryLost, which is what makes the wrong mode answer right the second time.
    if (!_inLevel) {
        _inLevel = true;
        ++_levels;
        _levelNumber = screen.level;
        _firstTryLost = false;
        engine::Log::Info("autoplay: level {0} begins", _levelNumber);
    }
    const bool wrongFirstTry = _mode.policy == AnswerPolicy::Wrong && !_firstTryLost && screen.stagesDone == 0;
    const Screen::Card* chosen = nullptr;
    if (_mode.policy == AnswerPolicy::Random) {
        chosen = &screen.answers[Draw(static_cast<uint32_t>(screen.answers.size()))];
    } else {
        // Takes the first card whose correctness is the opposite of wrongFirstTry: a wrong card
        // when it is true, a right one when it is false.
        for (const Screen::Card& card : screen.answers)
            if (card.correct != wrongFirstTry) {
                chosen = &card;
                break;
            }
    }
    if (!chosen) {
        Fail(engine::Format("autoplay: level {0}, stage {1} offers no {2} answer", _levelNumber, screen.stagesDone + 1,
                            wrongFirstTry ? "wrong" : "right"));
        // With no choice Choose finds no card to tap, so unless something else turns up the stage
        // timeout ends the run.
        _chosenAnswer = nullptr;
        return;
    }
    _chosenAnswer = chosen->object;
    _chosenCorrect = chosen->correct;
}

void AutoplayBot::LevelWon(const Screen&, double now) {
    ++_won;
    _inLevel = false;
    engine::Log::Info("autoplay: level {0} won", _levelNumber);
    if (_mode.policy == AnswerPolicy::Wrong && !_firstTryLost)
        Fail(engine::Format("autoplay: level {0} was won without its wrong first try being lost", _levelNumber));
    _wantsBonus = _mode.policy == AnswerPolicy::Random && Draw(2) == 0;
    // Wins are counted, not levels begun, so lost tries do not bring the end nearer.
    if (_won >= LevelsWanted()) {
        _done = true;
        _quitAt = now + QUIT_DELAY;
    }
}

// The stage is the number of filled blocks plus one: a loss with none filled is stage 1. In wrong
// mode exactly that is accepted, once per level; a later stage or a second loss fails the run.
void AutoplayBot::LevelLost(const Screen& screen) {
    ++_lost;
    const int stage = screen.stagesDone + 1;
    engine::Log::Info("autoplay: level {0} lost in stage {1}", _levelNumber, stage);
    if (_mode.policy == AnswerPolicy::Right)
        Fail(engine::Format("autoplay: level {0} was lost in stage {1} with right answers", _levelNumber, stage));
    if (_mode.policy == AnswerPolicy::Wrong) {
        if (_firstTryLost)
            Fail(engine::Format("autoplay: level {0} was lost again, in stage {1}, with right answers", _levelNumber,
                                stage));
        else if (stage != 1)
            Fail(engine::Format("autoplay: level {0} was lost in stage {1}, not in its first", _levelNumber, stage));
        _firstTryLost = true;
    }
    _loseChoice = _mode.policy == AnswerPolicy::Random ? static_cast<int>(Draw(LOSE_CHOICES)) : WAIT_IT_OUT;
}

// Goes from what lies on top downwards: ad, alert or rate-us prompt, win dialog, lose dialog,
// menu, answer card. Null means no tap this frame, and it also resets the reaction time.
const Tappable* AutoplayBot::Choose(const Screen& screen) {
    if (screen.adShowing) {
        // The card covers the game: wait its countdown out (or, at random, not), then close it.
        const Tappable* close = screen.Find(Control::AdClose);
        return close && (screen.adCountdown == 0 || _closesAdEarly) ? close : nullptr;
    }
    for (Control first : {Control::AlertOk, Control::RateLater})
        if (const Tappable* t = screen.Find(first)) return t;
    if (screen.winDialog) {
        // If the bonus is wanted but cannot be tapped, the next-level button is taken instead.
        if (const Tappable* bonus = _wantsBonus ? screen.Find(Control::WinBonus) : nullptr) return bonus;
        return screen.Find(Control::WinNext);
    }
    if (screen.loseDialog) return ChooseOnLoseDialog(screen);
    if (const Tappable* play = screen.Find(Control::MenuPlay)) return play;
    // The chosen card is found only once it can be tapped, so the bot waits here while the cards
    // grow in.
    return screen.Find(_chosenAnswer.Get());
}

const Tappable* AutoplayBot::ChooseOnLoseDialog(const Screen& screen) {
    switch (_loseChoice) {
        case GO_ON_FOR_COINS:
            return screen.Find(Control::LoseContinueCoins);
        case GO_ON_FOR_A_VIDEO:
            return screen.Find(Control::LoseContinueVideo);
        case GIVE_UP:
            return screen.Find(Control::LoseGiveUp);
        default:
            return nullptr;  // the countdown restarts the level
    }
}

void AutoplayBot::Press(const Tappable& target, double now) {
    engine::Log::Info("autoplay: taps {0} at ({1}, {2})", ControlName(target.control), target.point.x, target.point.y);
    engine::PlatformEvents::Current().Inject(engine::PlatformEvent::PointerDown(target.point, PHONE_FINGER));
    _releasePending = true;
    // The point is copied because target belongs to this frame's Screen, which is gone when the
    // finger lifts.
    _releaseAt = target.point;
    _lastTapped = target.object;
    _lastTapTime = now;
    _candidate = nullptr;
    if (target.control == Control::Answer) {
        ++_stages;
        // One answer per offer: the choice stays empty until NewOffer sees new cards.
        _chosenAnswer = nullptr;
    }
    // The bonus is tried once; after it Choose goes for the next level.
    if (target.control == Control::WinBonus) _wantsBonus = false;
}

std::string AutoplayBot::Summary() const {
    engine::Time& time = engine::Engine::Current().GetTime();
    char line[200];
    std::snprintf(line, sizeof line, "autoplay: %d levels, %d won, %d lost, %d stages, %.1f s game time, %llu frames",
                  _levels, _won, _lost, _stages, time.UnscaledTime(),
                  static_cast<unsigned long long>(time.FrameCount()));
    return line;
}

// Returns 0 or FAILED. Ending before the wanted wins is only a warning and does not fail the run
// by itself; with no known goal the text reads "2 of its levels".
int AutoplayBot::Finish() {
    if (!_done)
        engine::Log::Warning("autoplay: the run ended after {0} of {1} levels", _won,
                             LevelsWanted() == INT_MAX ? std::string("its") : std::to_string(LevelsWanted()));
    std::printf("%s\n", Summary().c_str());
    std::fflush(stdout);
    if (!Failed()) return 0;
    if (int errors = _errors->Count(); errors > 0)
        std::fprintf(stderr, "autoplay: failed: %d error line(s) in the log, the first: %s\n", errors,
                     _errors->First().c_str());
    return FAILED;
}

}  // namespace autoplay
