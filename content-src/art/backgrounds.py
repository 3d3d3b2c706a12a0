"""Scene backgrounds: the 1280x576 display units of the 20:9 reference, with
192 more above and below (1280x960, drawn at density 1.5).

The camera keeps the whole 20:9 width in view, so a narrower screen sees more
height: 16:9 shows 720 units and 4:3 all 960, and the extra sky or wall above
and floor below keep those screens free of empty bands. What a scene needs to
read sits inside the central 768 units of the width (the 4:3 crop) and the
middle 576 of the height; the rest carries only scenery. The floor line, where
characters stand, is 430 units below the top of the 20:9 part (146 above its
bottom), so the picture's centre stays where the 20:9 picture's was.

Each scene is drawn in the coordinates of the 20:9 part (y from 0 to 576) and
reaches out to TOP and BOTTOM; gradients are laid out in those coordinates, so
the 20:9 part looks as it did before the picture grew.
"""
from style import (CLOUD, INK, MIST, PAPER, SHADOW, base, circle, document, ellipse, gradient, group, path,
                   polygon, rect, shade, tint)

W, H = 1280, 576
EXTRA = 192
TOP, BOTTOM = -EXTRA, H + EXTRA
FLOOR = 430
DENSITY = 1.5


def soft_shadow(cx, cy, rx, ry=None, opacity=0.18):
    return ellipse(cx, cy, rx, ry or rx * 0.16, fill=SHADOW, fill_opacity=opacity, filter="url(#blur)")


def defs_common():
    return ('<filter id="blur" x="-20%" y="-50%" width="140%" height="200%"><feGaussianBlur stdDeviation="5"/>'
            '</filter>')


def cloud(x, y, s, opacity=0.9):
    return group(circle(x, y, 26 * s, fill=PAPER) + circle(x + 30 * s, y - 12 * s, 32 * s, fill=PAPER)
                 + circle(x + 64 * s, y, 24 * s, fill=PAPER) + rect(x, y - 4 * s, 64 * s, 28 * s, 12 * s, fill=PAPER),
                 fill_opacity=opacity, opacity=opacity)


def tree(x, y, s, leaf="leaf"):
    return (soft_shadow(x, y, 60 * s) + rect(x - 9 * s, y - 90 * s, 18 * s, 92 * s, 8 * s, fill="#9A6A44")
            + circle(x, y - 130 * s, 58 * s, fill=shade(leaf)) + circle(x - 30 * s, y - 110 * s, 38 * s, fill=base(leaf))
            + circle(x + 28 * s, y - 150 * s, 40 * s, fill=base(leaf)) + circle(x - 8 * s, y - 160 * s, 36 * s,
                                                                               fill=tint(leaf))
            + circle(x + 30 * s, y - 108 * s, 30 * s, fill=base(leaf)))


def bush(x, y, s, leaf="leaf"):
    return (soft_shadow(x, y, 50 * s) + circle(x - 28 * s, y - 20 * s, 26 * s, fill=shade(leaf))
            + circle(x + 26 * s, y - 18 * s, 28 * s, fill=shade(leaf)) + circle(x, y - 32 * s, 34 * s, fill=base(leaf))
            + circle(x - 10 * s, y - 44 * s, 18 * s, fill=tint(leaf)))


def window(x, y, w, h, sky="sky"):
    return (rect(x - 8, y - 8, w + 16, h + 16, 14, fill=PAPER) + rect(x, y, w, h, 8, fill=tint(sky))
            + polygon([(x + 10, y + h - 10), (x + w * 0.45, y + 10), (x + w * 0.6, y + 10), (x + 22, y + h - 10)],
                      fill=PAPER, fill_opacity=0.35)
            + rect(x + w / 2 - 4, y, 8, h, 0, fill=PAPER) + rect(x, y + h / 2 - 4, w, 8, 0, fill=PAPER)
            + rect(x - 16, y + h + 6, w + 32, 12, 6, fill=CLOUD))


