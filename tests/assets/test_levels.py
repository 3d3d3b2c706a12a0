"""The level compiler (content-src/art/levels.py): what a small source compiles to, the message each kind of
bad source gets, how the texts merge into the tables, and that the shipped levels are compiled from their
sources as committed. Run by CTest (LevelCompilerTest) with Python's own unittest."""
import copy
import json
import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "content-src", "art"))

import characters  # noqa: E402
import levels  # noqa: E402
import rig  # noqa: E402

CONTENT = os.path.join(ROOT, "content")
SHOWN_AS = "content-src/levels/Level0007.json"

# A small level: a door, a kid and a cat; one stage with an intro, an idle and two answers.
SOURCE = {
    "background": "park",
    "cast": [{"prop": "door", "x": 250}, {"character": "kid", "x": -150}, {"character": "cat", "x": 150, "flip": True}],
    "sounds": {"door_open": {"volume": 0.5}},
    "stages": [{
        "intro": {
            "kid": [{"time": 0, "x": -400, "cycle": ["walk1", "walk2"]}, {"time": 1.5, "x": -100, "pose": "wave"}],
            "events": [{"time": 0.5, "sound": "footsteps"},
                       {"time": 1.5, "say": "kid", "id": "hi", "en": "Hi!", "ru": "Привет!"}],
        },
        "idle": {"length": 2, "cat": [{"time": 1, "pose": "meow"}, {"time": 2, "pose": "stand"}]},
        "answers": [
            {"icon": "key", "correct": True, "animation": {
                "kid": [{"time": 1, "pose": "point", "props": {"propL": "key"}}],
                "door": [{"time": 1.5, "scale": [0.2, 1]}],
                "events": [{"time": 1.5, "sound": "door_open"}, {"time": 2, "fx": "sparkle"}]}},
            {"icon": "ball", "animation": {"length": 2, "events": [
                {"time": 0.5, "shout": "cat", "id": "meow", "en": "MEOW!", "ru": "МЯУ!", "duration": 1.5},
                {"time": 1, "say": "kid", "id": "hi"}]}},
        ],
    }],
}


