"""The game's music, written as MIDI: the main theme, which plays in the menu
and in every level (105 bpm, 56 bars, 128 s), arranged over several General
MIDI instruments in four sections:

  A   bars 1-16   the tune on the clarinet over marimba and pizzicato bass,
                  then on the flute with glockenspiel, strings and bass
  B   bars 17-32  a sneaking bassoon over tuba and pizzicato, woodblocks
                  ticking; then the strings sing over vibraphone
  A'  bars 33-48  the tune on xylophone and flute, the clarinet under it,
                  the full kit
  C   bars 49-56  a turn that climbs, strings swelling and a drum fill, the
                  last bar leading into the first

At 105 bpm a bar is 100800 samples at 44.1 kHz and 2285.714 ms, so the loop
(128.000 s) is a whole number of milliseconds and of fluidsynth's 64-sample
blocks: the second pass renders exactly like the first, and cutting it out
(audio.build_music) gives a loop without a seam.

The notes are written here by hand (tunes) or from the chords by rule
(accompaniment); the small variations of velocity come from a seeded
generator, so every run writes the same bytes.
"""
import random
import struct

PPQ = 480
BPM = 105
BEATS_PER_BAR = 4
PASSES = 2  # the loop is played twice; audio.build_music keeps the second pass
TAIL_BEATS = 8  # after the second pass, for the render to ring out
EXPRESSION = 100  # every channel's expression (controller 11), but for the strings' swell at the end

# General MIDI programs (0-based).
CLARINET, FLUTE, BASSOON, MARIMBA, GLOCK, VIBES, XYLOPHONE = 71, 73, 70, 12, 9, 11, 13
PIZZICATO, STRINGS, ACOUSTIC_BASS, TUBA = 45, 48, 32, 58
# Drum notes of channel 10.
KICK, SIDESTICK, SNARE, CLAP, HAT, RIDE, TAMBOURINE, SHAKER, WOOD_HI, WOOD_LO, TRIANGLE = (
    36, 37, 38, 39, 42, 51, 54, 70, 76, 77, 81)
DRUMS = 9

# Channels: (channel, program, volume, pan, reverb send); the players sit around the middle, the bass in it.
CHANNELS = {
    "clarinet": (0, CLARINET, 96, 46, 50), "flute": (1, FLUTE, 92, 82, 60), "bassoon": (2, BASSOON, 100, 56, 40),
    "marimba": (3, MARIMBA, 92, 38, 40), "glock": (4, GLOCK, 64, 90, 70), "vibes": (5, VIBES, 80, 86, 60),
    "xylophone": (6, XYLOPHONE, 84, 72, 50), "pizz": (7, PIZZICATO, 96, 50, 40),
    "strings": (8, STRINGS, 78, 64, 70), "bass": (10, ACOUSTIC_BASS, 100, 64, 20), "tuba": (11, TUBA, 84, 60, 30),
    "drums": (DRUMS, 0, 84, 64, 35),
}

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
QUALITIES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11)}

# One chord a bar, or two (each half a bar).
CHART = (
    # A: bars 1-16
    "C Am F G C Am |Dm G| C "
    "C Am F G C Am |Dm G7| C "
    # B: bars 17-32
    "F G Em Am Dm G C C7 "
    "F G Em Am Dm G |Am F| G "
    # A': bars 33-48
    "C Am F G C Am |Dm G| C "
    "C Am F G C Am |Dm G7| C "
    # C: bars 49-56
    "Am F C G Am F Dm G7"
)