def band_gradient(gid, top, bottom, y1, y2):
    """A vertical gradient laid out in the scene's own units from y1 to y2; beyond them it keeps its end
    colours, so a shape may reach past the 20:9 part without the colours moving inside it."""
    return (f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="0" y1="{y1}" x2="0" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def sky(top, bottom, high):
    """The sky from the top of the picture down: `high` at the very top, `top` where the 20:9 part starts."""
    return (rect(0, TOP, W, BOTTOM - TOP, 0, fill="url(#sky)") + rect(0, TOP, W, EXTRA + 1, 0, fill="url(#high)"),
            band_gradient("sky", top, bottom, 0, H) + band_gradient("high", high, top, TOP, 0))


def scene(body, defs):
    """The whole picture: the scene drawn in the 20:9 part's units, moved down by the extra band."""
    return document(W, BOTTOM - TOP, group(body, transform=f"translate(0 {EXTRA})"), defs, DENSITY)


def kitchen():
    defs = (defs_common() + band_gradient("wall", "#FFF1D6", "#FBE2B8", 0, FLOOR)
            + band_gradient("floor", "#E8B98A", "#D9A06E", FLOOR - 10, H))
    b = rect(0, TOP, W, FLOOR - TOP, 0, fill="url(#wall)")
    # ceiling cornice and a lamp hanging over the window on a long cord: the levels are framed so that a 20:9
    # screen sees the wall only up to about 275 units over the floor (y 155), a 16:9 one to 330 and a 4:3 one
    # to 430 (y 0), where the lamp shows whole
    b += rect(0, TOP, W, 28, 0, fill="#F5D9A8") + rect(0, TOP + 28, W, 8, 0, fill="#E8C48E")
    b += rect(638, TOP + 36, 4, 216, 2, fill=INK) + path("M600,56 C600,28 680,28 680,56 Z", fill=base("sun"))
    b += ellipse(640, 56, 40, 8, fill=shade("sun")) + ellipse(640, 63, 15, 8, fill=tint("sun"))
    # tiles band behind the counter
    for i in range(0, W, 48):
        b += rect(i + 2, 262, 44, 44, 6, fill=tint("sky"), fill_opacity=0.55)
    b += rect(0, FLOOR - 10, W, BOTTOM - FLOOR + 10, 0, fill="url(#floor)")
    # floorboards run on to the bottom of the picture at the same slant
    slant = 60 / (H - FLOOR)
    for i in range(-40, W + 300, 110):
        b += path(f"M{i},{FLOOR} L{i - slant * (BOTTOM - FLOOR):.1f},{BOTTOM}", stroke="#C98F63", stroke_width=3,
                  stroke_opacity=0.5)
    b += rect(0, FLOOR - 14, W, 14, 0, fill="#C98F63")
    # a rug in front of the counter, below the 20:9 part
    b += ellipse(640, 650, 330, 46, fill=shade("berry"), fill_opacity=0.35) + ellipse(640, 644, 316, 40,
                                                                                      fill=tint("berry"))
    b += ellipse(640, 644, 270, 28, fill="none", stroke=base("berry"), stroke_width=6)
    # window with curtains, centre, low over the counter so that a 20:9 screen sees it whole
    b += window(568, 190, 144, 66)
    b += path("M552,178 C574,206 566,234 560,260 L534,260 C540,232 540,206 534,178 Z", fill=base("coral"))
    b += path("M728,178 C706,206 714,234 720,260 L746,260 C740,232 740,206 746,178 Z", fill=base("coral"))
    b += rect(522, 170, 236, 12, 6, fill=shade("coral"))
    # counter with drawers
    b += soft_shadow(640, FLOOR, 420, 18)
    b += rect(220, 306, 840, 124, 14, fill=PAPER) + rect(210, 296, 860, 18, 8, fill="#8FA3B8")
    for i, x in enumerate(range(236, 1040, 136)):
        b += rect(x, 326, 124, 90, 10, fill=CLOUD) + rect(x + 46, 340, 32, 8, 4, fill=MIST)
    # fridge on the left, shelf and clock on the right
    b += soft_shadow(140, FLOOR, 90, 14) + rect(70, 150, 140, 280, 22, fill=tint("ocean")) + rect(
        70, 240, 140, 6, 0, fill=base("ocean")) + rect(186, 176, 8, 44, 4, fill=PAPER) + rect(186, 262, 8, 60, 4,
                                                                                              fill=PAPER)
    b += rect(880, 238, 200, 12, 6, fill="#B98A5E")
    for i, (x, c) in enumerate([(894, "sun"), (938, "leaf"), (982, "berry"), (1026, "ocean")]):
        b += rect(x, 206, 30, 32, 9, fill=base(c)) + rect(x + 4, 199, 22, 9, 4, fill=shade(c))
    b += circle(390, 220, 32, fill=PAPER) + circle(390, 220, 26, fill=tint("sun")) + path(
        "M390,220 V202 M390,220 L403,227", stroke=INK, stroke_width=4, stroke_linecap="round")
    # pot and kettle on the counter
    b += rect(300, 262, 80, 36, 12, fill=base("coral")) + rect(292, 256, 96, 10, 5, fill=shade("coral"))
    b += ellipse(930, 270, 40, 30, fill=base("sun")) + rect(916, 232, 28, 12, 6, fill=shade("sun"))
    return scene(b, defs)


def flowers(spots, r=6):
    return "".join(circle(x, y, r, fill=base(c)) + circle(x, y, r * 0.45, fill=tint("sun")) for x, y, c in spots)


def yard():
    s, sd = sky("#8FD3F4", "#DDF3FF", "#5BB8E8")
    defs = defs_common() + sd + band_gradient("grass", tint("leaf"), base("leaf"), FLOOR - 6, H)
    b = s + cloud(120, 90, 1.1) + cloud(980, 70, 1.4) + cloud(600, 50, 0.8, 0.7)
    b += cloud(360, -110, 1.0, 0.8) + cloud(1080, -60, 0.9, 0.8)
    b += path(f"M0,330 C200,280 420,300 640,320 C860,300 1080,270 {W},320 V{H} H0 Z", fill=tint("leaf"))
    # the house, centre left of the safe area
    b += soft_shadow(560, FLOOR, 240, 18)
    b += rect(360, 220, 400, 210, 10, fill="#FFE9C7") + polygon([(330, 230), (560, 90), (790, 230)],
                                                               fill=base("coral"), stroke=shade("coral"),
                                                               stroke_width=10, stroke_linejoin="round")
    b += window(410, 260, 100, 80) + window(620, 260, 100, 80)
    b += rect(520, 300, 80, 130, 12, fill=base("ocean")) + circle(584, 366, 6, fill=PAPER)
    b += rect(680, 110, 40, 70, 6, fill=shade("coral"))
    # fence and grass
    for x in range(0, W, 40):
        b += rect(x + 6, 336, 26, 96, 10, fill=PAPER) if not (360 < x < 760) else ""
    b += rect(0, 360, 360, 10, 5, fill=CLOUD) + rect(760, 360, W - 760, 10, 5, fill=CLOUD)
    b += rect(0, FLOOR - 6, W, BOTTOM - FLOOR + 6, 0, fill="url(#grass)")
    # the garden path widens on to the bottom of the picture
    widen = 50 / (H - FLOOR) * (BOTTOM - FLOOR)
    b += path(f"M520,{FLOOR} L{520 - widen:.1f},{BOTTOM} H{600 + widen:.1f} L600,{FLOOR} Z", fill="#E8C89A")
    b += "".join(ellipse(x, y, rx, rx * 0.45, fill="#D6B37E") for x, y, rx in
                 [(520, 612, 22), (590, 672, 26), (500, 730, 28)])
    b += tree(150, FLOOR, 1.2) + tree(1120, FLOOR, 1.0) + bush(860, FLOOR, 1.0) + bush(290, FLOOR + 10, 0.8)
    b += "".join(circle(x, y, 6, fill=base(c)) for x, y, c in
                 [(820, 400, "berry"), (900, 396, "sun"), (260, 402, "sun"), (330, 410, "berry")])
    b += bush(120, 700, 1.1) + bush(1160, 690, 1.0)
    b += flowers([(250, 640, "berry"), (300, 700, "sun"), (900, 630, "plum"), (980, 720, "berry"),
                  (780, 700, "sun")], 7)
    return scene(b, defs)


def street():
    s, sd = sky("#A9C8F5", "#FFE6D0", "#7FAFEA")
    defs = defs_common() + sd
    b = s + cloud(200, 70, 1.0, 0.8) + cloud(1040, 100, 1.2, 0.8) + cloud(640, -90, 1.1, 0.7)
    # houses in a row, far ones lighter
    fronts = [(0, 170, "plum"), (170, 120, "sun"), (400, 150, "ocean"), (640, 110, "tangerine"),
              (880, 160, "leaf"), (1090, 130, "berry")]
    widths = [170, 230, 240, 240, 210, 190]
    for (x, top, c), w in zip(fronts, widths):
        b += rect(x, top, w, FLOOR - 60 - top, 0, fill=tint(c)) + rect(x, top - 16, w, 20, 6, fill=base(c))
        for wy in range(top + 30, FLOOR - 130, 80):
            for wx in range(x + 24, x + w - 60, 70):
                b += rect(wx, wy, 44, 50, 8, fill=PAPER) + rect(wx + 5, wy + 5, 34, 40, 5, fill=tint("sky"))
    b += rect(470, FLOOR - 150, 80, 90, 12, fill=shade("ocean")) + rect(700, FLOOR - 150, 90, 90, 12, fill=PAPER)
    b += rect(708, FLOOR - 142, 74, 40, 6, fill=tint("sky")) + rect(690, FLOOR - 170, 110, 24, 10,
                                                                  fill=base("coral"))
    # pavement, kerb, road, and the far kerb and pavement below the 20:9 part
    b += rect(0, FLOOR - 60, W, 74, 0, fill="#D9D4CB") + rect(0, FLOOR + 10, W, 14, 0, fill="#BDB6AA")
    for x in range(0, W, 90):
        b += rect(x, FLOOR - 60, 3, 70, 0, fill="#C6C0B5")
    b += rect(0, FLOOR + 24, W, BOTTOM - FLOOR - 24, 0, fill="#6B7591")
    for x in range(20, W, 160):
        b += rect(x, 520, 90, 10, 5, fill=PAPER, fill_opacity=0.8)
    b += rect(0, 612, W, 14, 0, fill="#BDB6AA") + rect(0, 626, W, BOTTOM - 626, 0, fill="#D9D4CB")
    for x in range(45, W, 90):
        b += rect(x, 626, 3, BOTTOM - 626, 0, fill="#C6C0B5")
    # lamp posts, taller than a grown-up with a hat and clear of the corners' buttons, and a bin
    for x in (440, 840):
        b += soft_shadow(x, FLOOR + 4, 30, 6) + rect(x - 5, 176, 10, FLOOR - 172, 5, fill=INK) + rect(
            x - 24, 162, 48, 22, 10, fill=INK) + ellipse(x, 188, 18, 8, fill=tint("sun"))
    b += soft_shadow(1140, FLOOR + 4, 30, 6) + rect(1118, FLOOR - 60, 44, 64, 8, fill=base("leaf")) + rect(
        1112, FLOOR - 68, 56, 12, 6, fill=shade("leaf"))
    return scene(b, defs)


def park():
    s, sd = sky("#7CCBF0", "#E4F7FF", "#4FB0E6")
    defs = defs_common() + sd + band_gradient("grass", tint("leaf"), base("leaf"), FLOOR - 6, H) + gradient(
        "pond", tint("sky"), base("sky"))
    b = s + circle(1060, 96, 48, fill=tint("sun")) + circle(1060, 96, 36, fill=base("sun"))
    b += cloud(180, 110, 1.2) + cloud(720, 60, 1.0, 0.8) + cloud(420, -100, 1.0, 0.8) + cloud(940, -130, 0.8, 0.7)
    b += path(f"M0,300 C240,240 400,260 620,300 C820,250 1040,240 {W},290 V{H} H0 Z", fill=tint("leaf"))
    b += path(f"M0,350 C300,320 500,340 700,360 C900,330 1100,320 {W},350 V{H} H0 Z", fill=base("leaf"),
              fill_opacity=0.6)
    b += tree(110, 360, 0.9, "leaf") + tree(1190, 365, 1.1, "leaf")
    b += rect(0, FLOOR - 6, W, BOTTOM - FLOOR + 6, 0, fill="url(#grass)")
    # path, pond, bench, flowers
    b += path(f"M0,{FLOOR + 50} C300,{FLOOR + 20} 700,{FLOOR + 90} {W},{FLOOR + 40} V{FLOOR + 100} "
              f"C700,{FLOOR + 150} 300,{FLOOR + 80} 0,{FLOOR + 110} Z", fill="#EBD3A8")
    b += ellipse(880, FLOOR + 12, 170, 40, fill="url(#pond)") + ellipse(860, FLOOR + 4, 90, 12, fill=PAPER,
                                                                        fill_opacity=0.4)
    # the bench stands left of the middle, where a grown-up sitting on it leaves the middle to the others
    b += soft_shadow(320, FLOOR + 4, 110, 12)
    b += rect(220, FLOOR - 70, 200, 18, 8, fill=base("tangerine")) + rect(220, FLOOR - 44, 200, 18, 8,
                                                                          fill=base("tangerine"))
    b += rect(240, FLOOR - 26, 14, 30, 5, fill=INK) + rect(386, FLOOR - 26, 14, 30, 5, fill=INK)
    b += bush(260, FLOOR, 0.9) + bush(1030, FLOOR - 4, 0.7)
    b += "".join(circle(x, y, 7, fill=base(c)) + circle(x, y, 3, fill=tint("sun")) for x, y, c in
                 [(620, 470, "berry"), (660, 490, "plum"), (200, 480, "coral"), (1100, 470, "berry"),
                  (740, 520, "sun")])
    # the lawn below the 20:9 part: a flower bed and bushes
    b += bush(90, 700, 1.2) + bush(1190, 710, 1.1)
    b += ellipse(640, 690, 260, 34, fill="#9A6A44", fill_opacity=0.55)
    b += flowers([(420, 684, "berry"), (480, 696, "sun"), (540, 680, "plum"), (600, 698, "coral"),
                  (660, 682, "berry"), (720, 696, "sun"), (780, 684, "plum"), (850, 692, "coral")], 9)
    b += flowers([(260, 620, "sun"), (1000, 640, "berry"), (180, 740, "plum"), (1080, 750, "sun")], 7)
    return scene(b, defs)


# As sprites, the 20:9 part of a background fills the height of a camera of orthographic size 5 (10 world
# units); the whole picture is 960 / 576 of that.
SPRITE = {"pixelsPerUnit": H * DENSITY / 10}


def assets():
    yield "kitchen", kitchen(), SPRITE
    yield "yard", yard(), SPRITE
    yield "street", street(), SPRITE
    yield "park", park(), SPRITE
