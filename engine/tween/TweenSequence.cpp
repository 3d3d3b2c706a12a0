/*
 * Builds a timeline by turning each call into a start time for SequenceState::Add. The same state
 * is held twice: _state for adding entries, and _handle for the settings any tween has. An empty
 * sequence ignores the calls.
 */
#include "engine/tween/TweenSequence.h"

#include "engine/tween/SequenceState.h"
#include "engine/tween/TweenState.h"

namespace engine {

TweenSequence::TweenSequence(std::shared_ptr<SequenceState> state) : _state(state), _handle(std::move(state)) {}

TweenSequence& TweenSequence::Append(const Tween& tween) {
    // End is the latest end of all entries, not that of the last one added: with the end at 0.3,
    // inserting a 0.5 s tween at 0.2 moves it to 0.7, and the next Append starts there. An empty
    // tween is logged and left out, and the chain goes on.
    if (_state) _state->Add(_state->End(), tween.State());
    return *this;
}

TweenSequence& TweenSequence::Join(const Tween& tween) {
    if (_state) _state->Add(_state->LastStart(), tween.State());
    return *this;
}

TweenSequence& TweenSequence::Insert(float atSeconds, const Tween& tween) {
    if (_state) _state->Add(atSeconds, tween.State());
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    // Only the end moves; LastStart stays, so a Join after an interval still starts with the entry
    // before it.
    if (_state && seconds > 0) _state->ExtendTo(_state->End() + seconds);
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    return _state ? InsertCallback(_state->End(), std::move(callback)) : *this;
}

TweenSequence& TweenSequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (!_state || !callback) return *this;
    // A zero-length timer: it completes, and so calls back, when the timeline reaches it.
    auto timer = std::make_shared<TweenState>(nullptr, 0, _state->CreatedFrame());
    timer->SetOnComplete(std::move(callback));
    // The timer is never given to the manager; the sequence alone owns and advances it.
    _state->Add(atSeconds, std::move(timer));
    return *this;
}

TweenSequence& TweenSequence::SetDelay(float seconds) {
    _handle.SetDelay(seconds);
    return *this;
}

TweenSequence& TweenSequence::SetUnscaled(bool unscaled) {
    _handle.SetUnscaled(unscaled);
    return *this;
}

TweenSequence& TweenSequence::SetLoops(int loops) {
    _handle.SetLoops(loops);
    return *this;
}

TweenSequence& TweenSequence::OnComplete(std::function<void()> callback) {
    _handle.OnComplete(std::move(callback));
    return *this;
}

void TweenSequence::Kill(bool complete) {
    _handle.Kill(complete);
}

float TweenSequence::Duration() const {
    return _state ? _state->Duration() : 0;
}

}  // namespace engine
