"""The shared rigs and the animation composer.

A rig is a bone tree whose setup pose is built from a character's measures
(so a kid and a grandparent share bone names and poses but not lengths), a
draw order of slots, and expression slots (`eyes`, `mouth`) whose
attachments are swapped by name.

Animations are composed from the pose library (content-src/characters/
poses.json): a list of keys, each a time and a pose, optionally mirrored,
with extra rotations, translations, an expression and props. Between keys
every bone eases in and out; expressions and props switch at their key.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
POSES_FILE = os.path.join(os.path.dirname(HERE), "characters", "poses.json")


def load_poses():
    with open(POSES_FILE, encoding="utf-8") as f:
        return json.load(f)


# --- bone trees --------------------------------------------------------------

def biped_bones(m):
    """Bones of the biped for measures `m`; the character faces the viewer, R is the character's right
    (the left of the screen). Rotations are degrees counter-clockwise, y up, feet at 0."""
    leg = m["legUpper"] + m["legLower"] + m["foot"]
    b = [
        {"name": "root"},
        {"name": "hips", "parent": "root", "length": m["pelvis"], "y": leg, "rotation": 90},
        {"name": "torso", "parent": "hips", "length": m["torso"], "x": m["pelvis"] * 0.5},
        {"name": "neck", "parent": "torso", "length": m["neck"], "x": m["torso"]},
        {"name": "head", "parent": "neck", "length": m["head"] * 2, "x": m["neck"]},
    ]
    for side, sign in (("R", 1), ("L", -1)):
        b += [
            {"name": "upperArm" + side, "parent": "torso", "length": m["armUpper"], "x": m["shoulder"],
             "y": sign * m["shoulderHalf"], "rotation": 180},
            {"name": "lowerArm" + side, "parent": "upperArm" + side, "length": m["armLower"], "x": m["armUpper"]},
            {"name": "hand" + side, "parent": "lowerArm" + side, "length": m["hand"], "x": m["armLower"]},
            {"name": "upperLeg" + side, "parent": "hips", "length": m["legUpper"], "y": sign * m["hipHalf"],
             "rotation": 180},
            {"name": "lowerLeg" + side, "parent": "upperLeg" + side, "length": m["legLower"], "x": m["legUpper"]},
            {"name": "foot" + side, "parent": "lowerLeg" + side, "length": m["foot"], "x": m["legLower"]},
        ]
    # Props keep upright whatever the arm does; a level may still turn them with their own timelines.
    for side in ("R", "L"):
        b.append({"name": "prop" + side, "parent": "hand" + side, "x": m["hand"] * 0.6, "inherit": "onlyTranslation"})
    return b


# Back to front. Props hang on the hands; `hat` and `glasses` sit on the head.
BIPED_SLOTS = [
    ("shadow", "root"), ("hairBack", "head"),
    ("upperLegL", "upperLegL"), ("lowerLegL", "lowerLegL"), ("footL", "footL"),
    ("upperLegR", "upperLegR"), ("lowerLegR", "lowerLegR"), ("footR", "footR"),
    ("hips", "hips"), ("neck", "neck"), ("torso", "torso"),
    ("upperArmL", "upperArmL"), ("lowerArmL", "lowerArmL"), ("handL", "handL"), ("propL", "propL"),
    ("head", "head"), ("eyes", "head"), ("mouth", "head"), ("glasses", "head"), ("hat", "head"),
    ("upperArmR", "upperArmR"), ("lowerArmR", "lowerArmR"), ("propR", "propR"), ("handR", "handR"),
]


def cat_bones(m):
    """The cat stands side on, facing right (+x)."""
    return [
        {"name": "root"},
        {"name": "body", "parent": "root", "length": m["body"], "x": -m["body"] / 2, "y": m["leg"] + m["bodyHalf"]},
        {"name": "head", "parent": "body", "length": m["head"], "x": m["body"] - 4, "y": m["bodyHalf"] * 0.6,
         "rotation": 10},
        {"name": "tail1", "parent": "body", "length": m["tail"], "x": 2, "y": m["bodyHalf"] * 0.4, "rotation": 140},
        {"name": "tail2", "parent": "tail1", "length": m["tail"], "x": m["tail"], "rotation": -40},
        {"name": "legFrontL", "parent": "body", "length": m["leg"], "x": m["body"] - 16, "rotation": -90},
        {"name": "legFrontR", "parent": "body", "length": m["leg"], "x": m["body"] - 24, "rotation": -90},
        {"name": "legBackL", "parent": "body", "length": m["leg"], "x": 16, "rotation": -90},
        {"name": "legBackR", "parent": "body", "length": m["leg"], "x": 8, "rotation": -90},
    ]


CAT_SLOTS = [
    ("shadow", "root"), ("tail2", "tail2"), ("tail1", "tail1"), ("legFrontL", "legFrontL"),
    ("legBackL", "legBackL"), ("body", "body"), ("legFrontR", "legFrontR"), ("legBackR", "legBackR"),
    ("head", "head"), ("eyes", "head"), ("mouth", "head"),
]

RIGS = {"biped": (biped_bones, BIPED_SLOTS), "cat": (cat_bones, CAT_SLOTS)}


def world_transforms(bones):
    """Setup-pose world position and rotation of every bone (no scale in these rigs)."""
    out = {}
    for b in bones:
        x, y, r = b.get("x", 0), b.get("y", 0), b.get("rotation", 0)
        if "parent" in b:
            px, py, pr = out[b["parent"]]
            c, s = math.cos(math.radians(pr)), math.sin(math.radians(pr))
            turn = r if b.get("inherit") == "onlyTranslation" else pr + r
            out[b["name"]] = (px + c * x - s * y, py + s * x + c * y, turn)
        else:
            out[b["name"]] = (x, y, r)
    return out


def to_local(world, bone, cx, cy, rotation=0):
    """Attachment transform on `bone` for a picture centred at world (cx, cy), turned `rotation` degrees."""
    bx, by, br = world[bone]
    c, s = math.cos(math.radians(-br)), math.sin(math.radians(-br))
    dx, dy = cx - bx, cy - by
    return c * dx - s * dy, s * dx + c * dy, rotation - br


# --- composing animations ------------------------------------------------------

def mirror_name(bone):
    if bone.endswith("R"):
        return bone[:-1] + "L"
    if bone.endswith("L"):
        return bone[:-1] + "R"
    return bone


def resolve(library, key, unit):
    """A key's full pose: rotations, translations, scales, expression and props. A pose's translations are
    in hip heights (`unit`), so one pose fits every size of character; a key's own are in skeleton units.
    A key's own rotations and translations add to the pose's, its scales multiply them."""
    if "pose" in key and key["pose"] not in library:
        raise ValueError(f"no pose named '{key['pose']}'")
    pose = library[key["pose"]] if "pose" in key else {}
    rotate = dict(pose.get("rotate", {}))
    translate = {k: [v[0] * unit, v[1] * unit] for k, v in pose.get("translate", {}).items()}
    scale = {k: list(v) for k, v in pose.get("scale", {}).items()}
    eyes, mouth = pose.get("eyes"), pose.get("mouth")
    if key.get("mirror"):
        # The mirror image: left and right swap, turns and sideways moves change sign.
        rotate = {mirror_name(b): -v for b, v in rotate.items()}
        translate = {mirror_name(b): [-v[0], v[1]] for b, v in translate.items()}
        scale = {mirror_name(b): v for b, v in scale.items()}
    for b, v in key.get("rotate", {}).items():
        rotate[b] = rotate.get(b, 0) + v
    for b, v in key.get("translate", {}).items():
        t = translate.get(b, [0, 0])
        translate[b] = [t[0] + v[0], t[1] + v[1]]
    for b, v in key.get("scale", {}).items():
        s = scale.get(b, [1, 1])
        scale[b] = [s[0] * v[0], s[1] * v[1]]
    return {"rotate": rotate, "translate": translate, "scale": scale, "eyes": key.get("eyes", eyes),
            "mouth": key.get("mouth", mouth), "props": key.get("props", {})}


def num(v):
    r = round(v, 2)
    return int(r) if r == int(r) else r


def ease(t0, v0, t1, v1):
    """Bezier handles for an ease-in-out segment (absolute time and value)."""
    d = (t1 - t0) * 0.4
    return [num(t0 + d), num(v0), num(t1 - d), num(v1)]


# How a value goes from one key to the next, as the handles of its Bezier segment (absolute time and value):
# `in` speeds up all the way (what falls), `out` slows down all the way (what is thrown up, or slides to a
# stop), `overshoot` runs a little past the next key and settles back (what pops up); `smooth` eases in and
# out, `linear` keeps its pace and `stepped` holds until the next key.
CURVES = ("smooth", "linear", "stepped", "in", "out", "overshoot")


def handles(curve, t0, v0, t1, v1):
    """The curve of a segment: its Bezier handles, "stepped", or None for a straight one."""
    d, dv = t1 - t0, v1 - v0
    if curve == "smooth":
        return ease(t0, v0, t1, v1)
    if curve == "in":
        return [num(t0 + d * 0.5), num(v0), num(t1), num(v1)]
    if curve == "out":
        return [num(t0), num(v0), num(t1 - d * 0.5), num(v1)]
    if curve == "overshoot":
        return [num(t0 + d * 0.3), num(v0 + dv * 1.6), num(t1 - d * 0.35), num(v1)]
    if curve == "stepped":
        return "stepped"
    return None


def straight(t0, v0, t1, v1):
    """The handles of a straight segment, for a channel beside a curved one."""
    return [num(t0 + (t1 - t0) / 3), num(v0 + (v1 - v0) / 3), num(t1 - (t1 - t0) / 3), num(v1 - (v1 - v0) / 3)]


def compose(library, keys, bones, unit):
    """A skeleton animation from `keys` (sorted by time). Bones not named by any key's pose stay in setup."""
    resolved = [(k["time"], resolve(library, k, unit), k.get("curve", "smooth")) for k in keys]
    anim = {}
    bone_names = [b["name"] for b in bones]
    rot_bones = sorted({b for _, r, _ in resolved for b in r["rotate"]}, key=bone_names.index)
    tr_bones = sorted({b for _, r, _ in resolved for b in r["translate"]}, key=bone_names.index)
    sc_bones = sorted({b for _, r, _ in resolved for b in r["scale"]}, key=bone_names.index)
    for b in rot_bones + tr_bones + sc_bones:
        if b not in bone_names:
            raise ValueError(f"pose names bone '{b}', which the rig does not have")
    timelines = {}
    for b in rot_bones:
        frames = []
        for i, (t, r, curve) in enumerate(resolved):
            v = r["rotate"].get(b, 0)
            f = {"time": num(t), "value": num(v)} if t else {"value": num(v)}
            if i + 1 < len(resolved):
                t1, r1, _ = resolved[i + 1]
                h = handles(curve, t, v, t1, r1["rotate"].get(b, 0))
                if h:
                    f["curve"] = h
            frames.append(f)
        timelines.setdefault(b, {})["rotate"] = frames
    # Translations add to the setup pose (0 is none); scales multiply it (1 is none).
    for kind, bones_of_kind, none in (("translate", tr_bones, 0), ("scale", sc_bones, 1)):
        for b in bones_of_kind:
            frames = []
            for i, (t, r, curve) in enumerate(resolved):
                x, y = r[kind].get(b, [none, none])
                f = {"time": num(t)} if t else {}
                if x != none:
                    f["x"] = num(x)
                if y != none:
                    f["y"] = num(y)
                if i + 1 < len(resolved):
                    t1, r1, _ = resolved[i + 1]
                    x1, y1 = r1[kind].get(b, [none, none])
                    hx, hy = handles(curve, t, x, t1, x1), handles(curve, t, y, t1, y1)
                    if hx == "stepped":
                        f["curve"] = "stepped"
                    elif hx or hy:
                        # A straight channel beside a curved one is a Bezier with handles on the line.
                        f["curve"] = (hx or straight(t, x, t1, x1)) + (hy or straight(t, y, t1, y1))
                frames.append(f)
            timelines.setdefault(b, {})[kind] = frames
    if timelines:
        anim["bones"] = {b: timelines[b] for b in sorted(timelines, key=bone_names.index)}
    slots = {}
    end = resolved[-1][0]
    for slot in ("eyes", "mouth"):
        frames, last = [], None
        for t, r, _ in resolved:
            # A repeat is kept only at the end, so a held pose still lasts until its last key.
            if r[slot] and (r[slot] != last or t == end):
                frames.append({"time": num(t), "name": r[slot]} if t else {"name": r[slot]})
                last = r[slot]
        if frames:
            slots[slot] = {"attachment": frames}
    prop_slots = sorted({s for _, r, _ in resolved for s in r["props"]})
    for slot in prop_slots:
        frames, last = [], ""
        for t, r, _ in resolved:
            if slot in r["props"] and r["props"][slot] != last:
                last = r["props"][slot]
                frames.append({"time": num(t), "name": last} if t else {"name": last})
        slots[slot] = {"attachment": [{**f, "name": f["name"] or None} for f in frames]}
    if slots:
        anim["slots"] = slots
    return anim
