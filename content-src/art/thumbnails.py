"""The level list's pictures (content/images/thumbnails/<Name>.png): each compiled level's scene as the player
meets its first question, the level's skeleton posed where the first stage's intro leaves everyone (the first
frame of its idle; the end of the intro when it has no idle), cropped to what stands on the stage and drawn from
the very pictures the game draws.

The pose is sampled from the compiled skeleton the way engine::skeleton does it (setup pose plus timelines,
the same world transforms), and the pictures are laid into one SVG that rsvg-convert renders. Each PNG carries
the SHA-256 of that SVG in a text chunk, so a test can tell, without rendering, that every thumbnail is the one
its compiled level makes today (`stale`).
"""
import base64
import bisect
import hashlib
import json
import math
import os
import struct
import subprocess
import zlib

import backgrounds
import levels
from style import fmt

# The picture is 4:3, the shape of the part of the stage every screen shows, at 1.5 pixels a reference unit for
# a tile of about 170x128 units: crisp on a 2x phone without the memory of a full 2x picture.
WIDTH, HEIGHT = 256, 192
ASPECT = WIDTH / HEIGHT
# Pixels: the 11-unit corners of a tile's picture well (ui.TILE_WELL_RADIUS) at the 146 units of its width in the
# level list's tiles (content/ui/LevelListItem.json).
CORNER = 19
# In stage units (the 1280x576 reference, x from its centre, y up from the floor line): the 20:9 frame, the whole
# background, and how wide a thumbnail's view of them is at least and at most.
FLOOR = backgrounds.H - backgrounds.FLOOR  # the floor line above the bottom of the 20:9 part
STAGE = (-backgrounds.W / 2, -FLOOR, backgrounds.W / 2, backgrounds.H - FLOOR)  # x0, y0, x1, y1
BACKGROUND = (STAGE[0], STAGE[1] - backgrounds.EXTRA, STAGE[2], STAGE[3] + backgrounds.EXTRA)
MIN_WIDTH, MAX_WIDTH = 520, backgrounds.W
MARGIN = 36
KEY = "fabula-source"  # the text chunk that holds the hash of the SVG a thumbnail was rendered from
TIMELINES = {"rotate", "translate", "scale"}
SLOT_TIMELINES = {"attachment"}


class ThumbnailError(Exception):
    pass


# --- posing the skeleton -----------------------------------------------------------------------------------

def bezier_value(curve, channel, t0, v0, t1, v1, t):
    """The value at `t` of a key's Bezier segment (absolute handles, 4 numbers per channel)."""
    cx1, cy1, cx2, cy2 = curve[channel * 4: channel * 4 + 4]
    lo, hi = 0.0, 1.0
    for _ in range(60):  # solve x(s) = t; x is monotonic for handles inside the segment
        s = (lo + hi) / 2
        x = (1 - s) ** 3 * t0 + 3 * (1 - s) ** 2 * s * cx1 + 3 * (1 - s) * s * s * cx2 + s ** 3 * t1
        lo, hi = (s, hi) if x < t else (lo, s)
    s = (lo + hi) / 2
    return (1 - s) ** 3 * v0 + 3 * (1 - s) ** 2 * s * cy1 + 3 * (1 - s) * s * s * cy2 + s ** 3 * v1


def sample(frames, fields, defaults, t):
    """The values of a timeline's `fields` at time `t`; None before its first key (the setup value holds)."""
    times = [f.get("time", 0) for f in frames]
    if not frames or t < times[0]:
        return None
    i = bisect.bisect_right(times, t) - 1
    key = frames[i]
    values = [key.get(f, d) for f, d in zip(fields, defaults)]
    if i + 1 == len(frames) or key.get("curve") == "stepped":
        return values
    nxt = frames[i + 1]
    t0, t1 = times[i], times[i + 1]
    ends = [nxt.get(f, d) for f, d in zip(fields, defaults)]
    curve = key.get("curve")
    if t1 <= t0:
        return values
    if isinstance(curve, list):
        return [bezier_value(curve, c, t0, v, t1, e, t) for c, (v, e) in enumerate(zip(values, ends))]
    share = (t - t0) / (t1 - t0)
    return [v + (e - v) * share for v, e in zip(values, ends)]


