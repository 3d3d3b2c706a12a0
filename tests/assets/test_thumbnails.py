"""The level list's thumbnails (content-src/art/thumbnails.py): the pose they draw is the one the game shows,
the view they frame, what they refuse to draw, and that every shipped level's thumbnail is the one its compiled
level makes today. Run by CTest (LevelCompilerTest) with Python's own unittest; nothing here renders."""
import json
import math
import os
import struct
import sys
import tempfile
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "content-src", "art"))

import levels  # noqa: E402
import thumbnails  # noqa: E402

CONTENT = os.path.join(ROOT, "content")
U = levels.UNIT


def bone(name, parent=None, **fields):
    b = {"name": name, **fields}
    if parent:
        b["parent"] = parent
    return b


# A tiny scene: an arm turned a quarter to the left with a hand on it, a prop that keeps upright on the hand,
# and a mirrored actor.
SKELETON = {
    "bones": [bone("root"), bone("arm", "root", x=100, y=50, rotation=90), bone("hand", "arm", x=40),
              bone("prop", "hand", x=10, inherit="onlyTranslation"),
              bone("catRoot", "root", x=-200, scaleX=-1), bone("catBody", "catRoot", x=30, y=20)],
    "slots": [{"name": "background", "bone": "root", "attachment": "background"},
              {"name": "hand", "bone": "hand", "attachment": "hand"},
              {"name": "prop", "bone": "prop"},
              {"name": "catBody", "bone": "catBody", "attachment": "body"}],
    "skins": [{"name": "default", "attachments": {
        "background": {"background": {"path": "../../../images/backgrounds/park", "width": 2222, "height": 1667}},
        "hand": {"hand": {"path": "../../kid/images/handR", "x": 5, "width": 20, "height": 10}},
        "prop": {"ball": {"path": "../../../images/props/ball", "y": 10, "rotation": 90, "width": 40,
                          "height": 20}},
        "catBody": {"body": {"path": "../../cat/images/body", "width": 60, "height": 30}}}}],
    "animations": {
        "idle": {"bones": {"arm": {"rotate": [{"value": 0}, {"time": 2, "value": 90}]},
                           "catRoot": {"translate": [{"time": 1, "x": 50, "curve": "stepped"}, {"time": 3, "x": 0}]},
                           "hand": {"scale": [{"x": 1, "y": 1, "curve": [0.4, 1, 0.6, 3, 0.4, 1, 0.6, 3]},
                                              {"time": 1, "x": 3, "y": 3}]}},
                 "slots": {"prop": {"attachment": [{"time": 0.5, "name": "ball"}, {"time": 1.5, "name": None}]}}}},
}


def close(test, actual, expected, places=4):
    test.assertEqual(len(actual), len(expected))
    for a, e in zip(actual, expected):
        test.assertAlmostEqual(a, e, places=places)


def by_slot(drawn):
    return {slot: (image, m) for slot, image, m in drawn}


