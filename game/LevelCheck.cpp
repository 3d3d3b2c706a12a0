/*
 * Walks a level's stages, then the events of the animations those stages use, then its sound and
 * bubble records, and gathers the findings in one list. The stage pass collects the animations,
 * the event pass goes through them and collects the sound and bubble keys, and the record pass
 * reports records whose key was not collected, so the passes must run in this order. Without a
 * valid skeleton the inspection ends at once, since the later passes look animations and bones up
 * in it. IsPlayable reduces such a list to one answer.
 */
#include "game/LevelCheck.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/base/Format.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/GameController.h"
#include "game/Level.h"

namespace game {

namespace {

using Kind = LevelProblem::Kind;

// The state of a single inspection. It keeps references to the level and its name, so both must
// outlive it, and Run moves the problems out, so an instance serves one run.
class Inspection {
public:
    Inspection(const Level& level, const std::string& levelName) : _level(level), _name(levelName) {}

    std::vector<LevelProblem> Run() {
        const engine::skeleton::SkeletonAnimation* animation = _level.SkeletonAnimation();
        if (!animation || !animation->IsValid()) {
            Add(Kind::Broken,
                "has no skeleton: its root needs an engine::skeleton::SkeletonAnimation with skeletonData");
            return std::move(_problems);
        }
        _data = animation->skeletonData.get();
        if (_level.stages.empty()) Add(Kind::Broken, "has no stages");
        for (size_t i = 0; i < _level.stages.size(); ++i) CheckStage(i, _level.stages[i]);
        // Starts at 1 because the check reads the stage before; with no stages or a single one the
        // loop does nothing.
        for (size_t i = 1; i < _level.stages.size(); ++i) CheckAnswersComeAfterTheLastTap(i);
        for (const engine::skeleton::Animation* used : _used) CheckEvents(*used);
        CheckRecords();
        return std::move(_problems);
    }

private:
    template <class... Args>
    void Add(Kind kind, std::string_view format, const Args&... args) {
        // The name is put in front after formatting, so braces in a level's name are not read as
        // placeholders.
        _problems.push_back({kind, _name + ": " + engine::Format(format, args...)});
    }

    // Records an animation the level plays; reports one the skeleton lacks.
    void Use(const std::string& animationName, const std::string& where) {
        const engine::skeleton::Animation* animation = _data->FindAnimation(animationName);
        if (!animation) {
            Add(Kind::Broken, "{0} '{1}' is not an animation of the skeleton '{2}'", where, animationName,
                _data->Name());
            return;
        }
        // Kept once each, in order of first use, so an animation shared by several stages has its
        // events reported only once.
        if (std::find(_used.begin(), _used.end(), animation) == _used.end()) _used.push_back(animation);
    }

    void CheckStage(size_t index, const core::StageData& stage) {
        std::string where = engine::Format("stage {0}", index);
        // An empty intro or idle name is allowed and passes without a report; only a name that the
        // skeleton lacks is a problem.
        if (!stage.introAnimation.empty()) Use(stage.introAnimation, where + ": introAnimation");
        if (!stage.idleAnimation.empty()) Use(stage.idleAnimation, where + ": idleAnimation");
        if (stage.answers.empty()) {
            Add(Kind::Broken, "{0} has no answers, so it can never be finished", where);
            // Leaves here so that a stage without answers is not also reported for having no
            // correct one.
            return;
        }
        bool anyCorrect = false;
        for (size_t j = 0; j < stage.answers.size(); ++j) {
            const core::StageAnswerData& answer = stage.answers[j];
            anyCorrect = anyCorrect || answer.isCorrect;
            std::string answerWhere = engine::Format("{0} answer {1}", where, j);
            if (answer.animationName.empty())
                Add(Kind::AnswerWithoutAnimation, "{0} has no animationName; the answer completes at once",
                    answerWhere);
            else
                Use(answer.animationName, answerWhere + ": animationName");
        }
        if (!anyCorrect) Add(Kind::Broken, "{0}: no answer is correct, so the level can never be won", where);
    }

