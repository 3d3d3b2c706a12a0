"""The UI kit: panels, dialog frames, buttons, bars, stage blocks, bubbles,
the shroud, the loading wheel and the logo.

Everything is drawn at twice the 1280x576 reference (density 2), and each
stretchable picture gets a sprite sidecar whose border (in texture pixels)
and pixelsPerUnit 200 make the corners draw at their reference size.
"""
import math

from style import (CLOUD, INK, MIST, PAPER, SHADOW, SLATE, base, circle, document, gradient, group, path, polygon,
                   radial, rect, shade, shadow_filter, tint)

DENSITY = 2


def sliced(border):
    """Sidecar for a nine-slice picture; `border` is [left, bottom, right, top] in display units."""
    return {"border": [b * DENSITY for b in border], "pixelsPerUnit": 100 * DENSITY}


def panel():
    w = h = 112
    m, r = 12, 24
    defs = shadow_filter("s", blur=5, dy=4, opacity=0.25)
    body = group(rect(m, m, w - 2 * m, h - 2 * m, r, fill="#E4DDCC")
                 + rect(m, m, w - 2 * m, h - 2 * m - 4, r, fill=CLOUD)
                 + rect(m + 3, m + 3, w - 2 * m - 6, h - 2 * m - 10, r - 3, fill="none", stroke=PAPER,
                        stroke_width=2, stroke_opacity=0.8), filter="url(#s)")
    return document(w, h, body, defs, DENSITY), sliced([38, 38, 38, 38])


def dialog():
    w, h = 168, 184
    m, r, header = 12, 28, 64
    # The header runs from the base to the shade so a white title keeps a 4.5:1 contrast.
    defs = shadow_filter("s", blur=6, dy=5, opacity=0.3) + gradient("hd", base("ocean"), shade("ocean"))
    top = m + header
    head = path(f"M{m},{top} V{m + r} a{r},{r} 0 0 1 {r},{-r} H{w - m - r} a{r},{r} 0 0 1 {r},{r} V{top} Z",
                fill="url(#hd)")
    body = group(rect(m, m, w - 2 * m, h - 2 * m, r, fill="#E4DDCC")
                 + rect(m, m, w - 2 * m, h - 2 * m - 5, r, fill=CLOUD)
                 + head + rect(m, top - 4, w - 2 * m, 4, 0, fill=shade("ocean"))
                 + rect(m + 14, m + 8, w - 2 * m - 28, 8, 4, fill=PAPER, fill_opacity=0.35),
                 filter="url(#s)")
    return document(w, h, body, defs, DENSITY), sliced([44, 46, 44, top + 6])


def button(face, lip, glow, label_shade=None):
    w, h = 144, 88
    m, fh, lipd, r = 8, 60, 6, 30
    defs = (shadow_filter("s", blur=3, dy=3, opacity=0.3) + gradient("f", glow, face))
    body = group(rect(m, m + lipd, w - 2 * m, fh, r, fill=lip)
                 + rect(m, m, w - 2 * m, fh, r, fill="url(#f)")
                 + rect(m + 16, m + 6, w - 2 * m - 32, 12, 6, fill=PAPER, fill_opacity=0.35),
                 filter="url(#s)")
    return document(w, h, body, defs, DENSITY), sliced([40, 44, 40, 38])


def round_button(face, lip, glow):
    w = h = 112
    cx, cy, r = 56, 52, 44
    defs = shadow_filter("s", blur=3, dy=3, opacity=0.3) + gradient("f", glow, face)
    body = group(circle(cx, cy + 6, r, fill=lip) + circle(cx, cy, r, fill="url(#f)")
                 + path(f"M{cx - 26},{cy - 22} a34,30 0 0 1 52,0", fill="none", stroke=PAPER, stroke_width=7,
                        stroke_linecap="round", stroke_opacity=0.35), filter="url(#s)")
    return document(w, h, body, defs, DENSITY), None


def badge(face, rim):
    """A flat disc behind an icon that marks something (a setting, a level) and is not pressed: no lip, no
    gloss and no shadow, so it does not read as a round button. Same canvas as a round button."""
    w = h = 112
    cx, cy, r = 56, 56, 40
    body = circle(cx, cy, r, fill=face) + circle(cx, cy, r - 2.5, fill="none", stroke=rim, stroke_width=5)
    return document(w, h, body, "", DENSITY), None


