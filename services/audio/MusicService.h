#pragma once
#include "core/GameAudioSettings.h"
#include "core/Inject.h"
#include "core/Service.h"
#include "services/audio/IMusicService.h"

namespace engine {
class AudioSource;
}

namespace services::audio {

// Music on two audio sources of this service's object. A play fades the
// channel's track out and the new one in, one 0.1 volume step per frame in
// single precision: fading in to 0.7 sets 0, 0.1, ... 0.6 and stops there,
// since the next step (0.70000005f) passes the target. Fades keep running
// while the music is disabled, so they go on changing a paused source.
class MusicService : public core::Service, public IMusicService {
public:
    static constexpr float FADE_STEP = 0.1f;

    void Run() override;

    bool IsEnabled() const override { return _isEnabled; }
    void SetIsEnabled(bool enabled) override;
    const std::vector<std::shared_ptr<engine::AudioClip>>& MusicClips() const override { return _musicClips; }
    void SetMusicClips(std::vector<std::shared_ptr<engine::AudioClip>> clips) override {
        _musicClips = std::move(clips);
    }

    void PlayMusic(std::shared_ptr<engine::AudioClip> clip, bool loop, bool isMain, float volume) override;
    void PlayMusic(std::string_view musicName, bool loop, bool isMain, float volume) override;
    void PlayMusic(core::MusicType musicType, bool loop, bool isMain, float volume) override;
    void StopMusic(bool isMain) override;

    // The channels' sources (null before Run), for tests and tools.
    engine::AudioSource* MainSource() const { return _mainMusicSource; }
    engine::AudioSource* SecondSource() const { return _musicSource; }

private:
    FABULA_INJECTABLE(services::audio::MusicService);

    engine::AudioSource* Channel(bool isMain) const { return isMain ? _mainMusicSource : _musicSource; }
    engine::Routine PlayRoutine(std::shared_ptr<engine::AudioClip> clip, bool loop, bool isMain);
    engine::Routine StopRoutine(bool isMain);

    core::Inject<core::GameAudioSettings> _gameAudioSettings;
    engine::AudioSource* _mainMusicSource = nullptr;
    engine::AudioSource* _musicSource = nullptr;
    std::vector<std::shared_ptr<engine::AudioClip>> _musicClips;
    bool _isEnabled = true;
};

}  // namespace services::audio
