"""Props: things characters use and levels place. Each prop is drawn in its
own size in skeleton units (100 to a world unit), outlined like the
characters so actors and props stand out from the unoutlined scenery.

Outputs: images/props/<name>.png (density 1.25, pivot at the bottom centre,
for sprites and skeleton attachments) and images/answers/<name>.png (the
prop centred on a 96-unit square at density 2: the picture of an answer
button).
"""
import math

from style import (CLOUD, INK, MIST, PAPER, SLATE, base, circle, document, ellipse, fmt, group, path, polygon, rect,
                   shade, shadow_filter, tint)

DENSITY = 1.25
ICON = 96
ICON_DENSITY = 2
LINE = {"stroke": INK, "stroke_width": 3, "stroke_linejoin": "round", "stroke_linecap": "round"}


def o(fn, *args, **kw):
    """A shape with the actors' outline."""
    return fn(*args, **{**LINE, **kw})


def door():
    return 120, 220, (o(rect, 4, 4, 112, 212, 14, fill=base("tangerine"))
                      + rect(20, 22, 80, 76, 10, fill=shade("tangerine"), fill_opacity=0.6)
                      + rect(20, 116, 80, 84, 10, fill=shade("tangerine"), fill_opacity=0.6)
                      + o(circle, 96, 120, 7, fill=base("sun")))


def ladder():
    rungs = "".join(o(rect, 16, y, 48, 9, 4, fill=tint("tangerine")) for y in range(26, 230, 38))
    return 80, 250, (rungs + o(rect, 6, 4, 14, 242, 7, fill=base("tangerine"))
                     + o(rect, 60, 4, 14, 242, 7, fill=base("tangerine")))


def chair():
    return 100, 150, (o(rect, 14, 4, 72, 66, 14, fill=base("coral")) + o(rect, 14, 86, 14, 60, 6, fill=shade("coral"))
                      + o(rect, 72, 86, 14, 60, 6, fill=shade("coral")) + o(rect, 6, 70, 88, 20, 9,
                                                                            fill=base("coral"))
                      + rect(24, 14, 52, 10, 5, fill=PAPER, fill_opacity=0.35))


def ball():
    return 64, 64, (o(circle, 32, 32, 28, fill=base("coral"))
                    + path("M6,26 C22,34 42,34 58,26 M32,4 C24,22 24,42 32,60", fill="none", stroke=PAPER,
                           stroke_width=6) + path("M14,16 A22,22 0 0 1 26,9", fill="none", stroke=PAPER,
                                                  stroke_width=4, stroke_linecap="round", stroke_opacity=0.7))


def umbrella():
    canopy = "M6,70 C6,26 40,6 70,6 C100,6 134,26 134,70 C122,60 110,60 98,70 C86,60 76,60 70,70 " \
             "C64,60 54,60 42,70 C30,60 18,60 6,70 Z"
    return 140, 170, (o(rect, 66, 40, 8, 110, 4, fill=INK) + o(path, "M74,146 C74,166 52,166 52,150", fill="none",
                                                               stroke_width=8)
                      + o(path, canopy, fill=base("plum")) + path("M70,8 C56,30 52,50 54,64 M70,8 C84,30 88,50 86,64",
                                                                  fill="none", stroke=tint("plum"), stroke_width=4))


def cake():
    return 120, 110, (o(rect, 8, 48, 104, 56, 14, fill=tint("tangerine"))
                      + o(path, "M8,62 C8,40 112,40 112,62 C104,74 96,60 86,70 C76,80 66,62 56,72 C46,82 36,62 26,72 "
                                "C18,80 10,70 8,62 Z", fill=tint("berry"))
                      + o(rect, 56, 12, 8, 30, 4, fill=base("sky")) + path("M60,2 C54,8 56,12 60,12 C64,12 66,8 60,2 Z",
                                                                           fill=base("sun"))
                      + circle(34, 52, 4, fill=base("coral")) + circle(86, 54, 4, fill=base("coral")))


def phone():
    return 56, 96, (o(rect, 4, 4, 48, 88, 10, fill=INK) + rect(9, 14, 38, 64, 4, fill=tint("sky"))
                    + circle(28, 84, 3, fill=MIST) + rect(20, 8, 16, 3, 1.5, fill=SLATE))


