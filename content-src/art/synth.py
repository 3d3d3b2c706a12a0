"""A small synthesizer for the sound recipes of content-src/audio/sounds.json,
standard library only.

A sound is a sum of layers. A layer is a source (an oscillator with a pitch
envelope, noise, a set of decaying partials, FM, a pulse train, scattered
drops) shaped by serial filters with cutoff envelopes, a parallel bank of
resonators or vowel formants, saturation, tremolo and an amplitude envelope;
it can be struck several times ("hits"), each time a little differently.

Each layer is heard at 0 dB (its audible part's RMS, see loudness) before
its gain, so the gains of a recipe are the balance of its layers.

Envelopes are a number or a list of [time, value] breakpoints in seconds from
the layer's start, held flat before the first and after the last. Pitches
glide in octaves (exponentially), everything else linearly. Noise and
variation come from generators seeded by the sound's name, so a recipe always
gives the same samples.
"""
import math
import random
import zlib

RATE = 44100
TWO_PI = 2 * math.pi
COEFF_STEP = 16  # samples between recomputed filter coefficients

# Formants (frequency Hz, bandwidth Hz, gain dB) of vowels of a grown-up voice; a layer's "scale" moves them up
# for a smaller throat (a child, a cat) or down for a bigger one.
VOWELS = {
    "i": [(280, 60, 0), (2250, 100, -8), (2950, 140, -12), (3500, 200, -18)],    # ee
    "e": [(500, 70, 0), (1800, 100, -6), (2500, 140, -12), (3500, 200, -18)],    # eh
    "ae": [(680, 80, 0), (1700, 100, -4), (2400, 140, -10), (3400, 200, -18)],   # a as in cat
    "a": [(750, 90, 0), (1150, 110, -3), (2500, 150, -12), (3400, 200, -20)],    # ah
    "o": [(520, 80, 0), (850, 90, -4), (2400, 150, -16), (3300, 200, -24)],      # aw
    "u": [(320, 60, 0), (800, 80, -8), (2300, 150, -20), (3200, 200, -28)],      # oo
    "m": [(250, 60, 0), (1200, 200, -24), (2300, 250, -30), (3200, 300, -36)],   # a closed, humming mouth
    "er": [(480, 80, 0), (1350, 100, -6), (1700, 120, -8), (3300, 200, -20)],    # er
}


def seed_of(*parts):
    return zlib.crc32("/".join(str(p) for p in parts).encode())


def samples(seconds):
    return max(0, int(round(seconds * RATE)))


def envelope(spec, n, log=False):
    """Per-sample values of an envelope: a number, or [[t, v], ...] breakpoints (log: glide in octaves)."""
    if isinstance(spec, (int, float)):
        return [float(spec)] * n
    points = [(samples(t), math.log(v) if log else float(v)) for t, v in spec]
    out = [0.0] * n
    first, last = points[0], points[-1]
    for i in range(min(first[0], n)):
        out[i] = first[1]
    for (a, va), (b, vb) in zip(points, points[1:]):
        if b <= a:
            continue
        step = (vb - va) / (b - a)
        for i in range(max(a, 0), min(b, n)):
            out[i] = va + step * (i - a)
    for i in range(max(last[0], 0), n):
        out[i] = last[1]
    if log:
        out = [math.exp(v) for v in out]
    return out