# Tunes, one bar between bars: pitch/beats, r for a rest.
TUNE_A = (
    "E5/.5 G5/.5 C6/1 B5/.5 G5/.5 E5/1 | A5/1.5 G5/.5 E5/1 C5/1 | F5/.5 A5/.5 C6/1 A5/.5 F5/.5 A5/1 |"
    "G5/1.5 F5/.5 E5/.5 D5/.5 B4/1 | E5/.5 G5/.5 C6/1 D6/.5 C6/.5 G5/1 | A5/1 C6/.5 A5/.5 G5/1 E5/1 |"
    "F5/.5 E5/.5 D5/.5 F5/.5 B4/1 D5/1 | C5/2 r/1 G4/.5 B4/.5"
)
TUNE_A_END = (  # the second half of A ends on the tonic, a bar's breath before B
    "E5/.5 G5/.5 C6/1 B5/.5 G5/.5 E5/1 | A5/1.5 G5/.5 E5/1 C5/1 | F5/.5 A5/.5 C6/1 A5/.5 F5/.5 A5/1 |"
    "G5/1.5 F5/.5 E5/.5 D5/.5 B4/1 | E5/.5 G5/.5 C6/1 D6/.5 C6/.5 G5/1 | A5/1 C6/.5 A5/.5 G5/1 E5/1 |"
    "F5/.5 A5/.5 D6/1 B5/.5 G5/.5 F5/1 | E5/1 G5/.5 E5/.5 C5/2"
)
TUNE_B_SNEAK = (
    "A3/.5 r/.5 C4/.5 r/.5 F4/.5 E4/.5 D4/.5 C4/.5 | B3/.5 r/.5 D4/.5 r/.5 G4/1 D4/1 |"
    "E4/.5 G4/.5 B4/.5 G4/.5 E4/1 r/1 | A3/.5 C4/.5 E4/.5 C4/.5 A3/1 r/1 |"
    "D4/.5 F4/.5 A4/1 G4/.5 F4/.5 E4/.5 D4/.5 | B3/1 D4/1 G4/1.5 r/.5 |"
    "E4/.5 D4/.5 C4/.5 E4/.5 G4/1 E4/1 | Bb4/1 G4/.5 E4/.5 C4/1 r/1"
)
TUNE_B_SONG = (
    "A5/2 C6/1 A5/1 | B5/2 D6/1 B5/1 | G5/1.5 E5/.5 B5/2 | A5/3 E5/1 |"
    "F5/1 A5/1 D6/1 C6/1 | B5/2 G5/1 D5/1 | C6/1 A5/1 A5/1 F5/1 | G5/2 r/1 G4/.5 B4/.5"
)
TUNE_C = (
    "E5/1 A5/1 C6/1 B5/1 | A5/2 F5/1 A5/1 | G5/1.5 E5/.5 C5/1 E5/1 | D5/3 r/1 |"
    "C5/1 E5/1 A5/1 G5/1 | F5/1 A5/1 C6/2 | D6/1 C6/1 A5/1 F5/1 | G5/1 F5/1 D5/1 B4/1"
)


def pitch_of(name):
    """MIDI note of "C5", "Bb4", "F#3" (C4 = 60)."""
    value = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        value += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + value


def parse_tune(text, first_bar):
    """(beat, pitch or None, beats) of a tune starting at `first_bar` (1-based); each bar must fill four
    beats."""
    notes, beat = [], (first_bar - 1) * BEATS_PER_BAR
    for index, bar in enumerate(text.split("|")):
        length = 0.0
        for token in bar.split():
            name, beats = token.split("/")
            notes.append((beat + length, None if name == "r" else pitch_of(name), float(beats)))
            length += float(beats)
        if abs(length - BEATS_PER_BAR) > 1e-9:
            raise ValueError(f"bar {first_bar + index} of a tune lasts {length} beats")
        beat += length
    return notes


def parse_chart(text):
    """Per bar, a list of (root pitch class, chord intervals), one or two a bar."""
    bars, text = [], text.replace("|", " | ")
    tokens, i = text.split(), 0
    while i < len(tokens):
        if tokens[i] == "|":
            j = tokens.index("|", i + 1)
            bars.append([chord(t) for t in tokens[i + 1:j]])
            i = j + 1
        else:
            bars.append([chord(tokens[i])])
            i += 1
    return bars


