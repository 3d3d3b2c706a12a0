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


def brush():
    bristles = "".join(rect(x, 30, 4, 10, 2, fill=shade("plum")) for x in range(44, 86, 7))
    return 90, 44, (o(rect, 4, 14, 42, 14, 7, fill=base("tangerine")) + bristles
                    + o(rect, 38, 6, 50, 26, 10, fill=base("plum")) + rect(44, 10, 36, 6, 3, fill=tint("plum")))


def whisk():
    wires = "".join(o(path, f"M20,70 C{20 - w},50 {20 - w},8 20,4 C{20 + w},8 {20 + w},50 20,70", fill="none",
                      stroke_width=2.5) for w in (6, 12, 18))
    return 40, 116, (wires + o(rect, 14, 66, 12, 46, 6, fill=base("ocean")) + rect(17, 72, 4, 30, 2, fill=tint("ocean")))


def candle():
    return 30, 74, (o(rect, 6, 26, 18, 46, 4, fill=tint("sky")) + path("M6,40 L24,34 M6,54 L24,48 M6,68 L24,62",
                                                                       stroke=base("sky"), stroke_width=4)
                    + o(path, "M15,4 C6,14 9,22 15,22 C21,22 24,14 15,4 Z", fill=base("sun"))
                    + path("M15,12 C12,16 13,20 15,20 C17,20 18,16 15,12 Z", fill=base("tangerine")))


def plank():
    return 220, 32, (o(rect, 4, 4, 212, 24, 6, fill="#E0B07A")
                     + path("M30,13 H90 M120,11 H180 M60,20 H110 M150,21 H196", stroke="#C98F63", stroke_width=3,
                            stroke_linecap="round") + o(circle, 22, 16, 3, fill="#C98F63")
                     + o(circle, 198, 16, 3, fill="#C98F63"))


def ticket():
    notches = "".join(circle(52, y, 2.5, fill=shade("sun")) for y in (10, 18, 26, 34))
    return 80, 44, (o(path, "M4,4 H76 V16 C70,16 70,28 76,28 V40 H4 V28 C10,28 10,16 4,16 Z", fill=base("sun"))
                    + notches + rect(12, 12, 30, 6, 3, fill=PAPER) + rect(12, 24, 22, 6, 3, fill=PAPER)
                    + rect(58, 16, 12, 12, 3, fill=base("coral")))


def bread():
    return 96, 56, (o(path, "M8,50 C0,20 20,6 48,6 C76,6 96,20 88,50 Z", fill="#E0A25E")
                    + path("M30,16 L38,30 M48,14 L54,30 M66,16 L70,30", stroke="#B8773A", stroke_width=4,
                           stroke_linecap="round") + ellipse(32, 22, 10, 5, fill=PAPER, fill_opacity=0.3))


def glasses():
    return 84, 34, (o(circle, 20, 18, 14, fill=PAPER, fill_opacity=0.4) + o(circle, 64, 18, 14, fill=PAPER,
                                                                            fill_opacity=0.4)
                    + o(path, "M34,16 Q42,10 50,16", fill="none") + o(path, "M6,14 L0,8 M78,14 L84,8", fill="none")
                    + path("M14,12 L20,8 M58,12 L64,8", stroke=PAPER, stroke_width=3, stroke_linecap="round"))


def yarn():
    return 76, 64, (o(path, "M52,50 C66,58 70,46 74,60", fill="none", stroke=shade("berry"), stroke_width=4)
                    + o(circle, 32, 32, 28, fill=base("berry"))
                    + path("M10,24 C24,34 44,34 58,20 M8,38 C26,48 46,46 60,34 M22,8 C18,26 24,46 36,60 "
                           "M40,6 C34,24 40,44 52,54", fill="none", stroke=shade("berry"), stroke_width=3,
                           stroke_linecap="round") + ellipse(22, 18, 7, 4, fill=PAPER, fill_opacity=0.4))


def mop():
    strands = "".join(o(path, f"M35,160 C{35 + d * 0.4},185 {35 + d},205 {35 + d * 1.2},222", fill="none",
                        stroke=CLOUD, stroke_width=9) for d in (-26, -13, 0, 13, 26))
    return 70, 226, (o(rect, 31, 4, 8, 152, 4, fill=base("sky")) + strands + o(rect, 18, 150, 34, 16, 6,
                                                                                fill=base("ocean")))


