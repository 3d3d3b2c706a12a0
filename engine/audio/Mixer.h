#pragma once
// The software mixer: any number of voices, each playing one clip with its
// own volume, pitch, loop flag and pause state, summed into interleaved
// stereo float.
//
// - Pitch changes the playback rate, so pitch 2 plays twice as fast and an
//   octave up. A voice whose rate differs from the output's is resampled
//   through a band-limited (windowed sinc) kernel whose cutoff follows the
//   rate, so a clip played faster does not alias.
// - Every gain change glides over RAMP_SECONDS: a voice fades in when it
//   starts, out when it stops or pauses, and volume and master changes
//   slide, so nothing clicks. A stopped voice reads as ended at once; its
//   fade-out finishes inside the mixer.
// - The sum goes through a look-ahead limiter instead of being clamped:
//   loud mixes are turned down smoothly, quiet ones pass unchanged, and the
//   output lags by LATENCY_FRAMES.
// - Streamed clips (long music) read from a ClipStream per voice, filled on
//   the game thread (FillStreams, or CollectStreams and Fill outside the lock).
//
// The mixer does no locking of its own. Its owner serialises access: the
// audio system takes the device lock around every call from the game thread,
// and the device calls Render with that lock held.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Limiter.h"
#include "engine/audio/SincKernel.h"

namespace engine {
class AudioClip;
}

namespace engine::audio {

class ClipStream;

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
    // The slowest a voice plays: pitch 0 would hold a voice forever.
    static constexpr float MIN_PITCH = 1.0f / 64;
    static constexpr double RAMP_SECONDS = 0.005;
    static constexpr int LATENCY_FRAMES = Limiter::LATENCY_FRAMES;

    explicit Mixer(int sampleRate = DEFAULT_SAMPLE_RATE);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return _sampleRate; }
    void SetSampleRate(int sampleRate);
    float MasterVolume() const { return _masterVolume; }
    void SetMasterVolume(float volume);

    // Starts the clip from its beginning; an invalid handle when there is no
    // clip. A streamed clip opens its file here; to keep file work off the
    // audio thread's lock, open and fill the stream first and pass it in.
    VoiceHandle Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings = {});
    VoiceHandle Play(std::shared_ptr<const AudioClip> clip, std::shared_ptr<ClipStream> stream,
                     const VoiceSettings& settings);
    void Stop(VoiceHandle voice);
    void StopAll();

    void SetPaused(VoiceHandle voice, bool paused);
    void SetVolume(VoiceHandle voice, float volume);
    // Clamped to MIN_PITCH..MAX_PITCH; NaN plays at pitch 1 (and a NaN volume is silence).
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

    // Writes `frames` stereo frames (2 * frames floats) of all voices summed
    // and limited, and moves the voices on.
    void Render(float* out, int frames);
    // Moves the voices on by `frames` as Render would, producing nothing
    // (timekeeping when there is no device to hear it): pauses and stops take
    // effect at once.
    void Advance(int64_t frames);
    // Whether Render will be called (a device plays the mix; the default).
    // Without, voices are started with no samples, so a run that only keeps
    // time decodes no clip; turned on, every playing voice gets its clip's
    // samples (decoded now if need be), and one whose clip cannot be decoded ends.
    void SetRendering(bool rendering);
    bool Rendering() const { return _rendering; }
    // Lets go of the clips of ended voices. Ending happens during Render, on
    // the audio thread; the last reference to a clip is dropped here instead,
    // on the game thread, so the audio thread never frees memory.
    void ReleaseEnded();

    // The streams of playing voices, appended to `out`, for their producer.
    void CollectStreams(std::vector<std::shared_ptr<ClipStream>>& out) const;
    // Fills every stream now (an owner with no audio thread of its own).
    void FillStreams();

private:
    enum class VoiceState : uint8_t { Free, Playing, Stopping, Ended };

    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        std::shared_ptr<ClipStream> stream;
        const float* samples = nullptr;
        int64_t frames = 0;
        int channels = 1;
        int clipRate = 0;
        double position = 0;    // clip frames into the current pass
        int64_t passStart = 0;  // streams: stream frame of this pass's frame 0
        double step = 1;        // clip frames per output frame: pitch * clip rate / output rate
        const SincKernel::PhaseTable* kernel = nullptr;  // for a step other than 1
        float volume = 1;
        float pitch = 1;
        float gain = 0;  // where the ramp is now
        bool loop = false;
        bool paused = false;
        VoiceState state = VoiceState::Free;
        uint32_t generation = 0;
    };

    Voice* Find(VoiceHandle voice);
    const Voice* Find(VoiceHandle voice) const;
    // Sets the step and the kernel for it (built here, on the game thread, if new).
    void UpdateStep(Voice& voice);
    const SincKernel::PhaseTable* KernelFor(double step);
    // Moves a voice `count` steps on from its position, ending or wrapping it.
    static void MoveOn(Voice& voice, double count);
    // Whether the position passed the end; wraps or ends the voice.
    static void WrapOrEnd(Voice& voice);
    void MixVoice(Voice& voice, float* out, int frames);
    // `count` frames at a steady gain of a voice reading its clip's own frames, none past its end.
    static void MixCopy(Voice& voice, float gain, float* out, int count);
    // One output frame of the voice at its position, before its gain.
    static void Sample(const Voice& voice, float& left, float& right);
    static void SampleResampled(const Voice& voice, float& left, float& right);
    // Output frames until the voice's position reaches the end of its clip.
    static int64_t FramesToEnd(const Voice& voice);
    // Frame k of the current pass (k may lie before or after it), or null for silence.
    static const float* FrameAt(const Voice& voice, int64_t k);
    static void ReleaseStreamHistory(const Voice& voice);

    std::vector<Voice> _voices;
    std::vector<uint32_t> _freeSlots;
    // One kernel per speed band, made when first needed and kept: voices point into them.
    std::vector<std::unique_ptr<SincKernel::PhaseTable>> _kernels;
    Limiter _limiter;
    int _sampleRate;
    float _rampStep = 0;  // gain change per output frame
    float _masterVolume = 1;
    float _masterGain = 1;
    bool _rendering = true;
    uint32_t _nextGeneration = 1;
};

}  // namespace engine::audio