def answer_card():
    w = h = 168
    m, r = 10, 30
    defs = shadow_filter("s", blur=4, dy=4, opacity=0.28)
    body = group(rect(m, m + 6, w - 2 * m, h - 2 * m - 6, r, fill=MIST)
                 + rect(m, m, w - 2 * m, h - 2 * m - 6, r, fill=PAPER)
                 + rect(m + 6, m + 6, w - 2 * m - 12, h - 2 * m - 18, r - 6, fill="none", stroke=tint("sky"),
                        stroke_width=3, stroke_opacity=0.6), filter="url(#s)")
    return document(w, h, body, defs, DENSITY), sliced([44, 48, 44, 44])


def hud_pill():
    w, h = 96, 56
    defs = ""
    body = rect(4, 4, w - 8, h - 8, 24, fill=INK, fill_opacity=0.55) + rect(
        6, 6, w - 12, h - 12, 22, fill="none", stroke=PAPER, stroke_width=2, stroke_opacity=0.25)
    return document(w, h, body, defs, DENSITY), sliced([28, 28, 28, 28])


def tooltip():
    """A short line saying why (an offer the player cannot take): white text on opaque ink."""
    w, h = 96, 60
    defs = shadow_filter("s", blur=3, dy=3, opacity=0.35)
    body = group(rect(6, 4, w - 12, h - 12, 20, fill=INK)
                 + rect(8, 6, w - 16, h - 16, 18, fill="none", stroke=PAPER, stroke_width=2, stroke_opacity=0.2),
                 filter="url(#s)")
    return document(w, h, body, defs, DENSITY), sliced([28, 30, 28, 26])


def progress_frame():
    w, h = 200, 44
    defs = shadow_filter("s", blur=2, dy=2, opacity=0.3)
    body = group(rect(2, 2, w - 4, h - 6, 19, fill=PAPER) + rect(7, 7, w - 14, h - 16, 14, fill="#414A68")
                 + rect(9, 9, w - 18, 6, 3, fill=SHADOW, fill_opacity=0.35), filter="url(#s)")
    return document(w, h, body, defs, DENSITY), sliced([22, 22, 22, 22])


def progress_fill():
    w, h = 80, 28
    defs = gradient("f", base("sun"), base("tangerine"))
    body = (rect(0, 0, w, h, 14, fill="url(#f)") + rect(10, 4, w - 20, 7, 3.5, fill=PAPER, fill_opacity=0.45))
    return document(w, h, body, defs, DENSITY), sliced([14, 14, 14, 14])


def stage_block(kind):
    w = h = 56
    defs = shadow_filter("s", blur=2, dy=2, opacity=0.25)
    if kind == "empty":
        b = rect(6, 6, 44, 42, 12, fill=PAPER, fill_opacity=0.9) + rect(10, 10, 36, 34, 9, fill=MIST)
    elif kind == "current":
        defs += radial("g", PAPER, base("sun"), 0.9, 0)
        b = (circle(28, 27, 27, fill="url(#g)") + rect(6, 6, 44, 42, 12, fill=shade("sun"))
             + rect(6, 4, 44, 40, 12, fill=base("sun")) + rect(12, 9, 32, 6, 3, fill=PAPER, fill_opacity=0.5)
             + circle(28, 25, 7, fill=PAPER))
    else:
        b = (rect(6, 6, 44, 42, 12, fill=shade("leaf")) + rect(6, 4, 44, 40, 12, fill=base("leaf"))
             + path("M17,24 L25,32 L40,16", fill="none", stroke=PAPER, stroke_width=6, stroke_linecap="round",
                    stroke_linejoin="round"))
    return document(w, h, group(b, filter="url(#s)"), defs, DENSITY), None


def switch_track(on):
    """The track of an on/off switch: leaf when on, mist when off; the knob slides over it."""
    w, h = 104, 60
    face, lip = (base("leaf"), shade("leaf")) if on else (MIST, SLATE)
    defs = shadow_filter("s", blur=2, dy=2, opacity=0.25)
    body = group(rect(6, 9, w - 12, h - 16, (h - 16) / 2, fill=lip)
                 + rect(6, 6, w - 12, h - 16, (h - 16) / 2, fill=face)
                 + rect(10, 10, w - 20, 10, 5, fill=SHADOW, fill_opacity=0.12), filter="url(#s)")
    return document(w, h, body, defs, DENSITY), None


