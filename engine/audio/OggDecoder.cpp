// Ogg Vorbis through libvorbisfile: a decoder that reads a stream in order,
// used whole at load for short clips (decoded once from the file's bytes,
// shared by any number of voices) and chunk by chunk from the file for the
// streams of long ones. Either way a stream that declares an impossible
// layout or rate, runs past AudioClip::MAX_SECONDS, or changes its channel
// count part-way is refused.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipDecoding.h"
#include "engine/audio/ClipStream.h"
#include "engine/base/Format.h"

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

// Bytes in memory as libvorbisfile's data source.
struct MemoryStream {
    std::span<const uint8_t> bytes;
    size_t at = 0;

    static size_t Read(void* out, size_t size, size_t count, void* source) {
        auto* self = static_cast<MemoryStream*>(source);
        if (size == 0) return 0;
        size_t items = std::min(count, (self->bytes.size() - self->at) / size);
        if (items == 0) return 0;
        std::memcpy(out, self->bytes.data() + self->at, items * size);
        self->at += items * size;
        return items;
    }
    static int Seek(void* source, ogg_int64_t offset, int whence) {
        auto* self = static_cast<MemoryStream*>(source);
        ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(self->at)
                                                : static_cast<ogg_int64_t>(self->bytes.size());
        if (offset < -base || offset > static_cast<ogg_int64_t>(self->bytes.size()) - base) return -1;
        self->at = static_cast<size_t>(base + offset);
        return 0;
    }
    static long Tell(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }
};

class OggStreamDecoder final : public IStreamDecoder {
public:
    OggStreamDecoder() = default;
    // libvorbisfile keeps pointers into the decoder (its memory source).
    OggStreamDecoder(const OggStreamDecoder&) = delete;
    OggStreamDecoder& operator=(const OggStreamDecoder&) = delete;
    ~OggStreamDecoder() override {
        if (_open) ov_clear(&_file);
    }

    bool OpenFile(const std::filesystem::path& path, std::string& error) {
        if (int rc = ov_fopen(path.string().c_str(), &_file); rc < 0) {
            error = VorbisErrorText(rc);
            return false;
        }
        _open = true;
        return CheckLayout(error);
    }

    // The bytes must outlive the decoder.
    bool OpenMemory(std::span<const uint8_t> bytes, std::string& error) {
        _memory = MemoryStream{bytes};
        const ov_callbacks callbacks{&MemoryStream::Read, &MemoryStream::Seek, nullptr, &MemoryStream::Tell};
        if (int rc = ov_open_callbacks(&_memory, &_file, nullptr, 0, callbacks); rc < 0) {
            error = VorbisErrorText(rc);
            return false;
        }
        _open = true;
        return CheckLayout(error);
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
            // A chained stream may change its layout part-way; the clip keeps the
            // first one (the buffers of another count are not what they seem).
            const vorbis_info* now = ov_info(&_file, _section);
            if (!now || now->channels != _sourceChannels) {
                error = "the stream changes its channel count part-way";
                return -1;
            }
            _position += got;
            if (_position > _maxFrames) {
                error = Format("the stream lasts more than {0:F0} s; clips last at most that", AudioClip::MAX_SECONDS);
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

    bool Seek(int64_t frame) override {
        if (ov_pcm_seek(&_file, frame) != 0) return false;
        _position = frame;
        return true;
    }

    bool SameChannelsThroughout() override {
        for (int link = 0; link < ov_streams(&_file); ++link) {
            const vorbis_info* info = ov_info(&_file, link);
            if (!info || info->channels != _sourceChannels) return false;
        }
        return true;
    }

private:
    bool CheckLayout(std::string& error) {
        const vorbis_info* info = ov_info(&_file, -1);
        if (!info || info->channels < 1 || info->rate <= 0) {
            error = "no audio stream";
            return false;
        }
        if (info->channels > AudioClip::MAX_SOURCE_CHANNELS || info->rate > AudioClip::MAX_SAMPLE_RATE) {
            error = Format("the stream declares {0} channel(s) at {1} Hz; clips have 1 to {2} channels at 1 to {3} Hz",
                           info->channels, info->rate, AudioClip::MAX_SOURCE_CHANNELS, AudioClip::MAX_SAMPLE_RATE);
            return false;
        }
        _sourceChannels = info->channels;
        // Wider layouts fold to mono: Vorbis orders surround channels differently
        // per count, and a phone game never ships them.
        _channels = _sourceChannels <= AudioClip::MAX_CHANNELS ? _sourceChannels : 1;
        _rate = static_cast<int>(info->rate);
        _maxFrames = static_cast<int64_t>(AudioClip::MAX_SECONDS * static_cast<double>(_rate));
        const ogg_int64_t total = ov_pcm_total(&_file, -1);
        _frames = total > 0 ? static_cast<int64_t>(total) : 0;
        if (_frames > _maxFrames) {
            error = Format("the stream lasts {0:F0} s; clips last at most {1:F0} s",
                           static_cast<double>(_frames) / _rate, AudioClip::MAX_SECONDS);
            return false;
        }
        return true;
    }

    OggVorbis_File _file{};
    MemoryStream _memory;
    bool _open = false;
    int _sourceChannels = 1;
    int _channels = 1;
    int _rate = 0;
    int64_t _frames = 0;
    int64_t _maxFrames = 0;
    int64_t _position = 0;  // frames from the start of the current pass
    int _section = 0;
};

}  // namespace

std::unique_ptr<IStreamDecoder> OpenOggStream(const std::filesystem::path& file, std::string& error) {
    auto decoder = std::make_unique<OggStreamDecoder>();
    if (!decoder->OpenFile(file, error)) return nullptr;
    return decoder;
}

std::optional<DecodedAudio> DecodeOgg(std::span<const uint8_t> bytes, std::string& error) {
    OggStreamDecoder decoder;
    if (!decoder.OpenMemory(bytes, error)) return std::nullopt;
    return DecodeAll(decoder, error);
}

std::optional<DecodedAudio> DecodeOgg(const std::filesystem::path& file, std::string& error) {
    auto decoder = OpenOggStream(file, error);
    if (!decoder) return std::nullopt;
    return DecodeAll(*decoder, error);
}

std::optional<DecodedAudio> DecodeAll(IStreamDecoder& decoder, std::string& error) {
    DecodedAudio out;
    out.channels = decoder.Channels();
    out.sampleRate = decoder.SampleRate();
    const auto channels = static_cast<size_t>(out.channels);
    std::vector<float> chunk(4096 * channels);
    // Frames() is at most AudioClip::MAX_SECONDS long, checked when the decoder opened.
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
