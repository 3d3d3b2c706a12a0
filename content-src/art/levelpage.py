"""The levels page of the showcase (content/scenes/ShowcaseLevels.json): every compiled level's skeleton,
one row a level, playing in a loop its first intro, its first wrong answer and the right answer of its last
stage, each scene shrunk into a tile with a label naming the level and the animation."""
import kitpage
from kitpage import node, rect

COLUMNS = 3
WIDTH = kitpage.CAMERA_SIZE * 2 * 1280 / 576  # the world width of the 20:9 reference


def shown(template):
    """The animations a level's row plays: (name, what it is)."""
    stages = template["components"][1]["stages"]
    first, last = stages[0], stages[-1]
    wrong = next((a["animationName"] for a in first["answers"] if not a["isCorrect"]), None)
    right = next(a["animationName"] for a in last["answers"] if a["isCorrect"])
    picks = [first["introAnimation"] or first["idleAnimation"], wrong, right]
    return [p for p in picks if p]


def scene(templates):
    """`templates`: the compiled level templates by level name."""
    rows = max(len(templates), 2)
    scale = 1 / max(COLUMNS, rows)
    tile_w, tile_h = WIDTH * scale, kitpage.CAMERA_SIZE * 2 * scale
    top = tile_h * len(templates) / 2  # the rows sit in the middle of the screen
    objects, labels = [], []
    for row, (name, template) in enumerate(sorted(templates.items())):
        for column, animation in enumerate(shown(template)):
            cx = -WIDTH / 2 + tile_w * (column + 0.5)
            cy = top - tile_h * (row + 0.5)
            skeleton = template["components"][0]
            objects.append({"name": f"{name} {animation}",
                            "transform": {"position": [round(cx, 3), round(cy + kitpage.FLOOR_Y * scale, 3), 0],
                                          "scale": [round(scale, 4), round(scale, 4), 1]},
                            "components": [{"type": "engine::skeleton::SkeletonAnimation",
                                            "skeletonData": skeleton["skeletonData"], "initialAnimation": animation,
                                            "loop": True, "pixelsPerUnit": skeleton["pixelsPerUnit"]}]})
            px = kitpage.PX_PER_WORLD
            labels.append(node(f"{name} {animation} label",
                               rect(round((cx + WIDTH / 2 - tile_w / 2) * px) + 6,
                                    round((cy + kitpage.CAMERA_SIZE + tile_h / 2) * px) - 40, 330, 34),
                               [kitpage.image("images/ui/hud_pill", True)],
                               [node("Text", kitpage.fill_parent(), [kitpage.label(f"{name} · {animation}", 20,
                                                                                   kitpage.WHITE)])]))
    canvas = {"name": "Canvas", "transform": {"type": "engine::ui::RectTransform"},
              "components": [{"type": "engine::ui::Canvas", "referenceResolution": [1280, 576],
                              "matchWidthOrHeight": 0.5}],
              "children": labels}
    camera = {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
              "components": [{"type": "engine::Camera", "orthographicSize": kitpage.CAMERA_SIZE,
                              "backgroundColor": "2E3650"}, {"type": "showcase::QuitOnBack"}]}
    return {"objects": [camera] + objects + [canvas]}