def chord(name):
    root = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("b"):
        root, rest = root - 1, rest[1:]
    return root % 12, QUALITIES[rest]


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Song:
    """One pass of the loop as events; `midi` writes it PASSES times."""

    def __init__(self, bars):
        self.loop_beats = bars * BEATS_PER_BAR
        self.events = []  # (beat, order, bytes): note-offs sort before note-ons at one time
        self.rng = random.Random(20260105)

    def note(self, part, pitch, beat, length, velocity):
        channel = CHANNELS[part][0]
        velocity = max(1, min(127, velocity + self.rng.randint(-4, 4)))
        self.events.append((beat, 2, bytes([0x90 | channel, pitch, velocity])))
        self.events.append((beat + length, 1, bytes([0x80 | channel, pitch, 0])))

    def control(self, part, number, value, beat):
        self.events.append((beat, 0, bytes([0xB0 | CHANNELS[part][0], number, value])))

    def midi(self):
        tempo = round(60_000_000 / BPM)
        head = []
        for channel, program, volume, pan, reverb in CHANNELS.values():
            if channel != DRUMS:
                head.append((0, bytes([0xC0 | channel, program])))
            head += [(0, bytes([0xB0 | channel, 7, volume])), (0, bytes([0xB0 | channel, 10, pan])),
                     (0, bytes([0xB0 | channel, 91, reverb])),
                     (0, bytes([0xB0 | channel, 93, 0])), (0, bytes([0xB0 | channel, 11, EXPRESSION]))]
        timed = []
        for rep in range(PASSES):
            offset = rep * self.loop_beats
            timed += [(round((beat + offset) * PPQ), order, data) for beat, order, data in self.events]
        timed.sort(key=lambda e: (e[0], e[1], e[2]))
        track = vlq(0) + b"\xFF\x51\x03" + tempo.to_bytes(3, "big")
        for _, data in head:
            track += vlq(0) + data
        last = 0
        for tick, _, data in timed:
            track += vlq(tick - last) + data
            last = tick
        end = round((PASSES * self.loop_beats + TAIL_BEATS) * PPQ)
        track += vlq(end - last) + b"\xFF\x2F\x00"
        return b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ) + b"MTrk" + struct.pack(">I", len(track)) + track


def bar_start(bar):
    return (bar - 1) * BEATS_PER_BAR


def chords_of(chart, bar):
    """(beat, beats, root, intervals) of each chord of a bar."""
    chords = chart[bar - 1]
    span = BEATS_PER_BAR / len(chords)
    return [(bar_start(bar) + k * span, span, root, intervals) for k, (root, intervals) in enumerate(chords)]


def near(pitch_class, around):
    """The note of `pitch_class` nearest to `around`."""
    base = around - (around - pitch_class) % 12
    return base if around - base <= 6 else base + 12


def tune(song, part, text, first_bar, velocity, legato=0.92, octave=0):
    for beat, pitch, beats in parse_tune(text, first_bar):
        if pitch is not None:
            accent = 8 if beat % BEATS_PER_BAR == 0 else (3 if beat % 1 == 0 else 0)
            song.note(part, pitch + 12 * octave, beat, beats * legato, velocity + accent)


def broken_chords(song, chart, bars, velocity, part="marimba"):
    """Eighth notes over each chord: root, fifth, tenth, fifth, in the marimba's middle."""
    for bar in bars:
        for beat, beats, root, iv in chords_of(chart, bar):
            low = near(root, 60)
            shape = [low, low + iv[2], low + iv[1] + 12, low + iv[2]]
            for k in range(int(beats * 2)):
                song.note(part, shape[k % 4], beat + k * 0.5, 0.45, velocity - (6 if k % 2 else 0))


def bass(song, chart, bars, velocity, part="bass", walk=False):
    """Root on the chord's first beat, fifth on its third; `walk` adds a step up to the next root."""
    for bar in bars:
        chords = chords_of(chart, bar)
        for beat, beats, root, iv in chords:
            low = near(root, 40)
            song.note(part, low, beat, min(beats, 2) * 0.9, velocity)
            if beats >= 4:
                song.note(part, low + iv[2] - (12 if low + iv[2] > 50 else 0), beat + 2, 1.4, velocity - 8)
        if walk:
            nxt = chart[bar % len(chart)][0][0]
            target = near(nxt, 40)
            song.note(part, target - 1 if bar % 2 else target + 2, bar_start(bar) + 3.5, 0.45, velocity - 10)