def kite():
    # The kite flies up and to the right of the hand that holds its string (the picture's bottom-left corner).
    return 170, 270, (o(path, "M6,266 C40,230 30,190 70,170 C100,156 96,130 110,116", fill="none", stroke_width=2.5)
                      + o(path, "M110,116 C104,132 122,136 114,150 M114,150 C108,160 126,166 118,178", fill="none",
                          stroke=base("coral"), stroke_width=5)
                      + o(polygon, [(128, 4), (166, 54), (118, 118), (80, 60)], fill=base("sun"))
                      + polygon([(128, 4), (166, 54), (123, 61)], fill=base("coral"))
                      + polygon([(80, 60), (123, 61), (118, 118)], fill=base("coral"))
                      + path("M128,4 L118,118 M80,60 L166,54", stroke=INK, stroke_width=2.5))


def scarf():
    return 110, 70, (o(path, "M16,20 C30,34 80,34 94,20 L100,34 C80,50 30,50 10,34 Z", fill=base("coral"))
                     + o(path, "M70,38 L78,66 L94,62 L86,34 Z", fill=base("coral"))
                     + path("M74,48 L90,45 M77,56 L92,53", stroke=tint("coral"), stroke_width=4)
                     + path("M26,33 C40,40 70,40 84,33", fill="none", stroke=tint("coral"), stroke_width=4))


def ice_cream():
    return 56, 112, (o(path, "M10,50 L28,108 L46,50 Z", fill="#E8B36E") + path("M16,58 L40,78 M40,58 L20,84",
                                                                               stroke="#C98F63", stroke_width=3)
                     + o(circle, 28, 40, 20, fill=tint("berry")) + o(circle, 28, 20, 16, fill=CLOUD)
                     + circle(22, 14, 4, fill=PAPER) + circle(36, 36, 3, fill=base("coral"))
                     + circle(20, 44, 3, fill=base("sun")))


def fan():
    ribs = "".join(o(path, f"M50,70 L{50 + 46 * math.cos(math.radians(a)):.1f},"
                           f"{70 - 46 * math.sin(math.radians(a)):.1f}", fill="none", stroke_width=2.5)
                   for a in range(20, 161, 28))
    return 100, 78, (o(path, "M50,70 L6,54 A46,46 0 0 1 94,54 Z", fill=tint("berry")) + ribs
                     + o(path, "M50,70 L6,54 A46,46 0 0 1 94,54 Z", fill="none")
                     + o(circle, 50, 70, 5, fill=base("berry")))


def basket():
    weave = "".join(path(f"M{x},44 V90", stroke="#B8773A", stroke_width=3) for x in range(24, 100, 14))
    return 116, 96, (o(path, "M26,44 C26,0 90,0 90,44", fill="none", stroke="#C98F63", stroke_width=8)
                     + o(path, "M8,40 H108 L96,92 H20 Z", fill="#E0A25E") + weave
                     + path("M14,60 H102 M17,76 H99", stroke="#B8773A", stroke_width=3)
                     + o(rect, 4, 34, 108, 12, 6, fill="#C98F63") + rect(20, 36, 30, 6, 3, fill=tint("coral")))


def blanket():
    checks = "".join(rect(x, 6, 12, 52, 0, fill=PAPER, fill_opacity=0.45) for x in (16, 48, 80))
    checks += "".join(rect(6, y, 108, 10, 0, fill=PAPER, fill_opacity=0.45) for y in (16, 40))
    return 120, 64, (o(rect, 4, 4, 112, 56, 10, fill=base("coral")) + checks
                     + o(rect, 4, 4, 112, 56, 10, fill="none"))