def wander(rng, n, rate, depth):
    """A smooth random curve around 0 (about `rate` turns a second, within +-depth): jitter of a voice."""
    out = [0.0] * n
    if depth <= 0 or n == 0:
        return out
    period = max(1, samples(1.0 / rate))
    knots = [rng.uniform(-depth, depth) for _ in range(n // period + 2)]
    for i in range(n):
        k, frac = divmod(i, period)
        frac /= period
        frac = frac * frac * (3 - 2 * frac)
        out[i] = knots[k] + (knots[k + 1] - knots[k]) * frac
    return out


def blep(t, dt):
    """The polynomial correction that takes the alias out of a saw or square step."""
    if t < dt:
        t /= dt
        return t + t - t * t - 1
    if t > 1 - dt:
        t = (t - 1) / dt
        return t * t + t + t + 1
    return 0.0


def oscillator(shape, freqs, width=0.5):
    out = [0.0] * len(freqs)
    phase = 0.0
    sin = math.sin
    for i, f in enumerate(freqs):
        dt = min(f / RATE, 0.45)
        if shape == "sine":
            v = sin(TWO_PI * phase)
        elif shape == "triangle":
            v = 4 * phase - 1 if phase < 0.5 else 3 - 4 * phase
        elif shape == "saw":
            v = 2 * phase - 1 - blep(phase, dt)
        elif shape in ("square", "pulse"):
            w = width if shape == "pulse" else 0.5
            v = (1.0 if phase < w else -1.0) + blep(phase, dt) - blep((phase - w) % 1.0, dt)
        else:
            raise ValueError(f"unknown oscillator '{shape}'")
        out[i] = v
        phase += dt
        if phase >= 1.0:
            phase -= 1.0
    return out


def noise(color, n, rng):
    white = [rng.uniform(-1.0, 1.0) for _ in range(n)]
    if color == "white":
        return white
    out = [0.0] * n
    if color == "pink":  # Paul Kellet's economy filter: -3 dB an octave
        b0 = b1 = b2 = 0.0
        for i, w in enumerate(white):
            b0 = 0.99765 * b0 + w * 0.0990460
            b1 = 0.96300 * b1 + w * 0.2965164
            b2 = 0.57000 * b2 + w * 1.0526913
            out[i] = (b0 + b1 + b2 + w * 0.1848) * 0.25
        return out
    if color == "brown":  # leaky integral: -6 dB an octave above about 8 Hz
        y = 0.0
        for i, w in enumerate(white):
            y = 0.9989 * y + w * 0.05
            out[i] = y
        return out
    raise ValueError(f"unknown noise colour '{color}'")


def partials(freqs, table):
    """Struck partials: [ratio, gain dB, decay s] each, a sine at ratio x the pitch dying away exponentially
    (the decay is the time to fall by 60 dB)."""
    n = len(freqs)
    out = [0.0] * n
    sin = math.sin
    for ratio, gain, decay in table:
        amp = 10 ** (gain / 20)
        fall = 10 ** (-3 / (decay * RATE))
        phase = 0.0
        for i in range(n):
            if amp < 1e-5:
                break
            out[i] += amp * sin(TWO_PI * phase)
            phase += ratio * freqs[i] / RATE
            if phase >= 1.0:
                phase -= math.floor(phase)
            amp *= fall
    return out


def fm(freqs, ratio, index):
    """A sine carrier at the pitch, its phase moved by a sine at ratio x the pitch, by `index` radians."""
    out = [0.0] * len(freqs)
    pc = pm = 0.0
    sin = math.sin
    for i, f in enumerate(freqs):
        out[i] = sin(TWO_PI * pc + index[i] * sin(TWO_PI * pm))
        pc = (pc + f / RATE) % 1.0
        pm = (pm + ratio * f / RATE) % 1.0
    return out


def pulses(freqs, rng, jitter):
    """One-sample clicks at the pitch, each a little early or late: the stick and slip of a creak."""
    out = [0.0] * len(freqs)
    phase = 1.0  # the first click at once
    for i, f in enumerate(freqs):
        phase += f / RATE
        if phase >= 1.0:
            phase -= 1.0 + rng.uniform(-jitter, jitter)
            out[i] = rng.uniform(0.6, 1.0)
    return out


def drops(n, rng, count, low, high, rise, length):
    """`count` droplets at random times: short sine chirps from a pitch in [low, high] rising by `rise`
    (a ratio), each dying within `length` seconds: water."""
    out = [0.0] * n
    sin = math.sin
    for _ in range(count):
        start = rng.randrange(0, max(1, n))
        f0 = math.exp(rng.uniform(math.log(low), math.log(high)))
        size = rng.uniform(0.5, 1.0) * length
        m = min(samples(size), n - start)
        amp = rng.uniform(0.3, 1.0)
        phase = 0.0
        for j in range(m):
            t = j / max(1, m)
            out[start + j] += amp * (1 - t) * (1 - t) * sin(TWO_PI * phase)
            phase += f0 * (1 + (rise - 1) * t) / RATE
    return out


class Svf:
    """A state-variable filter (trapezoidal integration), stable under fast cutoff changes."""

    def __init__(self, q):
        self.k = 1.0 / max(q, 0.05)
        self.ic1 = self.ic2 = 0.0

    def run(self, x, cutoffs, kind):
        out = [0.0] * len(x)
        k = self.k
        ic1, ic2 = self.ic1, self.ic2
        a1 = a2 = a3 = 0.0
        for i, v0 in enumerate(x):
            if i % COEFF_STEP == 0:
                g = math.tan(math.pi * min(max(cutoffs[i], 10.0), 0.45 * RATE) / RATE)
                a1 = 1.0 / (1.0 + g * (g + k))
                a2 = g * a1
                a3 = g * a2
            v3 = v0 - ic2
            v1 = a1 * ic1 + a2 * v3
            v2 = ic2 + a2 * ic1 + a3 * v3
            ic1 = 2 * v1 - ic1
            ic2 = 2 * v2 - ic2
            if kind == "lowpass":
                out[i] = v2
            elif kind == "highpass":
                out[i] = v0 - k * v1 - v2
            elif kind == "bandpass":
                out[i] = k * v1  # unity gain at the centre
            else:
                raise ValueError(f"unknown filter '{kind}'")
        self.ic1, self.ic2 = ic1, ic2
        return out


def resonate(x, bands):
    """A parallel bank of band-pass resonators, each (frequencies per sample, Q, gain): formants, the body of a
    wooden door, the bell of a horn."""
    out = [0.0] * len(x)
    for freqs, q, gain in bands:
        amp = 10 ** (gain / 20)
        for i, v in enumerate(Svf(q).run(x, freqs, "bandpass")):
            out[i] += amp * v
    return out


def vowel_bands(spec, n, scale):
    """Formant tracks for [[t, vowel], ...]: each formant glides between the vowels' values."""
    bands = []
    for k in range(4):
        freqs = envelope([[t, VOWELS[v][k][0] * scale] for t, v in spec], n, log=True)
        # A formant's Q and gain stay at its vowels' mean while its frequency moves.
        q = sum(VOWELS[v][k][0] / VOWELS[v][k][1] for _, v in spec) / len(spec)
        gain = sum(VOWELS[v][k][2] for _, v in spec) / len(spec)
        bands.append((freqs, q, gain))
    return bands


def render_layer(layer, n, rng, pitch_ratio=1.0):
    """The samples of one hit of a layer, `n` long."""
    source = layer.get("source", "sine")
    base = envelope(layer.get("pitch", 440), n, log=True)
    freqs = base
    vibrato = layer.get("vibrato")  # [rate Hz, depth semitones]
    jitter = layer.get("jitter", 0)  # semitones of slow random wander
    if vibrato or jitter or pitch_ratio != 1.0:
        drift = wander(rng, n, 12, jitter)
        rate, depth = vibrato if vibrato else (0, 0)
        freqs = [f * pitch_ratio * 2 ** ((depth * math.sin(TWO_PI * rate * i / RATE) + drift[i]) / 12)
                 for i, f in enumerate(base)]
    if source in ("sine", "triangle", "saw", "square", "pulse"):
        x = oscillator(source, freqs, layer.get("width", 0.5))
    elif source == "noise":
        x = noise(layer.get("color", "white"), n, rng)
    elif source == "partials":
        x = partials(freqs, layer["partials"])
    elif source == "fm":
        x = fm(freqs, layer.get("ratio", 1.0), envelope(layer.get("index", 1.0), n))
    elif source == "pulses":
        x = pulses(freqs, rng, layer.get("scatter", 0.2))
    elif source == "drops":
        x = drops(n, rng, layer.get("count", 20), *layer.get("range", [500, 1500]), layer.get("rise", 2.0),
                  layer.get("size", 0.02))
    else:
        raise ValueError(f"unknown source '{source}'")
    if "gate" in layer:  # shapes the source alone: what rings after it (resonators) goes on
        x = [v * g for v, g in zip(x, envelope(layer["gate"], n))]
    if "drive" in layer:
        drive = layer["drive"]
        norm = math.tanh(drive)
        x = [math.tanh(drive * v) / norm for v in x]
    for f in layer.get("filters", []):
        x = Svf(f.get("q", 0.707)).run(x, envelope(f["cutoff"], n, log=True), f["type"])
    if "vowels" in layer:
        x = resonate(x, vowel_bands(layer["vowels"], n, layer.get("scale", 1.0)))
    if "resonators" in layer:
        x = resonate(x, [(envelope(f, n, log=True), q, g) for f, q, g in layer["resonators"]])
    if "tremolo" in layer:
        rate, depth = layer["tremolo"]
        x = [v * (1 - depth * 0.5 * (1 + math.sin(TWO_PI * rate * i / RATE))) for i, v in enumerate(x)]
    amp = envelope(layer.get("amp", 1.0), n)
    decay = layer.get("decay")  # seconds to fall by 60 dB from the layer's start
    fall = 10 ** (-3 / (decay * RATE)) if decay else 1.0
    level = 1.0
    out = [0.0] * n
    for i in range(n):
        out[i] = x[i] * amp[i] * level
        level *= fall
    return out


def render(name, recipe):
    """The dry mono samples of a sound recipe, `length` seconds long."""
    total = samples(recipe["length"])
    mix = [0.0] * total
    for index, layer in enumerate(recipe["layers"]):
        rng = random.Random(seed_of(name, index))
        hits = layer.get("hits", [[0, 0, 1]])
        for h, (at, gain, ratio) in enumerate(hits):
            start = samples(layer.get("at", 0) + at)
            n = min(samples(layer.get("length", recipe["length"])), total - start)
            if n <= 0:
                continue
            rng.seed(seed_of(name, index, h))
            part = render_layer(layer, n, rng, ratio)
            fade_out(part)
            # Every hit is heard at 0 dB before its own and its layer's gain, so gains read as the balance of
            # the layers, whatever a source's filters left of it.
            heard = loudness(part)
            amp = 10 ** ((layer.get("gain", 0) + gain - heard) / 20) if heard > -math.inf else 0.0
            for i, v in enumerate(part):
                mix[start + i] += amp * v
    fade_out(mix)
    return mix


def fade_out(x, seconds=0.004):
    """A few milliseconds of fade at the end: nothing stops with a click."""
    edge = min(samples(seconds), len(x) // 2)
    for i in range(edge):
        x[len(x) - 1 - i] *= i / edge


def block_levels(x, block=samples(0.05)):
    """Mean square of each 50 ms block (a last shorter block of at least 10 ms counts too)."""
    levels = []
    for start in range(0, len(x), block):
        chunk = x[start:start + block]
        if len(chunk) >= samples(0.01) or not levels:
            levels.append(sum(v * v for v in chunk) / len(chunk))
    return levels


def loudness(x, gate_db=20.0):
    """The RMS (dBFS) of the part of a sound that is heard: its 50 ms blocks no more than `gate_db` below the
    loudest. Two seconds of rain and a bark with silence around it compare by what the ear gets."""
    levels = block_levels(x)
    top = max(levels) if levels else 0.0
    if top <= 0:
        return -math.inf
    floor = top * 10 ** (-gate_db / 10)
    heard = [v for v in levels if v >= floor]
    return 10 * math.log10(sum(heard) / len(heard))


def limit(x, ceiling, release=0.05):
    """Holds every sample under `ceiling` with a gain that turns down 2 ms before a peak and recovers over
    `release` seconds: no clipped waveform, no pumping below the ceiling."""
    n = len(x)
    ahead = samples(0.002)
    # Each peak pulls the gain down along a ramp over the look-ahead before it; then a smooth release.
    window = [1.0] * n
    for i, v in enumerate(x):
        if abs(v) > ceiling:
            g = ceiling / abs(v)
            for j in range(max(0, i - ahead), i + 1):
                ramp = 1 + (g - 1) * (j - (i - ahead)) / ahead
                if ramp < window[j]:
                    window[j] = ramp
    recover = 1 - math.exp(-1 / (release * RATE))
    g = 1.0
    out = [0.0] * n
    for i in range(n):
        target = window[i]
        g = target if target < g else g + (target - g) * recover
        out[i] = x[i] * g
    return out