def switch_knob():
    w = h = 52
    defs = shadow_filter("s", blur=2, dy=2, opacity=0.35) + gradient("f", PAPER, CLOUD)
    body = group(circle(26, 25, 20, fill="url(#f)") + circle(26, 25, 20, fill="none", stroke=MIST, stroke_width=1.5),
                 filter="url(#s)")
    return document(w, h, body, defs, DENSITY), None


def mark(kind):
    """The tick of a right answer (leaf) or the cross of a wrong one (coral), a badge on the answer's corner;
    the tick also marks a completed level's tile, and the ocean play badge the tile of the level to play."""
    w = h = 64
    colour = "leaf" if kind == "check" else "coral"
    defs = shadow_filter("s", blur=2, dy=2, opacity=0.35)
    glyph = ("M19,33 L28,42 L45,23" if kind == "check" else "M22,22 L42,42 M42,22 L22,42")
    drawn = path(glyph, fill="none", stroke=PAPER, stroke_width=7, stroke_linecap="round", stroke_linejoin="round")
    if kind == "play":
        colour = "ocean"
        drawn = path("M26,21 L43,32 L26,43 Z", fill=PAPER, stroke=PAPER, stroke_width=4, stroke_linejoin="round")
    body = group(circle(32, 32, 26, fill=PAPER) + circle(32, 34, 21, fill=shade(colour))
                 + circle(32, 32, 21, fill=base(colour)) + drawn, filter="url(#s)")
    return document(w, h, body, defs, DENSITY), None


def timer_ring(kind):
    """The countdown ring: a mist track and, for a radial fill on top of it, the tangerine ring itself."""
    w = h = 160
    if kind == "track":
        defs = shadow_filter("s", blur=3, dy=3, opacity=0.25)
        body = group(circle(80, 80, 68, fill=PAPER) + circle(80, 80, 56, fill=CLOUD)
                     + circle(80, 80, 62, fill="none", stroke=MIST, stroke_width=12), filter="url(#s)")
    else:
        defs = gradient("f", base("sun"), base("tangerine"))
        body = circle(80, 80, 62, fill="none", stroke="url(#f)", stroke_width=12)
    return document(w, h, body, defs, DENSITY), None


# A level tile's card: a white card on a lip, with a well the level's picture fills (thumbnails.py draws the
# pictures with the well's rounded corners). The tile stretches it (sliced); these are its measures in units.
TILE_SHADOW, TILE_LIP, TILE_RADIUS = 6, 5, 16
TILE_WELL_INSET, TILE_WELL_RADIUS = 7, 11


def level_tile(kind):
    """A tile of the level list: the card with the picture well for a level (grey through the grayscale look
    when locked), a dashed mist card for the coming-soon tile, and the sun ring laid over the card of the
    level the player is on."""
    w = h = 112
    m, lipd, r = TILE_SHADOW, TILE_LIP, TILE_RADIUS
    face_h = h - 2 * m - lipd
    inset, wr = TILE_WELL_INSET, TILE_WELL_RADIUS
    defs = shadow_filter("s", blur=2.5, dy=2, opacity=0.28)
    if kind == "open":
        body = group(rect(m, m + lipd, w - 2 * m, face_h, r, fill="#D5DAE5")
                     + rect(m, m, w - 2 * m, face_h, r, fill=PAPER)
                     + rect(m + inset, m + inset, w - 2 * (m + inset), face_h - 2 * inset, wr, fill="#DDE1EA")
                     + rect(m + inset, m + inset, w - 2 * (m + inset), 5, 2.5, fill=SLATE, fill_opacity=0.18),
                     filter="url(#s)")
    elif kind == "current":
        defs = gradient("f", tint("sun"), base("sun"))
        body = (rect(m - 1, m - 1, w - 2 * m + 2, face_h + 2, r + 1, fill="none", stroke=shade("sun"), stroke_width=7)
                + rect(m - 1, m - 1, w - 2 * m + 2, face_h + 2, r + 1, fill="none", stroke="url(#f)",
                       stroke_width=4.5))
    else:
        body = group(rect(m, m + lipd, w - 2 * m, face_h, r, fill=SLATE, fill_opacity=0.55)
                     + rect(m, m, w - 2 * m, face_h, r, fill=MIST)
                     + rect(m + inset, m + inset, w - 2 * (m + inset), face_h - 2 * inset, wr, fill="none",
                            stroke=PAPER, stroke_width=3, stroke_dasharray="10 8", stroke_linecap="round"),
                     filter="url(#s)")
    edge = m + inset + wr + 2
    return document(w, h, body, defs, DENSITY), sliced([edge, m + lipd + inset + wr + 2, edge, edge])