def sandwich():
    return 100, 64, (o(path, "M6,44 H94 V52 C94,58 90,60 84,60 H16 C10,60 6,58 6,52 Z", fill="#E0A25E")
                     + o(path, "M4,40 C14,30 20,46 30,36 C40,28 46,46 56,36 C66,28 72,46 82,36 C88,30 94,38 96,40 "
                               "L96,46 H4 Z", fill=base("leaf"))
                     + o(rect, 10, 30, 34, 10, 4, fill=base("coral")) + o(rect, 50, 30, 40, 10, 4, fill=base("coral"))
                     + o(path, "M6,20 H94 L88,32 H12 Z", fill=base("sun"))
                     + o(path, "M6,20 C6,8 16,4 50,4 C84,4 94,8 94,20 Z", fill="#E0A25E")
                     + ellipse(34, 11, 14, 3, fill=PAPER, fill_opacity=0.35))


def camera():
    return 96, 70, (o(rect, 4, 16, 88, 50, 10, fill=SLATE) + o(rect, 18, 6, 26, 14, 4, fill=SLATE)
                    + o(circle, 50, 41, 19, fill=INK) + circle(50, 41, 12, fill=base("ocean"))
                    + circle(45, 36, 4, fill=PAPER, fill_opacity=0.7) + o(rect, 72, 24, 12, 8, 3, fill=tint("sun")))


def drum():
    zig = "M10,36 L24,72 L38,36 L52,72 L66,36 L80,72 L90,44"
    return 100, 96, (o(path, "M78,10 L96,2", fill="none", stroke="#C98F63", stroke_width=5)
                     + o(path, "M22,10 L4,2", fill="none", stroke="#C98F63", stroke_width=5)
                     + o(rect, 8, 28, 84, 60, 10, fill=base("coral"))
                     + path(zig, fill="none", stroke=tint("sun"), stroke_width=4, stroke_linejoin="round")
                     + o(ellipse, 50, 28, 42, 12, fill=CLOUD) + o(rect, 6, 80, 88, 10, 5, fill=shade("coral")))


def pump():
    return 60, 150, (o(rect, 8, 4, 44, 12, 6, fill=INK) + o(rect, 26, 14, 8, 34, 3, fill=MIST)
                     + o(rect, 16, 44, 28, 90, 8, fill=base("leaf")) + rect(22, 52, 6, 70, 3, fill=tint("leaf"))
                     + o(rect, 6, 132, 48, 14, 5, fill=INK)
                     + o(path, "M44,120 C60,124 58,140 50,142", fill="none", stroke_width=5))


# --- too big for a hand: scenery that a level places and moves ---

def tree():
    leaf = "leaf"
    return 300, 470, (o(path, "M134,466 C140,380 136,300 128,230 L172,230 C166,300 162,380 168,466 Z",
                        fill="#9A6A44")
                      + o(path, "M150,300 C190,292 220,276 250,262 L256,276 C224,296 192,312 152,318 Z",
                          fill="#9A6A44")
                      + o(circle, 150, 150, 110, fill=base(leaf)) + circle(110, 120, 60, fill=tint(leaf))
                      + o(circle, 70, 200, 60, fill=base(leaf)) + o(circle, 232, 196, 62, fill=base(leaf))
                      + circle(226, 180, 30, fill=tint(leaf)) + circle(150, 210, 60, fill=base(leaf))
                      + circle(100, 90, 8, fill=base("coral")) + circle(200, 130, 8, fill=base("coral"))
                      + circle(60, 190, 8, fill=base("coral")))


def bowl():
    return 120, 64, (o(path, "M10,18 C8,50 30,60 60,60 C90,60 112,50 110,18 Z", fill=base("ocean"))
                     + o(ellipse, 60, 18, 52, 10, fill="#F5D9A8") + path("M30,44 C50,52 70,52 90,44", fill="none",
                                                                         stroke=tint("ocean"), stroke_width=5,
                                                                         stroke_linecap="round"))


def leaves():
    leaf = "M0,0 C8,-12 24,-12 30,0 C24,12 8,12 0,0 Z"
    spots = [(6, 26, -20, "leaf"), (30, 18, 15, "sun"), (52, 28, -35, "tangerine"), (22, 34, 40, "leaf"),
             (44, 12, -60, "leaf")]
    return 90, 48, "".join(o(path, leaf, fill=base(c), transform=f"translate({x} {y}) rotate({r})")
                           for x, y, r, c in spots)


