#pragma once
// The running state of a TweenSequence: its entries, each with its start time
// on the timeline, advanced by the sequence's own (linear) progress.
#include <memory>
#include <vector>

#include "engine/tween/TweenState.h"

namespace engine {

class SequenceState final : public TweenState {
public:
    SequenceState(std::shared_ptr<ObjectControl> target, uint64_t createdFrame);

    // Adds an entry starting at `at` seconds; false (logged) for a tween that
    // cannot join: none, already in a sequence, or this sequence itself.
    bool Add(float at, std::shared_ptr<TweenState> entry);
    // Where Append puts the next entry, and where Join would.
    float End() const { return _end; }
    float LastStart() const { return _lastStart; }
    void ExtendTo(float seconds);

    void Kill(bool complete) override;
    void Rewind() override;
    int KillNested(const ObjectControl* control, bool complete) override;
    bool IsTweeningNested(const ObjectControl* control) const override;
    void ReleaseFunctions() override;

protected:
    void Apply(float progress) override;

private:
    struct Entry {
        float start;
        std::shared_ptr<TweenState> state;
        bool begun = false;
    };

    std::vector<Entry> _entries;  // by start time; equal starts keep their order
    float _end = 0;
    float _lastStart = 0;
    float _time = 0;  // timeline position reached
};

}  // namespace engine
