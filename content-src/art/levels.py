"""The level compiler: a level source (content-src/levels/<Name>.json) becomes
  content/skeletons/<Name>/<Name>.json  the level's skeleton: the background, every actor's bones, slots and
                                        pictures (borrowed from its character) and every standing prop, with
                                        one animation per intro, idle and answer;
  content/Levels/<Name>.json            the level template: a game::Level with its stages, sounds and bubbles;
  content/localization/text_<EN|RU>.json the bubble texts, ids <Name>_<id>, merged among the other entries.

Positions in a source are in stage units: the 1280x576 reference screen, x from its centre, y up from the
floor line of the backgrounds. Animations are timed keys per cast member, composed from the pose library by
rig.compose, and timed events (sounds, bubbles, effects). Each animation starts where the one before it left
every actor and prop: an intro where the stage before was won (the level's setup for the first stage), the
idle and every answer where the intro ended. See docs/assets.md, "How to add a level".
"""
import json
import math
import os
import re
import struct

import characters
import kitpage
import rig

LEVEL_NAME = re.compile(r"^Level\d{4,}$")
CAST_NAME = re.compile(r"^[a-z][A-Za-z0-9]*$")
TEXT_ID = re.compile(r"^[A-Za-z0-9]+(_[A-Za-z0-9]+)*$")
FX_NAME = re.compile(r"^[A-Za-z0-9]+$")
LANGUAGES = ("EN", "RU")
# Stage units to skeleton units: the 576 units of the reference height fill the camera's height in world
# units, and the level's skeleton draws 100 of its units to a world unit, as the characters do.
PIXELS_PER_UNIT = 100
UNIT = PIXELS_PER_UNIT / kitpage.PX_PER_WORLD
# How every level is framed on a screen (game::StageFraming, on the level's root): drawn up to STAGE_ZOOM
# times its authored size, so that a kid is at least 40% of a 20:9 screen's height, with its floor line
# above the strip along the bottom of the safe area that the ad banner's band and the answer cards take
# (the game screen's answer panel, content/ui/GameScreen.json, and room for the actors' shadows) and its
# tallest actor, ACTION_HEIGHT stage units above the floor, below the top bar (the screen's buttons); the
# strip and the bar are in canvas units.
STAGE_ZOOM = 1.42
CARD_STRIP = 200
TOP_BAR = 84
ACTION_HEIGHT = 215
BUBBLE_TYPES = {"say": "Speech", "think": "Thoughts", "shout": "Action"}
# The bubble templates each kind shows (the settings name them), and the fewest canvas units a stage unit
# is drawn at on the screens the game is laid out for (4:3): a bubble takes at most its size over this of
# the stage, where the compiler looks for the side it opens to.
BUBBLE_TEMPLATES = {"say": "speechBubblePrefab", "think": "thoughtsBubblePrefab", "shout": "actionBubblePrefab"}
CANVAS_PER_STAGE = 1.1
REFERENCE_WIDTH = 1280
# Skeleton units between the side of a head's picture and the tip of a bubble's tail beside it, and the rim of
# room a head's picture has round the box characters.py draws it in.
BUBBLE_GAP = 30
HEAD_RIM = 20
# Stage units a bubble keeps from the other faces when the compiler picks its side.
FACE_ROOM = 8
# Where the game screen's top corner buttons stand over the stage, in stage units from the middle of the
# floor line, the most they take on any of the screens the game is laid out for (home at the top left,
# settings at the top right): a bubble keeps out of them.
CORNER_BUTTONS = ((-10000, 210, -365, 10000), (365, 210, 10000, 10000))
CURVES = rig.CURVES
# What a prop turns and scales about: the point it stands on (the bottom middle of its picture), or the middle
# of its picture (a ball rolling, a fish flying, a splash growing).
PIVOTS = ("bottom", "middle")
# Names an animation object gives its own fields; no cast member may take them.
RESERVED = {"length", "events"}
ANIMATIONS = ("intro", "idle")


class LevelError(Exception):
    def __init__(self, messages):
        super().__init__("\n".join(messages))
        self.messages = messages


class Obj(dict):
    """A JSON object that remembers the keys it held twice (the last one wins, as in JSON readers)."""

    def __init__(self, pairs):
        super().__init__()
        self.duplicates = []
        for k, v in pairs:
            if k in self:
                self.duplicates.append(k)
            self[k] = v


class Problems:
    def __init__(self, file):
        self.file, self.messages = file, []

    def add(self, path, message):
        self.messages.append(f"{self.file}: {path}: {message}" if path else f"{self.file}: {message}")


def at(path, key):
    return f"{path}.{key}" if path else key


def describe(value):
    return json.dumps(value, ensure_ascii=False) if not isinstance(value, (dict, list)) else type(value).__name__


# --- reading the source --------------------------------------------------------------------------------

class Reader:
    """Typed access to the source's objects; every complaint names the element's JSON path."""

    def __init__(self, problems):
        self.p = problems

    def obj(self, value, path, allowed, required=()):
        if not isinstance(value, dict):
            self.p.add(path, f"expected an object, got {describe(value)}")
            return None
        for k in getattr(value, "duplicates", []):
            self.p.add(path, f"the key '{k}' is given twice")
        for k in value:
            if k not in allowed:
                self.p.add(at(path, k), f"unknown key '{k}'")
        for k in required:
            if k not in value:
                self.p.add(path, f"missing '{k}'")
        return value

    def typed(self, o, key, path, kinds, what, default=None):
        if key not in o:
            return default
        v = o[key]
        if not isinstance(v, kinds) or (isinstance(v, bool) and bool not in kinds):
            self.p.add(at(path, key), f"expected {what}, got {describe(v)}")
            return default
        return v

    def number(self, o, key, path, default=None):
        v = self.typed(o, key, path, (int, float), "a number", default)
        if v is not None and not math.isfinite(v):
            self.p.add(at(path, key), "expected a finite number")
            return default
        return v

    def text(self, o, key, path, default=None):
        return self.typed(o, key, path, (str,), "a text", default)

    def flag(self, o, key, path, default=False):
        return self.typed(o, key, path, (bool,), "true or false", default)

    def array(self, o, key, path):
        return self.typed(o, key, path, (list,), "an array", [])

    def pair(self, o, key, path, default):
        v = self.typed(o, key, path, (list, int, float), "a number or [x, y]", None)
        if v is None:
            return default
        if isinstance(v, list):
            if len(v) != 2 or not all(isinstance(n, (int, float)) and not isinstance(n, bool) for n in v):
                self.p.add(at(path, key), "expected [x, y]")
                return default
            return list(v)
        return [v, v]


# --- what the level is made of ---------------------------------------------------------------------------

class Content:
    """What a level may use: characters, poses, pictures, sounds. `content` is the content folder."""

    def __init__(self, content, characters, poses):
        self.dir, self.characters, self.poses = content, characters, poses
        self._skeletons, self._bubbles = {}, {}

    def skeleton(self, character):
        if character not in self._skeletons:
            with open(os.path.join(self.dir, "skeletons", character, character + ".json"), encoding="utf-8") as f:
                self._skeletons[character] = json.load(f)
        return self._skeletons[character]

    def has(self, *parts):
        return os.path.isfile(os.path.join(self.dir, *parts))

    def bubble(self, kind):
        """((width, height), (pivot x, pivot y)) of the bubble template a kind of bubble shows, in canvas units."""
        if kind not in self._bubbles:
            with open(os.path.join(self.dir, "settings", "GameSettings.json"), encoding="utf-8") as f:
                template = json.load(f)[BUBBLE_TEMPLATES[kind]]
            with open(os.path.join(self.dir, template + ".json"), encoding="utf-8") as f:
                t = json.load(f)["transform"]
            self._bubbles[kind] = (tuple(t["sizeDelta"]), tuple(t.get("pivot", [0.5, 0.5])))
        return self._bubbles[kind]

    def picture(self, kind, name):
        """(width, height, pivot) in skeleton units of a picture of content/images/<kind>/, from its PNG and its
        sprite sidecar: drawn as a sprite of the same size would be."""
        png = os.path.join(self.dir, "images", kind, name + ".png")
        with open(png, "rb") as f:
            head = f.read(24)
        w, h = struct.unpack(">II", head[16:24])
        sidecar = {}
        if os.path.exists(png[:-4] + ".sprite.json"):
            with open(png[:-4] + ".sprite.json", encoding="utf-8") as f:
                sidecar = json.load(f)
        scale = PIXELS_PER_UNIT / sidecar.get("pixelsPerUnit", 100)
        return w * scale, h * scale, sidecar.get("pivot", [0.5, 0.5])


