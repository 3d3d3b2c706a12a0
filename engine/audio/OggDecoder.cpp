// Ogg Vorbis through libvorbisfile, decoded whole at load: the game's clips
// are short, and a decoded clip can be shared by any number of voices. The
// bytes are read from memory; a stream that declares an impossible layout or
// runs past AudioClip::MAX_SECONDS is refused.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipDecoding.h"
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

// The bytes as libvorbisfile's data source.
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

struct VorbisFile {
    OggVorbis_File file{};
    bool open = false;
    ~VorbisFile() {
        if (open) ov_clear(&file);
    }
};

}  // namespace

std::optional<DecodedAudio> DecodeOgg(std::span<const uint8_t> bytes, std::string& error) {
    MemoryStream stream{bytes};
    const ov_callbacks callbacks{&MemoryStream::Read, &MemoryStream::Seek, nullptr, &MemoryStream::Tell};
    VorbisFile vf;
    if (int rc = ov_open_callbacks(&stream, &vf.file, nullptr, 0, callbacks); rc < 0) {
        error = VorbisErrorText(rc);
        return std::nullopt;
    }
    vf.open = true;
    const vorbis_info* info = ov_info(&vf.file, -1);
    if (!info || info->channels < 1 || info->rate <= 0) {
        error = "no audio stream";
        return std::nullopt;
    }
    if (info->channels > 8 || info->rate > AudioClip::MAX_SAMPLE_RATE) {
        error = Format("the stream declares {0} channel(s) at {1} Hz; clips have 1 to 8 channels at 1 to {2} Hz",
                       info->channels, info->rate, AudioClip::MAX_SAMPLE_RATE);
        return std::nullopt;
    }
    const int sourceChannels = info->channels;
    DecodedAudio out;
    // Wider layouts fold to mono: Vorbis orders surround channels differently
    // per count, and a phone game never ships them.
    out.channels = sourceChannels <= AudioClip::MAX_CHANNELS ? sourceChannels : 1;
    out.sampleRate = static_cast<int>(info->rate);
    const auto maxFrames = static_cast<ogg_int64_t>(AudioClip::MAX_SECONDS * static_cast<double>(info->rate));
    if (ogg_int64_t total = ov_pcm_total(&vf.file, -1); total > 0 && total <= maxFrames)
        out.samples.reserve(static_cast<size_t>(total) * static_cast<size_t>(out.channels));

    int section = 0;
    ogg_int64_t frames = 0;
    for (;;) {
        float** pcm = nullptr;
        long read = ov_read_float(&vf.file, &pcm, 4096, &section);
        if (read == 0) break;
        if (read == OV_HOLE) continue;  // a gap in the data; decoding goes on after it
        if (read < 0) {
            error = VorbisErrorText(static_cast<int>(read));
            return std::nullopt;
        }
        // A chained stream may change its layout part-way; the clip keeps the first one.
        const vorbis_info* now = ov_info(&vf.file, section);
        if (!now || now->channels != sourceChannels) {
            error = "the stream changes its channel count part-way";
            return std::nullopt;
        }
        frames += read;
        if (frames > maxFrames) {
            error = Format("the stream lasts more than {0:F0} s; clips last at most that", AudioClip::MAX_SECONDS);
            return std::nullopt;
        }
        for (long i = 0; i < read; ++i) {
            if (out.channels == sourceChannels) {
                for (int c = 0; c < sourceChannels; ++c) out.samples.push_back(pcm[c][i]);
            } else {
                float sum = 0;
                for (int c = 0; c < sourceChannels; ++c) sum += pcm[c][i];
                out.samples.push_back(sum / static_cast<float>(sourceChannels));
            }
        }
    }
    return out;
}

}  // namespace engine::audio