def pose(skeleton, animation, t, where):
    """Every bone's local transform and every slot's attachment after `animation` (a name or None) at `t`."""
    bones = {b["name"]: {"x": b.get("x", 0), "y": b.get("y", 0), "rotation": b.get("rotation", 0),
                         "scaleX": b.get("scaleX", 1), "scaleY": b.get("scaleY", 1)} for b in skeleton["bones"]}
    for b in skeleton["bones"]:
        for field in ("shearX", "shearY"):
            if b.get(field, 0):
                raise ThumbnailError(f"{where}: bones '{b['name']}': {field} is not drawn by the thumbnails")
        if b.get("inherit", "normal") not in ("normal", "onlyTranslation"):
            raise ThumbnailError(f"{where}: bones '{b['name']}': inherit '{b['inherit']}' is not drawn by the "
                                 "thumbnails")
    slots = {s["name"]: s.get("attachment") for s in skeleton["slots"]}
    if animation is None:
        return bones, slots
    anim = skeleton["animations"][animation]
    unknown = sorted(set(anim) - {"bones", "slots", "events"})
    if unknown:
        raise ThumbnailError(f"{where}: animations/{animation}: {', '.join(unknown)} timelines are not drawn by "
                             "the thumbnails")
    for name, timelines in anim.get("bones", {}).items():
        for kind in sorted(set(timelines) - TIMELINES):
            raise ThumbnailError(f"{where}: animations/{animation}/bones/{name}: a {kind} timeline is not drawn "
                                 "by the thumbnails")
        bone = bones[name]
        if (v := sample(timelines.get("rotate", []), ["value"], [0], t)) is not None:
            bone["rotation"] += v[0]
        if (v := sample(timelines.get("translate", []), ["x", "y"], [0, 0], t)) is not None:
            bone["x"] += v[0]
            bone["y"] += v[1]
        if (v := sample(timelines.get("scale", []), ["x", "y"], [1, 1], t)) is not None:
            bone["scaleX"] *= v[0]
            bone["scaleY"] *= v[1]
    for name, timelines in anim.get("slots", {}).items():
        for kind in sorted(set(timelines) - SLOT_TIMELINES):
            raise ThumbnailError(f"{where}: animations/{animation}/slots/{name}: a {kind} timeline is not drawn "
                                 "by the thumbnails")
        frames = timelines.get("attachment", [])
        times = [f.get("time", 0) for f in frames]
        if frames and t >= times[0]:
            slots[name] = frames[bisect.bisect_right(times, t) - 1].get("name")
    return bones, slots


def world(skeleton, local):
    """World (a, b, c, d, x, y) of every bone, as engine::skeleton::Bone::UpdateWorldTransform makes them."""
    out = {}
    for b in skeleton["bones"]:
        p = local[b["name"]]
        r = math.radians(p["rotation"])
        la, lb = math.cos(r) * p["scaleX"], -math.sin(r) * p["scaleY"]
        lc, ld = math.sin(r) * p["scaleX"], math.cos(r) * p["scaleY"]
        if "parent" not in b:
            out[b["name"]] = (la, lb, lc, ld, p["x"], p["y"])
            continue
        pa, pb, pc, pd, px, py = out[b["parent"]]
        x, y = pa * p["x"] + pb * p["y"] + px, pc * p["x"] + pd * p["y"] + py
        if b.get("inherit") == "onlyTranslation":
            out[b["name"]] = (la, lb, lc, ld, x, y)
        else:
            out[b["name"]] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc, pc * lb + pd * ld, x, y)
    return out


def attachments(skeleton):
    """The default skin's region attachments by slot and name."""
    skins = skeleton.get("skins", [])
    if isinstance(skins, dict):
        return skins.get("default", {})
    return next((s.get("attachments", {}) for s in skins if s.get("name") == "default"), {})


def regions(skeleton, folder, animation, t, where):
    """What the scene draws, back to front: (slot, image file, 2x3 transform of the unit square centred at the
    origin onto the picture's place in skeleton units, y up)."""
    local, shown = pose(skeleton, animation, t, where)
    transforms = world(skeleton, local)
    skin = attachments(skeleton)
    out = []
    for slot in skeleton["slots"]:
        name = shown.get(slot["name"])
        if not name:
            continue
        region = skin.get(slot["name"], {}).get(name)
        if region is None:
            raise ThumbnailError(f"{where}: slots '{slot['name']}': no attachment '{name}' in the default skin")
        if region.get("type", "region") != "region":
            raise ThumbnailError(f"{where}: slots '{slot['name']}': a {region['type']} attachment is not drawn by "
                                 "the thumbnails")
        image = os.path.normpath(os.path.join(folder, "images", region.get("path", name) + ".png"))
        a, b, c, d, x, y = transforms[slot["bone"]]
        r = math.radians(region.get("rotation", 0))
        w = region.get("width", 32) * region.get("scaleX", 1)
        h = region.get("height", 32) * region.get("scaleY", 1)
        # the attachment's own place on its bone: translate, turn, size
        ra, rb, rc, rd = math.cos(r) * w, -math.sin(r) * h, math.sin(r) * w, math.cos(r) * h
        rx, ry = region.get("x", 0), region.get("y", 0)
        out.append((slot["name"], image, (a * ra + b * rc, a * rb + b * rd, c * ra + d * rc, c * rb + d * rd,
                                          a * rx + b * ry + x, c * rx + d * ry + y)))
    return out