class PoseTest(unittest.TestCase):
    def test_bones_are_placed_as_the_engine_places_them(self):
        local, _ = thumbnails.pose(SKELETON, None, 0, "scene.json")
        world = thumbnails.world(SKELETON, local)
        # The hand hangs 40 along the arm, which points up; its prop follows its place but not its turn.
        close(self, world["hand"][4:], (100, 90))
        close(self, world["hand"][:4], (0, -1, 1, 0))
        close(self, world["prop"], (1, 0, 0, 1, 100, 100))
        # A mirrored actor's parts are mirrored with it.
        close(self, world["catBody"], (-1, 0, 0, 1, -230, 20))

    def test_a_timeline_holds_its_setup_value_before_its_first_key_and_eases_or_steps_between_keys(self):
        cases = [  # time, arm turn, cat moved by, hand scale
            (0, 0, 0, 1), (1, 45, 50, 3), (2, 90, 50, 3), (3, 90, 0, 3), (0.5, 22.5, 0, 2)]
        for t, turn, moved, scale in cases:
            with self.subTest(t=t):
                local, _ = thumbnails.pose(SKELETON, "idle", t, "scene.json")
                self.assertAlmostEqual(local["arm"]["rotation"], 90 + turn, places=4)
                self.assertAlmostEqual(local["catRoot"]["x"], -200 + moved, places=4)
                self.assertAlmostEqual(local["hand"]["scaleX"], scale, places=3)

    def test_an_attachment_key_shows_and_hides_a_picture_from_its_time_on(self):
        for t, shown in ((0, None), (0.5, "ball"), (1, "ball"), (1.5, None)):
            with self.subTest(t=t):
                self.assertEqual(thumbnails.pose(SKELETON, "idle", t, "scene.json")[1]["prop"], shown)

    def test_a_picture_lies_where_its_region_puts_it_on_its_bone(self):
        drawn = thumbnails.regions(SKELETON, "/c/skeletons/Scene", "idle", 0.5, "scene.json")
        self.assertEqual([slot for slot, _, _ in drawn], ["background", "hand", "prop", "catBody"])
        image, m = by_slot(drawn)["prop"]
        self.assertEqual(image, "/c/images/props/ball.png")
        # On the upright prop bone, 10 up and turned a quarter: 20 wide and 40 high.
        prop = thumbnails.world(SKELETON, thumbnails.pose(SKELETON, "idle", 0.5, "scene.json")[0])["prop"]
        xs, ys = zip(*thumbnails.corners(m))
        close(self, (min(xs), max(xs), min(ys), max(ys)),
              (prop[4] - 10, prop[4] + 10, prop[5] + 10 - 20, prop[5] + 10 + 20))
        self.assertEqual(by_slot(drawn)["catBody"][0], "/c/skeletons/cat/images/body.png")

    def test_what_the_thumbnails_cannot_draw_is_named_rather_than_drawn_wrong(self):
        cases = {
            "bones 'arm': shearX": lambda s: s["bones"][1].update(shearX=10),
            "inherit 'noScale'": lambda s: s["bones"][2].update(inherit="noScale"),
            "animations/idle: drawOrder timelines": lambda s: s["animations"]["idle"].update(drawOrder=[{}]),
            "animations/idle/slots/prop: a rgba timeline": lambda s: s["animations"]["idle"]["slots"]["prop"].update(
                rgba=[{}]),
            "slots 'hand': no attachment 'fist'": lambda s: s["slots"][1].update(attachment="fist"),
        }
        for expected, spoil in cases.items():
            with self.subTest(expected):
                skeleton = json.loads(json.dumps(SKELETON))
                spoil(skeleton)
                with self.assertRaises(thumbnails.ThumbnailError) as caught:
                    thumbnails.regions(skeleton, "/c/skeletons/Scene", "idle", 0, "content/skeletons/Scene.json")
                self.assertIn("content/skeletons/Scene.json: ", str(caught.exception))
                self.assertIn(expected, str(caught.exception))


def actor(name, x, y=0, width=40, height=150):
    """Two pictures on an actor's bones: it counts as a cast member, not a prop."""
    return [(f"{name}Body", m(x, y + height * 0.3, width, height * 0.6)), (f"{name}Head", m(x, y + height * 0.8,
                                                                                              width, height * 0.4))]


def m(cx, cy, w, h):
    return (w, 0, 0, h, cx, cy)


def scene(members):
    """A skeleton and its drawn pictures for (bone, pictures) members, in stage units: a prop's one picture
    hangs on its own bone, an actor's on bones below its root, as the level compiler makes them."""
    bones, slots = [bone("root")], [{"name": "background", "bone": "root"}]
    drawn = [("background", "bg.png", m(0, 0, 2222, 1667))]
    for name, pictures in members:
        bones.append(bone(name, "root"))
        for slot, (w, _, _, h, x, y) in pictures:
            if slot != name:
                bones.append(bone(slot, name))
            slots.append({"name": slot, "bone": slot})
            drawn.append((slot, "p.png", m(x * U, y * U, w * U, h * U)))
    return {"bones": bones, "slots": slots}, drawn