def key():
    return 90, 44, (o(circle, 22, 22, 17, fill=base("sun")) + circle(22, 22, 6, fill=PAPER)
                    + o(path, "M38,18 H84 V28 H76 V36 H66 V28 H58 V34 H48 V28 H38 Z", fill=base("sun")))


def bucket():
    return 100, 100, (o(path, "M26,30 C26,-4 74,-4 74,30", fill="none", stroke_width=5)
                      + o(path, "M10,30 H90 L80,94 H20 Z", fill=base("ocean"))
                      + o(ellipse, 50, 30, 40, 8, fill=shade("ocean")) + rect(20, 44, 60, 8, 4, fill=PAPER,
                                                                              fill_opacity=0.3))


def book():
    return 90, 70, (o(rect, 6, 6, 78, 58, 8, fill=base("leaf")) + o(rect, 12, 52, 72, 12, 4, fill=PAPER)
                    + rect(22, 18, 44, 8, 4, fill=tint("leaf")) + rect(22, 32, 30, 6, 3, fill=tint("leaf")))


def box():
    return 110, 96, (o(rect, 6, 22, 98, 70, 8, fill="#E0B07A") + o(rect, 2, 8, 106, 22, 6, fill="#C98F63")
                     + rect(48, 8, 14, 84, 0, fill=tint("sun"), fill_opacity=0.7))


def flowerpot():
    petals = "".join(o(circle, 46 + 14 * math.cos(math.radians(a)), 34 + 14 * math.sin(math.radians(a)), 10,
                       fill=base("berry"), stroke_width=2.5) for a in range(0, 360, 72))
    return 92, 140, (o(path, "M46,44 C44,70 48,80 46,96", fill="none", stroke=shade("leaf"), stroke_width=5)
                     + o(ellipse, 32, 74, 14, 7, fill=base("leaf"), transform="rotate(-30 32 74)")
                     + petals + circle(46, 34, 8, fill=base("sun"))
                     + o(path, "M16,94 H76 L68,136 H24 Z", fill=base("tangerine")) + o(rect, 12, 88, 68, 14, 6,
                                                                                        fill=shade("tangerine")))


def balloon():
    return 70, 160, (o(path, "M35,92 C40,112 26,128 36,158", fill="none", stroke_width=2.5)
                     + o(ellipse, 35, 44, 30, 40, fill=base("coral")) + o(polygon, [(29, 88), (41, 88), (35, 80)],
                                                                          fill=base("coral"))
                     + ellipse(24, 30, 7, 12, fill=PAPER, fill_opacity=0.5))


def cup():
    return 80, 70, (o(path, "M58,22 C78,22 78,50 58,48", fill="none", stroke_width=7)
                    + o(path, "M10,10 H62 L58,60 C58,64 54,66 50,66 H22 C18,66 14,64 14,60 Z", fill=PAPER)
                    + rect(16, 24, 44, 10, 0, fill=base("ocean")))


def apple():
    return 70, 76, (o(path, "M35,22 C10,6 -2,40 12,60 C20,72 30,74 35,70 C40,74 50,72 58,60 C72,40 60,6 35,22 Z",
                      fill=base("coral")) + o(path, "M35,22 C34,12 38,6 42,2", fill="none", stroke_width=4)
                    + o(ellipse, 48, 10, 10, 5, fill=base("leaf"), transform="rotate(-20 48 10)")
                    + ellipse(20, 36, 5, 10, fill=PAPER, fill_opacity=0.45))


def fish():
    return 110, 60, (o(path, "M82,30 L106,10 L104,50 Z", fill=shade("sky"))
                     + o(path, "M6,30 C24,2 70,2 86,30 C70,58 24,58 6,30 Z", fill=base("sky"))
                     + circle(26, 26, 5, fill=INK) + path("M46,16 C52,24 52,36 46,44", fill="none", stroke=tint("sky"),
                                                          stroke_width=4))


def broom():
    return 70, 220, (o(rect, 31, 4, 8, 150, 4, fill="#B98A5E")
                     + o(path, "M22,150 H48 L64,214 H6 Z", fill=base("sun"))
                     + o(rect, 20, 146, 30, 14, 5, fill=base("coral"))
                     + path("M20,172 L14,210 M35,170 V212 M50,172 L56,210", stroke=shade("sun"), stroke_width=3))


