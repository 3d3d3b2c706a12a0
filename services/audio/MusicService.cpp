/*
 * Plays and stops music by running coroutines on one of two audio sources. The PlayMusic overloads
 * for a name or a type first find a clip and then use the clip overload, whose coroutine waits for
 * the channel's fade-out before it starts the new track and fades it in. The enabled flag is
 * shared state: it pauses or plays both sources at once, and a starting track reads it too.
 */
#include "services/audio/MusicService.h"

#include "core/AudioSubsystem.h"
#include "core/ServiceCatalogue.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"

namespace services::audio {

namespace {

// Target volume when no audio settings are available.
constexpr float DEFAULT_MUSIC_VOLUME = 0.7f;

engine::AudioSource* AddChannel(engine::GameObject* object) {
    engine::AudioSource* source = object->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    // A channel starts silent, so the first track starts at once instead of
    // waiting for the fade-out of a source that never played.
    source->volume = 0;
    return source;
}

}  // namespace

void MusicService::Run() {
    core::Service::Run();
    // The second channel is made first, then the main one.
    _musicSource = AddChannel(GetGameObject());
    // Until Run has set both channels, Channel returns null and plays and stops end without
    // effect.
    _mainMusicSource = AddChannel(GetGameObject());
}

void MusicService::SetIsEnabled(bool enabled) {
    _isEnabled = enabled;
    for (engine::AudioSource* source : {_mainMusicSource, _musicSource}) {
        // Before Run there are no sources, but the flag is already stored and applies to later
        // plays.
        if (!source) continue;
        if (enabled) {
            source->Play();
        } else {
            source->Pause();
        }
    }
}

// The clip is moved into the coroutine, which keeps it alive through the frames of the fade-out.
void MusicService::PlayMusic(std::shared_ptr<engine::AudioClip> clip, bool loop, bool isMain, float /*volume*/) {
    StartCoroutine(PlayRoutine(std::move(clip), loop, isMain));
}

// The name is looked up before any coroutine starts, so the view need not outlive this call. An
// unknown name leaves the current track playing.
void MusicService::PlayMusic(std::string_view musicName, bool loop, bool isMain, float volume) {
    for (const auto& clip : _musicClips) {
        if (clip && clip->Name() == musicName) {
            PlayMusic(clip, loop, isMain, volume);
            return;
        }
    }
}

void MusicService::PlayMusic(core::MusicType musicType, bool loop, bool isMain, float volume) {
    if (!_gameAudioSettings) return;
    auto clip = _gameAudioSettings->GetAudioClipByMusicType(musicType);
    if (clip) PlayMusic(std::move(clip), loop, isMain, volume);
}

void MusicService::StopMusic(bool isMain) {
    StartCoroutine(StopRoutine(isMain));
}

engine::Routine MusicService::PlayRoutine(std::shared_ptr<engine::AudioClip> clip, bool loop, bool isMain) {
    co_await StopRoutine(isMain);
    engine::AudioSource* source = Channel(isMain);
    if (!source) co_return;
    // Copied before the clip is moved away, because the log line below still needs it.
    const std::string name = clip ? clip->Name() : std::string();
    source->SetClip(std::move(clip));
    source->SetLoop(loop);
    source->SetVolume(0);
    source->Play();
    // A launch can be timed to its music from this line.
    Log("{0} {1} on the {2} channel", name, source->IsPlaying() ? "playing" : "not playing",
        isMain ? "main" : "second");
    const float target = _gameAudioSettings ? _gameAudioSettings->musicVolume : DEFAULT_MUSIC_VOLUME;
    // Pausing after Play leaves the new clip ready on the source, so enabling the music later
    // plays this track.
    if (!_isEnabled) source->Pause();
    for (float volume = 0; volume <= target; volume += FADE_STEP) {
        source->SetVolume(volume);
        co_await engine::NextFrame();
    }
}

engine::Routine MusicService::StopRoutine(bool isMain) {
    engine::AudioSource* source = Channel(isMain);
    if (!source) co_return;
    // Starts from the source's current volume: 0.25 is set to 0.25, 0.15 and 0.05 over three
    // frames, then the source stops. At volume 0 the loop is skipped and no frame passes.
    for (float volume = source->volume; volume > 0; volume -= FADE_STEP) {
        source->SetVolume(volume);
        co_await engine::NextFrame();
    }
    source->Stop();
}

}  // namespace services::audio

FABULA_INJECTION(services::audio::MusicService, {
    inject.Base<core::Service>();
    inject.Alias<services::audio::IMusicService>();
    inject.Private("_gameAudioSettings", &services::audio::MusicService::_gameAudioSettings);
});

// Created by its subsystem in place 2 of its services.
FABULA_SERVICE(core::AudioSubsystem, 2, services::audio::MusicService);
