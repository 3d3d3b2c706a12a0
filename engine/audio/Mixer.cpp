#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

Mixer::Mixer(int sampleRate) : _sampleRate(sampleRate > 0 ? sampleRate : DEFAULT_SAMPLE_RATE) {}

void Mixer::SetSampleRate(int sampleRate) {
    if (sampleRate <= 0) return;
    _sampleRate = sampleRate;
    for (Voice& v : _voices)
        if (v.state == VoiceState::Playing) UpdateStep(v);
}

namespace {
// NaN passes std::clamp unchanged and would spread through every mixed sample.
float PlayableVolume(float volume) {
    return std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
}
float PlayablePitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, Mixer::MAX_PITCH) : 1.0f;
}
}  // namespace

void Mixer::SetMasterVolume(float volume) {
    _masterVolume = std::clamp(PlayableVolume(volume), 0.0f, 1.0f);
}

VoiceHandle Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip || clip->Frames() == 0) return {};
    uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(_voices.size());
        _voices.emplace_back();
    }
    Voice& v = _voices[slot];
    v.samples = clip->Samples().data();
    v.frames = clip->Frames();
    v.channels = clip->Channels();
    v.clipRate = clip->SampleRate();
    v.clip = std::move(clip);
    v.position = 0;
    v.volume = PlayableVolume(settings.volume);
    v.pitch = PlayablePitch(settings.pitch);
    v.loop = settings.loop;
    v.paused = settings.paused;
    v.state = VoiceState::Playing;
    v.generation = _nextGeneration++;
    if (_nextGeneration == 0) _nextGeneration = 1;
    UpdateStep(v);
    return {slot, v.generation};
}

void Mixer::Stop(VoiceHandle voice) {
    Voice* v = Find(voice);
    if (!v) return;
    v->state = VoiceState::Ended;
    ReleaseEnded();
}

void Mixer::StopAll() {
    for (Voice& v : _voices)
        if (v.state == VoiceState::Playing) v.state = VoiceState::Ended;
    ReleaseEnded();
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
    if (Voice* v = Find(voice)) v->loop = loop;
}

void Mixer::SetTime(VoiceHandle voice, double seconds) {
    if (Voice* v = Find(voice)) {
        double frame = seconds * v->clipRate;
        v->position = std::clamp(frame, 0.0, static_cast<double>(v->frames - 1));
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
    return static_cast<size_t>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.state == VoiceState::Playing; }));
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * OUTPUT_CHANNELS, 0.0f);
    for (Voice& v : _voices) {
        if (v.state != VoiceState::Playing || v.paused) continue;
        const float gain = v.volume * _masterVolume;
        if (v.channels == 1)
            MixVoice<1>(v, gain, out, frames);
        else
            MixVoice<2>(v, gain, out, frames);
    }
    for (float *s = out, *end = out + static_cast<size_t>(frames) * OUTPUT_CHANNELS; s != end; ++s)
        *s = std::clamp(*s, -1.0f, 1.0f);
}

void Mixer::Advance(int64_t frames) {
    if (frames <= 0) return;
    for (Voice& v : _voices)
        if (v.state == VoiceState::Playing && !v.paused) MoveOn(v, static_cast<double>(frames));
}

void Mixer::ReleaseEnded() {
    for (size_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        if (v.state != VoiceState::Ended) continue;
        v.clip.reset();
        v.samples = nullptr;
        v.state = VoiceState::Free;
        _freeSlots.push_back(static_cast<uint32_t>(i));
    }
}

Mixer::Voice* Mixer::Find(VoiceHandle voice) {
    if (!voice.IsValid() || voice.slot >= _voices.size()) return nullptr;
    Voice& v = _voices[voice.slot];
    return v.generation == voice.generation && v.state == VoiceState::Playing ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceHandle voice) const {
    return const_cast<Mixer*>(this)->Find(voice);
}

void Mixer::UpdateStep(Voice& voice) const {
    voice.step = static_cast<double>(voice.pitch) * voice.clipRate / _sampleRate;
}

void Mixer::MoveOn(Voice& voice, double count) {
    voice.position += voice.step * count;
    const auto length = static_cast<double>(voice.frames);
    if (voice.position < length) return;
    if (voice.loop)
        voice.position = std::fmod(voice.position, length);
    else
        voice.state = VoiceState::Ended;
}

template <int Channels>
void Mixer::MixVoice(Voice& voice, float gain, float* out, int frames) {
    const float* samples = voice.samples;
    const int64_t last = voice.frames - 1;
    const auto length = static_cast<double>(voice.frames);
    double position = voice.position;
    for (int f = 0; f < frames; ++f) {
        const auto index = static_cast<int64_t>(position);
        const auto frac = static_cast<float>(position - static_cast<double>(index));
        // Past the last frame a looping voice blends into its start; a one-shot holds its last sample.
        const int64_t next = index < last ? index + 1 : (voice.loop ? 0 : last);
        const float* a = samples + index * Channels;
        const float* b = samples + next * Channels;
        float left = a[0] + (b[0] - a[0]) * frac;
        float right = left;
        if constexpr (Channels == 2) right = a[1] + (b[1] - a[1]) * frac;
        out[2 * f] += left * gain;
        out[2 * f + 1] += right * gain;

        position += voice.step;
        if (position >= length) {
            if (!voice.loop) {
                voice.state = VoiceState::Ended;
                break;
            }
            position = std::fmod(position, length);
        }
    }
    voice.position = position;
}

}  // namespace engine::audio
