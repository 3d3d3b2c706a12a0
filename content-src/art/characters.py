"""The characters: body parts drawn for the shared rigs, one skeleton each.

A part is drawn in world coordinates of the setup pose (y up, feet at 0) and
placed on its bone by the inverse of the bone's setup transform, so a
drawing never needs to know how its bone is turned. Parts are rendered at
1.25 pixels a skeleton unit (crisp at 2x with 100 units to a world unit and
a 10-unit-high camera).
"""
import json
import math
import os

import props
import rig
from style import INK, PAPER, SHADOW, HAIR, SKIN, base, circle, document, ellipse, fmt, group, path, rect, shade, tint

DENSITY = 1.25
LINE = {"stroke": INK, "stroke_width": 3, "stroke_linejoin": "round", "stroke_linecap": "round"}
CHARACTERS_FILE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "characters",
                               "characters.json")

# Where a hand holds each prop: a fraction of the picture from its left and from its top.
GRIPS = {"ball": (0.5, 0.5), "umbrella": (0.42, 0.92), "cake": (0.5, 0.75), "phone": (0.5, 0.6),
         "key": (0.2, 0.5), "bucket": (0.5, 0.2), "book": (0.5, 0.5), "box": (0.5, 0.45),
         "flowerpot": (0.5, 0.8), "balloon": (0.5, 0.98), "cup": (0.86, 0.45), "apple": (0.5, 0.55),
         "fish": (0.9, 0.5), "broom": (0.5, 0.65), "wateringcan": (0.4, 0.25), "bone": (0.5, 0.5),
         "gift": (0.5, 0.5), "pillow": (0.5, 0.5), "torch": (0.5, 0.75), "teddy": (0.5, 0.4), "hat": (0.5, 0.5),
         "brush": (0.2, 0.5), "whisk": (0.5, 0.85), "candle": (0.5, 0.7), "plank": (0.5, 0.5), "ticket": (0.2, 0.5),
         "bread": (0.5, 0.5), "glasses": (0.5, 0.5), "yarn": (0.5, 0.5), "mop": (0.5, 0.55), "kite": (0.03, 0.98),
         "scarf": (0.5, 0.5), "icecream": (0.5, 0.85), "fan": (0.5, 0.9), "basket": (0.5, 0.06),
         "blanket": (0.5, 0.5), "sandwich": (0.5, 0.5), "camera": (0.5, 0.55), "drum": (0.5, 0.3),
         "pump": (0.5, 0.06)}
# Too big for a hand: these stand in a scene on their own.
STANDING_PROPS = {"door", "ladder", "chair", "bowl", "tree", "leaves", "mud", "dusk", "raincloud", "puddle", "duck",
                  "bee", "car", "bus"}
# Worn on the head's `hat` slot, each where it sits: its centre's height above the head bone's origin (the
# bottom of the head), in head radii, and how it is turned (a bucket goes on upside down, over the eyes).
WORN = {"hat": (1.55, 0), "scarf": (-0.3, 0), "bucket": (1.45, 180)}


def o(fn, *args, **kw):
    return fn(*args, **{**LINE, **kw})


class Part:
    """One picture on one bone: world-space bounding box and the SVG drawn in world coordinates."""

    def __init__(self, slot, bone, box, body, name=None):
        self.slot, self.bone, self.box, self.body, self.name = slot, bone, box, body, name or slot

    def svg(self):
        x0, y0, x1, y1 = self.box
        w, h = x1 - x0, y1 - y0
        inner = group(self.body, transform=f"translate({fmt(-x0)} {fmt(y1)}) scale(1 -1)")
        defs = ('<filter id="blur" x="-30%" y="-80%" width="160%" height="260%">'
                '<feGaussianBlur stdDeviation="4"/></filter>')
        return document(w, h, inner, defs, DENSITY)

    def attachment(self, world):
        x0, y0, x1, y1 = self.box
        x, y, r = rig.to_local(world, self.bone, (x0 + x1) / 2, (y0 + y1) / 2)
        return {"x": rig.num(x), "y": rig.num(y), "rotation": rig.num(r), "width": rig.num(x1 - x0),
                "height": rig.num(y1 - y0)}


def capsule(a, b, width, fill, **kw):
    """A limb from joint a to joint b, round at both ends so joints hide when it turns."""
    return o(path, f"M{fmt(a[0])},{fmt(a[1])} L{fmt(b[0])},{fmt(b[1])}", fill="none", stroke_width=width + 6,
             stroke_linecap="round") + path(f"M{fmt(a[0])},{fmt(a[1])} L{fmt(b[0])},{fmt(b[1])}", fill="none",
                                              stroke=fill, stroke_width=width, stroke_linecap="round", **kw)


