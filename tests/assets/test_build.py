"""The asset build's steps (content-src/art/build.py): they run in an order where each comes after the steps
making what it needs, whatever order they are listed or asked for in, and a plan no order can satisfy is
refused. Where the sound tools are installed (scripts/assets installs them), a fresh output tree with a new
sound and a level that plays it builds in one run. Run by CTest (LevelCompilerTest) with Python's own
unittest."""
import json
import os
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "content-src", "art"))

import build  # noqa: E402
from test_levels import SOURCE  # noqa: E402


def names(steps):
    return [s.name for s in steps]


def step(name, needs=(), makes=()):
    return build.Step(name, lambda made: None, needs, makes)


class StepOrderTest(unittest.TestCase):
    def test_every_step_of_the_build_runs_after_the_steps_making_what_it_needs(self):
        order = names(build.ordered(build.STEPS))
        self.assertCountEqual(order, names(build.STEPS))
        makers = {kind: s.name for s in build.STEPS for kind in s.makes}
        for s in build.STEPS:
            for kind in s.needs:
                self.assertLess(order.index(makers[kind]), order.index(s.name), f"{s.name} needs {kind}")
        # A level names the sounds it plays, and each must exist; it measures the pictures it places.
        self.assertLess(order.index("sounds"), order.index("levels"))
        self.assertLess(order.index("pictures"), order.index("levels"))

    def test_steps_listed_out_of_order_run_in_dependency_order(self):
        cases = [
            ("a user listed before its maker", [step("levels", needs=["sounds"]), step("sounds", makes=["sounds"])],
             ["sounds", "levels"]),
            ("a chain listed backwards",
             [step("c", needs=["b"]), step("b", needs=["a"], makes=["b"]), step("a", makes=["a"])], ["a", "b", "c"]),
            ("steps free of each other keep their places",
             [step("x"), step("y", needs=["z"]), step("z", makes=["z"]), step("w")], ["x", "z", "y", "w"]),
        ]
        for name, steps, expected in cases:
            with self.subTest(name):
                self.assertEqual(names(build.ordered(steps)), expected)

    def test_a_plan_no_order_can_satisfy_is_refused(self):
        cases = [
            ("a need nobody makes", [step("levels", needs=["sounds"])],
             "the step 'levels' needs 'sounds', which no step makes"),
            ("two makers", [step("a", makes=["x"]), step("b", makes=["x"])], "'x' is made by two steps, 'a' and 'b'"),
            ("a loop", [step("a", needs=["y"], makes=["x"]), step("b", needs=["x"], makes=["y"])],
             "the steps 'a', 'b' need each other"),
        ]
        for name, steps, message in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError) as caught:
                    build.ordered(steps)
                self.assertEqual(str(caught.exception), message)


TOOLS = ("sox", "oggenc")


@unittest.skipUnless(all(shutil.which(t) for t in TOOLS), "needs sox and oggenc (scripts/assets installs them)")
class FreshOutputTreeTest(unittest.TestCase):
    """A new sound and a level that plays it, built from nothing in one run: the sound before the level."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        src, out = os.path.join(self.dir.name, "content-src"), os.path.join(self.dir.name, "content")
        # The pictures, skeletons and text tables a level uses, as the earlier steps leave them; no sound yet.
        shutil.copytree(os.path.join(ROOT, "content"), out, ignore=shutil.ignore_patterns("audio", "Levels"))
        os.makedirs(os.path.join(src, "audio"))
        os.makedirs(os.path.join(src, "levels"))
        with open(os.path.join(ROOT, "content-src", "audio", "sounds.json"), encoding="utf-8") as f:
            shipped = json.load(f)
        sounds = {"level": {"footsteps": shipped["level"]["footsteps"],
                            "boing": {"kind": "effect", "length": 0.3, "layers": [
                                {"source": "sine", "pitch": [[0, 200], [0.3, 600]], "amp": [[0, 0], [0.005, 1]],
                                 "decay": 0.2}]}}}
        with open(os.path.join(src, "audio", "sounds.json"), "w", encoding="utf-8") as f:
            json.dump(sounds, f)
        level = json.loads(json.dumps(SOURCE).replace("door_open", "boing"))
        with open(os.path.join(src, "levels", "Level0001.json"), "w", encoding="utf-8") as f:
            json.dump(level, f)
        self.src, self.out = src, out
        for name, value in (("ROOT", self.dir.name), ("SRC", src), ("OUT", out)):
            self.addCleanup(setattr, build, name, getattr(build, name))
            setattr(build, name, value)

    def test_the_sounds_are_made_before_the_level_that_plays_them(self):
        build.run(1, ["levels", "sounds"])
        self.assertTrue(os.path.isfile(os.path.join(self.out, "audio", "level", "boing.ogg")))
        with open(os.path.join(self.out, "Levels", "Level0001.json"), encoding="utf-8") as f:
            template = json.load(f)
        clips = [e["clip"] for e in template["components"][1]["soundEvents"]]
        self.assertIn("audio/level/boing", clips)


if __name__ == "__main__":
    unittest.main()
