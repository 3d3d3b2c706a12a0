/*
 * Simulates an ad network: each placement has a slot that goes from Idle through Loading to Ready
 * and back to Idle when its ad is shown. Calls from the game change slots and post events, while
 * time moves in BeforeDelivery, which ends initialisation, finishes due loads and refreshes the
 * card on screen. Outcomes are random draws compared with the configured rates, so the order of
 * draws is part of the behaviour. The views hold no ad logic: they draw what this code tells them
 * and report taps through callbacks set in the constructor.
 */
#include "engine/platform/ads/BuiltInAdNetwork.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/RunSeeds.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"

namespace engine {

namespace {

// `value` when it lies in [low, high] (and is a number), else the default with an error naming the field.
float Checked(float value, float low, float high, float fallback, const std::string& source, const char* field) {
    // An infinite value is refused even where the upper bound is infinite: a loadLatency of
    // infinity falls back to 0.5, since a load with it would never end.
    if (std::isfinite(value) && value >= low && value <= high) return value;
    std::string range = std::isinf(high) ? Format("at least {0}", low) : Format("between {0} and {1}", low, high);
    Log::Error("{0}: {1} must be {2}, not {3}; the default {4} is used", source, field, range, value, fallback);
    return fallback;
}

AdFault g_forcedFault = AdFault::None;

// Both lookups below read this table. A new AdFault needs a row here, or AdFaultName answers
// "none" for it and ParseAdFault cannot find it.
constexpr std::pair<AdFault, std::string_view> AD_FAULT_NAMES[] = {
    {AdFault::None, "none"},
    {AdFault::NoFill, "no-fill"},
    {AdFault::FailedLoads, "failed-loads"},
    {AdFault::FailedDisplays, "failed-displays"},
};

}  // namespace

std::string_view AdFaultName(AdFault fault) {
    for (const auto& [known, name] : AD_FAULT_NAMES)
        if (known == fault) return name;
    return "none";
}

// The match is exact, including case. An unknown name gives nullopt, which a caller can tell from
// "none", the valid name of AdFault::None.
std::optional<AdFault> ParseAdFault(std::string_view name) {
    for (const auto& [fault, known] : AD_FAULT_NAMES)
        if (known == name) return fault;
    return std::nullopt;
}

void BuiltInAdNetwork::ForceFault(AdFault fault) {
    g_forcedFault = fault;
}

// The callbacks hold `this`, which stays valid because the mutex in the base class keeps the
// object from being copied or moved.
BuiltInAdNetwork::BuiltInAdNetwork() {
    _views.onCloseClicked = [this] { Close(); };
    _views.onCardClicked = [this] { CardClicked(); };
    _views.onBannerClicked = [this] { BannerClicked(); };
    _views.textOf = [this](AdText text) { return Text(text); };
    // Without the asset the defaults go through the same Configure, so a forced fault and the
    // seeding apply to them too.
    auto settings = Resources::Load<BuiltInAdNetworkSettings>(SETTINGS_PATH);
    Configure(settings ? *settings : BuiltInAdNetworkSettings{}, std::string(SETTINGS_PATH) + ".json");
}

// May be called again: it restarts the random sequence but leaves the slots alone. Loads under way
// and the ad on screen keep the end times they were given.
void BuiltInAdNetwork::Configure(const BuiltInAdNetworkSettings& settings, const std::string& source) {
    const BuiltInAdNetworkSettings defaults;
    const float unbounded = INFINITY;
    _settings.fillRate = Checked(settings.fillRate, 0, 1, defaults.fillRate, source, "fillRate");
    _settings.loadLatency = Checked(settings.loadLatency, 0, unbounded, defaults.loadLatency, source, "loadLatency");
    _settings.loadFailureRate =
        Checked(settings.loadFailureRate, 0, 1, defaults.loadFailureRate, source, "loadFailureRate");
    _settings.displayFailureRate =
        Checked(settings.displayFailureRate, 0, 1, defaults.displayFailureRate, source, "displayFailureRate");
    _settings.interstitialCloseDelay = Checked(settings.interstitialCloseDelay, 0, unbounded,
                                               defaults.interstitialCloseDelay, source, "interstitialCloseDelay");
    _settings.rewardedDuration =
        Checked(settings.rewardedDuration, 0, unbounded, defaults.rewardedDuration, source, "rewardedDuration");
    // Applied after the checks, so it wins over the asset. Draw gives values from 0 to just under
    // 1, so a rate of 1 is met by every draw and a rate of 0 by none.
    switch (g_forcedFault) {
        case AdFault::None:
            break;
        case AdFault::NoFill:
            _settings.fillRate = 0;
            break;
        case AdFault::FailedLoads:
            _settings.loadFailureRate = 1;
            break;
        case AdFault::FailedDisplays:
            _settings.displayFailureRate = 1;
            break;
    }
    if (g_forcedFault != AdFault::None) Log::Warning("BuiltInAdNetwork: forced fault {0}", AdFaultName(g_forcedFault));
    // Settings().seed keeps the configured value, even 0; Seed() tells the one really in use.
    _settings.seed = settings.seed;
    if (settings.seed != 0) {
        _seed = static_cast<unsigned>(settings.seed);
        RunSeeds::Remember(SEED_NAME, _seed);
    } else {
        _seed = RunSeeds::Take(SEED_NAME);
    }
    _random.seed(_seed);
}

// Only marks the start; the next BeforeDelivery completes it and posts the event. Further calls do
// nothing, so the event is posted once. A missing key is logged but does not stop it.
void BuiltInAdNetwork::InitializeSdk() {
    if (_initialized || _initializing) return;
    if (!_hasSdkKey) Log::Warning("BuiltInAdNetwork: initialising without an SDK key");
    Log::Info("BuiltInAdNetwork: initialising (random seed {0})", _seed);
    _initializing = true;
}

// The first load of an id creates its slot. The format is stored before the initialisation check,
// so a banner created too early still has a slot that remembers ShowBanner, and a later successful
// load brings it up.
void BuiltInAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    Slot& slot = _slots[adUnitId];
    if (slot.state != SlotState::Idle) return;
    slot.format = format;
    if (!_initialized) {
        Log::Warning("BuiltInAdNetwork: {0} load before initialisation; failed", AdFormatName(format));
        Post(format, AdEventKind::LoadFailed, adUnitId);
        return;
    }
    slot.state = SlotState::Loading;
    // A fixed point on the network's clock: with a latency of 0.5 at time 10 the load ends in the
    // first frame at or past 10.5. Even a latency of 0 waits for BeforeDelivery.
    slot.loadEndsAt = _now + _settings.loadLatency;
}