def limb_box(a, b, width):
    r = width / 2 + 4
    return (min(a[0], b[0]) - r, min(a[1], b[1]) - r, max(a[0], b[0]) + r, max(a[1], b[1]) + r)


def joint(world, bone):
    x, y, _ = world[bone]
    return x, y


# --- faces ---------------------------------------------------------------------

def eyes(kind, cx, cy, r, colour):
    """Both eyes and brows for an expression, centred at (cx, cy), for a head of radius r."""
    dx, er = r * 0.36, r * 0.13
    out = ""
    for side in (-1, 1):
        x = cx + side * dx
        brow_y = cy + r * 0.3
        if kind in ("open", "up"):
            py = cy + (er * 0.5 if kind == "up" else 0)
            out += ellipse(x, py, er, er * 1.25, fill=INK) + circle(x + er * 0.35, py + er * 0.45, er * 0.38,
                                                                     fill=PAPER)
            lift = r * 0.06 if (kind == "up" and side > 0) else 0
            out += path(f"M{fmt(x - er * 1.3)},{fmt(brow_y + lift)} Q{fmt(x)},{fmt(brow_y + er * 0.7 + lift)} "
                        f"{fmt(x + er * 1.3)},{fmt(brow_y + lift)}", fill="none", stroke=colour,
                        stroke_width=r * 0.07, stroke_linecap="round")
        elif kind == "wide":
            out += circle(x, cy, er * 1.6, fill=PAPER, stroke=INK, stroke_width=r * 0.05) + circle(
                x, cy, er * 0.75, fill=INK)
            out += path(f"M{fmt(x - er * 1.3)},{fmt(brow_y + r * 0.1)} Q{fmt(x)},{fmt(brow_y + r * 0.2)} "
                        f"{fmt(x + er * 1.3)},{fmt(brow_y + r * 0.1)}", fill="none", stroke=colour,
                        stroke_width=r * 0.07, stroke_linecap="round")
        elif kind in ("closed", "happy", "sad"):
            bend = {"closed": -0.6, "happy": 1.0, "sad": -0.8}[kind]
            out += path(f"M{fmt(x - er * 1.2)},{fmt(cy)} Q{fmt(x)},{fmt(cy + er * 1.6 * bend)} {fmt(x + er * 1.2)},"
                        f"{fmt(cy)}", fill="none", stroke=INK, stroke_width=r * 0.075, stroke_linecap="round")
            if kind == "sad":
                inner = -side * er * 1.2
                out += path(f"M{fmt(x - er * 1.3)},{fmt(brow_y - side * r * 0.05 + inner * 0)} "
                            f"L{fmt(x + er * 1.3)},{fmt(brow_y + side * r * 0.05)}", fill="none", stroke=colour,
                            stroke_width=r * 0.07, stroke_linecap="round")
                ty = cy - er * 1.6
                out += path(f"M{fmt(x)},{fmt(ty + er)} Q{fmt(x - er)},{fmt(ty - er * 0.6)} {fmt(x)},{fmt(ty - er)} "
                            f"Q{fmt(x + er)},{fmt(ty - er * 0.6)} {fmt(x)},{fmt(ty + er)} Z", fill=base("sky"))
            if kind == "closed":
                out += path(f"M{fmt(x - er * 1.3)},{fmt(brow_y)} L{fmt(x + er * 1.3)},{fmt(brow_y - r * 0.03)}",
                            fill="none", stroke=colour, stroke_width=r * 0.07, stroke_linecap="round")
        elif kind == "angry":
            # Narrowed eyes under brows that come down towards the nose.
            out += ellipse(x, cy - er * 0.2, er, er * 0.85, fill=INK)
            inner, outer = x - side * er * 1.4, x + side * er * 1.3
            out += path(f"M{fmt(inner)},{fmt(brow_y - r * 0.1)} L{fmt(outer)},{fmt(brow_y + r * 0.05)}", fill="none",
                        stroke=colour, stroke_width=r * 0.09, stroke_linecap="round")
    return out