def level_badge():
    """The pill that carries a level's number on the corner of its tile: white on the ocean's shade."""
    w, h = 64, 48
    defs = shadow_filter("s", blur=1.5, dy=1.5, opacity=0.35)
    body = group(rect(4, 4, w - 8, h - 10, 19, fill=PAPER) + rect(7, 7, w - 14, h - 16, 16, fill=shade("ocean"))
                 + rect(13, 10, w - 26, 5, 2.5, fill=PAPER, fill_opacity=0.25), filter="url(#s)")
    return document(w, h, body, defs, DENSITY), sliced([24, 24, 24, 24])


def scroll_bar(kind):
    """A scroll list's bar: the faint track and the handle that shows where the view is; stretched along."""
    w, h = 8, 32
    if kind == "track":
        body = rect(0, 0, w, h, 4, fill=INK, fill_opacity=0.12)
    else:
        body = rect(0, 0, w, h, 4, fill=SLATE) + rect(1.5, 2, 2, h - 4, 1, fill=PAPER, fill_opacity=0.3)
    return document(w, h, body, "", DENSITY), sliced([0, 6, 0, 6])


def list_fade(end):
    """The panel's cream fading in towards an end of a list: laid over that end of the view while the list runs
    on past it."""
    w, h = 8, 48
    clear, full = ("1", "0") if end == "top" else ("0", "1")
    defs = (f'<linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{CLOUD}" '
            f'stop-opacity="{clear}"/><stop offset="1" stop-color="{CLOUD}" stop-opacity="{full}"/></linearGradient>')
    return document(w, h, rect(0, 0, w, h, 0, fill="url(#f)"), defs, DENSITY), None


def confetti():
    """A white scrap of confetti, tinted per effect."""
    w, h = 16, 16
    return document(w, h, rect(2, 4, 12, 8, 2.5, fill=PAPER), "", DENSITY), None


def rays():
    """A soft sunburst behind a reward, turned slowly."""
    w = h = 320
    cx = cy = 160
    defs = radial("fade", PAPER, PAPER, 0.9, 0) + radial("core", tint("sun"), tint("sun"), 0.9, 0)
    beams = ""
    for i in range(12):
        a0, a1 = math.radians(i * 30 - 6), math.radians(i * 30 + 6)
        beams += polygon([(cx, cy), (cx + 170 * math.cos(a0), cy + 170 * math.sin(a0)),
                          (cx + 170 * math.cos(a1), cy + 170 * math.sin(a1))], fill="url(#fade)")
    body = beams + circle(cx, cy, 90, fill="url(#core)")
    return document(w, h, body, defs, DENSITY), None


def speech_bubble():
    w, h = 200, 144
    defs = shadow_filter("s", blur=3, dy=3, opacity=0.25)
    # The tail's tip is at the bottom-left corner (6, 6 from it), where the bubble hangs on its bone, so the
    # bubble's rectangle starts right at the tip and the body rises beside what speaks.
    x0, y0, x1, y1, r = 22, 10, 188, 106, 30
    d = (f"M{x0 + r},{y0} H{x1 - r} a{r},{r} 0 0 1 {r},{r} V{y1 - r} a{r},{r} 0 0 1 {-r},{r} H74 "
         f"L6,138 L46,{y1} H{x0 + r} a{r},{r} 0 0 1 {-r},{-r} V{y0 + r} a{r},{r} 0 0 1 {r},{-r} Z")
    body = group(path(d, fill=PAPER, stroke=INK, stroke_width=3.5, stroke_linejoin="round"), filter="url(#s)")
    return document(w, h, body, defs, DENSITY), sliced([86, 52, 48, 44])


