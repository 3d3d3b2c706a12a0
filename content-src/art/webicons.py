"""The web build's app icons (the home-screen icon of the installed page).

One drawing on a 512-unit square: the open book of the logo on the launch
backdrop's sky blue, with the logo's coloured dots. The plain icon has rounded
corners; the maskable one fills the square edge to edge and keeps the book
inside the middle 80%, the part every system's mask leaves whole. Rendered by
build.py to web/icons/ at each size the manifest and the page name.
"""
from style import INK, MIST, PAPER, base, circle, document, group, path, rect, shadow_filter

SIZES = {"icon-192": ("icon", 192), "icon-512": ("icon", 512), "icon-180": ("icon", 180),
         "icon-maskable-512": ("maskable", 512)}


def book(scale):
    s = scale
    page = dict(fill=PAPER, stroke=INK, stroke_width=10, stroke_linejoin="round")
    lines = dict(fill="none", stroke=MIST, stroke_width=8, stroke_linecap="round")
    body = (path("M256,190 C206,160 150,156 110,168 V330 C150,318 206,322 256,352 Z", **page)
            + path("M256,190 C306,160 362,156 402,168 V330 C362,318 306,322 256,352 Z", **page)
            + path("M136,210 C168,202 202,206 232,220 M136,246 C168,238 202,242 232,256"
                   " M136,282 C168,274 202,278 232,292", **lines)
            + path("M280,220 C310,206 344,202 376,210 M280,256 C310,242 344,238 376,246"
                   " M280,292 C310,278 344,274 376,282", **lines)
            + circle(404, 126, 20, fill=base("sun")) + circle(112, 120, 14, fill=base("berry"))
            + circle(436, 196, 11, fill=base("coral")) + circle(80, 214, 9, fill=base("leaf")))
    return group(body, filter="url(#s)", transform=f"translate({256 - 256 * s},{256 - 256 * s}) scale({s})")


def icon(kind):
    defs = shadow_filter("s", blur=8, dy=10, opacity=0.3)
    if kind == "maskable":
        return document(512, 512, rect(0, 0, 512, 512, fill=base("sky")) + book(0.8), defs)
    return document(512, 512, rect(0, 0, 512, 512, 96, fill=base("sky")) + book(1.0), defs)