def mud():
    spots = [(30, 40, 26, 16), (80, 24, 20, 12), (130, 44, 30, 18), (190, 30, 24, 14), (240, 46, 28, 16),
             (60, 60, 14, 8), (170, 62, 16, 9), (220, 18, 12, 7)]
    return 270, 80, "".join(ellipse(x, y, rx, ry, fill="#8A6A4A", fill_opacity=0.85) for x, y, rx, ry in spots)


def dusk():
    # A small even wash that a level stretches over its whole background (a cast entry with a large scale) to
    # make it evening; the actors stand in front of it, so they stay bright.
    return 64, 48, rect(0, 0, 64, 48, 0, fill=INK, fill_opacity=0.45)


def raincloud():
    drops = "".join(o(path, f"M{x},{y} l-6,18", fill="none", stroke=base("sky"), stroke_width=5)
                    for x, y in [(50, 120), (90, 140), (130, 118), (170, 136), (70, 160), (150, 162), (110, 176)])
    return 230, 196, (drops + o(circle, 70, 70, 46, fill=MIST) + o(circle, 130, 52, 54, fill=MIST)
                      + o(circle, 180, 80, 40, fill=MIST) + o(rect, 30, 70, 180, 44, 22, fill=MIST)
                      + path("M40,98 H200", stroke=MIST, stroke_width=30, stroke_linecap="round")
                      + ellipse(112, 40, 26, 12, fill=PAPER, fill_opacity=0.5))


def puddle():
    return 260, 34, (o(ellipse, 130, 17, 126, 13, fill=base("sky")) + ellipse(110, 13, 70, 5, fill=tint("sky"))
                     + ellipse(190, 20, 24, 3, fill=PAPER, fill_opacity=0.5))


def duck():
    return 86, 70, (o(path, "M6,40 C6,64 70,66 76,44 C78,36 70,32 60,36 C50,38 34,30 20,34 C10,30 6,34 6,40 Z",
                      fill=PAPER) + o(path, "M26,44 C36,54 52,52 58,42", fill="none", stroke=MIST, stroke_width=4)
                    + o(circle, 66, 22, 14, fill=PAPER) + o(path, "M76,20 L88,24 L76,28 Z", fill=base("tangerine"))
                    + circle(68, 18, 3, fill=INK))


def bee():
    return 48, 40, (o(ellipse, 16, 10, 9, 8, fill=PAPER, fill_opacity=0.8) + o(ellipse, 30, 9, 8, 7, fill=PAPER,
                                                                                fill_opacity=0.8)
                    + o(ellipse, 22, 26, 18, 12, fill=base("sun")) + rect(16, 15, 5, 22, 2, fill=INK)
                    + rect(26, 15, 5, 22, 2, fill=INK) + circle(38, 24, 2.5, fill=INK)
                    + o(path, "M4,26 L0,28", fill="none"))


def car():
    wheels = "".join(o(circle, x, 150, 26, fill=INK) + circle(x, 150, 11, fill=MIST) for x in (84, 316))
    return 400, 180, (o(path, "M10,140 C6,100 20,86 60,84 L110,40 C120,30 130,28 150,28 H260 C280,28 292,34 304,46 "
                             "L340,84 C376,86 394,100 390,140 Z", fill=base("sky"))
                      + o(path, "M122,80 L150,46 H200 V80 Z", fill=tint("sky")) + o(path, "M214,46 H264 L292,80 H214 Z",
                                                                                   fill=tint("sky"))
                      + rect(30, 100, 340, 8, 4, fill=PAPER, fill_opacity=0.5)
                      + o(rect, 370, 96, 22, 16, 6, fill=tint("sun")) + o(rect, 8, 100, 18, 14, 5, fill=base("coral"))
                      + o(rect, 196, 92, 26, 6, 3, fill=INK) + wheels)