    // The game marks a tap's choice and hides its answers a fixed time after the tap. Answers offered
    // within that time, by the next stage after a right answer or by the same stage again after a wrong
    // one and a continue at once (a loss in the first stage offers no continue), are left shown, since
    // the late hide is for its own answers only; a level should not lean on that.
    void CheckAnswersComeAfterTheLastTap(size_t index) {
        const core::StageData& stage = _level.stages[index];
        const engine::skeleton::Animation* intro =
            stage.introAnimation.empty() ? nullptr : _data->FindAnimation(stage.introAnimation);
        if (!stage.introAnimation.empty() && !intro) return;  // reported with the stage
        // The part of the wait that is the same for every answer. Without the extra delay, a stage
        // with no intro gives 0 + 1.0 + 0.5 = 1.5 s, and one with a 2 s intro gives 2.5 s;
        // ShownAfter adds the answer's own duration, so a 0.8 s answer before that intro makes 3.3
        // s.
        const float afterAnswer = (_level.isNeedDelay ? GameController::NEED_DELAY : 0) +
                                  (intro ? intro->Duration() : Level::NO_INTRO_DELAY) + Level::SHOW_ANSWERS_DELAY;
        const auto& previous = _level.stages[index - 1].answers;
        // The message's last number is what is missing up to the limit with its margin: answers
        // shown 0.2 s before KEPT_FOR ends are told to come 0.3 s later.
        for (size_t j = 0; j < previous.size(); ++j)
            if (const float shownAt = ShownAfter(previous[j], true, afterAnswer); shownAt < KEPT_FOR + MARGIN)
                Add(Kind::AnswersOfferedEarly,
                    "stage {0}'s answers show {1:F1} s after answer {2} of stage {3}, within the {4:F1} s the game "
                    "keeps a tap's answers (make the answer or the intro {5:F1} s longer)",
                    index, shownAt, j, index - 1, KEPT_FOR, KEPT_FOR + MARGIN - shownAt);
        for (size_t j = 0; j < stage.answers.size(); ++j)
            if (const float shownAt = ShownAfter(stage.answers[j], false, afterAnswer); shownAt < KEPT_FOR + MARGIN)
                Add(Kind::AnswersOfferedEarly,
                    "stage {0}'s answers show again {1:F1} s after its answer {2} and a continue at once, within the "
                    "{3:F1} s the game keeps a tap's answers (make the answer or the intro {4:F1} s longer)",
                    index, shownAt, j, KEPT_FOR, KEPT_FOR + MARGIN - shownAt);
    }

    // Seconds from a tap on `answer` to the next offer of answers, for an answer that leads to one
    // (`correct`: to the next stage; otherwise to a continue); any other answer, or one without its
    // animation (reported with the stage), passes.
    float ShownAfter(const core::StageAnswerData& answer, bool correct, float afterAnswer) const {
        const engine::skeleton::Animation* animation =
            answer.isCorrect == correct ? _data->FindAnimation(answer.animationName) : nullptr;
        // An answer that does not count gets exactly the limit, which the callers' strict
        // less-than lets pass.
        return animation ? animation->Duration() + afterAnswer : KEPT_FOR + MARGIN;
    }

    static constexpr float KEPT_FOR = GameController::SHOW_SELECTED_ANSWER_DELAY + GameController::HIDE_ANSWERS_DELAY;
    static constexpr float MARGIN = 0.1f;  // a few frames

