/*
 * Moves the stage of one offered video along as its events arrive, and reports the end of its
 * showing once.
 */
#include "screens/RewardedVideoOffer.h"

namespace screens {

void RewardedVideoOffer::Started() {
    if (_stage == Stage::Offered) _stage = Stage::Playing;
}

void RewardedVideoOffer::NotShown() {
    if (_stage == Stage::Playing) _stage = Stage::Offered;
}

void RewardedVideoOffer::Rewarded() {
    _stage = Stage::Rewarded;
}

bool RewardedVideoOffer::Update(bool videoPlaying) {
    // A reward that comes after an early close still changes the stage, but _ended keeps the end
    // from being told twice.
    if (videoPlaying || (_stage != Stage::Playing && _stage != Stage::Rewarded) || _ended) return false;
    if (_stage == Stage::Playing) _stage = Stage::ClosedEarly;
    _ended = true;
    return true;
}

}  // namespace screens