def bone_name(actor, bone):
    """An actor's bones and slots carry its name: kid + head = kidHead."""
    return actor + bone[0].upper() + bone[1:]


class Member:
    """One entry of the cast: an actor (a character on its rig) or a standing prop."""

    def __init__(self, name, x, y, scale, flip):
        self.name, self.x, self.y, self.scale, self.flip = name, x, y, scale, flip


class Actor(Member):
    def __init__(self, name, x, y, scale, flip, character, data, skeleton):
        super().__init__(name, x, y, scale, flip)
        self.character, self.rig, self.skeleton = character, data["rig"], skeleton
        self.face, self.anchors = face_and_anchors(data, skeleton["bones"])
        self.bones = skeleton["bones"] + [{"name": a, "parent": "head", "x": rig.num(lx), "y": rig.num(ly)}
                                          for a, (_, _, lx, ly) in self.anchors.items()]
        self.bone_names = {b["name"] for b in self.bones}
        skin = next(s for s in skeleton["skins"] if s["name"] == "default")["attachments"]
        self.attachments = {slot: set(names) for slot, names in skin.items()}
        # What each slot shows in the level's setup pose; the cast entry may change it.
        self.setup_slots = {s["name"]: s.get("attachment") for s in skeleton["slots"]}
        # The hip height that poses measure their moves in.
        self.unit = characters.hip_height(data)


    def anchor_at(self, anchor, x, y, flipped):
        """Where the anchor bone is on the stage, in stage units, for the actor standing at x, y."""
        ax, ay = self.anchors[anchor][:2]
        k = self.scale / UNIT
        return x + ax * k * (-1 if flipped else 1), y + ay * k

    def face_box(self, x, y, flipped):
        """The picture of the actor's head on the stage, (x0, y0, x1, y1) in stage units."""
        x0, y0, x1, y1 = self.face
        k = self.scale / UNIT
        if flipped:
            x0, x1 = -x1, -x0
        return x + x0 * k, y + y0 * k, x + x1 * k, y + y1 * k


def face_and_anchors(data, bones):
    """The box of a character's head picture and the two bones its bubbles hang on, in its skeleton's units
    as it stands: `talkRight` beside the right of the head (as it faces unflipped), `talkLeft` beside the left,
    a person's at the middle of the head (so that a grown-up's bubble clears a child's head beside it), the
    cat's at its mouth, each as (x, y) and (x, y) on the head bone. The boxes are those characters.py draws the
    heads in."""
    world = rig.world_transforms(bones)
    hx, hy, _ = world["head"]
    r = data["measures"]["head"]
    # The pictures have a rim of room round the boxes they are drawn in (HEAD_RIM).
    if data["rig"] == "cat":
        cx, cy, half, low, high, mouth = hx + r * 0.55, hy + r * 0.35, r * 1.3, r * 1.1, r * 1.3, r * 0.2
    else:
        cx, cy, half, low, high, mouth = hx, hy + r * 0.92, r * 1.5, r * 1.3, r * 1.5, 0.0
    half, low, high = half + HEAD_RIM, low + HEAD_RIM, high + HEAD_RIM
    anchors = {}
    for name, side in (("talkRight", 1), ("talkLeft", -1)):
        wx, wy = cx + side * (half + BUBBLE_GAP), cy - mouth
        lx, ly, _ = rig.to_local(world, "head", wx, wy)
        anchors[name] = (wx, wy, lx, ly)
    return (cx - half, cy - low, cx + half, cy + high), anchors


# The life the compiler adds to every actor (life): a breath every BREATH seconds or so, the chest a few per
# cent fuller at its height; a blink of BLINK seconds every BLINK_EVERY or so while the eyes are open; and in an
# idle a slow look aside and back (a turn of the neck, or the cat's tail swishing). Bones no pose and no key
# moves carry it, so it never fights what the level's author keyed.
BREATH = 2.4
# How much fuller a chest is at the height of a breath, along its bone and across it: a person's chest stands
# up, a cat's lies along its back.
BREATH_DEPTH = {"biped": (1.03, 1.015), "cat": (1.01, 1.04)}
BLINK, BLINK_EVERY = 0.12, 2.4
BLINKING = ("open", "up", "wide")  # the eyes that blink
GLANCE = {"biped": ("neck", 5), "cat": ("tail2", 16)}
BREATHING = {"biped": "torso", "cat": "body"}


def life(actor, index, keys, length, idle, part):
    """Adds breathing, blinks and (in an idle) a glance to the timelines `part` of `actor` (the `index`th of the
    cast) over an animation of `length` seconds whose full keys are `keys`. Each is whole over the length, so an
    idle still loops and one animation still runs into the next; each actor keeps its own beat."""
    bones = part.setdefault("bones", {})
    chest = bone_name(actor.name, BREATHING[actor.rig])
    if "scale" not in bones.get(chest, {}):
        bones.setdefault(chest, {})["scale"] = breathing(length, index, BREATH_DEPTH[actor.rig])
    if idle:
        bone, angle = GLANCE[actor.rig]
        glance = bone_name(actor.name, bone)
        if "rotate" not in bones.get(glance, {}):
            bones.setdefault(glance, {})["rotate"] = looking(length, angle * (1 if index % 2 else -1))
    eyes = bone_name(actor.name, "eyes")
    slots = part.setdefault("slots", {})
    frames = slots.get(eyes, {}).get("attachment")
    blinked = blinking(frames if frames is not None else [{"name": keys[0]["eyes"]}], length, index)
    if blinked != frames and (frames is not None or len(blinked) > 1):
        slots.setdefault(eyes, {})["attachment"] = blinked
    if not slots:
        del part["slots"]


def breathing(length, index, depth):
    """A chest's scale timeline: whole breaths over the length, at rest at its start and its end, each actor
    breathing in a little before or after the one before it in the cast."""
    count = max(1, round(length / BREATH))
    period = length / count
    shift = 0.12 * (index % 3 - 1)
    points = []
    for i in range(count):
        points += [(period * i, (1, 1)), (period * (i + 0.5) + shift, depth)]
    points.append((length, (1, 1)))
    frames = []
    for i, (t, (x, y)) in enumerate(points):
        f = {"time": rig.num(t)} if t else {}
        if x != 1:
            f["x"] = rig.num(x)
        if y != 1:
            f["y"] = rig.num(y)
        if i + 1 < len(points):
            t1, (x1, y1) = points[i + 1]
            f["curve"] = rig.ease(t, x, t1, x1) + rig.ease(t, y, t1, y1)
        frames.append(f)
    return frames