def thought_bubble():
    w, h = 200, 150
    defs = shadow_filter("s", blur=3, dy=3, opacity=0.25)
    # A rounded body with scallops at the corners; the edges between stay smooth so they stretch well.
    lobes = [(40, 36, 26), (160, 36, 26), (40, 86, 26), (160, 86, 26), (70, 26, 22), (130, 26, 22),
             (70, 96, 22), (130, 96, 22)]
    outline = "".join(circle(x, y, r + 3.5, fill=INK) for x, y, r in lobes) + rect(14, 14, 172, 94, 34, fill=INK)
    fill = "".join(circle(x, y, r, fill=PAPER) for x, y, r in lobes) + rect(17.5, 17.5, 165, 87, 31, fill=PAPER)
    # The tail runs down to the bottom-left corner (10, 9 from it), where the bubble hangs on its bone.
    tail = circle(30, 124, 9, fill=PAPER, stroke=INK, stroke_width=3.5) + circle(10, 141, 5.5, fill=PAPER,
                                                                                     stroke=INK, stroke_width=3)
    body = group(outline + fill + tail, filter="url(#s)")
    return document(w, h, body, defs, DENSITY), sliced([84, 62, 52, 52])


def action_burst():
    w, h = 200, 150
    defs = shadow_filter("s", blur=3, dy=3, opacity=0.3)
    # Spikes sit in the corner slices (and a long one at the bottom-left as the tail); the middle of
    # each edge is a straight run that stretches.
    p = [(28, 30), (52, 28), (56, 6), (74, 26), (126, 26), (144, 6), (150, 30), (184, 24), (172, 52),
         (172, 78), (194, 100), (166, 104), (156, 130), (132, 110), (86, 110), (8, 146), (50, 108), (16, 112),
         (30, 84), (30, 56), (6, 40)]
    body = group(polygon(p, fill=base("sun"), stroke=shade("coral"), stroke_width=5, stroke_linejoin="round")
                 + polygon([(44, 44), (156, 44), (156, 94), (44, 94)], fill=tint("sun"), fill_opacity=0.6),
                 filter="url(#s)")
    return document(w, h, body, defs, DENSITY), sliced([60, 54, 58, 48])


def shroud():
    w, h = 160, 72
    defs = radial("v", INK, SHADOW, 0.45, 0.8)
    body = rect(0, 0, w, h, 0, fill="url(#v)")
    return document(w, h, body, defs, 1), None


def hand():
    """The tutorial's pointing hand: a white glove outlined in ink, its fingertip at the top, 45% across."""
    w, h = 88, 104
    shapes = (rect(31, 6, 17, 50, 8.5)  # the pointing finger
              + rect(46, 36, 15, 26, 7.5) + rect(58, 41, 14, 23, 7) + rect(68, 47, 12, 20, 6)  # folded fingers
              + rect(24, 42, 54, 40, 16)  # the palm
              + rect(10, 50, 28, 15, 7.5, transform="rotate(28 24 57)"))  # the thumb
    # Every shape stroked thick in ink under every shape filled white: one outline round the whole hand.
    outline = group(shapes, fill=INK, stroke=INK, stroke_width=7, stroke_linejoin="round")
    creases = "".join(path(d, fill="none", stroke=MIST, stroke_width=2.5, stroke_linecap="round")
                      for d in ("M36,16 H43", "M46,52 V44", "M58,54 V48"))
    cuff = rect(28, 80, 46, 16, 5, fill=base("ocean"), stroke=INK, stroke_width=3.5)
    defs = shadow_filter("s", blur=2.5, dy=3, opacity=0.35)
    body = group(outline + group(shapes, fill=PAPER) + creases + cuff, filter="url(#s)")
    return document(w, h, body, defs, DENSITY), None


def loading_wheel():
    w = h = 96
    defs = shadow_filter("s", blur=1.5, dy=1.5, opacity=0.3)
    dots = ""
    for i in range(8):
        a = math.radians(90 - i * 45)
        x, y = 48 + 30 * math.cos(a), 48 - 30 * math.sin(a)
        dots += circle(x, y, 9 - i * 0.6, fill=PAPER, fill_opacity=1 - i * 0.11)
    return document(w, h, group(dots, filter="url(#s)"), defs, DENSITY), None


