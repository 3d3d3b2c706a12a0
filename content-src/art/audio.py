"""Sounds from the recipes of content-src/audio/sounds.json (synthesized by
synth.py, given room by sox's reverb, levelled by kind, encoded by oggenc) and
music from the MIDI files music.py writes (rendered by fluidsynth with the
FluidR3 General MIDI soundfont, cut to a seamless loop, levelled, encoded by
oggenc). Every step is repeatable: the synthesizer's noise is seeded by the
sound's name, sox runs in its repeatable mode, oggenc gets a fixed stream
serial, fluidsynth has no chorus.
"""
import array
import concurrent.futures
import json
import math
import os
import re
import shlex
import subprocess
import sys
import tempfile
import wave
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import synth  # noqa: E402

RATE = synth.RATE
CEILING_DB = -1.0  # no sample of a sound or the music above this
SOUND_QUALITY = 3  # oggenc -q for the sounds, mono
MUSIC_QUALITY = 1  # for the music, stereo: about 75 kbit/s, plenty for a phone's speaker or earphones
MUSIC_RMS_DB = -22.0  # the music file's RMS; the game plays it at GameAudioSettings.musicVolume on top
LEVEL_TOLERANCE_DB = 1.0  # how far a sound may end from its kind's level (the limiter holding its peaks)
SEAM_WINDOW = 0.05  # seconds each side of a loop's seam whose RMS are compared
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
# The loudness each kind of sound is brought to (dBFS of what is heard, synth.loudness): ambience under the
# effects, the effects under the voices and the UI's sounds, which must stand out of a busy scene.
KIND_LEVELS = {"ambience": -27.0, "effect": -20.0, "voice": -16.0, "ui": -16.0}


def run(args, text=True):
    return subprocess.run(args, check=True, capture_output=True, text=text)


def serial(name):
    return str(zlib.crc32(name.encode()) & 0x7FFFFFFF)


def write_wav(path, x, channels=1):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in x))
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def read_samples(path, channels=1):
    """Interleaved float samples of any file sox reads (the shipped OGG too), at its own rate."""
    raw = run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", str(channels), "-"], text=False).stdout
    return [v / 32768 for v in array.array("h", raw)]


def stats(path):
    """(peak dBFS, RMS dBFS, length s) as sox reports them."""
    out = run(["sox", path, "-n", "stats"]).stderr
    peak = float(re.search(r"Pk lev dB\s+(-?[\d.inf]+)", out).group(1))
    rms = float(re.search(r"RMS lev dB\s+(-?[\d.inf]+)", out).group(1))
    length = float(re.search(r"Length s\s+([\d.]+)", out).group(1))
    return peak, rms, length