def bus():
    windows = "".join(o(rect, x, 44, 70, 64, 10, fill=tint("sky")) for x in (150, 236, 322, 408, 494))
    wheels = "".join(o(circle, x, 266, 30, fill=INK) + circle(x, 266, 13, fill=MIST) for x in (120, 500))
    driver = (circle(86, 74, 18, fill="#F5BE98") + path("M68,70 C70,52 102,52 104,70", fill=base("ocean"))
              + circle(80, 74, 2.5, fill=INK) + circle(92, 74, 2.5, fill=INK)
              + path("M80,84 Q86,89 92,84", fill="none", stroke=INK, stroke_width=2.5, stroke_linecap="round"))
    return 620, 300, (o(rect, 6, 20, 608, 240, 30, fill=base("sun")) + o(rect, 40, 36, 96, 84, 12, fill=tint("sky"))
                      + driver + windows + o(rect, 56, 132, 64, 116, 8, fill=tint("sky"))
                      + path("M88,132 V248", stroke=INK, stroke_width=3)
                      + rect(140, 150, 470, 18, 0, fill=base("coral")) + o(rect, 8, 196, 24, 22, 6, fill=tint("sun"))
                      + o(rect, 560, 8, 40, 16, 6, fill=base("coral")) + wheels)


PROPS = {
    "door": door, "ladder": ladder, "chair": chair, "ball": ball, "umbrella": umbrella, "cake": cake,
    "phone": phone, "key": key, "bucket": bucket, "book": book, "box": box, "flowerpot": flowerpot,
    "balloon": balloon, "cup": cup, "apple": apple, "fish": fish, "broom": broom, "wateringcan": watering_can,
    "hat": hat, "bone": bone, "gift": gift, "pillow": pillow, "torch": torch, "teddy": teddy,
    "brush": brush, "whisk": whisk, "candle": candle, "plank": plank, "ticket": ticket, "bread": bread,
    "glasses": glasses, "yarn": yarn, "mop": mop, "kite": kite, "scarf": scarf, "icecream": ice_cream, "fan": fan,
    "basket": basket, "blanket": blanket, "sandwich": sandwich, "camera": camera, "drum": drum, "pump": pump,
    "bowl": bowl, "tree": tree, "leaves": leaves, "mud": mud, "dusk": dusk, "raincloud": raincloud, "puddle": puddle, "duck": duck, "bee": bee, "car": car, "bus": bus,
}


def size(name):
    w, h, _ = PROPS[name]()
    return w, h


def prop_svg(w, h, body):
    # 4 units of room round the outline.
    return document(w + 8, h + 8, group(body, transform="translate(4 4)"), "", DENSITY)


# Long thin props lie across the answer picture's diagonal, so they are not a thin line on the card.
ANSWER_TILT = {"plank": -40}


def answer_svg(w, h, body, tilt=0):
    pad = 12
    inner = ICON - 2 * pad
    a = math.radians(tilt)
    bw = abs(w * math.cos(a)) + abs(h * math.sin(a))
    bh = abs(w * math.sin(a)) + abs(h * math.cos(a))
    s = min(inner / bw, inner / bh)
    defs = shadow_filter("s", blur=2, dy=3, opacity=0.25)
    if tilt:
        place = (f"translate({fmt(ICON / 2)} {fmt(ICON / 2)}) rotate({fmt(tilt)}) scale({fmt(s)}) "
                 f"translate({fmt(-w / 2)} {fmt(-h / 2)})")
    else:
        place = f"translate({fmt((ICON - w * s) / 2)} {fmt((ICON - h * s) / 2)}) scale({fmt(s)})"
    art = group(body, transform=place)
    return document(ICON, ICON, group(art, filter="url(#s)"), defs, ICON_DENSITY)


def prop_assets():
    for name, fn in PROPS.items():
        w, h, body = fn()
        yield name, prop_svg(w, h, body), {"pivot": [0.5, 0], "pixelsPerUnit": 100 * DENSITY}


# Scenery a level places and moves but no player picks: these get no answer picture.
SCENERY = {"bowl", "tree", "leaves", "mud", "dusk", "raincloud", "puddle", "duck", "bee", "car", "bus"}
# Props the levels show but never offer as an answer: a picture of them would ship unused.
NOT_ANSWERS = {"door", "cake", "gift"}


def answer_assets():
    for name, fn in PROPS.items():
        if name in SCENERY or name in NOT_ANSWERS:
            continue
        yield name, answer_svg(*fn(), ANSWER_TILT.get(name, 0)), None
