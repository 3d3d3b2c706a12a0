"""The sound synthesizer (content-src/art/synth.py) and the music writer (music.py): what a recipe renders to,
how a sound's loudness is measured and its peaks held, and that the theme's two passes are one loop. The
shipped files themselves are measured by ShippedAudioTest. Run by CTest (LevelCompilerTest) with Python's
own unittest."""
import math
import os
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "content-src", "art"))

import music  # noqa: E402
import synth  # noqa: E402

RATE = synth.RATE


def tone(seconds, freq=440.0, amp=0.5):
    return [amp * math.sin(2 * math.pi * freq * i / RATE) for i in range(synth.samples(seconds))]


def crossings(x):
    """Upward zero crossings: a tone's frequency times its length."""
    return sum(1 for a, b in zip(x, x[1:]) if a < 0 <= b)


class RenderTest(unittest.TestCase):
    RECIPE = {"kind": "voice", "length": 0.5, "layers": [
        {"source": "saw", "pitch": [[0, 300], [0.5, 600]], "jitter": 0.2, "vowels": [[0, "i"], [0.5, "u"]],
         "amp": [[0, 0], [0.05, 1], [0.45, 1], [0.5, 0]]},
        {"source": "noise", "color": "pink", "amp": [[0, 1], [0.1, 0]], "gain": -12}]}

    def test_a_recipe_renders_the_same_samples_every_time_and_its_length(self):
        first = synth.render("level/test", self.RECIPE)
        self.assertEqual(first, synth.render("level/test", self.RECIPE))
        self.assertEqual(len(first), synth.samples(0.5))

    def test_the_noise_is_the_sound_s_own(self):
        self.assertNotEqual(synth.render("level/test", self.RECIPE), synth.render("level/other", self.RECIPE))

    def test_a_pitch_envelope_glides_in_octaves(self):
        # 200 Hz to 800 Hz over a second is 200 * 4^t Hz: its halves hold 200 / ln 4 and twice that many cycles
        # (a straight glide would hold 225 and 375).
        x = synth.render("ui/test", {"length": 1.0, "layers": [{"source": "sine", "pitch": [[0, 200], [1, 800]]}]})
        half = len(x) // 2
        self.assertAlmostEqual(crossings(x[:half]), 144.3, delta=2)
        self.assertAlmostEqual(crossings(x[half:]), 288.5, delta=2)

    def test_every_hit_of_a_layer_is_struck_at_its_time_and_pitch(self):
        recipe = {"length": 0.6, "layers": [{"source": "sine", "pitch": 500, "length": 0.2,
                                             "hits": [[0, 0, 1], [0.3, -6, 2]]}]}
        x = synth.render("level/test", recipe)
        first, gap, second = x[:synth.samples(0.2)], x[synth.samples(0.21):synth.samples(0.29)], x[synth.samples(0.3):]
        self.assertAlmostEqual(crossings(first), 100, delta=2)
        self.assertEqual(max(abs(v) for v in gap), 0)
        self.assertAlmostEqual(crossings(second), 200, delta=2)
        self.assertAlmostEqual(20 * math.log10(max(map(abs, second)) / max(map(abs, first))), -6, delta=0.3)

    def test_layers_mix_by_their_gains_whatever_their_sources_left(self):
        # A quiet, heavily filtered noise and a loud tone, both heard at 0 dB before their gains.
        recipe = {"length": 0.5, "layers": [
            {"source": "sine", "pitch": 1000, "gain": 0},
            {"source": "noise", "filters": [{"type": "bandpass", "cutoff": 5000, "q": 20}], "gain": -10}]}
        x = synth.render("level/test", recipe)
        alone = synth.render("level/test", {"length": 0.5, "layers": [recipe["layers"][0]]})
        noise = [a - b for a, b in zip(x, alone)]
        self.assertAlmostEqual(synth.loudness(noise) - synth.loudness(alone), -10, delta=0.5)

    def test_nothing_ends_with_a_click(self):
        x = synth.render("level/test", {"length": 0.1, "layers": [{"source": "square", "pitch": 300}]})
        self.assertEqual(x[-1], 0)

    def test_an_unknown_source_or_filter_is_named(self):
        for layer, word in (({"source": "violin"}, "violin"),
                            ({"source": "noise", "filters": [{"type": "notch", "cutoff": 100}]}, "notch")):
            with self.subTest(word=word), self.assertRaisesRegex(ValueError, word):
                synth.render("level/test", {"length": 0.1, "layers": [layer]})