bool BuiltInAdNetwork::IsReady(const std::string& adUnitId) const {
    auto it = _slots.find(adUnitId);
    return it != _slots.end() && it->second.state == SlotState::Ready;
}

// A refusal here leaves the slot as it was, so a ready ad turned away because another is on screen
// can be shown later. It also makes no draw, so it does not shift the random sequence.
void BuiltInAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    auto it = _slots.find(adUnitId);
    if (_showing || it == _slots.end() || it->second.state != SlotState::Ready || it->second.format != format) {
        Log::Warning("BuiltInAdNetwork: {0} not shown: {1}", AdFormatName(format),
                     _showing ? "another ad is on screen" : "none is loaded");
        Post(format, AdEventKind::DisplayFailed, adUnitId);
        return;
    }
    // Used up before the display draw: a failed display costs the ad as well, and the placement
    // must be loaded again.
    it->second.state = SlotState::Idle;
    if (Draw() < _settings.displayFailureRate) {
        Log::Info("BuiltInAdNetwork: {0} failed to display", AdFormatName(format));
        Post(format, AdEventKind::DisplayFailed, adUnitId);
        return;
    }
    _showing = Showing{adUnitId, format, _now + _settings.interstitialCloseDelay, _now + _settings.rewardedDuration};
    // No countdown has the value -1, so UpdateShowing below is sure to write the first caption.
    // ShowCard must come before it, because it creates the caption and the close button.
    _captionSeconds = -1;
    _views.ShowCard(format == AdFormat::Rewarded);
    UpdateShowing();
    Log::Info("BuiltInAdNetwork: {0} displayed", AdFormatName(format));
    Post(format, AdEventKind::Displayed, adUnitId);
}

void BuiltInAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition /*position*/) {
    // BottomCenter is the only position there is.
    Load(AdFormat::Banner, adUnitId);
}

// Does nothing for an id without a banner slot, so CreateBanner must come first. If the load is
// still running, the wish is kept in the slot and FinishLoad acts on it.
void BuiltInAdNetwork::ShowBanner(const std::string& adUnitId) {
    auto it = _slots.find(adUnitId);
    if (it == _slots.end() || it->second.format != AdFormat::Banner) return;
    it->second.bannerShown = true;
    UpdateBanner(adUnitId, it->second);
}

// The slot stays Ready, so ShowBanner can bring the banner back without another load.
void BuiltInAdNetwork::HideBanner(const std::string& adUnitId) {
    auto it = _slots.find(adUnitId);
    if (it == _slots.end() || it->second.format != AdFormat::Banner) return;
    it->second.bannerShown = false;
    UpdateBanner(adUnitId, it->second);
}

// An interstitial ignores this until closableAt; a rewarded video closes at any time, and closing
// it before rewardAt drops the reward.
void BuiltInAdNetwork::Close() {
    if (!_showing) return;
    if (_showing->format == AdFormat::Interstitial && _now < _showing->closableAt) return;
    // Moved out first because the event still needs the id and format after _showing is emptied.
    Showing closed = std::move(*_showing);
    _showing.reset();
    _views.HideCard();
    Log::Info("BuiltInAdNetwork: {0} closed", AdFormatName(closed.format));
    Post(closed.format, AdEventKind::Hidden, closed.adUnitId);
}

// A tap only reports the click; the card stays up until Close.
void BuiltInAdNetwork::CardClicked() {
    if (!_showing) return;
    Log::Info("BuiltInAdNetwork: {0} clicked", AdFormatName(_showing->format));
    Post(_showing->format, AdEventKind::Clicked, _showing->adUnitId);
}