def looking(length, angle):
    """A slow look aside by `angle` degrees and back, over the length: at rest at its start and its end."""
    points = [(0, 0), (0.25, angle), (0.5, angle), (0.7, 0), (1, 0)]
    frames = []
    for i, (f, v) in enumerate(points):
        t = f * length
        frame = {"time": rig.num(t), "value": rig.num(v)} if t else {"value": rig.num(v)}
        if i + 1 < len(points):
            frame["curve"] = rig.ease(t, v, points[i + 1][0] * length, points[i + 1][1])
        frames.append(frame)
    return frames


def blinking(frames, length, index):
    """The eyes' attachment timeline `frames` with a blink about every BLINK_EVERY seconds, each where the eyes
    stay open (or look up or wide) for the whole blink and clear of any change the keys make; the first blink
    comes later the later the actor is in the cast."""
    def shown(t):
        name = frames[0]["name"]
        for f in frames:
            if f.get("time", 0) <= t + 1e-9:
                name = f["name"]
        return name

    changes = [f.get("time", 0) for f in frames]
    out = [dict(f) for f in frames]
    target = 0.3 + 0.45 * (index % 3) + 0.2 * (index // 3)
    while target + BLINK < length - 0.1:
        t = target
        while t + BLINK < min(length - 0.1, target + 1.0):
            quiet = all(not (t - 0.3 < c < t + BLINK + 0.1) for c in changes)
            if quiet and shown(t) in BLINKING and shown(t + BLINK) == shown(t):
                out += [{"time": rig.num(t), "name": "closed"}, {"time": rig.num(t + BLINK), "name": shown(t)}]
                break
            t += 0.1
        target = max(target, t) + BLINK_EVERY
    out.sort(key=lambda f: f.get("time", 0))
    return out


def at_time(keys, t, flip=False):
    """(x, y, flipped) of a member at time t of an animation, from its full keys (a prop's keys do not turn it:
    `flip` is how it stands)."""
    before = keys[0]
    for k in keys:
        if k["time"] > t:
            span = k["time"] - before["time"]
            f = (t - before["time"]) / span if span > 0 else 0
            return (before["x"] + (k["x"] - before["x"]) * f, before["y"] + (k["y"] - before["y"]) * f,
                    before.get("flip", flip))
        before = k
    return before["x"], before["y"], before.get("flip", flip)


def bubble_box(template, anchor, flipped, scale=1):
    """The most of the stage a bubble drawn at `scale` takes, (x0, y0, x1, y1) in stage units, its tail at
    `anchor`."""
    (w, h), (px, py) = template
    w, h = w * scale / CANVAS_PER_STAGE, h * scale / CANVAS_PER_STAGE
    x0 = anchor[0] - (w * (1 - px) if flipped else w * px)
    y0 = anchor[1] - h * py
    return x0, y0, x0 + w, y0 + h


def overlap(a, b):
    """The area two boxes (x0, y0, x1, y1) share."""
    w, h = min(a[2], b[2]) - max(a[0], b[0]), min(a[3], b[3]) - max(a[1], b[1])
    return w * h if w > 0 and h > 0 else 0


class Prop(Member):
    def __init__(self, name, x, y, scale, flip, picture, rotate, hidden, size, middle=False):
        super().__init__(name, x, y, scale, flip)
        self.picture, self.rotate, self.hidden, self.size, self.middle = picture, rotate, hidden, size, middle
        w, h, pivot = size
        # Where the middle of the picture is from the point the prop stands on (the bottom middle). A prop that
        # turns and scales about its middle has its bone there, `lift` (skeleton units) above that point.
        cx, cy = (0.5 - pivot[0]) * w, (0.5 - pivot[1]) * h
        turn = math.radians(rotate)
        self.lift = (0, 0)
        if middle:
            self.lift = (scale * (math.cos(turn) * cx - math.sin(turn) * cy) * (-1 if flip else 1),
                         scale * (math.sin(turn) * cx + math.cos(turn) * cy))
            cx, cy = 0, 0
        self.centre = (cx, cy)
        # A prop's bubbles hang beside the middle of its picture.
        self.face = (cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2)
        self.anchors = {a: (cx + side * (w / 2 + BUBBLE_GAP), cy) for a, side in (("talkRight", 1),
                                                                                        ("talkLeft", -1))}

    def anchor_at(self, anchor, x, y, flipped):
        ax, ay = self.anchors[anchor]
        k = self.scale / UNIT
        return x + self.lift[0] / UNIT + ax * k * (-1 if flipped else 1), y + self.lift[1] / UNIT + ay * k

    def face_box(self, x, y, flipped):
        x0, y0, x1, y1 = self.face
        k = self.scale / UNIT
        if flipped:
            x0, x1 = -x1, -x0
        x, y = x + self.lift[0] / UNIT, y + self.lift[1] / UNIT
        return x + x0 * k, y + y0 * k, x + x1 * k, y + y1 * k


# --- one level ----------------------------------------------------------------------------------------------

ACTOR_KEY = {"time", "pose", "mirror", "rotate", "translate", "eyes", "mouth", "props", "x", "y", "flip", "curve",
             "cycle", "step"}
PROP_KEY = {"time", "x", "y", "rotate", "scale", "alpha", "hidden", "curve"}
EVENT_KEYS = {"time", "sound", "fx", "on", "say", "think", "shout", "id", "en", "ru", "duration", "scale", "flip",
              "bone"}


class Compiler:
    def __init__(self, name, source, problems, content):
        self.name, self.src, self.p, self.c = name, source, problems, content
        self.r = Reader(problems)
        self.cast = []
        self.rejected = set()     # names of cast entries already reported, so their tracks raise nothing more
        self.sounds = {}          # sound name -> record, in order of first use
        self.bubbles = {}         # (bone, text id) -> (record, path of first use)
        self.texts = {}           # text id -> ({"EN": .., "RU": ..}, path)
        self.events = set()

    # --- the cast ---

    def read_cast(self):
        names = set()
        for i, entry in enumerate(self.r.array(self.src, "cast", "")):
            path = f"cast[{i}]"
            e = self.r.obj(entry, path, {"name", "character", "prop", "x", "y", "scale", "flip", "rotate", "hidden", "pivot",
                                         "pose", "eyes", "mouth", "props"})
            if e is None:
                continue
            kind = [k for k in ("character", "prop") if k in e]
            if len(kind) != 1:
                self.p.add(path, "give either 'character' or 'prop'")
                continue
            what = self.r.text(e, kind[0], path)
            if what is None:
                continue
            name = self.r.text(e, "name", path, what)
            if not CAST_NAME.match(name or "") or name in RESERVED:
                self.p.add(f"{path}.name", f"'{name}' is not a cast name: a word of letters and digits starting "
                                           "with a small letter (no underscores), not 'length' or 'events'")
                continue
            if name in names:
                self.p.add(f"{path}.name", f"'{name}' is already in the cast; give one of them a 'name'")
                continue
            names.add(name)
            x, y = self.r.number(e, "x", path, 0), self.r.number(e, "y", path, 0)
            scale, flip = self.r.number(e, "scale", path, 1), self.r.flag(e, "flip", path)
            if kind[0] == "character":
                member = self.read_actor(e, path, name, x, y, scale, flip, what)
            else:
                member = self.read_prop(e, path, name, x, y, scale, flip, what)
            if member:
                self.cast.append(member)
            else:
                self.rejected.add(name)

    def read_actor(self, e, path, name, x, y, scale, flip, character):
        for k in ("rotate", "hidden"):
            if k in e:
                self.p.add(f"{path}.{k}", f"'{k}' is for props; an actor turns and hides through its keys")
        if character not in self.c.characters or not self.c.has("skeletons", character, character + ".json"):
            known = ", ".join(sorted(self.c.characters))
            self.p.add(f"{path}.character", f"unknown character '{character}' (characters: {known})")
            return None
        actor = Actor(name, x, y, scale, flip, character, self.c.characters[character],
                      self.c.skeleton(character))
        # The setup pose, expression and props are the state before the first stage.
        key = {k: e[k] for k in ("pose", "eyes", "mouth", "props") if k in e}
        actor.initial = self.actor_key(actor, {"time": 0, **key}, path, self.actor_start(actor))
        actor.setup_slots.update({**actor.initial["props"], "eyes": actor.initial["eyes"],
                                  "mouth": actor.initial["mouth"]})
        return actor

    def read_prop(self, e, path, name, x, y, scale, flip, prop):
        for k in ("pose", "eyes", "mouth", "props"):
            if k in e:
                self.p.add(f"{path}.{k}", f"'{k}' is for actors")
        if not self.c.has("images", "props", prop + ".png"):
            self.p.add(f"{path}.prop", f"unknown prop '{prop}' (no content/images/props/{prop}.png)")
            return None
        pivot = self.r.text(e, "pivot", path, "bottom")
        if pivot not in PIVOTS:
            self.p.add(f"{path}.pivot", f"unknown pivot '{pivot}' (pivots: {', '.join(PIVOTS)})")
        return Prop(name, x, y, scale, flip, prop, self.r.number(e, "rotate", path, 0),
                    self.r.flag(e, "hidden", path), self.c.picture("props", prop), middle=pivot == "middle")

    def member(self, name):
        return next((m for m in self.cast if m.name == name), None)

    # --- keys ---

    def actor_start(self, actor):
        return {"pose": "stand", "mirror": False, "x": actor.x, "y": actor.y, "flip": actor.flip,
                "eyes": actor.setup_slots.get("eyes"), "mouth": actor.setup_slots.get("mouth"), "rotate": {},
                "translate": {}, "props": {}}

    def actor_key(self, actor, k, path, before):
        """A key with everything it leaves out taken from the key before it: pose, mirror, place, facing and
        held props carry on; turns and shifts of single bones belong to their key alone."""
        library = self.c.poses[actor.rig]
        out = {"time": k["time"], "pose": before["pose"], "mirror": before["mirror"], "x": before["x"],
               "y": before["y"], "flip": before["flip"], "props": dict(before["props"]), "rotate": {},
               "translate": {}, "curve": "smooth"}
        pose = self.r.text(k, "pose", path)
        if pose is not None:
            if pose not in library:
                self.p.add(f"{path}.pose", f"unknown pose '{pose}' (poses of the {actor.rig} rig: "
                                           f"{', '.join(sorted(library))})")
            else:
                out["pose"] = pose
        out["mirror"] = self.r.flag(k, "mirror", path, before["mirror"])
        out["x"], out["y"] = self.r.number(k, "x", path, before["x"]), self.r.number(k, "y", path, before["y"])
        out["flip"] = self.r.flag(k, "flip", path, before["flip"])
        for field in ("rotate", "translate"):
            bones = self.r.typed(k, field, path, (dict,), "an object of bone names", {})
            for bone, v in bones.items():
                ok = isinstance(v, (int, float)) and not isinstance(v, bool) if field == "rotate" else (
                    isinstance(v, list) and len(v) == 2 and all(isinstance(n, (int, float)) for n in v))
                if bone not in actor.bone_names:
                    self.p.add(f"{path}.{field}.{bone}", f"the {actor.rig} rig has no bone '{bone}'")
                elif not ok:
                    self.p.add(f"{path}.{field}.{bone}", "expected degrees" if field == "rotate" else "expected [x, y]")
                else:
                    out[field][bone] = v
        # An expression the key gives, else the one of a pose it names, else the one showing before.
        own = library.get(pose, {}) if pose is not None else {}
        for slot in ("eyes", "mouth"):
            v = self.r.text(k, slot, path)
            if v is not None and v not in actor.attachments.get(slot, ()):
                self.p.add(f"{path}.{slot}", f"unknown {slot} '{v}' (the {actor.character} has "
                                             f"{', '.join(sorted(actor.attachments.get(slot, ())))})")
                v = None
            out[slot] = v or own.get(slot) or before[slot]
        held = self.r.typed(k, "props", path, (dict,), "an object of slot names", {})
        for slot, v in held.items():
            if slot in ("eyes", "mouth") or slot not in actor.attachments:
                self.p.add(f"{path}.props.{slot}", f"the {actor.character} has no prop slot '{slot}'")
            elif v is not None and v not in actor.attachments[slot]:
                self.p.add(f"{path}.props.{slot}", f"the {actor.character} cannot show '{v}' in '{slot}'")
            else:
                out["props"][slot] = v
        out["curve"] = self.curve(k, path)
        return out

    def prop_key(self, prop, k, path, before):
        out = {"time": k["time"], "x": self.r.number(k, "x", path, before["x"]),
               "y": self.r.number(k, "y", path, before["y"]), "rotate": self.r.number(k, "rotate", path,
                                                                                    before["rotate"]),
               "scale": self.r.pair(k, "scale", path, before["scale"]),
               "alpha": self.r.number(k, "alpha", path, before["alpha"]),
               "hidden": self.r.flag(k, "hidden", path, before["hidden"]), "curve": self.curve(k, path)}
        if not 0 <= out["alpha"] <= 1:
            self.p.add(f"{path}.alpha", f"{out['alpha']} is out of range (0, see-through, to 1, solid)")
            out["alpha"] = before["alpha"]
        return out

    def prop_start(self, prop):
        return {"x": prop.x, "y": prop.y, "rotate": prop.rotate, "scale": [1, 1], "alpha": 1, "hidden": prop.hidden}

    def curve(self, k, path):
        v = self.r.text(k, "curve", path, "smooth")
        if v not in CURVES:
            self.p.add(f"{path}.curve", f"unknown curve '{v}' (curves: {', '.join(CURVES)})")
            return "smooth"
        return v

    def cycle_keys(self, actor, k, path, key, following, end):
        """A key with a cycle alternates the cycle's poses every `step` seconds until the next key (or the end),
        moving evenly from its place to the next key's."""
        cycle = self.r.typed(k, "cycle", path, (list,), "an array of poses", None)
        if not cycle:
            if "step" in k:
                self.p.add(f"{path}.step", "'step' goes with 'cycle'")
            return [key]
        step = self.r.number(k, "step", path, 0.3)
        if step <= 0:
            self.p.add(f"{path}.step", "expected a positive number of seconds")
            return [key]
        poses = []
        for j, entry in enumerate(cycle):
            where = f"{path}.cycle[{j}]"
            if isinstance(entry, str):
                entry = {"pose": entry}
            e = self.r.obj(entry, where, {"pose", "mirror"}, ("pose",))
            if e is None or "pose" not in e:
                continue
            if e["pose"] not in self.c.poses[actor.rig]:
                self.p.add(f"{where}.pose", f"unknown pose '{e['pose']}'")
                continue
            poses.append((e["pose"], self.r.flag(e, "mirror", where)))
        if not poses:
            return [key]
        t0, t1 = key["time"], following["time"] if following else end
        out, i = [], 0
        while t0 + i * step < t1 - 1e-6:
            t = t0 + i * step
            f = (t - t0) / (t1 - t0) if following else 0
            pose, mirror = poses[i % len(poses)]
            target = following or key
            out.append({**key, "time": t, "pose": pose, "mirror": mirror, "curve": "linear",
                        "x": key["x"] + (target["x"] - key["x"]) * f, "y": key["y"] + (target["y"] - key["y"]) * f})
            i += 1
        return out or [key]

    # --- animations ---

    def animation(self, value, path, start, idle=False):
        """The animation's timelines and events, and where it leaves every cast member; every actor breathes and
        blinks through it, and in an idle (`idle`) also looks about (see life)."""
        if not isinstance(value, dict):
            self.p.add(path, f"expected an object, got {describe(value)}")
            return None, start
        a = value
        for k in a.duplicates if isinstance(a, Obj) else []:
            self.p.add(path, f"the key '{k}' is given twice")
        for k in a:
            if k not in RESERVED and not self.member(k) and k not in self.rejected:
                self.p.add(at(path, k), f"'{k}' is not in the cast (nor 'length' or 'events')")
        raw, last = {}, 0.0
        for m in self.cast:
            if m.name not in a:
                continue
            keys = []
            for j, entry in enumerate(self.r.array(a, m.name, path)):
                where = f"{path}.{m.name}[{j}]"
                k = self.r.obj(entry, where, ACTOR_KEY if isinstance(m, Actor) else PROP_KEY, ("time",))
                if k is None or self.r.number(k, "time", where) is None:
                    continue
                if k["time"] < 0:
                    self.p.add(f"{where}.time", "a key cannot come before 0")
                    continue
                if keys and k["time"] <= keys[-1][0]["time"]:
                    self.p.add(f"{where}.time", f"{k['time']} is not after the key before it "
                                                f"({keys[-1][0]['time']})")
                    continue
                keys.append((k, where))
                last = max(last, k["time"])
            raw[m.name] = keys
        events = self.read_events(a, path)
        if events:
            last = max(last, events[-1]["time"])
        length = self.r.number(a, "length", path)
        if length is not None and length < last:
            self.p.add(f"{path}.length", f"{length} s ends before its last key or event at {last} s")
        length = max(length or 0, last)
        if length <= 0:
            self.p.add(path, "lasts no time: give it keys, events or a length")
            return None, start
        anim, end, timelines = {"bones": {}, "slots": {}}, {}, {}
        for m in self.cast:
            before = start[m.name]
            keys = self.member_keys(m, raw.get(m.name, []), before, length)
            timelines[m.name] = keys
            end[m.name] = dict(keys[-1])
            if isinstance(m, Actor):
                part = self.actor_animation(m, keys)
                life(m, self.cast.index(m), keys, length, idle, part)
            else:
                part = self.prop_animation(m, keys)
            anim["bones"].update(part.get("bones", {}))
            anim["slots"].update(part.get("slots", {}))
        for kind in ("bones", "slots"):
            if not anim[kind]:
                del anim[kind]
        for e in events:
            if "bubble" in e:
                e["name"] = self.place_bubble(e.pop("bubble"), e["time"], timelines)
        if events:
            anim["events"] = [{"time": rig.num(e["time"]), "name": e["name"]} if e["time"] else {"name": e["name"]}
                              for e in events]
        return anim, end

    def member_keys(self, m, raw, before, length):
        """Full keys from 0 to the animation's end: it starts as `before`, holds its last key to the end."""
        keys = []
        if not raw or raw[0][0]["time"] > 0:
            keys.append({**before, "time": 0, "curve": "smooth"})
        resolved = []
        prev = keys[-1] if keys else before
        for k, where in raw:
            key = self.actor_key(m, k, where, prev) if isinstance(m, Actor) else self.prop_key(m, k, where, prev)
            resolved.append((k, where, key))
            prev = key
        for i, (k, where, key) in enumerate(resolved):
            following = resolved[i + 1][2] if i + 1 < len(resolved) else None
            keys += self.cycle_keys(m, k, where, key, following, length) if isinstance(m, Actor) else [key]
        if keys[-1]["time"] < length:
            keys.append({**keys[-1], "time": length, "curve": "smooth"})
        return keys

    def actor_animation(self, actor, keys):
        """The actor's timelines: compose the rig's poses, then name bones and slots after the actor."""
        dx = [(k["x"] - actor.x) * UNIT for k in keys]
        dy = [(k["y"] - actor.y) * UNIT for k in keys]
        moves = any(abs(v) > 1e-9 for v in dx + dy)
        slots = sorted({s for k in keys for s, v in k["props"].items() if v != actor.setup_slots.get(s)})
        composed = []
        for k, x, y in zip(keys, dx, dy):
            c = {"time": k["time"], "pose": k["pose"], "mirror": k["mirror"], "rotate": k["rotate"],
                 "translate": dict(k["translate"]), "eyes": k["eyes"], "mouth": k["mouth"], "curve": k["curve"],
                 "props": {s: k["props"].get(s, actor.setup_slots.get(s)) for s in slots}}
            if moves:
                t = c["translate"].get("root", [0, 0])
                c["translate"]["root"] = [t[0] + x, t[1] + y]
            composed.append(c)
        anim = rig.compose(self.c.poses[actor.rig], composed, actor.bones, actor.unit)
        bones = {bone_name(actor.name, b): t for b, t in anim.get("bones", {}).items()}
        root = bone_name(actor.name, "root")
        if any(k["flip"] != actor.flip for k in keys):
            # Turning round is immediate at its key: a stepped scale on the actor's root.
            frames = []
            for k in keys:
                f = {"time": rig.num(k["time"])} if k["time"] else {}
                if k["flip"] != actor.flip:
                    f["x"] = -1
                frames.append({**f, "curve": "stepped"})
            del frames[-1]["curve"]
            bones.setdefault(root, {})["scale"] = frames
        out = {"bones": bones}
        if "slots" in anim:
            out["slots"] = {bone_name(actor.name, s): t for s, t in anim["slots"].items()}
        return out

    def prop_animation(self, prop, keys):
        composed = []
        for k in keys:
            c = {"time": k["time"], "curve": k["curve"]}
            move = [(k["x"] - prop.x) * UNIT, (k["y"] - prop.y) * UNIT]
            if any(abs(v) > 1e-9 for v in move):
                c["translate"] = {prop.name: move}
            if k["rotate"] != prop.rotate:
                c["rotate"] = {prop.name: k["rotate"] - prop.rotate}
            if k["scale"] != [1, 1]:
                c["scale"] = {prop.name: list(k["scale"])}
            composed.append(c)
        # A channel any key uses is keyed at every key, so the others hold their setup value.
        for field, none in (("translate", [0, 0]), ("rotate", 0), ("scale", [1, 1])):
            if any(field in c for c in composed):
                for c in composed:
                    c.setdefault(field, {prop.name: none})
        if any(k["hidden"] != prop.hidden for k in keys):
            for c, k in zip(composed, keys):
                c["props"] = {prop.name: None if k["hidden"] else prop.picture}
        anim = rig.compose({}, composed, [{"name": prop.name}], 1)
        if any(k["alpha"] != 1 for k in keys):
            frames = []
            for i, k in enumerate(keys):
                f = {"time": rig.num(k["time"]), "value": rig.num(k["alpha"])} if k["time"] else {
                    "value": rig.num(k["alpha"])}
                if i + 1 < len(keys):
                    h = rig.handles(k["curve"], k["time"], k["alpha"], keys[i + 1]["time"], keys[i + 1]["alpha"])
                    if h:
                        f["curve"] = h
                frames.append(f)
            anim.setdefault("slots", {}).setdefault(prop.name, {})["alpha"] = frames
        return anim

    # --- events ---

    def read_events(self, a, path):
        out = []
        for j, entry in enumerate(self.r.array(a, "events", path)):
            where = f"{path}.events[{j}]"
            e = self.r.obj(entry, where, EVENT_KEYS, ("time",))
            if e is None:
                continue
            t = self.r.number(e, "time", where)
            if t is None:
                continue
            if t < 0:
                self.p.add(f"{where}.time", "an event cannot come before 0")
                continue
            kinds = [k for k in ("sound", "fx", "say", "think", "shout") if k in e]
            if len(kinds) != 1:
                self.p.add(where, "give one of 'sound', 'fx', 'say', 'think' or 'shout'")
                continue
            kind = kinds[0]
            extra = [k for k in e if k not in ("time", kind) and kind in ("sound", "fx") and (k, kind) != ("on", "fx")]
            for k in extra:
                self.p.add(f"{where}.{k}", f"'{k}' is for bubbles")
            if kind in ("say", "think", "shout"):
                bubble = self.bubble_event(e, kind, where)
                if bubble:
                    out.append({"time": t, "bubble": bubble})
                continue
            name = {"sound": self.sound_event, "fx": self.fx_event}[kind](e, kind, where)
            if name:
                self.events.add(name)
                out.append({"time": t, "name": name})
        out.sort(key=lambda e: e["time"])
        return out

    def sound_event(self, e, kind, where):
        sound = self.r.text(e, "sound", where)
        if sound is None:
            return None
        if not re.match(r"^[a-z0-9]+(_[a-z0-9]+)*$", sound) or not self.c.has("audio", "level", sound + ".ogg"):
            self.p.add(f"{where}.sound", f"unknown sound '{sound}' (no content/audio/level/{sound}.ogg)")
            return None
        # The event s_door_open plays the record named dooropen.
        key = sound.replace("_", "")
        if key not in self.sounds:
            options = self.sound_options(sound)
            self.sounds[key] = {"name": key, "clip": f"audio/level/{sound}", "volume": options.get("volume", 1),
                                "pitch": options.get("pitch", 1)}
        return f"s_{sound}"

    def sound_options(self, sound):
        options = self.src.get("sounds", {})
        return options.get(sound, {}) if isinstance(options, dict) else {}

    def fx_event(self, e, kind, where):
        """An effect (content/effects/<name>.json) shown at the head of the actor or the middle of the prop
        it is `on`, or over the middle of the screen: fx_<name>[_<bone>]."""
        fx = self.r.text(e, "fx", where)
        if fx is None:
            return None
        if not FX_NAME.match(fx):
            self.p.add(f"{where}.fx", f"'{fx}' is not an effect name: one word of letters and digits")
            return None
        if not self.c.has("effects", fx + ".json"):
            self.p.add(f"{where}.fx", f"unknown effect '{fx}' (no content/effects/{fx}.json)")
            return None
        if "on" not in e:
            return f"fx_{fx}"
        who = self.r.text(e, "on", where)
        m = self.member(who) if who is not None else None
        if m is None:
            if who is not None:
                names = ", ".join(c.name for c in self.cast)
                self.p.add(f"{where}.on", f"'{who}' is not in the cast ({names})")
            return None
        return f"fx_{fx}_{bone_name(m.name, 'head') if isinstance(m, Actor) else m.name}"

    def bubble_event(self, e, kind, where):
        """What a bubble event asks for, checked; where it hangs is decided once every key is known
        (place_bubble)."""
        who = self.r.text(e, kind, where)
        text_id = self.r.text(e, "id", where)
        if who is None:
            return None
        m = self.member(who)
        if m is None:
            if who not in self.rejected:
                self.p.add(f"{where}.{kind}", f"'{who}' is not in the cast")
            return None
        if text_id is None or not TEXT_ID.match(text_id):
            self.p.add(f"{where}.id", "a bubble needs an 'id': words of letters and digits joined by underscores")
            return None
        bone = self.r.text(e, "bone", where)
        if isinstance(m, Actor):
            if bone is not None and bone not in m.bone_names:
                self.p.add(f"{where}.bone", f"the {m.rig} rig has no bone '{bone}'")
                return None
        elif bone is not None:
            self.p.add(f"{where}.bone", "a prop's bubble hangs beside the prop")
            return None
        full_id = f"{self.name}_{text_id}"
        if not self.bubble_texts(e, where, text_id, full_id):
            return None
        duration = self.r.number(e, "duration", where, 2)
        if duration <= 0:
            self.p.add(f"{where}.duration", "expected a positive number of seconds")
        flip = self.r.flag(e, "flip", where) if "flip" in e else None
        return {"member": m, "kind": kind, "id": text_id, "full_id": full_id, "bone": bone, "flip": flip,
                "duration": duration, "scale": self.r.number(e, "scale", where, 1), "where": where}

    def place_bubble(self, b, t, keys):
        """The event of a bubble at time `t` of an animation whose full keys by cast name are `keys`. An actor's
        bubble hangs with its tail beside the face, a prop's beside its picture, on the side it opens to (the
        event's `flip`, or else the side where it stays on the stage and clear of the other faces); a bubble at
        a named bone hangs there and opens to the right unless flipped."""
        m = b["member"]
        direction = bool(b["flip"])
        if b["bone"] is not None:
            bone = bone_name(m.name, b["bone"])
        else:
            _, _, flipped = at_time(keys[m.name], t, m.flip)
            # The bubble hangs on a bone beside the face: were the actor to turn round, it would swing over it.
            turn = next((k["time"] for k in keys[m.name] if t < k["time"] <= t + b["duration"]
                         and k.get("flip", m.flip) != flipped), None)
            if turn is not None:
                self.p.add(b["where"], f"{m.name} turns round at {rig.num(turn)} s while this bubble shows "
                                       f"({rig.num(t)} to {rig.num(t + b['duration'])} s), which would swing it over "
                                       "the face; end the bubble before the turn or turn after it")
            opens_right = not b["flip"] if b["flip"] is not None else self.bubble_side(m, b["kind"], b["scale"], t,
                                                                                        b["duration"], keys)
            direction = not opens_right
            bone = bone_name(m.name, "talkLeft" if opens_right == flipped else "talkRight")
        record = {"boneName": bone, "textId": b["full_id"], "bubbleType": BUBBLE_TYPES[b["kind"]],
                  "duration": b["duration"], "delay": 0, "scale": b["scale"], "direction": direction}
        known = self.bubbles.get((bone, b["full_id"]))
        if known and known[0] != record:
            self.p.add(b["where"], f"the bubble '{b['id']}' of {m.name} is shown differently at {known[1]}; "
                                   "give it another id")
        elif not known:
            self.bubbles[(bone, b["full_id"])] = (record, b["where"])
        name = f"b_{bone}_{b['full_id']}"
        self.events.add(name)
        return name

    def bubble_side(self, speaker, kind, scale, t, duration, keys):
        """Whether the speaker's bubble of `kind`, drawn at `scale`, shown at time `t` for `duration` seconds opens
        to the right: the side that keeps it on the stage and off the other actors' faces while it is up, towards
        the middle of the stage when both do."""
        x, _, _ = at_time(keys[speaker.name], t, speaker.flip)
        half_width = REFERENCE_WIDTH / 2 / STAGE_ZOOM
        best = None
        for opens_right in ((x <= 0), (x > 0)):
            cost = 0
            for moment in (t, t + duration / 2, t + duration):
                sx, sy, flipped = at_time(keys[speaker.name], moment, speaker.flip)
                anchor = "talkLeft" if opens_right == flipped else "talkRight"
                box = bubble_box(self.c.bubble(kind), speaker.anchor_at(anchor, sx, sy, flipped), not opens_right, scale)
                # Off the stage is as bad as over a face; the middle of the stage wins a tie.
                cost += (max(0, box[2] - half_width) + max(0, -half_width - box[0])) * (box[3] - box[1])
                for m in self.cast:
                    if isinstance(m, Actor) and m is not speaker:
                        f = m.face_box(*at_time(keys[m.name], moment, m.flip))
                        cost += overlap(box, (f[0] - FACE_ROOM, f[1] - FACE_ROOM, f[2] + FACE_ROOM, f[3] + FACE_ROOM))
                cost += sum(overlap(box, corner) for corner in CORNER_BUTTONS)
            if best is None or cost < best[0] - 1e-6:
                best = (cost, opens_right)
        return best[1]

    def bubble_texts(self, e, where, text_id, full_id):
        given = {lang: self.r.text(e, lang.lower(), where) for lang in LANGUAGES}
        known = self.texts.get(full_id)
        if all(v is None for v in given.values()):
            if known is None:
                self.p.add(where, f"the text '{text_id}' needs 'en' and 'ru' at its first use")
                return False
            return True
        for lang, v in given.items():
            if v is None or not v.strip():
                self.p.add(f"{where}.{lang.lower()}", f"the text '{text_id}' needs its {lang} text")
                return False
        if known is not None and known[0] != given:
            self.p.add(where, f"the text '{text_id}' already reads otherwise at {known[1]}")
            return False
        if known is None:
            self.texts[full_id] = (given, where)
        return True

    # --- the level ---

    def compile(self):
        if self.r.obj(self.src, "", {"background", "cast", "sounds", "isNeedDelay", "stages"},
                      ("background", "cast", "stages")) is None:
            raise LevelError(self.p.messages)
        background = self.r.text(self.src, "background", "")
        if background is not None and not self.c.has("images", "backgrounds", background + ".png"):
            self.p.add("background", f"unknown background '{background}' (no content/images/backgrounds/"
                                     f"{background}.png)")
            background = None
        self.read_cast()
        self.check_sounds()
        stages, animations = [], {}
        state = {m.name: m.initial if isinstance(m, Actor) else self.prop_start(m) for m in self.cast}
        raw_stages = self.r.array(self.src, "stages", "")
        if "stages" in self.src and not raw_stages:
            self.p.add("stages", "a level needs at least one stage")
        for i, stage in enumerate(raw_stages):
            record, state = self.stage(stage, f"stages[{i}]", i + 1, state, animations)
            if record:
                stages.append(record)
        if self.p.messages:
            raise LevelError(self.p.messages)
        skeleton = self.skeleton(background, animations)
        template = {"name": self.name, "transform": {"position": [0, round(kitpage.FLOOR_Y, 4), 0]},
                    "components": [
                        {"type": "engine::skeleton::SkeletonAnimation",
                         "skeletonData": f"skeletons/{self.name}/{self.name}", "pixelsPerUnit": PIXELS_PER_UNIT},
                        {"type": "game::Level", "isNeedDelay": self.r.flag(self.src, "isNeedDelay", "", True),
                         "stages": stages, "soundEvents": list(self.sounds.values()),
                         "bubbleEvents": [r for r, _ in self.bubbles.values()]},
                        self.framing(background)]}
        texts = {lang: [{"id": i, "text": t[lang]} for i, (t, _) in self.texts.items()] for lang in LANGUAGES}
        return skeleton, template, texts

    def framing(self, background):
        """The level's framing; lengths in the level's world units (before the zoom), from the floor line."""
        bottom, top = -kitpage.FLOOR_Y - kitpage.CAMERA_SIZE, kitpage.CAMERA_SIZE - kitpage.FLOOR_Y
        if background:
            w, h, pivot = self.c.picture("backgrounds", background)
            centre = (0.5 - pivot[1]) * h / PIXELS_PER_UNIT - kitpage.FLOOR_Y
            bottom, top = centre - h / PIXELS_PER_UNIT / 2, centre + h / PIXELS_PER_UNIT / 2
        return {"type": "game::StageFraming", "zoom": STAGE_ZOOM, "cardStrip": CARD_STRIP, "topBar": TOP_BAR,
                "actionHeight": round(ACTION_HEIGHT / kitpage.PX_PER_WORLD, 4), "backdropBottom": round(bottom, 4),
                "backdropTop": round(top, 4)}

    def check_sounds(self):
        options = self.r.typed(self.src, "sounds", "", (dict,), "an object of sound names", {})
        for sound, o in options.items():
            path = f"sounds.{sound}"
            if not self.c.has("audio", "level", sound + ".ogg"):
                self.p.add(path, f"unknown sound '{sound}' (no content/audio/level/{sound}.ogg)")
            if self.r.obj(o, path, {"volume", "pitch"}) is None:
                continue
            for k in ("volume", "pitch"):
                v = self.r.number(o, k, path)
                if v is not None and not (0 <= v <= (1 if k == "volume" else 3)):
                    self.p.add(f"{path}.{k}", f"{v} is out of range")

    def stage(self, value, path, number, start, animations):
        s = self.r.obj(value, path, {"intro", "idle", "loopIdle", "answers"}, ("answers",))
        if s is None:
            return None, start
        record = {"introAnimation": "", "idleAnimation": "", "loopIdle": self.r.flag(s, "loopIdle", path, True),
                  "answers": []}
        state = start
        for part in ANIMATIONS:
            if part in s:
                anim, state = self.animation(s[part], f"{path}.{part}", state, idle=part == "idle")
                if anim is not None:
                    name = f"stage{number}{part.capitalize()}"
                    animations[name] = anim
                    record[f"{part}Animation"] = name
        answers = self.r.array(s, "answers", path)
        if "answers" in s and not answers:
            self.p.add(f"{path}.answers", "a stage needs answers")
        after, icons = None, {}
        for j, answer in enumerate(answers):
            where = f"{path}.answers[{j}]"
            a = self.r.obj(answer, where, {"icon", "correct", "animation"}, ("icon", "animation"))
            if a is None:
                continue
            icon = self.r.text(a, "icon", where)
            if icon is not None and not self.c.has("images", "answers", icon + ".png"):
                self.p.add(f"{where}.icon", f"unknown answer picture '{icon}' (no content/images/answers/{icon}.png)")
            elif icon in icons:
                self.p.add(f"{where}.icon", f"'{icon}' is already the picture of answers[{icons[icon]}]")
            elif icon is not None:
                icons[icon] = j
            correct = self.r.flag(a, "correct", where)
            anim, end = self.animation(a.get("animation"), f"{where}.animation", state) if "animation" in a else (
                None, state)
            name = f"stage{number}Answer{j + 1}"
            if anim is not None:
                animations[name] = anim
            record["answers"].append({"spriteIcon": f"images/answers/{icon}", "isCorrect": correct,
                                      "animationName": name})
            if correct and after is None:
                after = end
        if answers and not any(a["isCorrect"] for a in record["answers"]):
            self.p.add(f"{path}.answers", "no answer is correct, so the level can never be won")
        # The next stage goes on from where the first right answer left everyone.
        return record, after or state

    def skeleton(self, background, animations):
        bones, slots, skin = [{"name": "root"}], [], {}
        level_images = os.path.join(self.c.dir, "skeletons", self.name, "images")
        if background:
            w, h, pivot = self.c.picture("backgrounds", background)
            # A background sprite at the origin fills the camera; the skeleton's origin is on the floor line.
            slots.append({"name": "background", "bone": "root", "attachment": "background"})
            skin["background"] = {"background": {
                "path": relative(os.path.join(self.c.dir, "images", "backgrounds", background), level_images),
                "x": rig.num((0.5 - pivot[0]) * w),
                "y": rig.num((0.5 - pivot[1]) * h - kitpage.FLOOR_Y * PIXELS_PER_UNIT),
                "width": rig.num(w), "height": rig.num(h)}}
        for m in self.cast:
            if isinstance(m, Actor):
                self.actor_parts(m, bones, slots, skin, level_images)
            else:
                self.prop_parts(m, bones, slots, skin, level_images)
        return {
            "skeleton": {"hash": f"fabula-level-{self.name}", "images": "./images/"},
            "bones": bones,
            "slots": slots,
            "skins": [{"name": "default", "attachments": skin}],
            "events": {name: {} for name in sorted(self.events)},
            "animations": animations,
        }

    def actor_parts(self, actor, bones, slots, skin, level_images):
        for b in actor.bones:
            nb = {**b, "name": bone_name(actor.name, b["name"])}
            if "parent" in b:
                nb["parent"] = bone_name(actor.name, b["parent"])
            else:
                nb.update({"parent": "root", "x": rig.num(actor.x * UNIT), "y": rig.num(actor.y * UNIT)})
                if actor.scale != 1 or actor.flip:
                    nb["scaleX"] = rig.num(actor.scale * (-1 if actor.flip else 1))
                    nb["scaleY"] = rig.num(actor.scale)
            bones.append(nb)
        initial = actor.initial
        for s in actor.skeleton["slots"]:
            ns = {**s, "name": bone_name(actor.name, s["name"]), "bone": bone_name(actor.name, s["bone"])}
            # The setup shows the actor as the level begins.
            shown = initial["props"].get(s["name"], s.get("attachment"))
            if s["name"] in ("eyes", "mouth"):
                shown = initial[s["name"]]
            ns.pop("attachment", None)
            if shown:
                ns["attachment"] = shown
            slots.append(ns)
        images = os.path.join(self.c.dir, "skeletons", actor.character, "images")
        attachments = next(s for s in actor.skeleton["skins"] if s["name"] == "default")["attachments"]
        for slot, names in attachments.items():
            skin[bone_name(actor.name, slot)] = {
                n: {**a, "path": relative(os.path.join(images, a.get("path", a.get("name", n))), level_images)}
                for n, a in names.items()}

    def prop_parts(self, prop, bones, slots, skin, level_images):
        bone = {"name": prop.name, "parent": "root", "x": rig.num(prop.x * UNIT + prop.lift[0]),
                "y": rig.num(prop.y * UNIT + prop.lift[1])}
        if prop.rotate:
            bone["rotation"] = rig.num(prop.rotate)
        if prop.scale != 1 or prop.flip:
            bone.update({"scaleX": rig.num(prop.scale * (-1 if prop.flip else 1)), "scaleY": rig.num(prop.scale)})
        bones.append(bone)
        for anchor, (ax, ay) in prop.anchors.items():
            bones.append({"name": bone_name(prop.name, anchor), "parent": prop.name, "x": rig.num(ax),
                          "y": rig.num(ay)})
        slot = {"name": prop.name, "bone": prop.name}
        if not prop.hidden:
            slot["attachment"] = prop.picture
        slots.append(slot)
        w, h, _ = prop.size
        skin[prop.name] = {prop.picture: {
            "path": relative(os.path.join(self.c.dir, "images", "props", prop.picture), level_images),
            "x": rig.num(prop.centre[0]), "y": rig.num(prop.centre[1]), "width": rig.num(w), "height": rig.num(h)}}


def relative(target, start):
    return os.path.relpath(target, start).replace(os.sep, "/")


# --- files ----------------------------------------------------------------------------------------------------

def load_source(path, problems):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        problems.add("", f"cannot be read: {e.strerror}")
        return None
    try:
        return json.loads(text, object_pairs_hook=Obj)
    except json.JSONDecodeError as e:
        problems.messages.append(f"{problems.file}:{e.lineno}:{e.colno}: malformed JSON: {e.msg}")
        return None


def compile_level(path, content, shown_as=None):
    """(skeleton, template, texts) of the level source at `path`; LevelError lists every problem, each
    naming the source file (as `shown_as`, or the path) and the JSON path of the bad element."""
    problems = Problems(shown_as or path)
    name = os.path.splitext(os.path.basename(path))[0]
    if not LEVEL_NAME.match(name):
        problems.add("", f"'{name}' is not a level name: Level and at least four digits (Level0007)")
        raise LevelError(problems.messages)
    source = load_source(path, problems)
    if source is None or problems.messages:
        raise LevelError(problems.messages)
    return Compiler(name, source, problems, content).compile()


def merge_texts(entries, levels):
    """The text table `entries` with each level's texts (`levels`: name -> entries) in place of its old ones:
    a level's block goes where its first old entry was, a new level's at the end; every other entry stays
    as and where it was."""
    out, placed = [], set()
    for e in entries:
        owner = next((n for n in levels if str(e.get("id", "")).startswith(n + "_")), None)
        if owner is None:
            out.append(e)
        elif owner not in placed:
            out.extend(levels[owner])
            placed.add(owner)
    for name in sorted(levels):
        if name not in placed:
            out.extend(levels[name])
    return out


def text_table(entries):
    """One entry a line, as the tables are written by hand."""
    return "[\n" + ",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in entries) + "\n]\n"