class Fixture(unittest.TestCase):
    content = levels.Content(CONTENT, characters.load(), rig.load_poses())

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, source, name="Level0007"):
        path = os.path.join(self.dir.name, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(source if isinstance(source, str) else json.dumps(source, ensure_ascii=False, indent=2))
        return path

    def compile(self, source, name="Level0007"):
        return levels.compile_level(self.write(source, name), self.content, SHOWN_AS)

    def problems(self, source, name="Level0007"):
        with self.assertRaises(levels.LevelError) as caught:
            self.compile(source, name)
        return caught.exception.messages


class CompiledRecordsTest(Fixture):
    def setUp(self):
        super().setUp()
        self.skeleton, self.template, self.texts = self.compile(SOURCE)
        self.level = self.template["components"][1]

    def test_template_carries_the_stage_answer_sound_and_bubble_records(self):
        self.assertEqual(self.template["name"], "Level0007")
        self.assertEqual(self.template["components"][0]["skeletonData"], "skeletons/Level0007/Level0007")
        self.assertEqual(self.level["type"], "game::Level")
        self.assertEqual(self.level["stages"], [{
            "introAnimation": "stage1Intro", "idleAnimation": "stage1Idle", "loopIdle": True, "answers": [
                {"spriteIcon": "images/answers/key", "isCorrect": True, "animationName": "stage1Answer1"},
                {"spriteIcon": "images/answers/ball", "isCorrect": False, "animationName": "stage1Answer2"}]}])
        # The event s_door_open plays the record named dooropen.
        self.assertEqual(self.level["soundEvents"], [
            {"name": "footsteps", "clip": "audio/level/footsteps", "volume": 1, "pitch": 1},
            {"name": "dooropen", "clip": "audio/level/door_open", "volume": 0.5, "pitch": 1}])
        bubble = {"delay": 0, "scale": 1, "direction": False}
        # The kid's bubble opens to the right of its face; the cat faces left, so the anchor on its right as it
        # stands unflipped is its talkLeft.
        self.assertEqual(self.level["bubbleEvents"], [
            {"boneName": "kidTalkRight", "textId": "Level0007_hi", "bubbleType": "Speech", "duration": 2, **bubble},
            {"boneName": "catTalkLeft", "textId": "Level0007_meow", "bubbleType": "Action", "duration": 1.5,
             **bubble}])

    def test_template_frames_the_level_for_every_screen(self):
        framing = self.template["components"][2]
        self.assertEqual(framing, {
            "type": "game::StageFraming", "zoom": levels.STAGE_ZOOM, "cardStrip": levels.CARD_STRIP,
            "topBar": levels.TOP_BAR, "actionHeight": round(levels.ACTION_HEIGHT / 57.6, 4),
            # The park is 960 stage units high, its floor line 338 above its bottom.
            "backdropBottom": round(-338 / 57.6, 4), "backdropTop": round(622 / 57.6, 4)})

    def test_texts_come_in_both_languages_under_the_level_name(self):
        self.assertEqual(self.texts["EN"], [{"id": "Level0007_hi", "text": "Hi!"},
                                            {"id": "Level0007_meow", "text": "MEOW!"}])
        self.assertEqual(self.texts["RU"], [{"id": "Level0007_hi", "text": "Привет!"},
                                            {"id": "Level0007_meow", "text": "МЯУ!"}])

    def test_events_are_declared_and_placed_at_their_times(self):
        self.assertEqual(list(self.skeleton["events"]), ["b_catTalkLeft_Level0007_meow",
                                                         "b_kidTalkRight_Level0007_hi", "fx_sparkle", "s_door_open",
                                                         "s_footsteps"])
        animations = self.skeleton["animations"]
        self.assertEqual(animations["stage1Answer1"]["events"],
                         [{"time": 1.5, "name": "s_door_open"}, {"time": 2, "name": "fx_sparkle"}])
        self.assertEqual(animations["stage1Answer2"]["events"],
                         [{"time": 0.5, "name": "b_catTalkLeft_Level0007_meow"},
                          {"time": 1, "name": "b_kidTalkRight_Level0007_hi"}])

    def test_actors_and_props_get_their_own_named_bones_at_their_places(self):
        bones = {b["name"]: b for b in self.skeleton["bones"]}
        self.assertEqual(bones["kidRoot"], {"name": "kidRoot", "parent": "root", "x": rig.num(-150 * levels.UNIT),
                                            "y": 0})
        self.assertEqual(bones["kidHead"]["parent"], "kidNeck")
        self.assertEqual(bones["catRoot"]["scaleX"], -1, "the cat faces left")
        self.assertEqual(bones["door"]["x"], rig.num(250 * levels.UNIT))
        # Drawn back to front: the background, then the cast in its order.
        slots = [s["name"] for s in self.skeleton["slots"]]
        self.assertEqual(slots[:2], ["background", "door"])
        self.assertLess(slots.index("kidHead"), slots.index("catHead"))

    def test_bubbles_hang_beside_the_face_at_the_height_of_its_middle(self):
        bones = {b["name"]: b for b in self.skeleton["bones"]}
        world = rig.world_transforms([b for b in self.skeleton["bones"] if b["name"].startswith("kid")
                                      or b["name"] == "root"])
        head_x, head_y, _ = world["kidHead"]
        r = characters.load()["kid"]["measures"]["head"]
        for anchor, side in (("kidTalkRight", 1), ("kidTalkLeft", -1)):
            self.assertEqual(bones[anchor]["parent"], "kidHead")
            x, y, _ = world[anchor]
            # Beside the picture of the head (1.5 radii each side of its middle), not over the face.
            self.assertGreater((x - head_x) * side, 1.5 * r)
            self.assertLess((x - head_x) * side, 3 * r)
            self.assertAlmostEqual(y - head_y, r * 0.92, places=0)

    def bubble_of(self, event, **changes):
        """The bubble record an answer's one bubble event gets, the event changed by `changes`."""
        source = copy.deepcopy(SOURCE)
        answer(source, 1)["events"] = [{"time": 1, **event, **changes}]
        _, template, _ = self.compile(source)
        return template["components"][1]["bubbleEvents"][-1]

    def test_a_bubble_opens_where_it_stays_on_the_stage_clear_of_the_other_faces(self):
        say = {"say": "kid", "id": "hi"}
        cases = [
            # The kid at -100 with the cat far to the right: to the right, towards the middle of the stage.
            ("towards the middle", {}, ("kidTalkRight", False)),
            # As the event asks, whatever the room.
            ("flipped by the event", {"flip": True}, ("kidTalkLeft", True)),
            ("at a bone of its own", {"bone": "handL"}, ("kidHandL", False)),
            # The cat faces left (flipped): a bubble that opens to the left hangs on its talkRight.
            ("of a flipped actor", {"say": "cat", "flip": True}, ("catTalkRight", True)),
            # A prop's bubble hangs beside the prop's picture.
            ("of a prop", {"say": "door", "flip": False}, ("doorTalkRight", False)),
        ]
        for what, changes, (bone, direction) in cases:
            with self.subTest(what):
                record = self.bubble_of(say, **changes)
                self.assertEqual((record["boneName"], record["direction"]), (bone, direction))
        # The cat at 150 facing left: to the left it would cover the kid's face at -100, so it opens right.
        self.assertEqual(self.level["bubbleEvents"][1]["boneName"], "catTalkLeft")
        self.assertFalse(self.level["bubbleEvents"][1]["direction"])

    def test_a_smaller_bubble_opens_where_it_fits(self):
        # Mum at 180 beside the kid at -100: a full bubble to the kid's right would cover her face, so it opens
        # to the left; one drawn at 0.6 of its size ends short of her and opens towards the middle.
        source = copy.deepcopy(SOURCE)
        source["cast"].append({"character": "mum", "x": 180})
        for scale, bone in ((1, "kidTalkLeft"), (0.6, "kidTalkRight")):
            with self.subTest(scale=scale):
                answer(source, 1)["events"] = [{"time": 1, "say": "kid", "id": "hey", "en": "Hey!", "ru": "Эй!", "scale": scale}]
                _, template, _ = self.compile(source)
                self.assertEqual(template["components"][1]["bubbleEvents"][-1]["boneName"], bone)

    def test_every_picture_is_one_that_exists(self):
        images = os.path.join(CONTENT, "skeletons", "Level0007", "images")
        paths = [a["path"] for slot in self.skeleton["skins"][0]["attachments"].values() for a in slot.values()]
        self.assertIn("../../../images/backgrounds/park", paths)
        for path in paths:
            self.assertTrue(os.path.isfile(os.path.normpath(os.path.join(images, path + ".png"))), path)

    def test_the_idle_and_the_answers_start_where_the_intro_ended(self):
        animations = self.skeleton["animations"]
        intro_end = animations["stage1Intro"]["bones"]["kidRoot"]["translate"][-1]
        self.assertEqual(intro_end["x"], rig.num(50 * levels.UNIT))
        wave = rig.load_poses()["biped"]["wave"]["rotate"]["upperArmR"]
        for name in ("stage1Idle", "stage1Answer1", "stage1Answer2"):
            bones = animations[name]["bones"]
            self.assertEqual(bones["kidRoot"]["translate"][0]["x"], intro_end["x"], f"{name} starts at the place")
            self.assertEqual(bones["kidUpperArmR"]["rotate"][0]["value"], wave, f"{name} starts in the wave")

    def test_keys_give_props_and_prop_moves(self):
        answer = self.skeleton["animations"]["stage1Answer1"]
        self.assertEqual(answer["slots"]["kidPropL"]["attachment"], [{"name": None}, {"time": 1, "name": "key"}])
        door = answer["bones"]["door"]["scale"]
        self.assertEqual([(f.get("time", 0), f.get("x", 1)) for f in door], [(0, 1), (1.5, 0.2), (2, 0.2)])

    def test_every_actor_breathes_and_blinks_and_in_an_idle_looks_about(self):
        animations = self.skeleton["animations"]
        for name, idle in (("stage1Idle", True), ("stage1Answer1", False)):
            bones, slots = animations[name]["bones"], animations[name]["slots"]
            for actor, chest, glance in (("kid", "kidTorso", "kidNeck"), ("cat", "catBody", "catTail2")):
                with self.subTest(f"{actor} in {name}"):
                    breath = bones[chest]["scale"]
                    # At rest where the animation starts and ends, so an idle loops and runs on into an answer.
                    self.assertNotIn("x", breath[0])
                    self.assertNotIn("x", breath[-1])
                    self.assertGreater(max(f.get("x", 1) * f.get("y", 1) for f in breath), 1.03)
                    self.assertEqual(glance in bones and "rotate" in bones[glance], idle)
        # Eyes that are open close for a blink and open again.
        slots = animations["stage1Answer1"]["slots"]
        for eyes in ("kidEyes", "catEyes"):
            names = [f["name"] for f in slots[eyes]["attachment"]]
            self.assertIn("closed", names, eyes)
            self.assertEqual(names[-1], "open", eyes)

    def test_a_blink_leaves_alone_eyes_the_author_closed(self):
        source = copy.deepcopy(SOURCE)
        stage(source)["idle"]["cat"] = [{"time": 0, "pose": "sleep"}, {"time": 2, "pose": "sleep"}]
        skeleton, _, _ = self.compile(source)
        frames = skeleton["animations"]["stage1Idle"]["slots"]["catEyes"]["attachment"]
        self.assertEqual({f["name"] for f in frames}, {"closed"})

    def test_a_prop_fades_and_falls_faster_and_faster(self):
        source = copy.deepcopy(SOURCE)
        answer(source, 0)["door"] = [{"time": 0, "alpha": 0, "curve": "in"}, {"time": 1, "y": -40, "alpha": 1}]
        skeleton, _, _ = self.compile(source)
        door = skeleton["animations"]["stage1Answer1"]
        self.assertEqual([f.get("value") for f in door["slots"]["door"]["alpha"]], [0, 1, 1])
        fall = door["bones"]["door"]["translate"][0]
        # Speeding up all the way: the first handle at the start's value, the second at the end.
        self.assertEqual(fall["curve"][4:], [0.5, 0, 1, rig.num(-40 * levels.UNIT)])

    def test_a_prop_can_turn_about_its_middle(self):
        source = copy.deepcopy(SOURCE)
        source["cast"][0]["pivot"] = "middle"
        skeleton, _, _ = self.compile(source)
        door = {b["name"]: b for b in skeleton["bones"]}["door"]
        w, h, pivot = self.content.picture("props", "door")
        # The bone stands at the middle of the picture, which still stands on the floor at x 250.
        self.assertEqual((door["x"], door["y"]), (rig.num(250 * levels.UNIT), rig.num((0.5 - pivot[1]) * h)))
        picture = skeleton["skins"][0]["attachments"]["door"]["door"]
        self.assertEqual((picture["x"], picture["y"]), (0, 0))

    def test_an_effect_shows_at_the_head_of_an_actor_or_the_middle_of_a_prop_it_is_on(self):
        source = copy.deepcopy(SOURCE)
        events = source["stages"][0]["answers"][0]["animation"]["events"]
        events += [{"time": 2.5, "fx": "hearts", "on": "cat"}, {"time": 3, "fx": "stars", "on": "door"}]
        skeleton, _, _ = self.compile(source)
        self.assertEqual([e["name"] for e in skeleton["animations"]["stage1Answer1"]["events"]],
                         ["s_door_open", "fx_sparkle", "fx_hearts_catHead", "fx_stars_door"])

    def test_a_cycle_alternates_its_poses_while_moving_evenly(self):
        intro = self.skeleton["animations"]["stage1Intro"]["bones"]["kidRoot"]["translate"]
        times = [f.get("time", 0) for f in intro]
        self.assertEqual(times, [0, 0.3, 0.6, 0.9, 1.2, 1.5])
        xs = [f["x"] for f in intro]
        steps = {round(b - a, 1) for a, b in zip(xs, xs[1:])}
        self.assertEqual(len(steps), 1, xs)

    def test_compiling_twice_gives_the_same_bytes(self):
        again = self.compile(SOURCE)
        self.assertEqual(levels.compact_json(again[0]), levels.compact_json(self.skeleton))
        self.assertEqual(levels.compact_json(again[1]), levels.compact_json(self.template))


def stage(s):
    return s["stages"][0]


def answer(s, i):
    return stage(s)["answers"][i]["animation"]


# (what is wrong, how the good source is spoilt, the message that names it)
BAD_SOURCES = [
    ("unknown pose", lambda s: answer(s, 0)["kid"][0].update(pose="jmup"),
     "stages[0].answers[0].animation.kid[0].pose: unknown pose 'jmup' (poses of the biped rig: carry,"),
    ("misspelt key", lambda s: s["cast"][1].update(postion=3), "cast[1].postion: unknown key 'postion'"),
    ("no background", lambda s: s.pop("background"), "Level0007.json: missing 'background'"),
    ("unknown background", lambda s: s.update(background="moon"), "background: unknown background 'moon'"),
    ("unknown character", lambda s: s["cast"][1].update(character="dragon"),
     "cast[1].character: unknown character 'dragon' (characters: cat, grandpa, kid, mum)"),
    ("unknown prop", lambda s: s["cast"][0].update(prop="piano"), "cast[0].prop: unknown prop 'piano'"),
    ("name a bone cannot carry", lambda s: s["cast"][1].update(name="kid_1"),
     "cast[1].name: 'kid_1' is not a cast name"),
    ("one name twice", lambda s: s["cast"].append({"character": "kid"}),
     "cast[3].name: 'kid' is already in the cast"),
    ("a track for no one", lambda s: stage(s)["intro"].update(dog=[{"time": 0}]),
     "stages[0].intro.dog: 'dog' is not in the cast"),
    ("keys out of order", lambda s: stage(s)["intro"]["kid"][1].update(time=0),
     "stages[0].intro.kid[1].time: 0 is not after the key before it (0)"),
    ("a bone the rig lacks", lambda s: answer(s, 0)["kid"][0].update(rotate={"tail1": 5}),
     "stages[0].answers[0].animation.kid[0].rotate.tail1: the biped rig has no bone 'tail1'"),
    ("a prop the cat cannot hold", lambda s: stage(s)["idle"]["cat"][0].update(props={"propL": "ball"}),
     "stages[0].idle.cat[0].props.propL: the cat has no prop slot 'propL'"),
    ("a prop a hand cannot show", lambda s: answer(s, 0)["kid"][0].update(props={"propL": "door"}),
     "stages[0].answers[0].animation.kid[0].props.propL: the kid cannot show 'door' in 'propL'"),
    ("unknown expression", lambda s: answer(s, 0)["kid"][0].update(eyes="sleepy"),
     "stages[0].answers[0].animation.kid[0].eyes: unknown eyes 'sleepy'"),
    ("a length before the last key", lambda s: stage(s)["idle"].update(length=1),
     "stages[0].idle.length: 1 s ends before its last key or event at 2 s"),
    ("an animation of no time", lambda s: stage(s).update(idle={}), "stages[0].idle: lasts no time"),
    ("unknown sound", lambda s: stage(s)["intro"]["events"][0].update(sound="moo"),
     "stages[0].intro.events[0].sound: unknown sound 'moo' (no content/audio/level/moo.ogg)"),
    ("options for an unknown sound", lambda s: s["sounds"].update(moo={}), "sounds.moo: unknown sound 'moo'"),
    ("an effect name the event grammar would cut", lambda s: answer(s, 0)["events"][1].update(fx="big_sparkle"),
     "stages[0].answers[0].animation.events[1].fx: 'big_sparkle' is not an effect name"),
    ("an effect the content does not have", lambda s: answer(s, 0)["events"][1].update(fx="glitter"),
     "stages[0].answers[0].animation.events[1].fx: unknown effect 'glitter' (no content/effects/glitter.json)"),
    ("an effect on no one", lambda s: answer(s, 0)["events"][1].update(on="dog"),
     "stages[0].answers[0].animation.events[1].on: 'dog' is not in the cast"),
    ("an event of two kinds", lambda s: answer(s, 0)["events"][1].update(sound="pop"),
     "stages[0].answers[0].animation.events[1]: give one of 'sound', 'fx', 'say', 'think' or 'shout'"),
    ("a bubble for no one", lambda s: answer(s, 1)["events"][0].update(shout="dog"),
     "stages[0].answers[1].animation.events[0].shout: 'dog' is not in the cast"),
    ("a bubble without its texts", lambda s: [answer(s, 1)["events"][0].pop(k) for k in ("en", "ru")],
     "stages[0].answers[1].animation.events[0]: the text 'meow' needs 'en' and 'ru' at its first use"),
    ("a text without its Russian", lambda s: answer(s, 1)["events"][0].pop("ru"),
     "stages[0].answers[1].animation.events[0].ru: the text 'meow' needs its RU text"),
    ("one text id for two texts", lambda s: answer(s, 1)["events"][1].update(en="Hello!", ru="Привет!"),
     "stages[0].answers[1].animation.events[1]: the text 'hi' already reads otherwise at stages[0].intro.events[1]"),
    ("one bubble shown two ways", lambda s: answer(s, 1)["events"][1].update(duration=4),
     "stages[0].answers[1].animation.events[1]: the bubble 'hi' of kid is shown differently at "
     "stages[0].intro.events[1]"),
    ("unknown answer picture", lambda s: stage(s)["answers"][0].update(icon="unicorn"),
     "stages[0].answers[0].icon: unknown answer picture 'unicorn'"),
    ("two answers with one picture", lambda s: stage(s)["answers"][1].update(icon="key"),
     "stages[0].answers[1].icon: 'key' is already the picture of answers[0]"),
    ("no right answer", lambda s: stage(s)["answers"][0].update(correct=False),
     "stages[0].answers: no answer is correct, so the level can never be won"),
    ("a stage without answers", lambda s: stage(s).update(answers=[]), "stages[0].answers: a stage needs answers"),
    ("unknown pivot", lambda s: s["cast"][0].update(pivot="top"), "cast[0].pivot: unknown pivot 'top'"),
    ("a prop more than solid", lambda s: answer(s, 0)["door"][0].update(alpha=2),
     "stages[0].answers[0].animation.door[0].alpha: 2 is out of range"),
    ("unknown curve", lambda s: answer(s, 0)["door"][0].update(curve="bouncy"),
     "stages[0].answers[0].animation.door[0].curve: unknown curve 'bouncy' (curves: smooth, linear, stepped, in, "
     "out, overshoot)"),
    ("a text where a number goes", lambda s: s["cast"][1].update(x="left"),
     'cast[1].x: expected a number, got "left"'),
]


class BadSourceTest(Fixture):
    def test_each_problem_names_the_file_and_the_element(self):
        for what, spoil, expected in BAD_SOURCES:
            with self.subTest(what):
                source = copy.deepcopy(SOURCE)
                spoil(source)
                messages = self.problems(source)
                self.assertTrue(any(m.startswith(SHOWN_AS + ":") and expected in m for m in messages),
                                f"expected '{expected}' in:\n" + "\n".join(messages))

    def test_every_problem_is_reported_at_once(self):
        source = copy.deepcopy(SOURCE)
        source["background"] = "moon"
        source["cast"][1].update(name="kid", character="dragon")
        answer(source, 0)["door"][0]["time"] = -1
        # The kid is no longer in the cast: its tracks and bubbles raise nothing more.
        messages = self.problems(source)
        self.assertEqual(len(messages), 3, "\n".join(messages))

    def test_malformed_json_names_its_line_and_column(self):
        messages = self.problems('{\n  "background": "park",\n  "cast": [,]\n}')
        self.assertEqual(messages, [SHOWN_AS + ":3:12: malformed JSON: Expecting value"])

    def test_a_key_given_twice_is_named(self):
        text = json.dumps(SOURCE)[:-1] + ', "background": "yard"}'
        self.assertIn(SHOWN_AS + ": the key 'background' is given twice", self.problems(text))

    def test_a_file_name_that_is_no_level_name(self):
        self.assertEqual(self.problems(SOURCE, "level7"),
                         [SHOWN_AS + ": 'level7' is not a level name: Level and at least four digits (Level0007)"])


class TextTableTest(unittest.TestCase):
    def test_a_level_block_replaces_its_old_entries_in_place_and_others_stay(self):
        entries = [{"id": "sorry", "text": "Sorry"}, {"id": "Level0001_old", "text": "old"},
                   {"id": "button_ok", "text": "OK"}, {"id": "Level0001_older", "text": "older"},
                   {"id": "Level00010_x", "text": "another level"}]
        merged = levels.merge_texts(entries, {"Level0001": [{"id": "Level0001_new", "text": "new"}],
                                              "Level0003": [{"id": "Level0003_a", "text": "a"}]})
        self.assertEqual([e["id"] for e in merged],
                         ["sorry", "Level0001_new", "button_ok", "Level00010_x", "Level0003_a"])

    def test_the_table_is_written_one_entry_a_line(self):
        self.assertEqual(levels.text_table([{"id": "a", "text": "Привет"}, {"id": "b", "text": "x"}]),
                         '[\n  {"id": "a", "text": "Привет"},\n  {"id": "b", "text": "x"}\n]\n')


class OutputsTest(unittest.TestCase):
    def test_a_compiled_level_whose_source_is_gone_goes_with_its_texts(self):
        with tempfile.TemporaryDirectory() as root:
            src, out = os.path.join(root, "content-src"), os.path.join(root, "content")
            made = {"skeletons/Level0005/Level0005.json": {"skeleton": {"hash": "fabula-level-Level0005"}},
                    "skeletons/Level0006/Level0006.json": {"skeleton": {"hash": "drawn by hand"}},
                    "Levels/Level0005.json": {}}
            for lang in levels.LANGUAGES:
                made[f"localization/text_{lang}.json"] = [{"id": "Level0005_hi", "text": "hi"},
                                                          {"id": "ok", "text": "ok"}]
            for path, value in made.items():
                os.makedirs(os.path.dirname(os.path.join(out, path)), exist_ok=True)
                with open(os.path.join(out, path), "w", encoding="utf-8") as f:
                    json.dump(value, f)
            files, orphans, problems = levels.outputs(src, out, {}, {}, root)
            self.assertEqual(problems, [])
            self.assertEqual(orphans, [os.path.join(out, "skeletons/Level0005/Level0005.json"),
                                       os.path.join(out, "Levels/Level0005.json")])
            self.assertEqual(files[os.path.join(out, "localization/text_RU.json")],
                             '[\n  {"id": "ok", "text": "ok"}\n]\n')


class ShippedLevelsTest(unittest.TestCase):
    def test_the_committed_outputs_are_what_the_sources_compile_to(self):
        files, orphans, problems = levels.outputs(os.path.join(ROOT, "content-src"), CONTENT, characters.load(),
                                                  rig.load_poses(), ROOT)
        self.assertEqual(problems, [])
        self.assertEqual(orphans, [])
        for path, text in files.items():
            with self.subTest(os.path.relpath(path, ROOT)):
                with open(path, encoding="utf-8") as f:
                    self.assertTrue(f.read() == text, "out of date: run scripts/assets and commit what it wrote")

    def test_every_intro_idle_and_answer_lasts_between_one_and_a_half_and_five_seconds(self):
        # Shorter and a player cannot follow it; longer and the wait for the answers drags.
        for name in sorted(f[:-5] for f in os.listdir(os.path.join(ROOT, "content-src", "levels"))):
            with open(os.path.join(CONTENT, "skeletons", name, name + ".json"), encoding="utf-8") as f:
                animations = json.load(f)["animations"]
            for animation, timelines in animations.items():
                with self.subTest(f"{name} {animation}"):
                    self.assertGreaterEqual(last_time(timelines), 1.5)
                    self.assertLessEqual(last_time(timelines), 5.0)


    def test_every_actor_of_every_idle_breathes_and_looks_about(self):
        for name in sorted(f[:-5] for f in os.listdir(os.path.join(ROOT, "content-src", "levels"))):
            with open(os.path.join(CONTENT, "skeletons", name, name + ".json"), encoding="utf-8") as f:
                skeleton = json.load(f)
            actors = [b["name"][:-4] for b in skeleton["bones"] if b.get("parent") == "root"
                      and b["name"].endswith("Root")]
            for animation, timelines in skeleton["animations"].items():
                if not animation.endswith("Idle"):
                    continue
                for actor in actors:
                    with self.subTest(f"{name} {animation} {actor}"):
                        bones = timelines["bones"]
                        self.assertTrue(any(b.startswith(actor) and "scale" in t and b[len(actor):] in ("Torso", "Body")
                                            for b, t in bones.items()), "does not breathe")
                        self.assertTrue(any(b[len(actor):] in ("Neck", "Tail2") and b.startswith(actor)
                                            and "rotate" in t for b, t in bones.items()), "does not look about")


def last_time(value):
    """The latest key or event time anywhere in an animation's timelines."""
    if isinstance(value, dict):
        own = [value["time"]] if isinstance(value.get("time"), (int, float)) else []
        return max(own + [last_time(v) for v in value.values()], default=0)
    if isinstance(value, list):
        return max((last_time(v) for v in value), default=0)
    return 0


if __name__ == "__main__":
    unittest.main()
