#pragma once
// The software mixer: any number of voices, each playing one clip with its
// own volume, pitch, loop flag and pause state, summed into interleaved
// stereo float. Pitch changes the playback rate (the clip is resampled with
// linear interpolation), so pitch 2 plays twice as fast and an octave up.
//
// The mixer does no locking of its own. Its owner serialises access: the
// audio system takes the device lock around every call from the game thread,
// and the device calls Render with that lock held.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
}

namespace engine::audio {

// Names one play of a clip. It goes stale once the voice ends: every query
// then answers as for a stopped voice, and changes are ignored.
struct VoiceHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0: never played

    bool IsValid() const { return generation != 0; }
    friend bool operator==(const VoiceHandle&, const VoiceHandle&) = default;
};

struct VoiceSettings {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
};

class Mixer {
public:
    static constexpr int OUTPUT_CHANNELS = 2;
    static constexpr int DEFAULT_SAMPLE_RATE = 48000;
    // Beyond this a voice would skip most of its samples; faster is not useful.
    static constexpr float MAX_PITCH = 16;

    explicit Mixer(int sampleRate = DEFAULT_SAMPLE_RATE);

    int SampleRate() const { return _sampleRate; }
    void SetSampleRate(int sampleRate);
    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);

    // Starts the clip from its beginning; an invalid handle when there is no clip.
    VoiceHandle Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings = {});
    void Stop(VoiceHandle voice);
    void StopAll();

    void SetPaused(VoiceHandle voice, bool paused);
    void SetVolume(VoiceHandle voice, float volume);
    void SetPitch(VoiceHandle voice, float pitch);
    // Clearing the flag of a looping voice lets it end after the current pass.
    void SetLoop(VoiceHandle voice, bool loop);
    // Seconds into the clip, clamped to it.
    void SetTime(VoiceHandle voice, double seconds);

    // Playing or paused; false once the voice has ended or was stopped.
    bool IsActive(VoiceHandle voice) const;
    bool IsPaused(VoiceHandle voice) const;
    // Seconds into the clip (at the clip's own rate); 0 for an ended voice.
    double Time(VoiceHandle voice) const;
    size_t ActiveVoiceCount() const;

    // Writes `frames` stereo frames (2 * frames floats) of all voices summed,
    // clamped to [-1, 1], and moves the voices on.
    void Render(float* out, int frames);
    // Moves the voices on by `frames` as Render would, producing nothing
    // (timekeeping when there is no device to hear it).
    void Advance(int64_t frames);
    // Lets go of the clips of ended voices. Ending happens during Render, on
    // the audio thread; the last reference to a clip is dropped here instead,
    // on the game thread, so the audio thread never frees memory.
    void ReleaseEnded();

private:
    enum class VoiceState : uint8_t { Free, Playing, Ended };

    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        const float* samples = nullptr;
        int64_t frames = 0;
        int channels = 1;
        int clipRate = 0;
        double position = 0;  // in clip frames
        double step = 1;      // clip frames per output frame: pitch * clip rate / output rate
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
        VoiceState state = VoiceState::Free;
        uint32_t generation = 0;
    };

    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    void UpdateStep(Voice& voice) const;
    // Moves a voice `count` steps on from its position, ending or wrapping it.
    static void MoveOn(Voice& voice, double count);
    template <int Channels>
    static void MixVoice(Voice& voice, float gain, float* out, int frames);

    std::vector<Voice> _voices;
    std::vector<uint32_t> _freeSlots;
    int _sampleRate;
    float _masterVolume = 1;
    uint32_t _nextGeneration = 1;
};

}  // namespace engine::audio