    void CheckEvents(const engine::skeleton::Animation& animation) {
        // Names already handled in this animation. An event placed many times on the timeline is
        // reported once here, but again for another animation that has it.
        std::set<std::string> seen;
        for (const engine::skeleton::Event& event : animation.Events()) {
            const std::string& name = event.Name();
            if (name.empty() || !seen.insert(name).second) continue;
            // The parts are views into the name, so they are good only while this event is being
            // handled; what must last longer is copied into strings.
            Level::SplitEventName(name, _parts);
            std::string where = engine::Format("the event '{0}' of the animation '{1}'", name, animation.Name());
            std::string_view type = _parts.front();
            if (type == Level::SOUND_EVENT_TYPE) {
                // The key has no underscores left: "s_door_open" becomes "dooropen", and a record
                // must carry that name to be found.
                Level::SoundEventKey(_parts, _key);
                _soundKeys.insert(_key);
                if (!_level.GetSoundEventData(_key))
                    Add(Kind::Error, "{0} plays the sound '{1}', but the level has no soundEvents record named so",
                        where, _key);
            } else if (type == Level::BUBBLE_EVENT_TYPE) {
                // Tested before _parts[1] is read below: a bare "b" has no second part, and "b_"
                // has an empty one.
                if (!Level::HasArgument(_parts)) {
                    Add(Kind::Warning, "{0} names no bone, so it shows nothing", where);
                    continue;
                }
                Level::BubbleEventTextId(_parts, _key);
                std::string bone(_parts[1]);
                // Noted before the checks, so a record whose bone is missing is reported for the
                // bone and not also as unused.
                _bubbleKeys.insert({bone, _key});
                if (!_data->FindBone(bone))
                    Add(Kind::Error, "{0} shows a bubble at the bone '{1}', which the skeleton '{2}' lacks", where,
                        bone, _data->Name());
                else if (!_level.GetBubbleEventData(bone, _key))
                    Add(Kind::Error,
                        "{0} shows the bubble of bone '{1}' and text id '{2}', but the level has no bubbleEvents "
                        "record of them",
                        where, bone, _key);
            } else if (type == Level::FX_EVENT_TYPE) {
                // Only the presence of a name is checked, not whether such an effect exists.
                if (!Level::HasArgument(_parts)) Add(Kind::Warning, "{0} names no effect", where);
            } else {
                Add(Kind::Warning, "{0} is of the unknown type '{1}' and does nothing", where, type);
            }
        }
    }

    void CheckRecords() {
        // One sound record can be reported twice, for its missing clip and for having no event
        // that plays it.
        for (const core::SoundData& sound : _level.soundEvents) {
            if (!sound.clip) Add(Kind::Error, "the sound record '{0}' has no clip", sound.name);
            if (!_soundKeys.count(sound.name))
                Add(Kind::Warning, "the sound record '{0}' is played by no event of the level's animations",
                    sound.name);
        }
        for (const core::BubbleData& bubble : _level.bubbleEvents)
            if (!_bubbleKeys.count({bubble.boneName, bubble.textId}))
                Add(Kind::Warning,
                    "the bubble record of bone '{0}' and text id '{1}' is shown by no event of the level's "
                    "animations",
                    bubble.boneName, bubble.textId);
    }

    const Level& _level;
    const std::string& _name;
    // Borrowed from the level's animation component; null until Run has found a valid skeleton.
    const engine::skeleton::SkeletonData* _data = nullptr;
    std::vector<const engine::skeleton::Animation*> _used;
    // Keys as the events spell them after joining, whether or not a record was found for them.
    std::set<std::string> _soundKeys;
    std::set<std::pair<std::string, std::string>> _bubbleKeys;
    // This and _key are scratch space, overwritten by each event.
    std::vector<std::string_view> _parts;
    std::string _key;
    std::vector<LevelProblem> _problems;
};

}  // namespace

std::vector<LevelProblem> LevelCheck::Inspect(const Level& level, const std::string& levelName) {
    return Inspection(level, levelName).Run();
}

// Only Broken counts: a level with errors, warnings or early answers is still playable, and so is
// one with an empty list.
bool LevelCheck::IsPlayable(const std::vector<LevelProblem>& problems) {
    return std::none_of(problems.begin(), problems.end(), [](const LevelProblem& p) { return p.kind == Kind::Broken; });
}

}  // namespace game
