#pragma once
// What became of the rewarded video a dialog offers, for the look of its
// offer and the answer to a tap on it: still on offer, playing, closed
// before it paid, or paid. A video whose display failed is on offer again
// (the ads service has told the player it was not ready).
#include <cstdint>

namespace screens {

class RewardedVideoOffer {
public:
    enum class Stage : int32_t { Offered, Playing, ClosedEarly, Rewarded };

    // The ads service answered the request by showing the video.
    void Started();
    // The ads service could not show the video after all (its display failed).
    void NotShown();
    // The video paid its reward (before or after it closed).
    void Rewarded();
    // Once a frame, with whether a video covers the game; true in the frame
    // the dialog's video stops covering it (closed early or paid).
    bool Update(bool videoPlaying);

    Stage Current() const { return _stage; }
    // Nothing of this video stands in the way of another request.
    bool IsOffered() const { return _stage == Stage::Offered; }

private:
    Stage _stage = Stage::Offered;
    bool _ended = false;  // the frame the video stopped covering the game has been told
};

}  // namespace screens
