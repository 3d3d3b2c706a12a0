"""The house look shared by every generated picture: the palette, the soft
shadow, rounded shapes, and the SVG document wrapper.

Every drawing function returns SVG markup (a string) in display units; an
SVG document sets its pixel size to display size times its density, so a 2x
picture is the same drawing rendered twice as fine.
"""

# Eight colours, each with a light tint and a dark shade (for lips, outlines,
# shaded sides), plus neutrals. docs/assets.md lists the same values.
PALETTE = {
    "sky": ("#8FD3F4", "#5BB8E8", "#3A8FC4"),
    "ocean": ("#6FA8F5", "#3F7FE0", "#2A5BB0"),
    "leaf": ("#A8DE8C", "#6CC24A", "#4A9630"),
    "sun": ("#FFE38A", "#FFC93C", "#E0A21C"),
    "tangerine": ("#FFBE85", "#FF9340", "#D96E1F"),
    "coral": ("#FF9C94", "#F2615A", "#C7403B"),
    "plum": ("#C3A8F0", "#9070D8", "#6A4DB0"),
    "berry": ("#F7A8CF", "#E86AAA", "#BF4886"),
}

INK = "#2E3650"  # text, outlines, the darkest shade
SLATE = "#6B7591"  # secondary text, disabled glyphs
MIST = "#C8CEDB"  # disabled fills, empty slots
CLOUD = "#F3EFE6"  # panel cream
PAPER = "#FFFFFF"
SHADOW = "#1C2238"  # soft shadows, at low opacity

SKIN = {"light": ("#FFDCC2", "#F5BE98", "#D9966E"), "tan": ("#E8B48A", "#C98F63", "#A06A42"),
        "brown": ("#B9825A", "#96603C", "#6E4226")}
HAIR = {"brown": ("#9A6A44", "#7A4E2E", "#55331C"), "black": ("#5A5E72", "#3C4054", "#262A3A"),
        "grey": ("#E6E8EE", "#C4C9D6", "#9AA0B2"), "ginger": ("#FFB070", "#E8823A", "#B85E20")}


def tint(name):
    return PALETTE[name][0]


def base(name):
    return PALETTE[name][1]


def shade(name):
    return PALETTE[name][2]


def fmt(v):
    """Numbers with at most two decimals and no trailing zeros, so files diff cleanly."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        key = k.rstrip("_").replace("_", "-")
        out.append(f'{key}="{fmt(v) if isinstance(v, (int, float)) else v}"')
    return " ".join(out)


def rect(x, y, w, h, r=0, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=r, ry=r, **kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, **kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, **kw)}/>'


def path(d, **kw):
    return f'<path {attrs(d=d, **kw)}/>'


def group(body, **kw):
    a = attrs(**kw)
    return f"<g{' ' + a if a else ''}>{body}</g>"


def pts(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


def polygon(points, **kw):
    return f'<polygon {attrs(points=pts(points), **kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f'<line {attrs(x1=x1, y1=y1, x2=x2, y2=y2, **kw)}/>'


def text(x, y, s, size, fill=INK, weight="bold", anchor="middle", **kw):
    return (f'<text {attrs(x=x, y=y, font_family="Comfortaa", font_size=size, font_weight=weight, fill=fill, text_anchor=anchor, **kw)}>'
            f"{s}</text>")


# The soft shadow: a blurred, offset, translucent copy of a shape. `blur` is the
# standard deviation in display units.
def shadow_filter(fid, blur=4, dy=4, opacity=0.28):
    return (f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="160%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{fmt(blur)}"/>'
            f'<feOffset dy="{fmt(dy)}" result="b"/>'
            f'<feFlood flood-color="{SHADOW}" flood-opacity="{fmt(opacity)}"/>'
            f'<feComposite in2="b" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')


def blur_filter(fid, blur):
    return f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="{fmt(blur)}"/></filter>'


def gradient(gid, top, bottom, x2=0, y2=1):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def radial(gid, inner, outer, inner_opacity=1, outer_opacity=1):
    return (f'<radialGradient id="{gid}"><stop offset="0" stop-color="{inner}" stop-opacity="{fmt(inner_opacity)}"/>'
            f'<stop offset="1" stop-color="{outer}" stop-opacity="{fmt(outer_opacity)}"/></radialGradient>')


GENERATED_MARK = "<!-- written by content-src/art; edit the script, not this file -->"


def document(width, height, body, defs="", density=1):
    """An SVG of `width` x `height` display units rendered at `density` pixels a unit."""
    pw, ph = round(width * density), round(height * density)
    return (f"{GENERATED_MARK}\n"
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{pw}" height="{ph}" viewBox="0 0 {fmt(width)} {fmt(height)}">\n'
            f"<defs>{defs}</defs>\n{body}\n</svg>\n")