class CropTest(unittest.TestCase):
    def crop(self, members):
        skeleton, drawn = scene(members)
        box = [v / U for v in thumbnails.crop(skeleton, drawn, U)]
        self.assertAlmostEqual((box[2] - box[0]) / (box[3] - box[1]), 4 / 3, places=6)
        bx0, by0, bx1, by1 = thumbnails.BACKGROUND
        self.assertTrue(bx0 - 1e-6 <= box[0] and box[2] <= bx1 + 1e-6 and by0 - 1e-6 <= box[1]
                        and box[3] <= by1 + 1e-6, box)
        return box

    def contains(self, box, x0, y0, x1, y1):
        self.assertTrue(box[0] <= x0 and box[1] <= y0 and box[2] >= x1 and box[3] >= y1, (box, (x0, y0, x1, y1)))

    def test_two_actors_close_together_fill_the_picture_no_smaller_than_its_least_width(self):
        box = self.crop([("kidRoot", actor("kid", -60)), ("mumRoot", actor("mum", 60))])
        self.contains(box, -80, 0, 80, 150)
        self.assertAlmostEqual(box[2] - box[0], thumbnails.MIN_WIDTH, places=4)

    def test_an_actor_at_the_side_of_the_stage_counts_whole_and_one_waiting_off_it_not_at_all(self):
        box = self.crop([("kidRoot", actor("kid", -560)), ("mumRoot", actor("mum", 100)),
                         ("catRoot", actor("cat", 900))])
        self.contains(box, -580, 0, 120, 150)
        self.assertLess(box[2], 880)

    def test_a_prop_counts_only_inside_the_part_every_screen_shows_and_a_wash_not_at_all(self):
        box = self.crop([("kidRoot", actor("kid", 0)), ("door", [("door", m(400, 100, 120, 200))]),
                         ("dusk", [("dusk", m(0, 150, 1440, 1100))])])
        self.contains(box, -20, 0, 384, 200)
        self.assertLess(box[2], 460)  # the door is not framed whole
        self.assertLess(box[2] - box[0], 1280)  # nor is the wash

    def test_a_scene_too_tall_for_its_width_keeps_the_floor(self):
        box = self.crop([("kidRoot", actor("kid", 0, height=1000))])
        self.assertLessEqual(box[1], -thumbnails.MARGIN + 1e-6)

    def test_an_empty_stage_shows_its_middle(self):
        box = self.crop([("catRoot", actor("cat", -900))])
        self.assertAlmostEqual(box[0] + box[2], 0, places=4)


PNG_1X1 = (b"\x89PNG\r\n\x1a\n" + thumbnails.chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0))
           + thumbnails.chunk(b"IDAT", zlib.compress(b"\0\xff\xff\xff\xff")) + thumbnails.chunk(b"IEND", b""))


class DrawingTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.content = os.path.join(self.dir.name, "content")
        for picture in ("images/backgrounds/park", "skeletons/kid/images/handR", "images/props/ball",
                        "skeletons/cat/images/body"):
            os.makedirs(os.path.dirname(os.path.join(self.content, picture)), exist_ok=True)
            with open(os.path.join(self.content, picture + ".png"), "wb") as f:
                f.write(PNG_1X1)
        self.write(SKELETON, [{"introAnimation": "", "idleAnimation": "idle"}])

    def write(self, skeleton, stages):
        os.makedirs(os.path.join(self.content, "skeletons", "Level0007"), exist_ok=True)
        os.makedirs(os.path.join(self.content, "Levels"), exist_ok=True)
        with open(os.path.join(self.content, "skeletons", "Level0007", "Level0007.json"), "w") as f:
            json.dump(skeleton, f)
        with open(os.path.join(self.content, "Levels", "Level0007.json"), "w") as f:
            json.dump({"components": [{}, {"stages": stages}]}, f)

    def test_the_first_question_is_the_first_frame_of_the_first_idle_or_else_where_the_intro_ends(self):
        cases = [([{"introAnimation": "intro", "idleAnimation": "idle"}], ("idle", 0)),
                 ([{"introAnimation": "intro", "idleAnimation": ""}], ("intro", None)),
                 ([{"introAnimation": "", "idleAnimation": ""}], (None, 0)), ([], (None, 0))]
        for stages, expected in cases:
            with self.subTest(stages=stages):
                self.assertEqual(thumbnails.moment({"components": [{}, {"stages": stages}]}), expected)
        self.assertEqual(thumbnails.length(SKELETON["animations"]["idle"]), 3)

    def test_the_picture_is_the_same_text_each_time_and_holds_each_picture_once(self):
        text = thumbnails.svg("Level0007", self.content)
        self.assertEqual(text, thumbnails.svg("Level0007", self.content))
        self.assertIn(f'width="{thumbnails.WIDTH}" height="{thumbnails.HEIGHT}"', text)
        self.assertEqual(text.count("<image "), 3)  # the prop is hidden at the idle's start
        self.assertEqual(text.count("<use "), 3)

    def test_a_missing_picture_or_animation_names_the_level_and_what_is_missing(self):
        os.remove(os.path.join(self.content, "images/props/ball.png"))
        self.write(SKELETON, [{"introAnimation": "intro", "idleAnimation": ""}])
        with self.assertRaises(thumbnails.ThumbnailError) as caught:
            thumbnails.svg("Level0007", self.content)
        self.assertEqual(str(caught.exception), "content/skeletons/Level0007/Level0007.json: animations: no "
                                                "animation 'intro', which the level's first stage plays")
        self.write(SKELETON, [{"introAnimation": "idle", "idleAnimation": ""}])  # ends with the ball hidden
        thumbnails.svg("Level0007", self.content)
        skeleton = json.loads(json.dumps(SKELETON))
        skeleton["slots"][2]["attachment"] = "ball"
        self.write(skeleton, [{"introAnimation": "", "idleAnimation": ""}])
        with self.assertRaises(thumbnails.ThumbnailError) as caught:
            thumbnails.svg("Level0007", self.content)
        self.assertEqual(str(caught.exception), "content/skeletons/Level0007/Level0007.json: "
                                                "images/props/ball.png: no such picture")

    def test_a_thumbnail_carries_the_hash_of_the_picture_it_was_rendered_from(self):
        png = thumbnails.with_source(PNG_1X1, "abc")
        self.assertEqual(thumbnails.source_of(png), "abc")
        self.assertEqual(thumbnails.source_of(thumbnails.with_source(png, "def")), "def")
        self.assertIsNone(thumbnails.source_of(PNG_1X1))
        kinds = [kind for kind, _ in thumbnails.chunks(png)]
        self.assertEqual(kinds, [b"IHDR", b"tEXt", b"IDAT", b"IEND"])
        for kind, body in thumbnails.chunks(png):
            at = png.index(kind + body)
            self.assertEqual(png[at + 4 + len(body):at + 8 + len(body)],
                             struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    def test_a_level_whose_scene_changed_has_a_stale_thumbnail(self):
        folder = thumbnails.folder(self.content)
        os.makedirs(folder)
        self.assertEqual(thumbnails.stale(["Level0007"], self.content), ["Level0007: no thumbnail"])
        with open(os.path.join(folder, "Level0007.png"), "wb") as f:
            f.write(thumbnails.with_source(PNG_1X1, thumbnails.digest(thumbnails.svg("Level0007", self.content))))
        self.assertEqual(thumbnails.stale(["Level0007"], self.content), [])
        skeleton = json.loads(json.dumps(SKELETON))
        skeleton["bones"][4]["x"] = -150  # the cat moved
        self.write(skeleton, [{"introAnimation": "", "idleAnimation": "idle"}])
        self.assertEqual(thumbnails.stale(["Level0007"], self.content),
                         ["Level0007: the thumbnail was drawn from another scene"])


def compiled_levels():
    return sorted(f[:-5] for f in os.listdir(os.path.join(ROOT, "content-src", "levels")) if f.endswith(".json"))


class ShippedThumbnailsTest(unittest.TestCase):
    def test_every_level_has_the_thumbnail_its_compiled_scene_makes_today(self):
        self.assertEqual(thumbnails.stale(compiled_levels(), CONTENT), [],
                         "out of date: run scripts/assets and commit what it wrote")

    def test_no_thumbnail_is_left_of_a_level_that_is_gone(self):
        names = {f[:-4] for f in os.listdir(thumbnails.folder(CONTENT)) if f.endswith(".png")}
        self.assertEqual(names, set(compiled_levels()))

    def test_each_is_a_small_picture_of_the_tiles_size(self):
        # 36 levels and more ship in the download and sit in memory while the list is open.
        for name in compiled_levels():
            with self.subTest(name):
                with open(os.path.join(thumbnails.folder(CONTENT), name + ".png"), "rb") as f:
                    png = f.read()
                self.assertEqual(struct.unpack(">II", png[16:24]), (thumbnails.WIDTH, thumbnails.HEIGHT))
                self.assertLess(len(png), 40_000)


if __name__ == "__main__":
    unittest.main()