def corners(m):
    a, b, c, d, x, y = m
    return [(a * u + b * v + x, c * u + d * v + y) for u, v in ((-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), (-0.5, 0.5))]


# --- framing ---------------------------------------------------------------------------------------------------

def crop(skeleton, drawn, unit):
    """The 4:3 box (x0, y0, x1, y1, skeleton units) that shows the scene's actors whole and the props near
    them, with a margin, between MIN_WIDTH and MAX_WIDTH stage units wide, kept inside the background.

    An actor (a cast member of several pictures) counts whole when it stands in the 20:9 frame; actors waiting
    off the stage do not count. A prop (one picture) counts as far as it lies inside the 4:3 part that every
    screen shows, so a door or a tree at the side of a wide background does not widen the view; a wash over the
    whole scene (larger than half the frame) does not count."""
    sx0, sy0, sx1, sy1 = (v * unit for v in STAGE)
    middle = backgrounds.H * 4 / 3 / 2 * unit  # half the width of the 4:3 part
    parents = {b["name"]: b.get("parent") for b in skeleton["bones"]}

    def member(bone):
        while parents.get(bone) and parents[bone] != "root":
            bone = parents[bone]
        return bone

    slots = {s["name"]: s["bone"] for s in skeleton["slots"]}
    boxes = {}
    for slot, _, m in drawn:
        if slot == "background":
            continue
        xs, ys = zip(*corners(m))
        box = (min(xs), min(ys), max(xs), max(ys))
        who = member(slots[slot])
        old = boxes.get(who)
        boxes[who] = (box, 1) if old is None else ((min(old[0][0], box[0]), min(old[0][1], box[1]),
                                                     max(old[0][2], box[2]), max(old[0][3], box[3])), old[1] + 1)
    box = None
    for who in sorted(boxes):
        (x0, y0, x1, y1), pictures = boxes[who]
        if x1 <= sx0 or x0 >= sx1 or y1 <= sy0 or y0 >= sy1:
            continue  # off the stage, waiting to come on
        if pictures == 1:
            if (x1 - x0) * (y1 - y0) > (sx1 - sx0) * (sy1 - sy0) / 2:
                continue
            x0, x1 = max(x0, -middle), min(x1, middle)
            y0, y1 = max(y0, sy0), min(y1, sy1)
            if x0 >= x1 or y0 >= y1:
                continue
        box = (x0, y0, x1, y1) if box is None else (min(box[0], x0), min(box[1], y0), max(box[2], x1),
                                                     max(box[3], y1))
    if box is None:
        box = (-MIN_WIDTH / 2 * unit, 0, MIN_WIDTH / 2 * unit, MIN_WIDTH / ASPECT * unit)
    margin = MARGIN * unit
    x0, y0, x1, y1 = box[0] - margin, box[1] - margin, box[2] + margin, box[3] + margin
    w = min(max(x1 - x0, (y1 - y0) * ASPECT, MIN_WIDTH * unit), MAX_WIDTH * unit)
    h = w / ASPECT
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    # Too much to show: keep the floor and what stands on it rather than the sky.
    if y1 - y0 > h:
        cy = y0 + h / 2
    bx0, by0, bx1, by1 = (v * unit for v in BACKGROUND)
    cx = min(max(cx, bx0 + w / 2), bx1 - w / 2)
    cy = min(max(cy, by0 + h / 2), by1 - h / 2)
    return cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2


# --- drawing ----------------------------------------------------------------------------------------------------

def moment(template):
    """(animation, time) of the first question: the first stage's idle as it starts, else its intro at its end
    (time None), else the setup pose."""
    stages = template["components"][1].get("stages", [])
    if not stages:
        return None, 0
    first = stages[0]
    if first.get("idleAnimation"):
        return first["idleAnimation"], 0
    if first.get("introAnimation"):
        return first["introAnimation"], None
    return None, 0


def length(animation):
    """When an animation's last key of any kind falls."""
    times = [0]
    for group in ("bones", "slots"):
        for timelines in animation.get(group, {}).values():
            for frames in timelines.values():
                times += [f.get("time", 0) for f in frames]
    times += [e.get("time", 0) for e in animation.get("events", [])]
    return max(times)