def mouth(kind, cx, cy, r):
    w = r * 0.32
    if kind == "smile":
        return path(f"M{fmt(cx - w)},{fmt(cy + w * 0.3)} Q{fmt(cx)},{fmt(cy - w * 0.7)} {fmt(cx + w)},"
                    f"{fmt(cy + w * 0.3)}", fill="none", stroke=INK, stroke_width=r * 0.075, stroke_linecap="round")
    if kind == "laugh":
        return (path(f"M{fmt(cx - w)},{fmt(cy + w * 0.4)} H{fmt(cx + w)} Q{fmt(cx + w)},{fmt(cy - w)} {fmt(cx)},"
                     f"{fmt(cy - w)} Q{fmt(cx - w)},{fmt(cy - w)} {fmt(cx - w)},{fmt(cy + w * 0.4)} Z", fill=INK,
                     stroke=INK, stroke_width=r * 0.05, stroke_linejoin="round")
                + ellipse(cx, cy - w * 0.55, w * 0.5, w * 0.28, fill=base("coral")))
    if kind == "o":
        return ellipse(cx, cy, w * 0.45, w * 0.6, fill=INK) + ellipse(cx, cy - w * 0.25, w * 0.25, w * 0.2,
                                                                        fill=base("coral"))
    if kind == "frown":
        return path(f"M{fmt(cx - w * 0.8)},{fmt(cy - w * 0.3)} Q{fmt(cx)},{fmt(cy + w * 0.5)} {fmt(cx + w * 0.8)},"
                    f"{fmt(cy - w * 0.3)}", fill="none", stroke=INK, stroke_width=r * 0.075, stroke_linecap="round")
    if kind == "flat":
        return path(f"M{fmt(cx - w * 0.6)},{fmt(cy)} H{fmt(cx + w * 0.6)}", fill="none", stroke=INK,
                    stroke_width=r * 0.075, stroke_linecap="round")
    if kind == "grit":
        # Clenched teeth: a grimace at a mishap.
        h = w * 0.42
        return (rect(cx - w * 0.85, cy - h, w * 1.7, h * 2, h * 0.6, fill=PAPER, stroke=INK, stroke_width=r * 0.06)
                + path(f"M{fmt(cx - w * 0.85)},{fmt(cy)} H{fmt(cx + w * 0.85)} M{fmt(cx - w * 0.3)},{fmt(cy - h)} "
                       f"V{fmt(cy + h)} M{fmt(cx + w * 0.3)},{fmt(cy - h)} V{fmt(cy + h)}", fill="none", stroke=INK,
                       stroke_width=r * 0.04))
    if kind == "cry":
        return path(f"M{fmt(cx - w)},{fmt(cy - w * 0.5)} Q{fmt(cx - w * 0.5)},{fmt(cy + w * 0.5)} {fmt(cx)},"
                    f"{fmt(cy + w * 0.3)} Q{fmt(cx + w * 0.5)},{fmt(cy + w * 0.5)} {fmt(cx + w)},{fmt(cy - w * 0.5)} Z",
                    fill=INK, stroke=INK, stroke_width=r * 0.06, stroke_linejoin="round")
    raise ValueError(kind)


EYES = ("open", "closed", "happy", "sad", "wide", "up", "angry")
MOUTHS = ("smile", "laugh", "o", "frown", "flat", "cry", "grit")


# --- humans -----------------------------------------------------------------------

def biped_parts(c, world):
    m = c["measures"]
    skin, hair = SKIN[c["skin"]], HAIR[c["hair"]]
    shirt, legs, shoes = c["shirt"], c["legs"], c["shoes"]
    aw, lw = m["armWidth"], m["legWidth"]
    parts = []
    leg_h = m["legUpper"] + m["legLower"] + m["foot"]
    parts.append(Part("shadow", "root", (-leg_h * 0.5, -14, leg_h * 0.5, 14),
                      ellipse(0, 0, leg_h * 0.42, 7, fill=SHADOW, fill_opacity=0.3, filter="url(#blur)")))
    for side, out in (("R", -1), ("L", 1)):
        hip, knee, ankle = joint(world, "upperLeg" + side), joint(world, "lowerLeg" + side), joint(world,
                                                                                                 "foot" + side)
        lower_colour = base(legs) if c.get("longTrousers") else skin[0]
        parts.append(Part("upperLeg" + side, "upperLeg" + side, limb_box(hip, knee, lw), capsule(hip, knee, lw,
                                                                                                 base(legs))))
        parts.append(Part("lowerLeg" + side, "lowerLeg" + side, limb_box(knee, ankle, lw * 0.9),
                          capsule(knee, ankle, lw * 0.9, lower_colour)))
        fx, fy = ankle[0] + out * lw * 0.3, ankle[1] - m["foot"] * 0.8
        sw, sh = lw * 0.95, m["foot"] * 0.9 + 6
        parts.append(Part("foot" + side, "foot" + side, (fx - sw - 4, fy - sh - 4, fx + sw + 4, fy + sh + 4),
                          o(ellipse, fx, fy, sw, sh, fill=base(shoes)) + ellipse(fx - out * sw * 0.3, fy + sh * 0.35,
                                                                                   sw * 0.35, sh * 0.25, fill=PAPER,
                                                                                   fill_opacity=0.4)))
        shoulder, elbow, wrist = joint(world, "upperArm" + side), joint(world, "lowerArm" + side), joint(
            world, "hand" + side)
        sleeve = base(shirt)
        forearm = shade(shirt) if c.get("longSleeves") else skin[0]
        parts.append(Part("upperArm" + side, "upperArm" + side, limb_box(shoulder, elbow, aw),
                          capsule(shoulder, elbow, aw, sleeve)))
        parts.append(Part("lowerArm" + side, "lowerArm" + side, limb_box(elbow, wrist, aw * 0.9),
                          capsule(elbow, wrist, aw * 0.9, forearm)))
        hx, hy = wrist[0], wrist[1] - m["hand"] * 0.5
        hr = aw * 0.62
        parts.append(Part("hand" + side, "hand" + side, (hx - hr - 4, hy - hr - 4, hx + hr + 4, hy + hr + 4),
                          o(circle, hx, hy, hr, fill=skin[0])))
    hips_y = world["hips"][1]
    hw = m["hipHalf"] + lw / 2 + 1
    parts.append(Part("hips", "hips", (-hw - 4, hips_y - lw - 4, hw + 4, hips_y + m["pelvis"] + 4),
                      o(rect, -hw, hips_y - lw, hw * 2, lw + m["pelvis"], lw * 0.4, fill=base(legs))))
    neck_x, neck_y = joint(world, "neck")
    head_x, head_y = joint(world, "head")
    parts.append(Part("neck", "neck", (-10, neck_y - 10, 10, head_y + 14),
                      o(rect, -m["armWidth"] * 0.4, neck_y - 6, m["armWidth"] * 0.8, head_y - neck_y + 16, 4,
                        fill=skin[1])))
    parts.append(torso_part(c, world))
    r = m["head"]
    cx, cy = head_x, head_y + r * 0.92
    parts += head_parts(c, cx, cy, r, skin, hair)
    return parts