def compact_json(value, indent=0, column=0, width=118):
    """Indented JSON that keeps what fits in a line (a key frame, a bone) on one line; `column` is where the
    value starts."""
    one = json.dumps(value, ensure_ascii=False)
    if not isinstance(value, (dict, list)) or not value or column + len(one) <= width:
        return one
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + compact_json(v, indent + 2, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, v in value.items():
        head = pad + json.dumps(k, ensure_ascii=False) + ": "
        items.append(head + compact_json(v, indent + 2, len(head), width))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def outputs(src, out, characters, poses, root):
    """What compiling every level source under src/levels into the content folder `out` makes:
    (files, orphans, problems): the text of every output by its path, the outputs of compiled levels whose
    source is gone, and the problems (when there are any, nothing should be written)."""
    content = Content(out, characters, poses)
    folder = os.path.join(src, "levels")
    names = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".json")) if os.path.isdir(folder) else []
    files, problems, texts = {}, [], {}
    for name in names:
        path = os.path.join(folder, name + ".json")
        try:
            skeleton, template, level_texts = compile_level(path, content, os.path.relpath(path, root))
        except LevelError as e:
            problems += e.messages
            continue
        files[os.path.join(out, "skeletons", name, name + ".json")] = compact_json(skeleton) + "\n"
        files[os.path.join(out, "Levels", name + ".json")] = compact_json(template) + "\n"
        texts[name] = level_texts
    gone, orphans = orphan_levels(out, set(names))
    for lang in LANGUAGES:
        table = os.path.join(out, "localization", f"text_{lang}.json")
        with open(table, encoding="utf-8") as f:
            entries = json.load(f)
        entries = [e for e in entries if not any(str(e.get("id", "")).startswith(n + "_") for n in gone)]
        files[table] = text_table(merge_texts(entries, {n: t[lang] for n, t in texts.items()}))
    return files, orphans, problems


def build(src, out, characters, poses, write, root):
    """Compiles every level and writes what changed with `write(path, text)`; removes the outputs of levels
    whose source is gone. Returns the problems: when there are any, nothing is written."""
    files, orphans, problems = outputs(src, out, characters, poses, root)
    if problems:
        return problems
    for path, text in files.items():
        write(path, text)
    for path in orphans:
        os.remove(path)
        print("assets: removed", os.path.relpath(path, root))
    return []


def orphan_levels(out, names):
    """(names, files) of the compiled levels under `out` that are not in `names`: the skeleton and template
    of each level this compiler made whose source is gone."""
    gone, files = [], []
    skeletons = os.path.join(out, "skeletons")
    for name in sorted(os.listdir(skeletons)) if os.path.isdir(skeletons) else []:
        path = os.path.join(skeletons, name, name + ".json")
        if name in names or not LEVEL_NAME.match(name) or not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            if json.load(f).get("skeleton", {}).get("hash") != f"fabula-level-{name}":
                continue  # not made by this compiler
        gone.append(name)
        files.append(path)
        template = os.path.join(out, "Levels", name + ".json")
        if os.path.isfile(template):
            files.append(template)
    return gone, files
