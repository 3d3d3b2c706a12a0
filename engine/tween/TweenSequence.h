#pragma once
// A timeline of tweens and callbacks played as one tween, for choreographed
// openings:
//   Tweens::Sequence(dialog)
//       .Append(Tweens::Scale(panel, Vector3::One(), 0.3f))      // 0.0 .. 0.3
//       .Join(UITweens::Fade(group, 1, 0.3f))                    // with it
//       .AppendInterval(0.1f)                                    // 0.3 .. 0.4
//       .Append(Tweens::Scale(button, Vector3::One(), 0.2f))     // 0.4 .. 0.6
//       .Insert(0.15f, Tweens::Rotate(star, 360, 0.5f))          // from 0.15
//       .AppendCallback(onOpened)                                // at 0.6
//       .SetLoops(2);
//
// Append places an entry at the current end; Join starts it with the entry
// appended or joined last; Insert places it at a time. An entry's own delay
// and loops count inside its slot (an entry that loops forever plays once).
// Tweens given to a sequence leave the manager: the sequence advances them,
// on its own clock (game or unscaled time, its delay, its loops), linearly.
// Build a sequence right after making its tweens, before they first run.
//
// When a sequence plays again (loops), every entry goes back to the value
// it started from, so each pass looks like the first. Killing the sequence
// kills its entries; Kill with `complete` lands every entry on its end, in
// timeline order, callbacks included.
#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

namespace engine {

class SequenceState;

class TweenSequence {
public:
    TweenSequence() = default;
    explicit TweenSequence(std::shared_ptr<SequenceState> state);

    TweenSequence& Append(const Tween& tween);
    TweenSequence& Join(const Tween& tween);
    TweenSequence& Insert(float atSeconds, const Tween& tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float atSeconds, std::function<void()> callback);

    TweenSequence& SetDelay(float seconds);
    TweenSequence& SetUnscaled(bool unscaled = true);
    // How many times to play the whole timeline; -1 forever.
    TweenSequence& SetLoops(int loops);
    TweenSequence& OnComplete(std::function<void()> callback);

    void Kill(bool complete = false);
    bool IsActive() const { return _handle.IsActive(); }
    bool IsComplete() const { return _handle.IsComplete(); }
    // Length of one pass of the timeline, in seconds.
    float Duration() const;
    // The sequence as a plain tween handle (it may itself go into another sequence).
    const Tween& AsTween() const { return _handle; }

private:
    std::shared_ptr<SequenceState> _state;
    Tween _handle;
};

}  // namespace engine
