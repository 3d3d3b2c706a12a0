// Ogg Vorbis through libvorbisfile: a decoder that reads a file in order,
// used whole at load for short clips (decoded once, shared by any number of
// voices) and chunk by chunk for the streams of long ones.
#include <vorbis/vorbisfile.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/audio/ClipStream.h"

namespace engine::audio {

namespace {

std::string VorbisErrorText(int code) {
    switch (code) {
        case OV_EREAD:
            return "read error";
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis stream";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EBADHEADER:
            return "bad Vorbis header";
        case OV_EFAULT:
            return "decoder fault";
        case OV_EBADLINK:
            return "corrupt stream link";
        case OV_EINVAL:
            return "invalid stream";
        default:
            return "decoder error " + std::to_string(code);
    }
}

class OggStreamDecoder final : public IStreamDecoder {
public:
    ~OggStreamDecoder() override {
        if (_open) ov_clear(&_file);
    }

    bool Open(const std::filesystem::path& path, std::string& error) {
        if (int rc = ov_fopen(path.string().c_str(), &_file); rc < 0) {
            error = VorbisErrorText(rc);
            return false;
        }
        _open = true;
        const vorbis_info* info = ov_info(&_file, -1);
        if (!info || info->channels < 1 || info->rate <= 0) {
            error = "no audio stream";
            return false;
        }
        _sourceChannels = info->channels;
        // Wider layouts fold to mono: Vorbis orders surround channels differently
        // per count, and a phone game never ships them.
        _channels = _sourceChannels <= AudioClip::MAX_CHANNELS ? _sourceChannels : 1;
        _rate = static_cast<int>(info->rate);
        const ogg_int64_t total = ov_pcm_total(&_file, -1);
        _frames = total > 0 ? static_cast<int64_t>(total) : 0;
        return true;
    }

    int Channels() const override { return _channels; }
    int SampleRate() const override { return _rate; }
    int64_t Frames() const override { return _frames; }

    int64_t Read(float* out, int64_t frames, std::string& error) override {
        int64_t done = 0;
        while (done < frames) {
            float** pcm = nullptr;
            const int ask = static_cast<int>(std::min<int64_t>(frames - done, 4096));
            long got = ov_read_float(&_file, &pcm, ask, &_section);
            if (got == 0) break;
            if (got == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
            if (got < 0) {
                error = VorbisErrorText(static_cast<int>(got));
                return -1;
            }
            for (long i = 0; i < got; ++i, ++done) {
                float* frame = out + done * _channels;
                if (_channels == _sourceChannels) {
                    for (int c = 0; c < _channels; ++c) frame[c] = pcm[c][i];
                } else {
                    float sum = 0;
                    for (int c = 0; c < _sourceChannels; ++c) sum += pcm[c][i];
                    frame[0] = sum / static_cast<float>(_sourceChannels);
                }
            }
        }
        return done;
    }

    bool Seek(int64_t frame) override { return ov_pcm_seek(&_file, frame) == 0; }

private:
    OggVorbis_File _file{};
    bool _open = false;
    int _sourceChannels = 1;
    int _channels = 1;
    int _rate = 0;
    int64_t _frames = 0;
    int _section = 0;
};

}  // namespace

std::unique_ptr<IStreamDecoder> OpenOggStream(const std::filesystem::path& file, std::string& error) {
    auto decoder = std::make_unique<OggStreamDecoder>();
    if (!decoder->Open(file, error)) return nullptr;
    return decoder;
}

std::optional<DecodedAudio> DecodeOgg(const std::filesystem::path& path, std::string& error) {
    auto decoder = OpenOggStream(path, error);
    if (!decoder) return std::nullopt;
    return DecodeAll(*decoder, error);
}

std::optional<DecodedAudio> DecodeAll(IStreamDecoder& decoder, std::string& error) {
    DecodedAudio out;
    out.channels = decoder.Channels();
    out.sampleRate = decoder.SampleRate();
    const auto channels = static_cast<size_t>(out.channels);
    std::vector<float> chunk(4096 * channels);
    if (decoder.Frames() > 0) out.samples.reserve(static_cast<size_t>(decoder.Frames()) * channels);
    for (;;) {
        const int64_t got = decoder.Read(chunk.data(), 4096, error);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got * static_cast<int64_t>(channels));
    }
    return out;
}

}  // namespace engine::audio