def torso_part(c, world):
    m = c["measures"]
    lw, aw = m["legWidth"], m["armWidth"]
    hips_y = world["hips"][1]
    bottom = hips_y - lw * 0.35
    top = world["neck"][1] + 2
    bw = m["hipHalf"] + lw / 2 + 3
    tw = m["shoulderHalf"] + aw * 0.3
    belly = m.get("belly", 0)
    d = (f"M{fmt(-bw)},{fmt(bottom + 8)} Q{fmt(-bw)},{fmt(bottom)} {fmt(-bw + 8)},{fmt(bottom)} H{fmt(bw - 8)} "
         f"Q{fmt(bw)},{fmt(bottom)} {fmt(bw)},{fmt(bottom + 8)} C{fmt(bw + belly)},{fmt((bottom + top) / 2)} "
         f"{fmt(tw + 2)},{fmt(top - 4)} {fmt(tw - aw * 0.3)},{fmt(top)} H{fmt(-tw + aw * 0.3)} "
         f"C{fmt(-tw - 2)},{fmt(top - 4)} {fmt(-bw - belly)},{fmt((bottom + top) / 2)} {fmt(-bw)},{fmt(bottom + 8)} Z")
    collar = path(f"M{fmt(-aw * 0.55)},{fmt(top)} Q0,{fmt(top - aw * 0.9)} {fmt(aw * 0.55)},{fmt(top)}",
                  fill=tint(c["shirt"]), stroke=INK, stroke_width=2.5)
    extra = ""
    if c.get("stripe"):
        extra = rect(-bw - belly * 0.5, (bottom + top) / 2 - 5, 2 * (bw + belly * 0.5), 10, 0, fill=base(c["stripe"]))
    if c.get("buttons"):
        extra += "".join(circle(0, top - 18 - i * 16, 3, fill=tint(c["shirt"])) for i in range(3))
    box = (-max(bw + belly, tw) - 6, bottom - 4, max(bw + belly, tw) + 6, top + 6)
    clip_id = "shirt"
    body = (f'<clipPath id="{clip_id}"><path d="{d}"/></clipPath>' + o(path, d, fill=base(c["shirt"]))
            + group(extra + rect(-bw - belly, bottom, 2 * (bw + belly), 8, 0, fill=shade(c["shirt"]),
                                 fill_opacity=0.6), clip_path=f"url(#{clip_id})") + o(path, d, fill="none") + collar)
    return Part("torso", "torso", box, body)