def watering_can():
    return 130, 90, (o(path, "M86,46 L122,14 L126,22 L96,60 Z", fill=base("leaf"))
                     + o(rect, 20, 26, 70, 60, 12, fill=base("leaf")) + o(path, "M30,26 C30,2 74,2 74,26",
                                                                          fill="none", stroke_width=7)
                     + o(path, "M20,44 C0,44 0,70 20,70", fill="none", stroke_width=7)
                     + rect(30, 36, 50, 8, 4, fill=tint("leaf")))


def hat():
    return 120, 70, (o(ellipse, 60, 58, 56, 10, fill=shade("plum")) + o(path, "M24,58 C24,10 96,10 96,58 Z",
                                                                       fill=base("plum"))
                     + rect(25, 40, 70, 10, 0, fill=base("sun")))


def bone():
    return 100, 40, (o(path, "M22,14 H78 C80,2 98,2 96,14 C104,18 104,24 96,26 C98,38 80,38 78,26 H22 "
                             "C20,38 2,38 4,26 C-4,22 -4,16 4,14 C2,2 20,2 22,14 Z", fill=CLOUD))


def gift():
    return 100, 100, (o(rect, 10, 34, 80, 62, 8, fill=base("berry")) + o(rect, 4, 24, 92, 20, 6, fill=shade("berry"))
                      + rect(44, 24, 12, 72, 0, fill=base("sun"))
                      + o(path, "M50,24 C30,0 18,16 30,22 Z M50,24 C70,0 82,16 70,22 Z", fill=base("sun")))


def pillow():
    return 120, 70, (o(path, "M8,14 C40,4 80,4 112,14 C118,34 118,40 112,58 C80,68 40,68 8,58 C2,40 2,34 8,14 Z",
                       fill=tint("ocean")) + path("M30,24 C50,30 70,30 90,24", fill="none", stroke=PAPER,
                                                  stroke_width=4, stroke_opacity=0.6, stroke_linecap="round"))


def torch():
    return 50, 110, (o(rect, 14, 36, 22, 70, 8, fill=INK) + o(path, "M6,10 H44 L38,40 H12 Z", fill=base("sun"))
                     + ellipse(25, 12, 16, 5, fill=tint("sun")) + rect(20, 56, 10, 14, 4, fill=base("coral")))


def teddy():
    return 90, 100, (o(circle, 22, 18, 12, fill="#C98F63") + o(circle, 68, 18, 12, fill="#C98F63")
                     + o(ellipse, 45, 74, 28, 24, fill="#C98F63") + o(circle, 45, 38, 26, fill="#D9A06E")
                     + o(ellipse, 45, 46, 11, 8, fill=CLOUD) + circle(45, 42, 3.5, fill=INK)
                     + circle(36, 32, 3, fill=INK) + circle(54, 32, 3, fill=INK))


PROPS = {
    "door": door, "ladder": ladder, "chair": chair, "ball": ball, "umbrella": umbrella, "cake": cake,
    "phone": phone, "key": key, "bucket": bucket, "book": book, "box": box, "flowerpot": flowerpot,
    "balloon": balloon, "cup": cup, "apple": apple, "fish": fish, "broom": broom, "wateringcan": watering_can,
    "hat": hat, "bone": bone, "gift": gift, "pillow": pillow, "torch": torch, "teddy": teddy,
}


def size(name):
    w, h, _ = PROPS[name]()
    return w, h


def prop_svg(w, h, body):
    # 4 units of room round the outline.
    return document(w + 8, h + 8, group(body, transform="translate(4 4)"), "", DENSITY)


def answer_svg(w, h, body):
    pad = 12
    inner = ICON - 2 * pad
    s = min(inner / w, inner / h)
    x, y = (ICON - w * s) / 2, (ICON - h * s) / 2
    defs = shadow_filter("s", blur=2, dy=3, opacity=0.25)
    art = group(body, transform=f"translate({fmt(x)} {fmt(y)}) scale({fmt(s)})")
    return document(ICON, ICON, group(art, filter="url(#s)"), defs, ICON_DENSITY)


def prop_assets():
    for name, fn in PROPS.items():
        w, h, body = fn()
        yield name, prop_svg(w, h, body), {"pivot": [0.5, 0], "pixelsPerUnit": 100 * DENSITY}


def answer_assets():
    for name, fn in PROPS.items():
        yield name, answer_svg(*fn()), None