def svg(name, content):
    """The SVG of a level's thumbnail, from the compiled level under the content folder `content`."""
    folder = os.path.join(content, "skeletons", name)
    path = os.path.join(folder, name + ".json")
    where = os.path.relpath(path, os.path.dirname(content))
    with open(path, encoding="utf-8") as f:
        skeleton = json.load(f)
    with open(os.path.join(content, "Levels", name + ".json"), encoding="utf-8") as f:
        template = json.load(f)
    animation, t = moment(template)
    if animation is not None and animation not in skeleton.get("animations", {}):
        raise ThumbnailError(f"{where}: animations: no animation '{animation}', which the level's first stage plays")
    if t is None:
        t = length(skeleton["animations"][animation])
    drawn = regions(skeleton, folder, animation, t, where)
    x0, y0, x1, y1 = crop(skeleton, drawn, levels.UNIT)
    pictures, defs, body = {}, [], []
    for _, image, m in drawn:
        if image not in pictures:
            if not os.path.isfile(image):
                raise ThumbnailError(f"{where}: {os.path.relpath(image, content)}: no such picture")
            with open(image, "rb") as f:
                data = base64.b64encode(f.read()).decode()
            pictures[image] = f"p{len(pictures)}"
            defs.append(f'<image id="{pictures[image]}" x="-0.5" y="-0.5" width="1" height="1" '
                        f'preserveAspectRatio="none" href="data:image/png;base64,{data}"/>')
        a, b, c, d, x, y = m
        # y down on the page: flip the scene, and flip each picture back upright inside its own square
        body.append(f'<use href="#{pictures[image]}" transform="matrix({num(a)} {num(-c)} {num(-b)} {num(d)} '
                    f'{num(x)} {num(-y)})"/>')
    w, h = x1 - x0, y1 - y0
    radius = CORNER * w / WIDTH
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
            f'viewBox="{num(x0)} {num(-y1)} {num(w)} {num(h)}">\n'
            f'<defs><clipPath id="well"><rect x="{num(x0)}" y="{num(-y1)}" width="{num(w)}" height="{num(h)}" '
            f'rx="{num(radius)}"/></clipPath>\n' + "\n".join(defs) + "</defs>\n"
            f'<g clip-path="url(#well)">\n' + "\n".join(body) + "\n</g>\n</svg>\n")


def num(v):
    return fmt(round(v, 4)) if abs(v) >= 0.01 else ("0" if abs(v) < 1e-9 else f"{v:.6f}".rstrip("0"))


def digest(text):
    return hashlib.sha256(text.encode()).hexdigest()


# --- the PNG ----------------------------------------------------------------------------------------------------

def chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ThumbnailError("not a PNG")
    at = 8
    while at < len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + size]
        at += 12 + size


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def with_source(png, source_hash):
    """The PNG with the hash of its SVG in a tEXt chunk after its header (any older one dropped)."""
    out = [b"\x89PNG\r\n\x1a\n"]
    for kind, body in chunks(png):
        if kind == b"tEXt" and body.split(b"\0", 1)[0] == KEY.encode():
            continue
        out.append(chunk(kind, body))
        if kind == b"IHDR":
            out.append(chunk(b"tEXt", KEY.encode() + b"\0" + source_hash.encode()))
    return b"".join(out)


def source_of(png):
    """The hash a thumbnail was rendered from, or None."""
    for kind, body in chunks(png):
        if kind == b"tEXt":
            key, _, value = body.partition(b"\0")
            if key == KEY.encode():
                return value.decode()
    return None


def render(text):
    png = subprocess.run(["rsvg-convert", "--format=png"], input=text.encode(), check=True,
                         capture_output=True).stdout
    return with_source(png, digest(text))


# --- the folder -------------------------------------------------------------------------------------------------

def folder(content):
    return os.path.join(content, "images", "thumbnails")


def build(names, content, write, root):
    """Renders the thumbnail of every level in `names` whose picture is not the one its level makes today, and
    removes the thumbnails of levels no longer compiled. Returns the problems (nothing is written then)."""
    texts, problems = {}, []
    for name in names:
        try:
            texts[name] = svg(name, content)
        except (ThumbnailError, OSError, KeyError, ValueError) as e:
            problems.append(f"{name}: thumbnail: {e}")
    if problems:
        return problems
    out = folder(content)
    for name, text in texts.items():
        path = os.path.join(out, name + ".png")
        if os.path.isfile(path):
            with open(path, "rb") as f:
                if source_of(f.read()) == digest(text):
                    continue  # rsvg-convert repeats its bytes, so an unchanged scene needs no second render
        write(path, render(text))
        print("assets: wrote", os.path.relpath(path, root))
    for f in sorted(os.listdir(out)) if os.path.isdir(out) else []:
        if f.endswith(".png") and f[:-4] not in texts:
            os.remove(os.path.join(out, f))
            print("assets: removed", os.path.relpath(os.path.join(out, f), root))
    return []


def stale(names, content):
    """The levels whose committed thumbnail is missing or was drawn from another scene than theirs today."""
    out = []
    for name in names:
        path = os.path.join(folder(content), name + ".png")
        if not os.path.isfile(path):
            out.append(f"{name}: no thumbnail")
            continue
        with open(path, "rb") as f:
            if source_of(f.read()) != digest(svg(name, content)):
                out.append(f"{name}: the thumbnail was drawn from another scene")
    return out