def head_parts(c, cx, cy, r, skin, hair):
    style = c["hairStyle"]
    parts = []
    box = (cx - r * 1.5, cy - r * 1.3, cx + r * 1.5, cy + r * 1.5)
    if style == "bun":
        back = o(circle, cx, cy + r * 1.05, r * 0.45, fill=hair[1]) + o(ellipse, cx, cy + r * 0.1, r * 1.08, r * 1.0,
                                                                         fill=hair[1])
        parts.append(Part("hairBack", "head", box, back))
    ears = o(circle, cx - r * 0.98, cy - r * 0.05, r * 0.2, fill=skin[1]) + o(circle, cx + r * 0.98, cy - r * 0.05,
                                                                               r * 0.2, fill=skin[1])
    face = ears + o(ellipse, cx, cy, r, r * 0.96, fill=skin[0])
    face += ellipse(cx - r * 0.55, cy - r * 0.3, r * 0.16, r * 0.1, fill=base("coral"), fill_opacity=0.35)
    face += ellipse(cx + r * 0.55, cy - r * 0.3, r * 0.16, r * 0.1, fill=base("coral"), fill_opacity=0.35)
    face += ellipse(cx, cy - r * 0.12, r * 0.09, r * 0.07, fill=skin[2], fill_opacity=0.7)
    if style == "tuft":
        # A kid's mop with a tuft on top.
        face += o(path, f"M{fmt(cx - r * 0.98)},{fmt(cy + r * 0.15)} C{fmt(cx - r * 1.05)},{fmt(cy + r * 1.2)} "
                        f"{fmt(cx + r * 1.05)},{fmt(cy + r * 1.2)} {fmt(cx + r * 0.98)},{fmt(cy + r * 0.15)} "
                        f"C{fmt(cx + r * 0.6)},{fmt(cy + r * 0.6)} {fmt(cx - r * 0.1)},{fmt(cy + r * 0.45)} "
                        f"{fmt(cx - r * 0.98)},{fmt(cy + r * 0.15)} Z", fill=hair[1])
        face += o(path, f"M{fmt(cx - r * 0.1)},{fmt(cy + r * 0.9)} C{fmt(cx - r * 0.2)},{fmt(cy + r * 1.35)} "
                        f"{fmt(cx + r * 0.3)},{fmt(cy + r * 1.4)} {fmt(cx + r * 0.35)},{fmt(cy + r * 1.2)} "
                        f"C{fmt(cx + r * 0.2)},{fmt(cy + r * 1.15)} {fmt(cx + r * 0.15)},{fmt(cy + r * 1.0)} "
                        f"{fmt(cx + r * 0.2)},{fmt(cy + r * 0.9)} Z", fill=hair[1])
    elif style == "bun":
        face += o(path, f"M{fmt(cx - r * 1.0)},{fmt(cy + r * 0.05)} C{fmt(cx - r * 1.0)},{fmt(cy + r * 1.15)} "
                        f"{fmt(cx + r * 1.0)},{fmt(cy + r * 1.15)} {fmt(cx + r * 1.0)},{fmt(cy + r * 0.05)} "
                        f"C{fmt(cx + r * 0.7)},{fmt(cy + r * 0.55)} {fmt(cx + r * 0.1)},{fmt(cy + r * 0.6)} "
                        f"{fmt(cx - r * 0.05)},{fmt(cy + r * 0.4)} C{fmt(cx - r * 0.3)},{fmt(cy + r * 0.6)} "
                        f"{fmt(cx - r * 0.8)},{fmt(cy + r * 0.5)} {fmt(cx - r * 1.0)},{fmt(cy + r * 0.05)} Z",
                  fill=hair[1])
    elif style == "bald":
        # Grey hair round the sides, a shiny top and a moustache.
        for side in (-1, 1):
            face += o(path, f"M{fmt(cx + side * r * 0.8)},{fmt(cy + r * 0.55)} C{fmt(cx + side * r * 1.25)},"
                            f"{fmt(cy + r * 0.4)} {fmt(cx + side * r * 1.2)},{fmt(cy - r * 0.2)} "
                            f"{fmt(cx + side * r * 0.92)},{fmt(cy - r * 0.3)} Z", fill=hair[0])
        face += ellipse(cx - r * 0.3, cy + r * 0.7, r * 0.22, r * 0.1, fill=PAPER, fill_opacity=0.5)
        face += o(path, f"M{fmt(cx)},{fmt(cy - r * 0.22)} C{fmt(cx - r * 0.3)},{fmt(cy - r * 0.12)} "
                        f"{fmt(cx - r * 0.55)},{fmt(cy - r * 0.3)} {fmt(cx - r * 0.45)},{fmt(cy - r * 0.42)} "
                        f"C{fmt(cx - r * 0.25)},{fmt(cy - r * 0.32)} {fmt(cx - r * 0.1)},{fmt(cy - r * 0.36)} "
                        f"{fmt(cx)},{fmt(cy - r * 0.3)} C{fmt(cx + r * 0.1)},{fmt(cy - r * 0.36)} "
                        f"{fmt(cx + r * 0.25)},{fmt(cy - r * 0.32)} {fmt(cx + r * 0.45)},{fmt(cy - r * 0.42)} "
                        f"C{fmt(cx + r * 0.55)},{fmt(cy - r * 0.3)} {fmt(cx + r * 0.3)},{fmt(cy - r * 0.12)} "
                        f"{fmt(cx)},{fmt(cy - r * 0.22)} Z", fill=hair[0])
    parts.append(Part("head", "head", box, face))
    ey, my = cy + r * 0.12, cy - r * (0.58 if style == "bald" else 0.42)
    ebox = (cx - r * 0.8, ey - r * 0.45, cx + r * 0.8, ey + r * 0.55)
    for kind in EYES:
        parts.append(Part("eyes", "head", ebox, eyes(kind, cx, ey, r, hair[2]), name=kind))
    mbox = (cx - r * 0.45, my - r * 0.3, cx + r * 0.45, my + r * 0.3)
    for kind in MOUTHS:
        parts.append(Part("mouth", "head", mbox, mouth(kind, cx, my, r), name=kind))
    if c.get("glasses"):
        g = "".join(circle(cx + s * r * 0.36, ey, r * 0.24, fill=PAPER, fill_opacity=0.25, stroke=INK,
                           stroke_width=r * 0.07) for s in (-1, 1))
        g += path(f"M{fmt(cx - r * 0.12)},{fmt(ey + r * 0.02)} Q{fmt(cx)},{fmt(ey + r * 0.1)} {fmt(cx + r * 0.12)},"
                  f"{fmt(ey + r * 0.02)}", fill="none", stroke=INK, stroke_width=r * 0.06)
        parts.append(Part("glasses", "head", (cx - r * 0.7, ey - r * 0.35, cx + r * 0.7, ey + r * 0.35), g))
    return parts