def logo():
    w, h = 480, 190
    colours = ["coral", "tangerine", "sun", "leaf", "ocean", "plum"]
    letters = "Fabula"
    spans = "".join(f'<tspan fill="{base(c)}">{ch}</tspan>' for ch, c in zip(letters, colours))
    defs = shadow_filter("s", blur=5, dy=6, opacity=0.35)
    word = (f'<text x="240" y="150" font-family="Comfortaa" font-weight="bold" font-size="118" '
            f'text-anchor="middle" letter-spacing="2"')
    # Ink rim, white rim, then the coloured letters: the sticker look of the whole kit.
    body = group(
        word + f' fill="{INK}" stroke="{INK}" stroke-width="30" stroke-linejoin="round">{letters}</text>'
        + word + f' fill="{PAPER}" stroke="{PAPER}" stroke-width="18" stroke-linejoin="round">{letters}</text>'
        + word + f'>{spans}</text>', filter="url(#s)")
    # An open book above the word: the game is about little stories.
    book = group(path("M240,44 C214,30 186,28 166,34 V68 C186,62 214,64 240,78 Z", fill=PAPER, stroke=INK,
                      stroke_width=4, stroke_linejoin="round")
                 + path("M240,44 C266,30 294,28 314,34 V68 C294,62 266,64 240,78 Z", fill=PAPER, stroke=INK,
                        stroke_width=4, stroke_linejoin="round")
                 + path("M182,44 C198,40 214,42 228,48 M182,54 C198,50 214,52 228,58 M252,48 C266,42 282,40 298,44"
                        " M252,58 C266,52 282,50 298,54", fill="none", stroke=MIST, stroke_width=3,
                        stroke_linecap="round")
                 + circle(340, 30, 7, fill=base("sun")) + circle(140, 40, 5, fill=base("berry"))
                 + circle(356, 58, 4, fill=base("sky")), filter="url(#s)")
    return document(w, h, book + body, defs, DENSITY), None


def assets():
    """(output name under images/ui, svg, sidecar) for every kit picture."""
    yield "panel", *panel()
    yield "dialog", *dialog()
    yield "button_primary", *button(base("leaf"), shade("leaf"), tint("leaf"))
    # Primary labels are ink on the light green; secondary labels are white, so that face is darker.
    yield "button_secondary", *button(shade("ocean"), "#1F4590", base("ocean"))
    yield "button_disabled", *button(MIST, SLATE, "#E3E7EF")
    # Rewards (coins for a video): tangerine, with an ink label.
    yield "button_reward", *button(base("tangerine"), shade("tangerine"), tint("tangerine"))
    for name in ("ocean", "leaf", "tangerine", "coral"):
        yield f"button_round_{name}", *round_button(base(name), shade(name), tint(name))
    yield "button_round_disabled", *round_button(MIST, SLATE, "#E3E7EF")
    for name in ("ocean", "leaf", "tangerine"):
        yield f"badge_{name}", *badge(base(name), tint(name))
    yield "badge_disabled", *badge(MIST, "#E3E7EF")
    yield "answer_card", *answer_card()
    yield "hud_pill", *hud_pill()
    yield "tooltip", *tooltip()
    yield "progress_frame", *progress_frame()
    yield "progress_fill", *progress_fill()
    for kind in ("empty", "current", "done"):
        yield f"stage_{kind}", *stage_block(kind)
    yield "bubble_speech", *speech_bubble()
    yield "bubble_thought", *thought_bubble()
    yield "bubble_action", *action_burst()
    yield "switch_on", *switch_track(True)
    yield "switch_off", *switch_track(False)
    yield "switch_knob", *switch_knob()
    yield "mark_check", *mark("check")
    yield "mark_cross", *mark("cross")
    yield "timer_track", *timer_ring("track")
    yield "timer_fill", *timer_ring("fill")
    yield "mark_play", *mark("play")
    yield "tile_level", *level_tile("open")
    yield "tile_soon", *level_tile("soon")
    yield "tile_current", *level_tile("current")
    yield "badge_level", *level_badge()
    yield "scroll_track", *scroll_bar("track")
    yield "scroll_handle", *scroll_bar("handle")
    yield "list_fade_top", *list_fade("top")
    yield "list_fade_bottom", *list_fade("bottom")
    yield "confetti", *confetti()
    yield "rays", *rays()
    yield "shroud", *shroud()
    yield "loading_wheel", *loading_wheel()
    yield "hand", *hand()
    yield "logo", *logo()