def oom_pah(song, chart, bars, velocity):
    """The tuba on one and three, pizzicato chords on two and four."""
    for bar in bars:
        for beat, beats, root, iv in chords_of(chart, bar):
            low = near(root, 36)
            for k in range(0, int(beats), 2):
                song.note("tuba", low if k % 4 == 0 else low + iv[2] - 12, beat + k, 0.7, velocity)
                for interval in iv[:3]:
                    song.note("pizz", near((root + interval) % 12, 62), beat + k + 1, 0.4, velocity - 14)


def pad(song, chart, bars, velocity, part="strings"):
    """Held chords, each voice to its nearest tone of the next chord."""
    for bar in bars:
        for beat, beats, root, iv in chords_of(chart, bar):
            for k, interval in enumerate(iv[:4] if len(iv) > 3 else iv):
                song.note(part, near((root + interval) % 12, 55 + 5 * k), beat, beats + 0.05, velocity)


def arpeggio(song, chart, bars, velocity, part="vibes"):
    """Rising and falling eighths through the chord, two octaves."""
    for bar in bars:
        for beat, beats, root, iv in chords_of(chart, bar):
            low = near(root, 67)
            run = [low + i for i in iv[:3]] + [low + 12]
            run = run + run[-2:0:-1]
            for k in range(int(beats * 2)):
                song.note(part, run[k % len(run)], beat + k * 0.5, 0.9, velocity - (5 if k % 2 else 0))


def guide_tones(song, chart, bars, velocity, part="clarinet"):
    """Two half notes a bar from the chord's third and fifth: a quiet line under the tune."""
    for bar in bars:
        for beat, beats, root, iv in chords_of(chart, bar):
            third, fifth = near((root + iv[1]) % 12, 64), near((root + iv[2]) % 12, 62)
            if beats >= 4:
                song.note(part, third, beat, 1.9, velocity)
                song.note(part, fifth, beat + 2, 1.9, velocity - 4)
            else:
                song.note(part, third, beat, beats * 0.95, velocity)


def glock_accents(song, text, first_bar, velocity):
    """The glockenspiel rings the tune's notes on the beat, an octave up."""
    for beat, pitch, beats in parse_tune(text, first_bar):
        if pitch is not None and beat % 1 == 0 and beats >= 1:
            song.note("glock", pitch + 12, beat, 0.5, velocity)


def drums(song, bars, style, velocity):
    hit = lambda note, beat, vel: song.note("drums", note, beat, 0.2, vel)  # noqa: E731
    for bar in bars:
        b = bar_start(bar)
        for k in range(8):
            t = b + k * 0.5
            off = k % 2
            if style in ("light", "groove"):
                hit(SHAKER, t, velocity - (14 if off else 4))
            if style == "tick":
                hit(WOOD_LO if k % 4 == 2 else WOOD_HI, t, velocity - (12 if off else 0))
            if style == "full":
                hit(HAT, t, velocity - (16 if off else 6))
                if off:
                    hit(TAMBOURINE, t, velocity - 24)
        if style == "light":
            hit(KICK, b, velocity)
            hit(SIDESTICK, b + 1, velocity - 10)
            hit(SIDESTICK, b + 3, velocity - 10)
        elif style == "groove":
            hit(KICK, b, velocity)
            hit(KICK, b + 2, velocity - 8)
            hit(CLAP, b + 1, velocity - 14)
            hit(CLAP, b + 3, velocity - 14)
        elif style == "tick":
            hit(KICK, b, velocity - 6)
        elif style == "ride":
            for k in range(4):
                hit(RIDE, b + k, velocity - (4 if k % 2 else 0) - 10)
            hit(KICK, b, velocity - 4)
            hit(KICK, b + 2, velocity - 12)
            if bar % 4 == 1:
                hit(TRIANGLE, b, velocity - 10)
        elif style == "full":
            hit(KICK, b, velocity)
            hit(KICK, b + 2, velocity - 6)
            hit(KICK, b + 2.5, velocity - 16)
            hit(SNARE, b + 1, velocity - 8)
            hit(SNARE, b + 3, velocity - 8)