# --- the cat ------------------------------------------------------------------------

def cat_parts(c, world):
    m = c["measures"]
    fur, dark, light = base(c["fur"]), shade(c["fur"]), tint(c["fur"])
    parts = []
    parts.append(Part("shadow", "root", (-70, -14, 70, 14), ellipse(0, 0, 58, 7, fill=SHADOW, fill_opacity=0.3,
                                                                    filter="url(#blur)")))
    bx, by = joint(world, "body")
    bl, bh = m["body"], m["bodyHalf"]
    body = (o(ellipse, bx + bl / 2, by, bl / 2 + 12, bh, fill=fur)
            + ellipse(bx + bl / 2 + 6, by - bh * 0.45, bl * 0.32, bh * 0.4, fill=light)
            + "".join(path(f"M{fmt(bx + bl * f)},{fmt(by + bh - 1)} Q{fmt(bx + bl * f + 4)},{fmt(by + bh * 0.3)} "
                           f"{fmt(bx + bl * f - 2)},{fmt(by)}", fill="none", stroke=dark, stroke_width=5,
                           stroke_linecap="round") for f in (0.25, 0.45, 0.65)))
    parts.append(Part("body", "body", (bx - 16, by - bh - 4, bx + bl + 16, by + bh + 4), body))
    for leg in ("legFrontL", "legBackL", "legFrontR", "legBackR"):
        top = joint(world, leg)
        paw = (top[0], top[1] - m["leg"])
        colour = dark if leg.endswith("L") else fur
        parts.append(Part(leg, leg, limb_box(top, (paw[0] + 3, paw[1]), 14),
                          capsule(top, paw, 13, colour) + ellipse(paw[0] + 3, paw[1] - 1, 8, 5, fill=light)))
    t1, t2 = joint(world, "tail1"), joint(world, "tail2")
    _, _, r2 = world["tail2"]

    end = (t2[0] + m["tail"] * math.cos(math.radians(r2)), t2[1] + m["tail"] * math.sin(math.radians(r2)))
    parts.append(Part("tail1", "tail1", limb_box(t1, t2, 12), capsule(t1, t2, 12, fur)))
    parts.append(Part("tail2", "tail2", limb_box(t2, end, 11), capsule(t2, end, 11, fur)
                      + circle(end[0], end[1], 6, fill=dark)))
    hx, hy, hr = world["head"]
    r = m["head"]
    cx, cy = hx + r * 0.55, hy + r * 0.35
    ears = "".join(o(path, f"M{fmt(cx + s * r * 0.85)},{fmt(cy + r * 0.3)} L{fmt(cx + s * r * 0.7)},"
                           f"{fmt(cy + r * 1.15)} L{fmt(cx + s * r * 0.15)},{fmt(cy + r * 0.75)} Z", fill=fur)
                   + path(f"M{fmt(cx + s * r * 0.68)},{fmt(cy + r * 0.5)} L{fmt(cx + s * r * 0.64)},"
                          f"{fmt(cy + r * 0.92)} L{fmt(cx + s * r * 0.35)},{fmt(cy + r * 0.7)} Z", fill=tint("berry"))
                   for s in (-1, 1))
    head = ears + o(ellipse, cx, cy, r, r * 0.85, fill=fur) + ellipse(cx, cy - r * 0.38, r * 0.5, r * 0.32, fill=light)
    head += path(f"M{fmt(cx - r * 0.2)},{fmt(cy + r * 0.82)} L{fmt(cx - r * 0.1)},{fmt(cy + r * 0.5)} "
                 f"M{fmt(cx + r * 0.2)},{fmt(cy + r * 0.82)} L{fmt(cx + r * 0.1)},{fmt(cy + r * 0.5)}", fill="none",
                 stroke=dark, stroke_width=4, stroke_linecap="round")
    head += path(f"M{fmt(cx - r * 0.07)},{fmt(cy - r * 0.16)} H{fmt(cx + r * 0.07)} L{fmt(cx)},{fmt(cy - r * 0.26)} Z",
                 fill=base("berry"), stroke=INK, stroke_width=1.5, stroke_linejoin="round")
    head += "".join(path(f"M{fmt(cx + s * r * 0.45)},{fmt(cy - r * 0.3 + k * r * 0.12)} L{fmt(cx + s * r * 1.2)},"
                         f"{fmt(cy - r * 0.25 + k * r * 0.2)}", stroke=INK, stroke_width=1.5, stroke_opacity=0.6)
                    for s in (-1, 1) for k in (0, 1))
    box = (cx - r * 1.3, cy - r * 1.1, cx + r * 1.3, cy + r * 1.3)
    parts.append(Part("head", "head", box, head))
    ey, my = cy + r * 0.05, cy - r * 0.42
    ebox = (cx - r * 0.8, ey - r * 0.45, cx + r * 0.8, ey + r * 0.55)
    for kind in EYES:
        parts.append(Part("eyes", "head", ebox, eyes(kind, cx, ey, r * 1.05, dark), name=kind))
    mbox = (cx - r * 0.45, my - r * 0.3, cx + r * 0.45, my + r * 0.3)
    for kind in MOUTHS:
        if kind == "smile":
            # The cat's mouth is a small 'w'.
            w = r * 0.16
            body = path(f"M{fmt(cx - 2 * w)},{fmt(my + w * 0.4)} Q{fmt(cx - w)},{fmt(my - w)} {fmt(cx)},"
                        f"{fmt(my + w * 0.4)} Q{fmt(cx + w)},{fmt(my - w)} {fmt(cx + 2 * w)},{fmt(my + w * 0.4)}",
                        fill="none", stroke=INK, stroke_width=r * 0.07, stroke_linecap="round")
        else:
            body = mouth(kind, cx, my, r * 0.9)
        parts.append(Part("mouth", "head", mbox, body, name=kind))
    return parts