class LevelTest(unittest.TestCase):
    def test_loudness_is_what_is_heard(self):
        cases = [
            ("silence around a sound", tone(0.3), [0.0] * RATE + tone(0.3) + [0.0] * RATE),
            ("a longer sound at the same level", tone(0.3), tone(2.0)),
        ]
        for what, short, other in cases:
            with self.subTest(what):
                self.assertAlmostEqual(synth.loudness(short), synth.loudness(other), delta=0.1)
        self.assertAlmostEqual(synth.loudness(tone(1.0, amp=1.0)), -3.01, delta=0.05)
        self.assertAlmostEqual(synth.loudness(tone(1.0, amp=0.1)), -23.01, delta=0.05)

    def test_the_limiter_holds_peaks_and_leaves_the_rest(self):
        quiet = tone(0.5, amp=0.3)
        spike = quiet[:]
        spike[synth.samples(0.25)] = 1.5
        limited = synth.limit(spike, 0.8)
        self.assertLessEqual(max(abs(v) for v in limited), 0.8)
        self.assertEqual(synth.limit(quiet, 0.8), quiet)
        # The gain glides down before the peak and back after it: far from it the tone is untouched.
        self.assertEqual(limited[:synth.samples(0.2)], quiet[:synth.samples(0.2)])
        self.assertAlmostEqual(limited[-1], quiet[-1], delta=1e-3)


class MusicTest(unittest.TestCase):
    def test_the_theme_is_a_whole_number_of_milliseconds_and_render_blocks(self):
        _, seconds = music.main_theme()
        frames = seconds * RATE
        self.assertEqual(frames, round(frames))
        self.assertEqual(round(frames) % 64, 0)
        self.assertEqual(seconds * 1000, round(seconds * 1000))
        self.assertGreaterEqual(seconds, 90)

    def test_the_second_pass_repeats_the_first(self):
        midi, seconds = music.main_theme()
        loop = round(seconds * music.BPM / 60 * music.PPQ)
        # Notes struck and controllers moved; a note of one pass may end in the next.
        events = [(t, e) for t, e in midi_events(midi) if e[0] & 0xF0 in (0x90, 0xB0)]
        setup = [(t, e) for t, e in events if t == 0 and e[0] & 0xF0 == 0xB0 and e[1] in (7, 10, 11, 91, 93)]
        first = [(t, e) for t, e in events if t < loop and (t, e) not in setup]
        second = [(t - loop, e) for t, e in events if loop <= t < 2 * loop]
        self.assertGreater(len(first), 1000)
        self.assertEqual(sorted(first), sorted(second))

    def test_a_tune_bar_that_does_not_fill_four_beats_is_named(self):
        with self.assertRaisesRegex(ValueError, "bar 4 of a tune lasts 3.5 beats"):
            music.parse_tune("C5/4 | D5/4 | E5/3.5", 2)  # the third bar of a tune from bar 2

    def test_tunes_and_chords_read_as_written(self):
        self.assertEqual([music.pitch_of(n) for n in ("C4", "Bb4", "F#3", "A5")], [60, 70, 54, 81])
        self.assertEqual(music.parse_tune("E5/.5 r/.5 G5/3", 1), [(0, 76, 0.5), (0.5, None, 0.5), (1.0, 79, 3.0)])
        self.assertEqual(music.parse_chart("C |Dm G7| Am"), [[(0, (0, 4, 7))], [(2, (0, 3, 7)), (7, (0, 4, 7, 10))],
                                                             [(9, (0, 3, 7))]])


def midi_events(data):
    """(tick, status and data bytes) of a one-track MIDI file's channel events."""
    pos = data.index(b"MTrk") + 8
    tick, events, status = 0, [], 0
    while pos < len(data):
        delta = 0
        while True:
            byte = data[pos]
            pos += 1
            delta = (delta << 7) | (byte & 0x7F)
            if byte < 0x80:
                break
        tick += delta
        if data[pos] == 0xFF:
            length = data[pos + 2]
            pos += 3 + length
            continue
        status = data[pos]
        size = 2 if status & 0xF0 == 0xC0 else 3
        events.append((tick, tuple(data[pos:pos + size])))
        pos += size
    return events


if __name__ == "__main__":
    unittest.main()
