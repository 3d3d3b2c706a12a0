"""The music loop, written as MIDI: the theme (100 bpm, 16 bars, 38.4 s) that
plays as the game's main music. The tempo is chosen so a beat is a whole
number of samples at 44.1 kHz and the loop cuts exactly.

Each file plays its loop twice (see audio.build_music). Melodies come from a
seeded generator over the chords, so they are the same on every run.
"""
import random
import struct

PPQ = 480

# General MIDI programs (0-based) and drum notes.
MARIMBA, GLOCK, FLUTE, PIZZICATO = 12, 9, 73, 45
KICK, SIDESTICK, SHAKER = 36, 37, 70

CHORDS = {  # root note, chord tones
    "C": (48, [60, 64, 67]), "Am": (45, [57, 60, 64]), "F": (41, [57, 60, 65]), "G": (43, [55, 59, 62]),
    "Dm": (50, [57, 62, 65]), "Em": (52, [55, 59, 64]), "E": (40, [56, 59, 64]),
}
SCALE = [0, 2, 4, 5, 7, 9, 11]


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Song:
    def __init__(self, bpm, beats_per_bar=4):
        self.bpm, self.bar = bpm, beats_per_bar
        self.events = []  # (tick, order, bytes)

    def instruments(self, programs, controls=()):
        """`programs`: one General MIDI program a channel from 0; `controls`: (channel, number, value)."""
        for channel, program in enumerate(programs):
            self.events.append((0, 0, bytes([0xC0 | channel, program])))
        for channel, number, value in controls:
            self.events.append((0, 0, bytes([0xB0 | channel, number, value])))

    def bars(self, progression, passes=2):
        """(pass start, bar start, bass root, chord tones) of every bar, in beats, over both passes."""
        loop_beats = self.bar * len(progression)
        for rep in range(passes):
            for bar, chord in enumerate(progression):
                root, tones = CHORDS[chord]
                yield rep * loop_beats, rep * loop_beats + bar * self.bar, root, tones

    def note(self, channel, pitch, beat, length, velocity):
        on, off = round(beat * PPQ), round((beat + length) * PPQ)
        self.events.append((on, 2, bytes([0x90 | channel, pitch, velocity])))
        self.events.append((off, 1, bytes([0x80 | channel, pitch, 0])))

    def midi(self, total_beats):
        tempo = round(60_000_000 / self.bpm)
        track = vlq(0) + b"\xFF\x51\x03" + tempo.to_bytes(3, "big")
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1], e[2])):
            track += vlq(tick - last) + data
            last = tick
        # Hold the file open to the end of the second pass plus a tail, so the render has room to ring out.
        track += vlq(round(total_beats * PPQ) - last) + b"\xFF\x2F\x00"
        return b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ) + b"MTrk" + struct.pack(">I", len(track)) + track


def melody_line(rng, chords, beats_per_chord, low=67, high=84):
    """Notes (pitch, beat offset, length) moving by steps over the chords, landing on chord tones."""
    notes, pitch, beat = [], 72, 0.0
    scale = [p for p in range(low, high + 1) if (p - 60) % 12 in SCALE]
    for chord in chords:
        tones = [t % 12 for t in CHORDS[chord][1]]
        rhythm = rng.choice([[1, 1, 1, 1], [1.5, 0.5, 1, 1], [1, 0.5, 0.5, 2], [2, 1, 1], [0.5, 0.5, 1, 2],
                             [1, 1, 2]])
        for i, length in enumerate(rhythm):
            idx = min(range(len(scale)), key=lambda k: abs(scale[k] - pitch))
            idx = max(0, min(len(scale) - 1, idx + rng.choice([-2, -1, -1, 1, 1, 2, 0])))
            pitch = scale[idx]
            if i == 0:  # a chord's first note is one of its tones
                pitch = min((p for p in scale if p % 12 in tones), key=lambda p: abs(p - pitch))
            notes.append((pitch, beat, length * 0.9))
            beat += length
        beat = round(beat / beats_per_chord + 0.49) * beats_per_chord if beat % beats_per_chord else beat
    return notes


def menu_theme():
    song = Song(100)
    song.instruments([MARIMBA, PIZZICATO, FLUTE, GLOCK], [(2, 91, 50), (0, 91, 40)])
    progression = ["C", "Am", "F", "G"] * 3 + ["F", "G", "C", "G"]
    rng = random.Random(20260101)
    tune = melody_line(rng, progression[:8], 4)
    loop_beats = 4 * len(progression)
    for base, b0, root, tones in song.bars(progression):
        for k, off in enumerate([0, 1, 2, 3]):  # marimba broken chords
            song.note(0, tones[k % 3] + (12 if k == 3 else 0), b0 + off, 0.45, 70)
            song.note(0, tones[(k + 1) % 3], b0 + off + 0.5, 0.4, 55)
        song.note(1, root, b0, 0.9, 90)
        song.note(1, root + 7, b0 + 2, 0.9, 80)
        song.note(9, KICK, b0, 0.2, 70)
        song.note(9, SIDESTICK, b0 + 2, 0.2, 60)
        for h in range(8):
            song.note(9, SHAKER, b0 + h * 0.5, 0.2, 45 if h % 2 else 60)
    # The tune twice a pass: the second time an octave higher on the glockenspiel, with the flute.
    for base in (0, loop_beats):
        for half in range(2):
            for pitch, off, length in tune:
                song.note(2, pitch, base + half * 32 + off, length, 84)
                if half:
                    song.note(3, pitch + 12, base + half * 32 + off, min(length, 0.5), 50)
    return song.midi(2 * loop_beats + 8), loop_beats * 60 / 100


TRACKS = {"menu": menu_theme}
