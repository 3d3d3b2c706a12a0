"""Icons: white glyphs for the round buttons (tintable through an image's
colour) and the coloured coin and stars. 64 display units square, drawn at
density 2, a soft shade under each glyph so it reads on any button colour.
"""
import math

from style import (MIST, PAPER, SLATE, base, circle, document, fmt, group, path, polygon, rect, shade,
                   shadow_filter, tint)

SIZE = 64
DENSITY = 2
W = 6  # glyph stroke width


def stroke(d, width=W, **kw):
    return path(d, fill="none", stroke=PAPER, stroke_width=width, stroke_linecap="round", stroke_linejoin="round",
                **kw)


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    p = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / n)
        p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return p


SLASH = "M14,14 L50,50"


def with_slash(glyph_body):
    """The 'off' look: the glyph cut by a gap, then a slash across it."""
    mask = ('<mask id="cut"><rect width="64" height="64" fill="#fff"/>'
            f'<path d="{SLASH}" stroke="#000" stroke-width="{W + 8}" stroke-linecap="round"/></mask>')
    return mask, group(glyph_body, mask="url(#cut)") + stroke(SLASH)


def speaker():
    return path("M12,25 H20 L31,15 V49 L20,39 H12 Z", fill=PAPER, stroke=PAPER, stroke_width=3,
                stroke_linejoin="round")


def note():
    return (path("M26,44 V14 L48,10 V40", fill="none", stroke=PAPER, stroke_width=W, stroke_linejoin="round")
            + circle(20, 45, 7.5, fill=PAPER) + circle(42, 41, 7.5, fill=PAPER))


def phone_buzz():
    return (rect(23, 12, 18, 40, 5, fill="none", stroke=PAPER, stroke_width=5) + circle(32, 45, 2.5, fill=PAPER)
            + stroke("M14,22 L10,27 L14,32 L10,37 L14,42", width=4) + stroke("M50,22 L54,27 L50,32 L54,37 L50,42",
                                                                               width=4))


def circular_arrow():
    """Play again: a bold ring turning clockwise, open at the top right, its head at the end of the turn."""
    cx, cy, r = 32, 33, 15
    start, end = -40, 255  # degrees, clockwise on the screen from the right

    def at(degrees, radius=r):
        a = math.radians(degrees)
        return cx + radius * math.cos(a), cy + radius * math.sin(a)

    x0, y0 = at(start)
    x1, y1 = at(end)
    a = math.radians(end)
    tx, ty = -math.sin(a), math.cos(a)  # the way the ring turns at its end
    head = [(x1 + tx * 9, y1 + ty * 9), at(end, r + 8), at(end, r - 8)]
    head = [head[0]] + [(x - tx, y - ty) for x, y in head[1:]]
    ring = stroke(f"M{fmt(x0)},{fmt(y0)} A{r},{r} 0 1 1 {fmt(x1)},{fmt(y1)}", width=W + 1)
    return ring + polygon(head, fill=PAPER, stroke=PAPER, stroke_width=3, stroke_linejoin="round")


