"""Sounds from content-src/audio/sounds.json (made by sox, levelled, encoded
by oggenc) and music from the MIDI files music.py writes (rendered by
fluidsynth with the FluidR3 General MIDI soundfont, cut to a seamless loop,
encoded by oggenc). Every step is repeatable: sox runs in its repeatable
mode, oggenc gets a fixed stream serial, fluidsynth has no chorus.
"""
import array
import json
import os
import re
import shlex
import subprocess
import tempfile
import zlib

RATE = 44100
TARGET_RMS_DB = -20.0  # every effect ends at this RMS level, its peaks limited below -1 dBFS
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"


def run(args, text=True):
    return subprocess.run(args, check=True, capture_output=True, text=text)


def stats(wav):
    """(peak dBFS, RMS dBFS, length s) as sox reports them."""
    out = run(["sox", wav, "-n", "stats"]).stderr
    peak = float(re.search(r"Pk lev dB\s+(-?[\d.inf]+)", out).group(1))
    rms = float(re.search(r"RMS lev dB\s+(-?[\d.inf]+)", out).group(1))
    length = float(re.search(r"Length s\s+([\d.]+)", out).group(1))
    return peak, rms, length


def serial(name):
    return str(zlib.crc32(name.encode()) & 0x7FFFFFFF)


def encode_ogg(wav, name, quality):
    """OGG bytes of `wav`; the fixed serial keeps the file the same from run to run."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.ogg")
        run(["oggenc", "-Q", "-q", str(quality), "--serial", serial(name), "-o", out, wav])
        with open(out, "rb") as f:
            return f.read()


def make_sound(name, recipe, tmp):
    parts = []
    for i, chain in enumerate(recipe["parts"]):
        p = os.path.join(tmp, f"{name}_{i}.wav")
        run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", p] + shlex.split(chain) + ["channels", "1"])
        parts.append(p)
    raw = os.path.join(tmp, f"{name}_raw.wav")
    combine = ["-m"] if recipe.get("mix") else []
    run(["sox", "-R"] + combine + parts + [raw] if len(parts) > 1 else ["sox", "-R", parts[0], raw])
    peak, rms, _ = stats(raw)
    # One loudness for all: bring the RMS to the target (plus the 1 dB taken below), with sox's limiter
    # only when that gain would clip the peaks, then keep 1 dB of headroom.
    gain = TARGET_RMS_DB + 1 - rms
    limit = ["-l"] if peak + gain > 0 else []
    final = os.path.join(tmp, f"{name}.wav")
    run(["sox", "-R", raw, "-b", "16", final, "gain"] + limit + [f"{gain:.2f}", "gain", "-1"])
    return final


def build_sounds(src_file, out_dir, write):
    """Writes every sound; returns rows (group/name, peak, rms, length, bytes) for the docs."""
    with open(src_file, encoding="utf-8") as f:
        groups = json.load(f)
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for group, sounds in groups.items():
            if not isinstance(sounds, dict):
                continue  # the "about" note
            for name, recipe in sounds.items():
                wav = make_sound(f"{group}_{name}", recipe, tmp)
                peak, rms, length = stats(wav)
                data = encode_ogg(wav, f"{group}/{name}", 4)
                write(os.path.join(out_dir, group, name + ".ogg"), data)
                rows.append((f"{group}/{name}", peak, rms, length, len(data)))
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
        run(["sox", "-R", rendered, "-b", "16", cut, "trim", f"{loop}s", f"{loop}s", "gain", "-n", "-1"])
        seam = seam_jump(cut)
        peak, rms, length = stats(cut)
        data = encode_ogg(cut, f"music/{name}", 3)
        write(os.path.join(out_dir, name + ".ogg"), data)
        return (f"music/{name}", peak, rms, length, len(data), seam)


def seam_jump(wav):
    """Largest step between the loop's last and first sample against the largest step inside it,
    per channel: near or below 1 means the seam is no louder than the music."""
    raw = run(["sox", wav, "-t", "raw", "-e", "signed", "-b", "16", "-"], text=False).stdout
    samples = array.array("h", raw)
    channels = 2
    worst = 0.0
    for c in range(channels):
        ch = samples[c::channels]
        inner = max(abs(ch[i + 1] - ch[i]) for i in range(0, len(ch) - 1, 7)) or 1
        worst = max(worst, abs(ch[0] - ch[-1]) / inner)
    return worst
