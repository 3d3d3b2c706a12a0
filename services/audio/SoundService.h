#pragma once
#include <cstdint>
#include <random>

#include "core/GameAudioSettings.h"
#include "core/Inject.h"
#include "core/Service.h"
#include "services/audio/ISoundService.h"

namespace services::audio {

// Plays sound effects on a pool of audio sources that live on this service's
// object: three made when the service runs, one more whenever a play finds
// none free, none ever destroyed. A play that is not looped returns its
// source to the back of the free list after the clip's length in game time.
//
// Each lend of a source carries a number. An end-of-clip wait returns its
// source only while the source is still on the lend it was started for, so a
// source stopped early and lent again is not handed out a second time by the
// first play's late wait (which would cut the second sound off).
class SoundService : public core::Service, public ISoundService {
public:
    static constexpr int START_SOURCES = 3;

    void Run() override;

    bool IsEnabled() const override { return _isEnabled; }
    void SetIsEnabled(bool enabled) override { _isEnabled = enabled; }
    float PitchRange() const override { return _pitchRange; }
    void SetPitchRange(float range) { _pitchRange = range; }
    const std::vector<std::shared_ptr<engine::AudioClip>>& SoundClips() const override { return _soundClips; }
    void SetSoundClips(std::vector<std::shared_ptr<engine::AudioClip>> clips) override {
        _soundClips = std::move(clips);
    }

    engine::AudioSource* GetSource(std::shared_ptr<engine::AudioClip> clip) override;
    void FreeSource(engine::AudioSource* source) override;

    using ISoundService::PlaySound;
    engine::AudioSource* PlaySound(std::string_view soundName, bool loop, bool randomPitch) override;
    engine::AudioSource* PlaySound(core::SoundType soundType, bool loop, bool randomPitch) override;
    engine::AudioSource* PlaySound(std::shared_ptr<engine::AudioClip> clip, bool loop, bool randomPitch) override;
    engine::AudioSource* PlaySound(const core::SoundData* soundData, bool randomPitch) override;

    void StopLoop(engine::AudioSource* source) override;
    void StopSound(engine::AudioSource* fxSource) override;

    // The pool as it stands, for tests and tools.
    const std::vector<engine::AudioSource*>& BusySources() const { return _poolAudioSourcesBusy; }
    const std::vector<engine::AudioSource*>& FreeSources() const { return _poolAudioSourcesFree; }

private:
    FABULA_INJECTABLE(services::audio::SoundService);

    struct Lend {
        engine::AudioSource* source;
        uint64_t number;
    };

    engine::AudioSource* AddSource();
    engine::AudioSource* TakeSource();
    void ReturnSource(engine::AudioSource* source);
    uint64_t& LendNumber(engine::AudioSource* source);
    float RandomPitch(float around);
    engine::Routine ReturnAtEndOfClip(engine::AudioSource* source, uint64_t lend, float seconds);
    void StartEndOfClip(engine::AudioSource* source);

    core::Inject<core::GameAudioSettings> _gameAudioSettings;
    std::vector<engine::AudioSource*> _poolAudioSourcesBusy;
    std::vector<engine::AudioSource*> _poolAudioSourcesFree;
    std::vector<Lend> _lends;  // one per source ever made
    std::vector<std::shared_ptr<engine::AudioClip>> _soundClips;
    std::mt19937 _random{std::random_device{}()};
    float _pitchRange = 0.1f;
    bool _isEnabled = true;
};

}  // namespace services::audio
