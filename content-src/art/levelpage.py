"""The levels page of the showcase (content/scenes/ShowcaseLevels.json): every compiled level's skeleton
playing in a loop its first intro, its first wrong answer and the right answer of its last stage, each
scene shrunk into a tile of the 20:9 reference with a label naming the level and the animation. A level
takes three tiles side by side; the page puts as many levels in a row as makes the tiles largest.

A level's background reaches above and below the 20:9 part (backgrounds.EXTRA), so rows stand that far
apart: one row's sky and the row above's floor both end in the band between them, where a strip of the
page's colour covers them and carries the labels. Actors and props wait off the stage at either side (up to
SIDE units out) and a dusk wash covers the whole background, so tiles stand that far apart side by side
too, with strips of the page's colour over those gaps."""
import backgrounds
import kitpage
from kitpage import node, rect

PER_LEVEL = 3
WIDTH = kitpage.CAMERA_SIZE * 2 * 1280 / 576  # the world width of the 20:9 reference
HEIGHT = kitpage.CAMERA_SIZE * 2
# How far a background reaches past the 20:9 part above and below, in world units at full size.
OVERHANG = HEIGHT * backgrounds.EXTRA / backgrounds.H
# How far off the stage at either side the levels keep what waits to come on, in world units at full size.
SIDE = HEIGHT * 420 / backgrounds.H
PAGE = "2E3650"


def shown(template):
    """The animations a level's row plays: (name, what it is)."""
    stages = template["components"][1]["stages"]
    first, last = stages[0], stages[-1]
    wrong = next((a["animationName"] for a in first["answers"] if not a["isCorrect"]), None)
    right = next(a["animationName"] for a in last["answers"] if a["isCorrect"])
    picks = [first["introAnimation"] or first["idleAnimation"], wrong, right]
    return [p for p in picks if p]


def layout(count):
    """(levels a row, rows, scale) that makes the tiles of `count` levels largest on the page."""
    best = None
    for per_row in range(1, count + 1):
        rows = -(-count // per_row)
        columns = PER_LEVEL * per_row
        scale = min(WIDTH / (columns * (WIDTH + SIDE) + SIDE), HEIGHT / (rows * (HEIGHT + OVERHANG) + OVERHANG))
        if best is None or scale > best[2] + 1e-9:
            best = (per_row, rows, scale)
    return best


def scene(templates):
    """`templates`: the compiled level templates by level name."""
    per_row, rows, scale = layout(max(len(templates), 1))
    tile_w, tile_h, gap, side = WIDTH * scale, HEIGHT * scale, OVERHANG * scale, SIDE * scale
    px = kitpage.PX_PER_WORLD
    columns = PER_LEVEL * per_row
    used_w = columns * (tile_w + side) + side
    used_h = rows * (tile_h + gap) + gap
    left, top = -used_w / 2, used_h / 2
    font = max(10, min(20, round(tile_w * px / 14)))
    objects, strips, labels = [], [], []
    for column in range(columns + 1):
        # the strip left of each column (and the one right of the last), over what waits off the stage
        x = left + column * (tile_w + side)
        strips.append(node(f"Side {column + 1}", rect(round((x + WIDTH / 2) * px) - 1, 0, round(side * px) + 2, 576),
                           [{"type": "engine::ui::Image", "color": PAGE, "raycastTarget": False}]))
    for row in range(rows + 1):
        # the band above each row (and the one under the last): the page's colour over the overhangs
        y = top - row * (tile_h + gap)
        strips.append(node(f"Band {row + 1}", rect(0, round((y - gap + kitpage.CAMERA_SIZE) * px), 1280,
                                                   round(gap * px) + 1),
                           [{"type": "engine::ui::Image", "color": PAGE, "raycastTarget": False}]))
    for i, (name, template) in enumerate(sorted(templates.items())):
        row, place = divmod(i, per_row)
        cy = top - gap - tile_h * 0.5 - row * (tile_h + gap)
        for column, animation in enumerate(shown(template)):
            cx = left + side + (tile_w + side) * (place * PER_LEVEL + column) + tile_w / 2
            skeleton = template["components"][0]
            objects.append({"name": f"{name} {animation}",
                            "transform": {"position": [round(cx, 3), round(cy + kitpage.FLOOR_Y * scale, 3), 0],
                                          "scale": [round(scale, 4), round(scale, 4), 1]},
                            "components": [{"type": "engine::skeleton::SkeletonAnimation",
                                            "skeletonData": skeleton["skeletonData"], "initialAnimation": animation,
                                            "loop": True, "pixelsPerUnit": skeleton["pixelsPerUnit"]}]})
            labels.append(node(f"{name} {animation} label",
                               rect(round((cx - tile_w / 2 + WIDTH / 2) * px) + 2,
                                    round((cy + tile_h / 2 + kitpage.CAMERA_SIZE) * px), round(tile_w * px) - 4,
                                    round(gap * px)),
                               [], [node("Text", kitpage.fill_parent(), [kitpage.label(f"{name} · {animation}", font,
                                                                                       kitpage.WHITE)])]))
    canvas = {"name": "Canvas", "transform": {"type": "engine::ui::RectTransform"},
              "components": [{"type": "engine::ui::Canvas", "referenceResolution": [1280, 576],
                              "matchWidthOrHeight": 0.5}],
              "children": strips + labels}
    camera = {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
              "components": [{"type": "engine::Camera", "orthographicSize": kitpage.CAMERA_SIZE,
                              "backgroundColor": PAGE}, {"type": "showcase::QuitOnBack"}]}
    return {"objects": [camera] + objects + [canvas]}