void BuiltInAdNetwork::BannerClicked() {
    if (_bannerOnScreen.empty()) return;
    Log::Info("BuiltInAdNetwork: banner clicked");
    Post(AdFormat::Banner, AdEventKind::Clicked, _bannerOnScreen);
}

// Events posted here are raised in this same frame. The clock moves first, so everything below
// judges by the new time.
void BuiltInAdNetwork::BeforeDelivery() {
    _now += Engine::Current().GetTime().UnscaledDeltaTime();
    if (_initializing) {
        _initializing = false;
        _initialized = true;
        Log::Info("BuiltInAdNetwork: initialised");
        PostSdkInitialized();
    }
    // Loads that end in the same frame draw in the order of their ids, as the map is sorted.
    // FinishLoad only posts events and no listener runs inside the loop, so the map does not
    // change under it.
    for (auto& [adUnitId, slot] : _slots)
        if (slot.state == SlotState::Loading && _now >= slot.loadEndsAt) FinishLoad(adUnitId, slot);
    UpdateShowing();
    _views.Update();
}

void BuiltInAdNetwork::FinishLoad(const std::string& adUnitId, Slot& slot) {
    // Both draws are made every time, so one outcome does not shift the ones after it.
    const bool broken = Draw() < _settings.loadFailureRate;
    const bool filled = Draw() < _settings.fillRate;
    const char* format = AdFormatName(slot.format);
    // A broken connection takes precedence over no fill. With a failure rate of 0.2 and a fill
    // rate of 0.9, about 0.8 * 0.9 = 72% of loads succeed.
    if (broken || !filled) {
        slot.state = SlotState::Idle;
        Log::Info("BuiltInAdNetwork: {0} load failed ({1})", format, broken ? "network error" : "no fill");
        Post(slot.format, AdEventKind::LoadFailed, adUnitId);
        return;
    }
    slot.state = SlotState::Ready;
    Log::Info("BuiltInAdNetwork: {0} loaded", format);
    Post(slot.format, AdEventKind::Loaded, adUnitId);
    if (slot.format == AdFormat::Banner) UpdateBanner(adUnitId, slot);
}

// Runs once from Show, so the card is right from the start, and then every frame.
void BuiltInAdNetwork::UpdateShowing() {
    if (!_showing) return;
    Showing& showing = *_showing;
    // The flag makes the reward a single event, though the time stays past rewardAt until the card
    // is closed.
    if (showing.format == AdFormat::Rewarded && !showing.rewarded && _now >= showing.rewardAt) {
        showing.rewarded = true;
        Log::Info("BuiltInAdNetwork: rewarded video finished; reward paid");
        Post(AdFormat::Rewarded, AdEventKind::RewardReceived, showing.adUnitId);
    }
    const double until = showing.format == AdFormat::Rewarded ? showing.rewardAt : showing.closableAt;
    // Rounded up, so 4.2 seconds left reads 5 and 0.1 reads 1; 0 appears only when the wait is
    // really over.
    const int seconds = _now >= until ? 0 : static_cast<int>(std::ceil(until - _now));
    _views.SetCloseVisible(showing.format == AdFormat::Rewarded || seconds == 0);
    // The text source is asked only when the whole second changes, not every frame.
    if (seconds == _captionSeconds) return;
    _captionSeconds = seconds;
    if (showing.format == AdFormat::Rewarded) {
        _views.SetCaption(seconds > 0 ? Format(Text(AdText::RewardCountdown), seconds) : Text(AdText::RewardEarned));
    } else {
        _views.SetCaption(seconds > 0 ? Format(Text(AdText::CloseCountdown), seconds) : "");
    }
}

// There is one banner view. If a second banner becomes ready and shown, it takes over the id that
// clicks report, and hiding the first then changes nothing on screen.
void BuiltInAdNetwork::UpdateBanner(const std::string& adUnitId, const Slot& slot) {
    if (slot.bannerShown && slot.state == SlotState::Ready) {
        _bannerOnScreen = adUnitId;
        _views.SetBannerVisible(true);
    } else if (_bannerOnScreen == adUnitId) {
        _bannerOnScreen.clear();
        _views.SetBannerVisible(false);
    }
}

float BuiltInAdNetwork::Draw() {
    // 24 random bits: the same numbers from the same seed with any standard library.
    return static_cast<float>(_random() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace engine

// These names are the keys of the settings asset and match those in Configure's messages. A new
// setting needs a line here and one in Configure.
FABULA_RECORD(engine::BuiltInAdNetworkSettings, {
    field("fillRate", &engine::BuiltInAdNetworkSettings::fillRate);
    field("loadLatency", &engine::BuiltInAdNetworkSettings::loadLatency);
    field("loadFailureRate", &engine::BuiltInAdNetworkSettings::loadFailureRate);
    field("displayFailureRate", &engine::BuiltInAdNetworkSettings::displayFailureRate);
    field("interstitialCloseDelay", &engine::BuiltInAdNetworkSettings::interstitialCloseDelay);
    field("rewardedDuration", &engine::BuiltInAdNetworkSettings::rewardedDuration);
    field("seed", &engine::BuiltInAdNetworkSettings::seed);
});