# --- skeletons ----------------------------------------------------------------------

def prop_attachments(world, slot, bone_origin):
    """Every hand-held prop as an attachment of `slot`, its grip on the bone's origin."""
    out = {}
    for name in sorted(props.PROPS):
        if name in STANDING_PROPS:
            continue
        w, h = props.size(name)
        w, h = w + 8, h + 8  # the picture's margin
        gx, gy = GRIPS.get(name, (0.5, 0.2))
        cx = bone_origin[0] + (0.5 - gx) * w
        cy = bone_origin[1] - (0.5 - gy) * h
        x, y, r = rig.to_local(world, slot, cx, cy)
        out[name] = {"path": f"../../../images/props/{name}", "x": rig.num(x), "y": rig.num(y),
                     "rotation": rig.num(r), "width": w, "height": h}
    return out


def worn_attachments(world, m):
    """What the `hat` slot can show: the hat on top of the head, the scarf round the neck under the chin (as
    wide as the shoulders), a bucket upside down over the head."""
    out = {}
    head_x, head_y = joint(world, "head")
    for name, (height, turn) in WORN.items():
        w, h = props.size(name)
        w, h = w + 8, h + 8
        if name == "scarf":
            k = (2 * m["shoulderHalf"] + m["armWidth"]) / 100
            w, h = rig.num(w * k), rig.num(h * k)
        lift = h * 0.2 if name == "hat" else 0
        x, y, r = rig.to_local(world, "head", head_x, head_y + m["head"] * height + lift)
        out[name] = {"path": f"../../../images/props/{name}", "x": rig.num(x), "y": rig.num(y),
                     "rotation": rig.num(r + turn), "width": w, "height": h}
    return out


