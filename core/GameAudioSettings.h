/*
 * Links sound and music kinds to audio clips, and holds the music volume, as one settings asset.
 */
#pragma once
#include <memory>
#include <vector>

#include "core/AudioTypes.h"
#include "core/ISettings.h"
#include "engine/audio/AudioClip.h"

namespace core {

// An entry whose kind is left unset counts as TapButton, the default.
struct SoundSettingData {
    SoundType soundType = SoundType::TapButton;
    std::shared_ptr<engine::AudioClip> clip;
};

struct MusicSettingData {
    MusicType musicType = MusicType::MainMusic;
    std::shared_ptr<engine::AudioClip> clip;
};

class GameAudioSettings : public SettingsAsset, public ISettings {
public:
    // The clip of the first entry of that kind; null when none.
    std::shared_ptr<engine::AudioClip> GetAudioClipBySoundType(SoundType soundType) const;
    std::shared_ptr<engine::AudioClip> GetAudioClipByMusicType(MusicType musicType) const;

    // Order matters if a kind is listed twice: the earlier entry hides the later one.
    std::vector<SoundSettingData> soundsList;
    std::vector<MusicSettingData> musicList;
    float musicVolume = 0.7f;
};

}  // namespace core
