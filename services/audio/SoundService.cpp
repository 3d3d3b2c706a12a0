/*
 * Lends audio sources from a pool and takes them back when their sound ends. TakeSource moves a
 * source from the free list to the busy list, a play sets it up and starts it, and ReturnSource
 * moves it back, called by FreeSource, StopSound or an end-of-clip wait. Taking a source raises
 * its lend number, which lets a wait left over from an earlier play notice that it is out of date.
 */
#include "services/audio/SoundService.h"

#include <algorithm>

#include "core/AudioSubsystem.h"
#include "core/ServiceCatalogue.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"

namespace services::audio {

namespace {

bool Contains(const std::vector<engine::AudioSource*>& list, engine::AudioSource* source) {
    return std::find(list.begin(), list.end(), source) != list.end();
}

void Remove(std::vector<engine::AudioSource*>& list, engine::AudioSource* source) {
    list.erase(std::remove(list.begin(), list.end(), source), list.end());
}

}  // namespace

void SoundService::Run() {
    core::Service::Run();
    for (int i = 0; i < START_SOURCES; ++i) _poolAudioSourcesFree.push_back(AddSource());
}

// The new source is in neither list yet; the caller must put it in one.
engine::AudioSource* SoundService::AddSource() {
    engine::AudioSource* source = GetGameObject()->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    _lends.push_back({source, 0});
    return source;
}

// Takes from the front while returns go to the back, so the source that has been free longest is
// used first.
engine::AudioSource* SoundService::TakeSource() {
    engine::AudioSource* source = nullptr;
    if (_poolAudioSourcesFree.empty()) {
        source = AddSource();
    } else {
        source = _poolAudioSourcesFree.front();
        _poolAudioSourcesFree.erase(_poolAudioSourcesFree.begin());
    }
    ++LendNumber(source);
    _poolAudioSourcesBusy.push_back(source);
    return source;
}

// May be called twice for one lend, for example by StopSound and then by the wait still running.
// The check keeps the source from entering the free list twice, which would give it to two plays
// at once.
void SoundService::ReturnSource(engine::AudioSource* source) {
    if (!Contains(_poolAudioSourcesFree, source)) _poolAudioSourcesFree.push_back(source);
    Remove(_poolAudioSourcesBusy, source);
}

// The reference points into _lends and is valid only until another entry is added, so use or copy
// it at once.
uint64_t& SoundService::LendNumber(engine::AudioSource* source) {
    for (Lend& lend : _lends) {
        if (lend.source == source) return lend.number;
    }
    // A source from elsewhere handed to FreeSource/StopSound: track it from now on.
    _lends.push_back({source, 0});
    return _lends.back().number;
}

// Around pitch 1 with a range of 0.1 the result lies between 0.9 and 1.1. The range must not be
// negative, since the distribution needs its lower bound first.
float SoundService::RandomPitch(float around) {
    std::uniform_real_distribution<float> band(around - _pitchRange, around + _pitchRange);
    return band(_random);
}

// Works while sound is disabled too, and starts no end-of-clip wait: the source stays busy until
// it is handed back.
engine::AudioSource* SoundService::GetSource(std::shared_ptr<engine::AudioClip> clip) {
    engine::AudioSource* source = TakeSource();
    source->SetClip(std::move(clip));
    source->SetVolume(1);
    source->SetPitch(1);
    return source;
}

void SoundService::FreeSource(engine::AudioSource* source) {
    if (source) ReturnSource(source);
}

engine::AudioSource* SoundService::PlaySound(std::string_view soundName, bool loop, bool randomPitch) {
    for (const auto& clip : _soundClips) {
        if (clip && clip->Name() == soundName) return PlaySound(clip, loop, randomPitch);
    }
    return nullptr;
}

engine::AudioSource* SoundService::PlaySound(core::SoundType soundType, bool loop, bool randomPitch) {
    if (!_gameAudioSettings) return nullptr;
    auto clip = _gameAudioSettings->GetAudioClipBySoundType(soundType);
    if (!clip) return nullptr;
    return PlaySound(std::move(clip), loop, randomPitch);
}

engine::AudioSource* SoundService::PlaySound(std::shared_ptr<engine::AudioClip> clip, bool loop, bool randomPitch) {
    // Checked before a source is taken, so a refused play leaves the pool unchanged.
    if (!clip || !_isEnabled) return nullptr;
    engine::AudioSource* source = TakeSource();
    source->SetLoop(loop);
    source->SetVolume(1);
    source->SetClip(std::move(clip));
    source->SetPitch(randomPitch ? RandomPitch(1) : 1);
    source->Play();
    // A looped play gets no wait and keeps its source until StopLoop or StopSound.
    if (!loop) StartEndOfClip(source);
    return source;
}

engine::AudioSource* SoundService::PlaySound(const core::SoundData* soundData, bool randomPitch) {
    if (!soundData || !soundData->clip || !_isEnabled) return nullptr;
    engine::AudioSource* source = TakeSource();
    source->SetLoop(false);
    source->SetVolume(soundData->volume);
    source->SetClip(soundData->clip);
    // A record pitch of 1.2 with a range of 0.1 gives a pitch between 1.1 and 1.3.
    source->SetPitch(randomPitch ? RandomPitch(soundData->pitch) : soundData->pitch);
    source->Play();
    StartEndOfClip(source);
    return source;
}

// The wait is a whole clip length from now, not the rest of the pass: at pitch 1, a 2-second clip
// stopped 1.5 seconds in falls silent after 0.5 seconds, and its source returns after 2.
void SoundService::StopLoop(engine::AudioSource* source) {
    if (!source) return;
    source->SetLoop(false);
    StartEndOfClip(source);
}

void SoundService::StopSound(engine::AudioSource* fxSource) {
    if (!fxSource) return;
    fxSource->Stop();
    ReturnSource(fxSource);
}

void SoundService::StartEndOfClip(engine::AudioSource* source) {
    // The wait is the clip's length at pitch 1, whatever the pitch.
    float seconds = source->Clip() ? source->Clip()->Length() : 0.0f;
    // The lend number is passed as a copy, fixed at this moment, so later lends don't change what
    // the wait compares.
    StartCoroutine(ReturnAtEndOfClip(source, LendNumber(source), seconds));
}

engine::Routine SoundService::ReturnAtEndOfClip(engine::AudioSource* source, uint64_t lend, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // If the wait began on lend 4 and the source was stopped and taken again, its number is now 5
    // and nothing happens.
    if (LendNumber(source) == lend) ReturnSource(source);
}

}  // namespace services::audio

FABULA_INJECTION(services::audio::SoundService, {
    inject.Base<core::Service>();
    inject.Alias<services::audio::ISoundService>();
    inject.Private("_gameAudioSettings", &services::audio::SoundService::_gameAudioSettings);
});

// Created by its subsystem in place 1 of its services.
FABULA_SERVICE(core::AudioSubsystem, 1, services::audio::SoundService);