def motions(kind):
    """The animations each character ships with: every pose held, and a few loops made of poses."""
    if kind == "biped":
        return {
            "idle": [{"time": 0, "pose": "stand"}, {"time": 1.2, "pose": "stand", "translate": {"hips": [0, 2]},
                                                   "rotate": {"head": 2}},
                     {"time": 1.9, "pose": "stand", "eyes": "closed", "curve": "stepped"},
                     {"time": 2.0, "pose": "stand", "translate": {"hips": [0, 1]}}, {"time": 2.4, "pose": "stand"}],
            "walking": [{"time": 0, "pose": "walk1"}, {"time": 0.4, "pose": "walk2"}, {"time": 0.8, "pose": "walk1"}],
            "running": [{"time": 0, "pose": "run"}, {"time": 0.3, "pose": "run", "mirror": True},
                        {"time": 0.6, "pose": "run"}],
            "waving": [{"time": 0, "pose": "wave"}, {"time": 0.25, "pose": "wave", "rotate": {"lowerArmR": 40}},
                       {"time": 0.5, "pose": "wave"}],
            "laughing": [{"time": 0, "pose": "laugh"}, {"time": 0.2, "pose": "laugh", "rotate": {"head": -8},
                                                        "translate": {"hips": [0, -3]}}, {"time": 0.4, "pose": "laugh"}],
            "crying": [{"time": 0, "pose": "cry"}, {"time": 0.3, "pose": "cry", "rotate": {"head": 5},
                                                    "translate": {"hips": [0, 2]}}, {"time": 0.6, "pose": "cry"}],
            "jumping": [{"time": 0, "pose": "stand"}, {"time": 0.15, "pose": "stand", "translate": {"hips": [0, -8]}},
                        {"time": 0.45, "pose": "jump"}, {"time": 0.8, "pose": "stand"}],
            "carrying": [{"time": 0, "pose": "carry", "props": {"propR": "box"}},
                         {"time": 0.5, "pose": "carry", "translate": {"hips": [0, -2]}}, {"time": 1, "pose": "carry"}],
        }
    return {
        "idle": [{"time": 0, "pose": "stand"}, {"time": 1.0, "pose": "stand", "rotate": {"tail1": 12, "head": 3}},
                 {"time": 1.7, "pose": "stand", "eyes": "closed", "curve": "stepped"}, {"time": 1.8, "pose": "stand"},
                 {"time": 2.4, "pose": "stand"}],
        "walking": [{"time": 0, "pose": "walk1"}, {"time": 0.35, "pose": "walk2"}, {"time": 0.7, "pose": "walk1"}],
        "running": [{"time": 0, "pose": "run"}, {"time": 0.2, "pose": "stand"}, {"time": 0.4, "pose": "run"}],
        "meowing": [{"time": 0, "pose": "stand"}, {"time": 0.3, "pose": "meow"}, {"time": 0.9, "pose": "meow"},
                    {"time": 1.2, "pose": "stand"}],
        "jumping": [{"time": 0, "pose": "stand"}, {"time": 0.4, "pose": "jump"}, {"time": 0.8, "pose": "stand"}],
    }


def hip_height(c):
    m = c["measures"]
    if c["rig"] == "biped":
        return m["legUpper"] + m["legLower"] + m["foot"]
    return m["leg"] + m["bodyHalf"]


def skeleton(name, c, library):
    bones_fn, slots = rig.RIGS[c["rig"]]
    bones = bones_fn(c["measures"])
    world = rig.world_transforms(bones)
    parts = biped_parts(c, world) if c["rig"] == "biped" else cat_parts(c, world)
    skin = {}
    for p in parts:
        skin.setdefault(p.slot, {})[p.name] = p.attachment(world)
    if c["rig"] == "biped":
        for side in ("R", "L"):
            skin["prop" + side] = prop_attachments(world, "prop" + side, joint(world, "prop" + side))
        skin["hat"] = worn_attachments(world, c["measures"])
    default_of = {"eyes": "open", "mouth": "smile"}
    slot_list = []
    for slot, bone in slots:
        if slot not in skin:
            continue
        s = {"name": slot, "bone": bone}
        names = list(skin[slot])
        if slot in default_of:
            s["attachment"] = default_of[slot]
        elif slot not in ("propR", "propL", "hat") and len(names) == 1:
            s["attachment"] = names[0]
        slot_list.append(s)
    pictures = {}
    for p in parts:
        file = p.slot if p.name == p.slot else f"{p.slot}_{p.name}"
        skin[p.slot][p.name]["path"] = file
        pictures[file] = p.svg()
    poses = library[c["rig"]]
    unit = hip_height(c)
    animations = {}
    for pose in poses:
        animations[pose] = rig.compose(poses, [{"time": 0, "pose": pose}, {"time": 1, "pose": pose}], bones, unit)
    for motion, keys in motions(c["rig"]).items():
        animations[motion] = rig.compose(poses, keys, bones, unit)
    height = round(max(world[b["name"]][1] for b in bones) + c["measures"].get("head", 20) * 2)
    data = {
        "skeleton": {"hash": f"fabula-{name}", "x": -100, "y": -10, "width": 200, "height": height,
                     "images": "./images/"},
        "bones": bones,
        "slots": slot_list,
        "skins": [{"name": "default", "attachments": skin}],
        "animations": dict(sorted(animations.items())),
    }
    return data, pictures


def load():
    with open(CHARACTERS_FILE, encoding="utf-8") as f:
        return json.load(f)