def glyphs():
    """name -> (extra defs, body) of each white glyph."""
    g = {}
    g["play"] = ("", path("M24,15 L48,30 Q51,32 48,34 L24,49 Q20,51 20,47 V17 Q20,13 24,15 Z", fill=PAPER))
    g["replay"] = ("", circular_arrow())
    g["next"] = ("", stroke("M16,18 L30,32 L16,46") + stroke("M32,18 L46,32 L32,46"))
    g["back"] = ("", stroke("M46,32 H18") + stroke("M30,18 L16,32 L30,46"))
    g["home"] = ("", path("M32,12 L54,31 H47 V50 H37 V38 H27 V50 H17 V31 H10 Z", fill=PAPER, stroke=PAPER,
                          stroke_width=3, stroke_linejoin="round"))
    g["menu"] = ("", stroke("M16,20 H48") + stroke("M16,32 H48") + stroke("M16,44 H48"))
    teeth = "".join(rect(28, 8, 8, 12, 2.5, fill=PAPER, transform=f"rotate({i * 45} 32 32)") for i in range(8))
    g["settings"] = ('<mask id="hole"><rect width="64" height="64" fill="#fff"/>'
                     '<circle cx="32" cy="32" r="7" fill="#000"/></mask>',
                     group(teeth + circle(32, 32, 16, fill=PAPER), mask="url(#hole)"))
    g["close"] = ("", stroke("M19,19 L45,45", width=W + 1) + stroke("M45,19 L19,45", width=W + 1))
    waves = stroke("M38,24 Q43,32 38,40", width=5) + stroke("M44,18 Q53,32 44,46", width=5)
    g["sound_on"] = ("", speaker() + waves)
    m, b = with_slash(speaker() + waves)
    g["sound_off"] = (m, b)
    g["music_on"] = ("", note())
    m, b = with_slash(note())
    g["music_off"] = (m, b)
    g["vibration_on"] = ("", phone_buzz())
    m, b = with_slash(phone_buzz())
    g["vibration_off"] = (m, b)
    g["language"] = ("", circle(32, 32, 19, fill="none", stroke=PAPER, stroke_width=5)
                     + path("M32,13 C22,22 22,42 32,51 C42,42 42,22 32,13", fill="none", stroke=PAPER,
                            stroke_width=4) + stroke("M14,26 H50 M14,38 H50", width=4))
    g["mail"] = ("", rect(11, 18, 42, 29, 6, fill="none", stroke=PAPER, stroke_width=5)
                 + stroke("M14,22 L32,35 L50,22", width=5))
    g["lock"] = ("", stroke("M23,29 V23 A9,9 0 0 1 41,23 V29", width=W) + rect(16, 28, 32, 24, 6, fill=PAPER)
                 + f'<circle cx="32" cy="39" r="3.5" fill="{SLATE}"/>' + rect(30.5, 39, 3, 7, 1.5, fill=SLATE))
    g["video"] = ("", rect(9, 18, 34, 28, 7, fill=PAPER) + path("M45,28 L55,21 V43 L45,36 Z", fill=PAPER,
                                                                   stroke=PAPER, stroke_width=3,
                                                                   stroke_linejoin="round")
                  + path("M22,25 L33,32 L22,39 Z", fill=base("ocean"), stroke=base("ocean"), stroke_width=2,
                         stroke_linejoin="round"))
    return g


def glyph_icon(defs, body):
    defs += shadow_filter("s", blur=1.2, dy=2, opacity=0.3)
    return document(SIZE, SIZE, group(body, filter="url(#s)"), defs, DENSITY)


def coin():
    defs = shadow_filter("s", blur=1.5, dy=2, opacity=0.3)
    body = group(circle(32, 34, 24, fill=shade("sun")) + circle(32, 31, 24, fill=base("sun"))
                 + circle(32, 31, 17, fill="none", stroke=tint("sun"), stroke_width=4)
                 + polygon(star_points(32, 31.5, 10, 4.5), fill=PAPER, fill_opacity=0.85, stroke=PAPER,
                           stroke_width=2, stroke_linejoin="round")
                 + path("M16,22 A18,18 0 0 1 28,12", fill="none", stroke=PAPER, stroke_width=3.5,
                        stroke_linecap="round", stroke_opacity=0.7), filter="url(#s)")
    return document(SIZE, SIZE, body, defs, DENSITY)


def star(full):
    defs = shadow_filter("s", blur=1.5, dy=2, opacity=0.3)
    outer = star_points(32, 34, 27, 13)
    if full:
        b = (polygon(star_points(32, 36, 27, 13), fill=shade("sun"), stroke=shade("sun"), stroke_width=5,
                     stroke_linejoin="round")
             + polygon(outer, fill=base("sun"), stroke=base("sun"), stroke_width=5, stroke_linejoin="round")
             + polygon(star_points(32, 34, 15, 7), fill=tint("sun")))
    else:
        b = (polygon(outer, fill=MIST, stroke=PAPER, stroke_width=5, stroke_linejoin="round")
             + polygon(star_points(32, 35, 14, 6.5), fill=SLATE, fill_opacity=0.25))
    return document(SIZE, SIZE, group(b, filter="url(#s)"), defs, DENSITY)


def assets():
    """(output name under images/icons, svg, sidecar) for every icon."""
    for name, (defs, body) in glyphs().items():
        yield name, glyph_icon(defs, body), None
    yield "coin", coin(), None
    yield "star_full", star(True), None
    yield "star_empty", star(False), None