def fill(song, bar, velocity):
    """Sixteenths on the snare over the bar's second half, growing, with the kick under the last beat."""
    b = bar_start(bar)
    for k in range(8):
        song.note("drums", SNARE, b + 2 + k * 0.25, 0.2, velocity - 20 + 3 * k)
    song.note("drums", KICK, b + 2, 0.2, velocity)
    song.note("drums", KICK, b + 3, 0.2, velocity)
    song.note("drums", KICK, b + 3.5, 0.2, velocity - 6)


def swell(song, part, bar, low, high):
    """The channel's expression rises over the bar (in sixteenths) and is set back at the next one."""
    for k in range(16):
        song.control(part, 11, round(low + (high - low) * k / 15), bar_start(bar) + k * 0.25)


def main_theme():
    chart = parse_chart(CHART)
    song = Song(len(chart))
    a1, a2 = range(1, 9), range(9, 17)
    b1, b2 = range(17, 25), range(25, 33)
    a3, a4 = range(33, 41), range(41, 49)
    coda = range(49, 57)

    # A: the tune on the clarinet, then the flute with the glockenspiel, strings coming in.
    tune(song, "clarinet", TUNE_A, 1, 84)
    broken_chords(song, chart, a1, 66)
    bass(song, chart, a1, 80, part="pizz")
    drums(song, a1, "light", 58)
    tune(song, "flute", TUNE_A_END, 9, 86)
    glock_accents(song, TUNE_A_END, 9, 58)
    broken_chords(song, chart, a2, 62)
    pad(song, chart, a2, 52)
    bass(song, chart, a2, 84, walk=True)
    drums(song, a2, "groove", 62)

    # B: the bassoon sneaks over oom-pah, woodblocks ticking; then the strings sing over vibraphone.
    tune(song, "bassoon", TUNE_B_SNEAK, 17, 92, legato=0.7)
    oom_pah(song, chart, b1, 82)
    drums(song, b1, "tick", 56)
    tune(song, "strings", TUNE_B_SONG, 25, 100, legato=1.0)
    pad(song, chart, b2, 56, part="strings")
    arpeggio(song, chart, b2, 64)
    bass(song, chart, b2, 80)
    drums(song, b2, "ride", 60)

    # A': the tune on xylophone and flute, the clarinet under it, the full kit.
    tune(song, "xylophone", TUNE_A, 33, 92)
    tune(song, "flute", TUNE_A, 33, 76, octave=-1)
    guide_tones(song, chart, a3, 66)
    broken_chords(song, chart, a3, 58)
    bass(song, chart, a3, 86, walk=True)
    drums(song, a3, "full", 64)
    tune(song, "flute", TUNE_A_END, 41, 88)
    tune(song, "xylophone", TUNE_A_END, 41, 72)
    guide_tones(song, chart, a4, 60)
    pad(song, chart, a4, 54)
    bass(song, chart, a4, 86, walk=True)
    drums(song, a4, "full", 68)

    # C: the turn climbs back to the top: clarinet and flute an octave apart, strings swelling, a fill.
    tune(song, "flute", TUNE_C, 49, 86)
    tune(song, "clarinet", TUNE_C, 49, 74, octave=-1)
    pad(song, chart, coda, 56)
    broken_chords(song, chart, coda, 58)
    bass(song, chart, coda, 86, walk=True)
    drums(song, range(49, 56), "groove", 64)
    drums(song, [56], "groove", 60)
    fill(song, 56, 78)
    # The swell runs into the loop's start, where the strings' last chord dies away, and is set back
    # in bar 3, before the strings play again.
    swell(song, "strings", 56, EXPRESSION, 124)
    song.control("strings", 11, EXPRESSION, bar_start(3))
    return song.midi(), song.loop_beats * 60 / BPM


TRACKS = {"menu": main_theme}
