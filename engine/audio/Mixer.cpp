/*
 * Voices live in slots: Play fills one, Render adds each live voice into the output, and
 * ReleaseEnded hands the slot back once the voice has ended. Settings calls only change a voice's
 * targets or speed, and the mixing loop moves gains and positions towards them. MixVoice splits a
 * buffer into stretches that stop at the clip's end, and within a stretch it either copies frames
 * straight or samples them one by one, through a kernel where the speed needs it. Streamed voices
 * read from a ring that has to be filled between renders, and each render lets go of the frames it
 * has passed.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipStream.h"

namespace engine::audio {

namespace {

// Half the widest kernel: the history a stream keeps behind its position.
constexpr int64_t HISTORY_FRAMES = SincKernel::MAX_TAPS / 2 + 1;

// Lands exactly on the target instead of stepping over it: from 0.998 towards 1 with a step of
// 0.004 the result is 1, not 1.002. MixVoice compares gains with == to detect a steady or fully
// faded voice, so it relies on this.
float Glide(float gain, float target, float step) {
    if (gain < target) return std::min(target, gain + step);
    if (gain > target) return std::max(target, gain - step);
    return gain;
}

}  // namespace

Mixer::Mixer(int sampleRate)
    : _limiter(sampleRate > 0 ? sampleRate : DEFAULT_SAMPLE_RATE),
      _sampleRate(sampleRate > 0 ? sampleRate : DEFAULT_SAMPLE_RATE) {
    // The members are already set, but the ramp step is still 0 here, and with it no gain would
    // ever move.
    SetSampleRate(_sampleRate);
}

Mixer::~Mixer() = default;

void Mixer::SetSampleRate(int sampleRate) {
    if (sampleRate <= 0) return;
    _sampleRate = sampleRate;
    // At 48000 Hz the ramp is 0.005 * 48000 = 240 frames, so each frame moves a gain by 1/240. The
    // lower bound of one frame keeps the step from exceeding 1 at very low rates.
    _rampStep = static_cast<float>(1.0 / std::max(1.0, RAMP_SECONDS * sampleRate));
    _limiter.SetSampleRate(sampleRate);
    // A step is measured against the output rate, so live voices need a new one. Positions count
    // clip frames and stay as they are; free slots get their step in Play.
    for (Voice& v : _voices)
        if (v.state == VoiceState::Playing || v.state == VoiceState::Stopping) UpdateStep(v);
}

namespace {
// NaN passes std::clamp unchanged and would spread through every mixed sample.
float PlayableVolume(float volume) {
    // Infinity becomes silence as well. There is no upper bound: a volume above 1 amplifies, and
    // the limiter deals with the sum.
    return std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
}
float PlayablePitch(float pitch) {
    // An infinite pitch falls back to 1 rather than to the nearer limit.
    return std::isfinite(pitch) ? std::clamp(pitch, Mixer::MIN_PITCH, Mixer::MAX_PITCH) : 1.0f;
}
}  // namespace

void Mixer::SetMasterVolume(float volume) {
    // Sets only the target; Render glides the gain in use towards it. Unlike a voice's volume, it
    // cannot exceed 1.
    _masterVolume = std::clamp(PlayableVolume(volume), 0.0f, 1.0f);
}

VoiceHandle Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip) return {};
    std::shared_ptr<ClipStream> stream;
    if (clip->IsStreamed()) {
        stream = clip->OpenStream();
        if (!stream) return {};
        // Decodes ahead now, so that the first Render finds frames in the ring.
        stream->Fill();
    }
    return Play(std::move(clip), std::move(stream), settings);
}

VoiceHandle Mixer::Play(std::shared_ptr<const AudioClip> clip, std::shared_ptr<ClipStream> stream,
                        const VoiceSettings& settings) {
    // An empty clip is refused because later code counts on at least one frame: SetTime clamps to
    // frames - 1, and WrapOrEnd divides by the length.
    if (!clip || clip->Frames() == 0 || (clip->IsStreamed() && !stream)) return {};
    const float* samples = nullptr;
    // Done before a slot is taken, so a clip that fails to decode leaves the voice list untouched.
    if (_rendering && !clip->IsStreamed()) {
        const std::vector<float>& decoded = clip->Samples();
        if (decoded.empty()) return {};  // it cannot be decoded (logged)
        samples = decoded.data();
    }
    uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(_voices.size());
        // Growing the vector can move every voice, so references and pointers to voices must not
        // be kept across Play. Handles hold an index instead.
        _voices.emplace_back();
    }
    Voice& v = _voices[slot];
    v.samples = samples;
    v.frames = clip->Frames();
    v.channels = clip->Channels();
    v.clipRate = clip->SampleRate();
    // Moved only after the clip's properties have been read. The voice keeps this reference
    // because its sample pointer leads into the clip's data.
    v.clip = std::move(clip);
    v.stream = std::move(stream);
    v.position = 0;
    v.passStart = 0;
    v.volume = PlayableVolume(settings.volume);
    v.pitch = PlayablePitch(settings.pitch);
    v.gain = 0;  // fades in
    v.loop = settings.loop;
    v.paused = settings.paused;
    v.state = VoiceState::Playing;
    v.generation = _nextGeneration++;
    // When the counter wraps it skips 0, which marks a handle that never played: after 4294967295
    // comes 1.
    if (_nextGeneration == 0) _nextGeneration = 1;
    if (v.stream) v.stream->SetLoop(v.loop);
    // Needs the pitch and the clip rate set above.
    UpdateStep(v);
    return {slot, v.generation};
}

void Mixer::SetRendering(bool rendering) {
    _rendering = rendering;
    if (!rendering) return;
    for (Voice& v : _voices) {
        // Streamed voices read from their ring and need no sample pointer; voices that already
        // have one keep it.
        if ((v.state != VoiceState::Playing && v.state != VoiceState::Stopping) || v.stream || v.samples) continue;
        const std::vector<float>& decoded = v.clip->Samples();
        if (decoded.empty())
            v.state = VoiceState::Ended;
        else
            v.samples = decoded.data();
    }
}

void Mixer::Stop(VoiceHandle voice) {
    // Find accepts only the Playing state, so the handle goes stale at once, while MixVoice keeps
    // mixing the voice until its gain reaches 0.
    if (Voice* v = Find(voice)) v->state = VoiceState::Stopping;
}

void Mixer::StopAll() {
    for (Voice& v : _voices)
        if (v.state == VoiceState::Playing) v.state = VoiceState::Stopping;
}

void Mixer::SetPaused(VoiceHandle voice, bool paused) {
    if (Voice* v = Find(voice)) v->paused = paused;
}

void Mixer::SetVolume(VoiceHandle voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = PlayableVolume(volume);
}

void Mixer::SetPitch(VoiceHandle voice, float pitch) {
    if (Voice* v = Find(voice)) {
        v->pitch = PlayablePitch(pitch);
        UpdateStep(*v);
    }
}

void Mixer::SetLoop(VoiceHandle voice, bool loop) {
    if (Voice* v = Find(voice)) {
        v->loop = loop;
        // The flag is kept twice: WrapOrEnd and FrameAt read the voice's copy, while Fill reads
        // the stream's when it reaches the clip's end. Both have to change together.
        if (v->stream) v->stream->SetLoop(loop);
    }
}

void Mixer::SetTime(VoiceHandle voice, double seconds) {
    Voice* v = Find(voice);
    if (!v) return;
    double frame = seconds * v->clipRate;
    if (std::isnan(frame)) frame = 0;  // it would pass the clamp and reach the stream's frame numbers
    // The upper bound is the last frame, so a seek past the end still lands inside the clip. With
    // 44100 frames at 44100 Hz, 5 seconds becomes frame 44099.
    v->position = std::clamp(frame, 0.0, static_cast<double>(v->frames - 1));
    if (v->stream) {
        const auto at = static_cast<int64_t>(v->position);
        // Restarts a little before the position, because the kernel also reads frames behind it.
        // The bound at 0 keeps the restart within the current pass, and passStart turns a clip
        // frame into a stream frame.
        v->stream->Restart(v->passStart + std::max<int64_t>(0, at - HISTORY_FRAMES));
    }
}

bool Mixer::IsActive(VoiceHandle voice) const {
    return Find(voice) != nullptr;
}

bool Mixer::IsPaused(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

double Mixer::Time(VoiceHandle voice) const {
    const Voice* v = Find(voice);
    return v ? v->position / v->clipRate : 0.0;
}

size_t Mixer::ActiveVoiceCount() const {
    // Paused voices count, since pausing leaves the state at Playing; voices fading out after a
    // stop do not.
    return static_cast<size_t>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.state == VoiceState::Playing; }));
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    // Asked to render without having been told a device would (a caller of
    // its own, not the audio thread): the voices get their samples first.
    if (!_rendering) SetRendering(true);
    // Voices add to the buffer, so it has to start from silence.
    std::fill(out, out + static_cast<size_t>(frames) * OUTPUT_CHANNELS, 0.0f);
    for (Voice& v : _voices) {
        if (v.state != VoiceState::Playing && v.state != VoiceState::Stopping) continue;
        MixVoice(v, out, frames);
        // Comes after mixing, when the position has moved on and the frames behind it are no
        // longer needed.
        if (v.stream) ReleaseStreamHistory(v);
    }
    for (int f = 0; f < frames; ++f) {
        // Applied to the sum before the limiter, so the limiter judges the level that will be
        // heard.
        _masterGain = Glide(_masterGain, _masterVolume, _rampStep);
        out[2 * f] *= _masterGain;
        out[2 * f + 1] *= _masterGain;
    }
    _limiter.Process(out, frames);
}

void Mixer::Advance(int64_t frames) {
    if (frames <= 0) return;
    // Gains jump to their targets here, so a later Render does not replay a fade that belongs to
    // the time skipped.
    _masterGain = _masterVolume;
    for (Voice& v : _voices) {
        if (v.state == VoiceState::Stopping) v.state = VoiceState::Ended;
        if (v.state != VoiceState::Playing) continue;
        v.gain = v.paused ? 0 : v.volume;
        if (v.paused) continue;
        MoveOn(v, static_cast<double>(frames));
        if (v.stream) ReleaseStreamHistory(v);
    }
}

void Mixer::ReleaseEnded() {
    for (size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        if (v.state != VoiceState::Ended) continue;
        v.clip.reset();
        v.stream.reset();
        v.samples = nullptr;
        v.state = VoiceState::Free;
        // The slot's old generation stays until Play overwrites it with a new one, so old handles
        // cannot match the next voice placed here.
        _freeSlots.push_back(static_cast<uint32_t>(i));
    }
}

void Mixer::CollectStreams(std::vector<std::shared_ptr<ClipStream>>& out) const {
    // The copied references keep a stream alive while it is filled, even if its voice is released
    // meanwhile. Stopping voices are included because their fade-out still reads frames.
    for (const Voice& v : _voices)
        if (v.stream && (v.state == VoiceState::Playing || v.state == VoiceState::Stopping)) out.push_back(v.stream);
}

void Mixer::FillStreams() {
    for (Voice& v : _voices)
        if (v.stream && v.state == VoiceState::Playing) v.stream->Fill();
}

Mixer::Voice* Mixer::Find(VoiceHandle voice) {
    if (!voice.IsValid() || voice.slot >= _voices.size()) return nullptr;
    Voice& v = _voices[voice.slot];
    // The slot may have been reused since the handle was given out; the generation tells the plays
    // apart.
    return v.generation == voice.generation && v.state == VoiceState::Playing ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceHandle voice) const {
    return const_cast<Mixer*>(this)->Find(voice);
}

void Mixer::UpdateStep(Voice& voice) {
    // For example, a 44100 Hz clip at pitch 1 into a 48000 Hz output moves 0.91875 clip frames per
    // output frame.
    voice.step = static_cast<double>(voice.pitch) * voice.clipRate / _sampleRate;
    voice.kernel = voice.step == 1.0 ? nullptr : KernelFor(voice.step);
}

const SincKernel::PhaseTable* Mixer::KernelFor(double step) {
    // Speeds are banded by 1/32: the cutoff sits at or below the exact one,
    // and random pitches share a few kernels instead of making one each.
    constexpr double BANDS = 32;
    const double ratio = std::min<double>(step, SincKernel::MAX_RATIO);
    // Rounding up gives the band whose cutoff is no higher than needed: a step of 1.5 falls in
    // band 16, while 1.51 gives 16.32 and so band 17, built for 1.53125. Steps up to 1 share band
    // 0.
    const auto band = ratio <= 1 ? size_t{0} : static_cast<size_t>(std::ceil((ratio - 1) * BANDS));
    // Resizing moves the owning pointers but not the tables, so kernels already held by voices
    // stay valid.
    if (band >= _kernels.size()) _kernels.resize(band + 1);
    if (!_kernels[band])
        _kernels[band] = std::make_unique<SincKernel::PhaseTable>(
            SincKernel::Instance().MakeTable(static_cast<float>(1 + static_cast<double>(band) / BANDS)));
    return _kernels[band].get();
}

void Mixer::WrapOrEnd(Voice& voice) {
    const auto length = static_cast<double>(voice.frames);
    if (voice.position < length) return;
    if (!voice.loop) {
        voice.state = VoiceState::Ended;
        return;
    }
    // Several passes can go by in one call, as Advance may jump far. With 1000 frames and position
    // 2500, two passes are taken off: the position becomes 500 and passStart grows by 2000, so
    // their sum still names the same stream frame.
    const double passes = std::floor(voice.position / length);
    voice.position -= passes * length;
    if (voice.position >= length) voice.position = 0;
    voice.passStart += static_cast<int64_t>(passes) * voice.frames;
}

void Mixer::MoveOn(Voice& voice, double count) {
    voice.position += voice.step * count;
    WrapOrEnd(voice);
}

void Mixer::ReleaseStreamHistory(const Voice& voice) {
    voice.stream->Release(voice.passStart + static_cast<int64_t>(voice.position) - HISTORY_FRAMES);
}

const float* Mixer::FrameAt(const Voice& voice, int64_t k) {
    if (voice.stream) {
        // A looping stream needs no wrapping here: frames past the end are the next pass's and
        // follow directly in stream numbering.
        if (!voice.loop && k >= voice.frames) return nullptr;
        return voice.stream->Window(voice.passStart + k, 1);
    }
    if (k < 0 || k >= voice.frames) {
        if (!voice.loop) return nullptr;
        k %= voice.frames;
        // The remainder keeps the sign of k, so negative frames are shifted up: with 100 frames, k
        // = -3 becomes 97.
        if (k < 0) k += voice.frames;
    }
    return voice.samples + k * voice.channels;
}

void Mixer::Sample(const Voice& voice, float& left, float& right) {
    const auto index = static_cast<int64_t>(voice.position);
    if (!voice.kernel && static_cast<double>(index) == voice.position) {
        // Same rate, on a frame: the clip's own samples, untouched.
        const float* frame = FrameAt(voice, index);
        left = frame ? frame[0] : 0.0f;
        right = frame && voice.channels == 2 ? frame[1] : left;
        return;
    }
    SampleResampled(voice, left, right);
}

void Mixer::SampleResampled(const Voice& voice, float& left, float& right) {
    const SincKernel::PhaseTable& kernel = *voice.kernel;
    const int half = kernel.half, taps = kernel.taps;
    const auto index = static_cast<int64_t>(voice.position);
    const double phase = (voice.position - static_cast<double>(index)) * SincKernel::PhaseTable::PHASES;
    const auto row = static_cast<int>(phase);
    // The weights are interpolated between two neighbouring phase rows, blend being the share of
    // the second. The table must therefore hold one row after the last phase.
    const auto blend = static_cast<float>(phase - row);
    const float* w0 = kernel.weights.data() + static_cast<size_t>(row * taps);
    const float* w1 = w0 + taps;
    // The taps straddle the position: at 10.25 with half 8 and 16 taps they cover frames 3 to 18,
    // eight on each side.
    const int64_t first = index - half + 1;

    const float* window = nullptr;
    // Looks for all taps in one contiguous run. If the run crosses the clip's edge, or the ring
    // lacks part of it, window stays null and the slower loop below fetches frame by frame.
    if (voice.stream) {
        if (voice.loop || first + taps <= voice.frames) window = voice.stream->Window(voice.passStart + first, taps);
    } else if (first >= 0 && first + taps <= voice.frames) {
        window = voice.samples + first * voice.channels;
    }
    float sumL = 0, sumR = 0;
    if (window) {
        // Tap counts are even; four partial sums keep the multiply-adds independent.
        float weights[SincKernel::MAX_TAPS];
        for (int t = 0; t < taps; ++t) weights[t] = w0[t] + (w1[t] - w0[t]) * blend;
        if (voice.channels == 1) {
            float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            int t = 0;
            for (; t + 4 <= taps; t += 4) {
                s0 += weights[t] * window[t];
                s1 += weights[t + 1] * window[t + 1];
                s2 += weights[t + 2] * window[t + 2];
                s3 += weights[t + 3] * window[t + 3];
            }
            for (; t < taps; ++t) s0 += weights[t] * window[t];
            sumL = sumR = (s0 + s1) + (s2 + s3);
        } else {
            float l0 = 0, l1 = 0, r0 = 0, r1 = 0;
            int t = 0;
            // An even tap count leaves no remainder after the pairs.
            for (; t + 2 <= taps; t += 2) {
                l0 += weights[t] * window[2 * t];
                r0 += weights[t] * window[2 * t + 1];
                l1 += weights[t + 1] * window[2 * t + 2];
                r1 += weights[t + 1] * window[2 * t + 3];
            }
            sumL = l0 + l1;
            sumR = r0 + r1;
        }
    } else {
        // Near the clip's edges: frames outside it are silence (or the other end, looping).
        const int last = voice.channels - 1;
        for (int t = 0; t < taps; ++t) {
            const float* frame = FrameAt(voice, first + t);
            // A skipped frame counts as silence, and the remaining weights are not scaled up to
            // make up for it.
            if (!frame) continue;
            const float c = w0[t] + (w1[t] - w0[t]) * blend;
            sumL += c * frame[0];
            sumR += c * frame[last];
        }
    }
    left = sumL;
    right = sumR;
}

int64_t Mixer::FramesToEnd(const Voice& voice) {
    const double left = static_cast<double>(voice.frames) - voice.position;
    // Rounded up to count the output frames that start before the end: 10 clip frames left at step
    // 4 give 3, at offsets 0, 4 and 8. MIN_PITCH keeps the step from reaching 0.
    return left <= 0 ? 0 : static_cast<int64_t>(std::ceil(left / voice.step));
}

void Mixer::MixCopy(Voice& voice, float gain, float* out, int count) {
    const auto index = static_cast<int64_t>(voice.position);
    const float* source = voice.samples + index * voice.channels;
    if (voice.channels == 1) {
        for (int f = 0; f < count; ++f) {
            const float s = source[f] * gain;
            out[2 * f] += s;
            out[2 * f + 1] += s;
        }
    } else {
        for (int f = 0; f < 2 * count; ++f) out[f] += source[f] * gain;
    }
    // Adds the plain count, because the caller comes here only when a step is exactly one clip
    // frame.
    voice.position += count;
}

void Mixer::MixVoice(Voice& voice, float* out, int frames) {
    int f = 0;
    while (f < frames) {
        const bool fadingOut = voice.state == VoiceState::Stopping || voice.paused;
        const float target = fadingOut ? 0.0f : voice.volume;
        if (voice.gain == 0 && target == 0) {
            // Faded out: a stopped voice ends here, a paused one holds its place.
            if (voice.state == VoiceState::Stopping) voice.state = VoiceState::Ended;
            return;
        }
        // A stretch with nothing to decide inside: the gain steady or gliding,
        // and the clip's end (a wrap or the last frame) only at its close.
        int count = frames - f;
        // Compared in 64 bits, since a long clip at a slow pitch can exceed an int; the value is
        // narrowed only once it is known to be smaller than count. At least one frame is taken, so
        // the loop moves forward.
        if (const int64_t toEnd = FramesToEnd(voice); toEnd < count)
            count = static_cast<int>(std::max<int64_t>(1, toEnd));
        float* at = out + 2 * f;
        // A straight copy needs a steady gain, clip samples in memory, a step of 1 and a position
        // exactly on a frame.
        if (voice.gain == target && !voice.kernel && !voice.stream &&
            static_cast<double>(static_cast<int64_t>(voice.position)) == voice.position) {
            MixCopy(voice, voice.gain, at, count);
        } else {
            for (int i = 0; i < count; ++i) {
                float left, right;
                Sample(voice, left, right);
                voice.gain = Glide(voice.gain, target, _rampStep);
                at[2 * i] += left * voice.gain;
                at[2 * i + 1] += right * voice.gain;
                voice.position += voice.step;
                if (voice.gain == 0 && target == 0) {
                    // Cuts the stretch to the frames mixed so far. The next turn of the loop, or
                    // the next Render if the buffer is full, sees both gains at 0 and settles the
                    // voice.
                    count = i + 1;
                    break;
                }
            }
        }
        f += count;
        // The position may pass the end only at the close of a stretch, so one check here is
        // enough.
        WrapOrEnd(voice);
        if (voice.state == VoiceState::Ended) return;
    }
}

}  // namespace engine::audio
