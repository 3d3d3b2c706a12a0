"""The kit page of the showcase (content/scenes/ShowcaseKit.json): the whole UI
kit, the characters in several poses on a background, a second background,
bubbles over the characters and the answer cards. Written from the same lists
the pictures come from, so a new icon or pose shows up here by itself.

Layout is for the 1280x576 reference, bottom-left anchored; the camera is
orthographic size 5, so the floor line of a background (146 units from the
bottom) is at world y -2.465.
"""
import icons

CAMERA_SIZE = 5
PX_PER_WORLD = 576 / (2 * CAMERA_SIZE)
FLOOR_Y = -CAMERA_SIZE + 146 / PX_PER_WORLD
FONT = "fonts/Comfortaa-Bold"
INK = "2E3650"
WHITE = "FFFFFF"


def rect(x, y, w, h, pivot=(0, 0), anchor=(0, 0)):
    return {"type": "engine::ui::RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot), "sizeDelta": [w, h], "anchoredPosition": [x, y]}


def fill_parent(inset=0):
    return {"type": "engine::ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "sizeDelta": [-2 * inset, -2 * inset], "anchoredPosition": [0, 0]}


def image(sprite, sliced=False, **kw):
    c = {"type": "engine::ui::Image", "sprite": sprite}
    if sliced:
        c["imageType"] = "Sliced"
    c.update(kw)
    return c


def label(text, size, colour=INK, alignment="MiddleCenter"):
    return {"type": "engine::ui::Text", "text": text, "font": FONT, "fontSize": size, "color": colour,
            "alignment": alignment}


def node(name, transform, components=(), children=()):
    n = {"name": name, "transform": transform, "components": list(components)}
    if children:
        n["children"] = list(children)
    return n


def button(name, sprite, text, x, y, w=148, h=56, colour=WHITE):
    # The face sits 3 units above the centre of the picture (its lip and shadow are below).
    return node(name, rect(x, y, w, h), [image(sprite, True), {"type": "engine::ui::Button"}],
                [node("Label", {**fill_parent(), "anchoredPosition": [0, 3]}, [label(text, 20, colour)])])


def dialog():
    children = [
        node("Title", rect(0, -14, 300, 44, (0.5, 1), (0.5, 1)), [label("Настройки · Settings", 20, WHITE)]),
        button("Primary", "images/ui/button_primary", "Играть", 16, 66, colour=INK),
        button("Secondary", "images/ui/button_secondary", "Levels", 166, 66),
        button("Disabled", "images/ui/button_disabled", "Locked", 16, 12, colour="6B7591"),
        node("Coins", rect(170, 16, 144, 46), [image("images/ui/hud_pill", True)], [
            node("Coin", rect(6, 5, 36, 36), [image("images/icons/coin")]),
            node("Amount", rect(46, 0, 92, 46), [label("1 250", 20, WHITE, "MiddleLeft")]),
        ]),
    ]
    return node("Dialog", rect(8, 368, 330, 204), [image("images/ui/dialog", True)], children)


def icon_panel():
    colours = ["ocean", "leaf", "tangerine", "coral"]
    cells = []
    names = [name for name, _, _ in icons.assets()]
    for i, name in enumerate(names):
        back = "disabled" if name in ("lock",) else colours[i % len(colours)]
        cells.append(node(name, rect(0, 0, 56, 56), [image(f"images/ui/button_round_{back}"),
                                                     {"type": "engine::ui::Button"}],
                          [node("Icon", {**fill_parent(11), "anchoredPosition": [0, 2]},
                                [image(f"images/icons/{name}")])]))
    grid = {"type": "engine::ui::GridLayoutGroup", "cellSize": [56, 56], "spacing": [6, 4],
            "constraint": "FixedColumnCount", "constraintCount": 8, "padding": {"left": 18, "top": 16}}
    return node("Icons", rect(344, 372, 530, 200), [image("images/ui/panel", True), grid], cells)


def status_corner():
    blocks = [node(f"Stage {i + 1}", rect(i * 42, 0, 40, 40), [image(f"images/ui/stage_{kind}")])
              for i, kind in enumerate(["done", "done", "current", "empty", "empty"])]
    stars = [node(f"Star {i + 1}", rect(230 + i * 38, 2, 36, 36), [image(f"images/icons/star_{kind}")])
             for i, kind in enumerate(["full", "full", "empty"])]
    return [
        node("Logo", rect(884, 466, 262, 104), [image("images/ui/logo", preserveAspect=True)]),
        node("Wheel", rect(1166, 478, 84, 84), [image("images/ui/loading_wheel", color="3F7FE0")]),
        node("Progress", rect(884, 420, 384, 34), [image("images/ui/progress_frame", True)],
             [node("Fill", {"type": "engine::ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [0.62, 1],
                            "pivot": [0, 0.5], "sizeDelta": [-8, -14], "anchoredPosition": [7, 1]},
                   [image("images/ui/progress_fill", True)])]),
        node("Stage Bar", rect(886, 374, 380, 40), [], blocks + stars),
    ]


def bubble(name, sprite, text, x, y, w, h, size=20, inset=(18, 14, 18, 40)):
    left, top, right, bottom = inset
    return node(name, rect(x, y, w, h), [image(sprite, True)], [
        node("Text", {"type": "engine::ui::RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                      "pivot": [0.5, 0.5], "sizeDelta": [-(left + right), -(top + bottom)],
                      "anchoredPosition": [(left - right) / 2, (bottom - top) / 2]}, [label(text, size)])])


def bottom_row():
    cards = []
    for i, prop in enumerate(["ladder", "umbrella", "chair"]):
        cards.append(node(f"Answer {i + 1}", rect(470 + i * 116, 10, 108, 108),
                          [image("images/ui/answer_card", True), {"type": "engine::ui::Button"}],
                          [node("Icon", {**fill_parent(14), "anchoredPosition": [0, 3]},
                                [image(f"images/answers/{prop}")])]))
    # The whole background, sky and floor bands too: 4:3, as a 4:3 screen sees it.
    thumb = node("Kitchen", rect(8, 8, 171, 136), [image("images/ui/panel", True)],
                 [node("Picture", fill_parent(16), [image("images/backgrounds/kitchen", preserveAspect=True)])])
    shroud = node("Shroud", rect(1000, 8, 272, 128), [image("images/ui/shroud")], [
        node("Wheel", rect(16, 32, 64, 64), [image("images/ui/loading_wheel")]),
        node("Text", rect(88, 0, 184, 128), [label("Загрузка…\nLoading…", 20, WHITE, "MiddleLeft")]),
    ])
    bubbles = [
        bubble("Speech", "images/ui/bubble_speech", "Привет!", 70, 286, 150, 84),
        bubble("Thought", "images/ui/bubble_thought", "Хм… Hmm…", 640, 290, 150, 84, inset=(20, 14, 20, 36)),
        bubble("Action", "images/ui/bubble_action", "БАМ!", 930, 280, 130, 88, 24, (26, 18, 24, 30)),
    ]
    return [thumb, shroud] + cards + bubbles


# (character, animation, screen x, extra objects in the world behind it)
CAST = [
    ("kid", "waving", 60), ("kid", "jump", 150), ("kid", "cry", 232),
    ("mum", "walking", 322), ("mum", "point", 410), ("mum", "carrying", 508),
    ("grandpa", "think", 610), ("grandpa", "laughing", 700), ("grandpa", "sit", 800),
    ("mum", "surprised", 900), ("cat", "sit", 1000), ("cat", "walking", 1100), ("kid", "push", 1210),
]
SCALE = 0.62


def world():
    objects = [{"name": "Park", "transform": {"position": [0, 0, 0]},
                "components": [{"type": "engine::SpriteRenderer", "sprite": "images/backgrounds/park",
                                "sortingOrder": -10}]}]
    for i, (who, animation, x) in enumerate(CAST):
        scale = SCALE * (1.3 if who == "cat" else 1)
        wx = round((x - 640) / PX_PER_WORLD, 3)
        if animation == "sit" and who != "cat":
            objects.append({"name": f"Chair {i + 1}", "transform": {"position": [wx, FLOOR_Y, 0],
                                                                     "scale": [SCALE * 1.25, SCALE * 1.25, 1]},
                            "components": [{"type": "engine::SpriteRenderer", "sprite": "images/props/chair",
                                            "sortingOrder": 0}]})
        objects.append({"name": f"{who.capitalize()} {animation}",
                        "transform": {"position": [wx, round(FLOOR_Y, 3), 0], "scale": [scale, scale, 1]},
                        "components": [{"type": "engine::skeleton::SkeletonAnimation",
                                        "skeletonData": f"skeletons/{who}/{who}", "initialAnimation": animation,
                                        "loop": True, "pixelsPerUnit": 100, "sortingOrder": 1}]})
    return objects


def scene():
    canvas = {
        "name": "Canvas", "transform": {"type": "engine::ui::RectTransform"},
        "components": [{"type": "engine::ui::Canvas", "referenceResolution": [1280, 576], "matchWidthOrHeight": 0.5}],
        "children": [dialog(), icon_panel()] + status_corner() + bottom_row(),
    }
    camera = {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
              "components": [{"type": "engine::Camera", "orthographicSize": CAMERA_SIZE, "backgroundColor": "8FD3F4"},
                             {"type": "showcase::QuitOnBack"}]}
    return {"objects": [camera] + world() + [canvas]}