def encode_ogg(wav, name, quality):
    """OGG bytes of `wav`; the fixed serial keeps the file the same from run to run."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.ogg")
        run(["oggenc", "-Q", "-q", str(quality), "--serial", serial(name), "-o", out, wav])
        with open(out, "rb") as f:
            return f.read()


def level(x, target_db):
    """`x` brought to the loudness `target_db`, its peaks held under the ceiling by the limiter."""
    gain = 10 ** ((target_db - synth.loudness(x)) / 20)
    x = [v * gain for v in x]
    ceiling = 10 ** ((CEILING_DB - 1.0) / 20)  # a decibel of room for the encoder's ripple
    if max(abs(v) for v in x) > ceiling:
        x = synth.limit(x, ceiling)
    return x


def make_sound(job):
    """Renders, levels and encodes one sound; returns its row for the docs and its OGG bytes."""
    group, name, recipe, target = job
    with tempfile.TemporaryDirectory() as tmp:
        x = synth.render(f"{group}/{name}", recipe)
        if "reverb" in recipe:
            # sox's reverb wants 16-bit input near full scale; the level is set afterwards anyway.
            top = max(abs(v) for v in x) or 1.0
            dry, wet = os.path.join(tmp, "dry.wav"), os.path.join(tmp, "wet.wav")
            write_wav(dry, [v * 0.7 / top for v in x])
            run(["sox", "-R", dry, wet] + shlex.split(recipe["reverb"]))
            x = read_samples(wet)
        final = os.path.join(tmp, "final.wav")
        write_wav(final, level(x, target))
        data = encode_ogg(final, f"{group}/{name}", SOUND_QUALITY)
        shipped = os.path.join(tmp, "shipped.ogg")
        with open(shipped, "wb") as f:
            f.write(data)
        peak, rms, length = stats(shipped)
        heard = synth.loudness(read_samples(shipped))
    return (f"{group}/{name}", recipe["kind"], peak, rms, heard, length, len(data)), data


def jobs_wanted():
    return max(1, min(8, int(os.environ.get("FABULA_JOBS", 0)) or os.cpu_count() or 2))


def build_sounds(src_file, out_dir, write):
    """Writes every sound; returns rows (group/name, kind, peak, rms, loudness, length, bytes) for the docs."""
    with open(src_file, encoding="utf-8") as f:
        groups = json.load(f)
    jobs = []
    for group, sounds in groups.items():
        if not isinstance(sounds, dict):
            continue  # the "about" note
        for name, recipe in sounds.items():
            if recipe.get("kind") not in KIND_LEVELS:
                sys.exit(f"{src_file}: {group}.{name}.kind: one of {', '.join(KIND_LEVELS)} is needed")
            jobs.append((group, name, recipe, KIND_LEVELS[recipe["kind"]]))
    rows, problems = [], []
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs_wanted()) as pool:
        for (group, name, _, target), (row, data) in zip(jobs, pool.map(make_sound, jobs)):
            write(os.path.join(out_dir, group, name + ".ogg"), data)
            rows.append(row)
            heard = row[4]
            if abs(heard - target) > LEVEL_TOLERANCE_DB:
                problems.append(f"{src_file}: {group}.{name}: heard at {heard:.1f} dBFS, not at its kind's "
                                f"{target:.1f}: its peaks are too high for its loudness (soften its attacks, "
                                f"lengthen its decays)")
    if problems:
        sys.exit("\n".join(problems))
    return rows


def build_music(midi_file, name, loop_seconds, out_dir, write):
    """Renders a MIDI file that plays its loop twice and keeps the second pass: its start already
    carries the tail of the first pass, exactly as the loop's end runs into its start."""
    loop = int(round(loop_seconds * RATE))
    with tempfile.TemporaryDirectory() as tmp:
        rendered = os.path.join(tmp, "render.wav")
        run(["fluidsynth", "-n", "-i", "-q", "-C", "0", "-R", "1", "-g", "0.6", "-r", str(RATE), "-F", rendered,
             SOUNDFONT, midi_file])
        cut = os.path.join(tmp, "loop.wav")
        run(["sox", "-R", rendered, "-b", "16", cut, "trim", f"{loop}s", f"{loop}s"])
        _, rms, _ = stats(cut)
        levelled = os.path.join(tmp, "levelled.wav")
        run(["sox", "-R", cut, "-b", "16", levelled, "gain", f"{MUSIC_RMS_DB - rms:.2f}"])
        data = encode_ogg(levelled, f"music/{name}", MUSIC_QUALITY)
        shipped = os.path.join(tmp, "shipped.ogg")
        with open(shipped, "wb") as f:
            f.write(data)
        write(os.path.join(out_dir, name + ".ogg"), data)
        peak, rms, length = stats(shipped)
        return (f"music/{name}", peak, rms, length, len(data)) + seam(read_samples(shipped, 2))


def seam(stereo):
    """(RMS dBFS of the loop's last 50 ms, of its first 50 ms, the largest sample step across the seam against
    the largest step inside the music): a loop without a step has the two RMS close and the ratio below 1."""
    window = 2 * synth.samples(SEAM_WINDOW)

    def rms(chunk):
        return 10 * math.log10(sum(v * v for v in chunk) / len(chunk) or 1e-12)

    ratio = 0.0
    for c in range(2):
        ch = stereo[c::2]
        inner = max(abs(ch[i + 1] - ch[i]) for i in range(0, len(ch) - 1, 3)) or 1.0
        ratio = max(ratio, abs(ch[0] - ch[-1]) / inner)
    return rms(stereo[-window:]), rms(stereo[:window]), ratio


def table_lines(rows, music_rows):
    """The measured levels for docs/assets.md: the sounds grouped by kind, then the music."""
    lines = ["| kind | sound | peak dBFS | RMS dBFS | heard dBFS | length s | bytes |",
             "|---|---|---|---|---|---|---|"]
    for kind in KIND_LEVELS:
        lines += [f"| {k} | `{n}` | {p:.1f} | {r:.1f} | {h:.1f} | {length:.2f} | {b} |"
                  for n, k, p, r, h, length, b in rows if k == kind]
    total = sum(row[-1] for row in rows)
    lines += ["", f"{len(rows)} sounds, {total} bytes in all.", "",
              "| music | peak dBFS | RMS dBFS | length s | bytes | last 50 ms dBFS | first 50 ms dBFS "
              "| seam step / largest step |",
              "|---|---|---|---|---|---|---|---|"]
    lines += [f"| `{n}` | {p:.1f} | {r:.1f} | {length:.2f} | {b} | {last:.1f} | {first:.1f} | {ratio:.2f} |"
              for n, p, r, length, b, last, first, ratio in music_rows]
    return lines
