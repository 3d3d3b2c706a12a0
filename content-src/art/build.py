#!/usr/bin/env python3
"""Rebuilds every derived asset, deterministically. Run through scripts/assets.

The build is a list of steps, each saying what it needs and what it makes, and they run in an order where
every step comes after the steps that make what it needs (STEPS, ordered()):
  sources      the generated sources under content-src/ (SVG pictures, sprite sidecars, MIDI files) from the
               art scripts in this folder; the skeleton files and the kit page scene straight to their places
  pictures     content-src/images/<kind>/<name>.svg      -> content/images/<kind>/<name>.png
               content-src/images/<kind>/<name>.sprite.json -> content/images/<kind>/<name>.sprite.json
               content-src/skeletons/<name>/<part>.svg   -> content/skeletons/<name>/images/<part>.png
               and the game's font
  sounds       content-src/audio/sounds.json             -> content/audio/<group>/<name>.ogg
  music        content-src/music/<name>.mid              -> content/music/<name>.ogg
  levels       content-src/levels/<Name>.json            -> content/skeletons/<Name>/<Name>.json, content/Levels/<Name>.json
               and the <Name>_* entries of content/localization/text_*.json, and the levels page scene; a level
               measures the pictures it places and names sounds that must exist, so it needs both
  thumbnails   each compiled level's picture in the level list (thumbnails.py) -> content/images/thumbnails/<Name>.png
  audio table  the measured levels of the sounds and the music, in docs/assets.md
  web icons    content-src/web/<kind>.svg (written by webicons.py) -> web/icons/<name>.png, the web build's app icons
SVGs without the generated mark are hand-drawn: they are rendered but never
rewritten or removed.
"""
import argparse
import concurrent.futures
import gzip
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import style  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
SRC = os.path.join(ROOT, "content-src")
OUT = os.path.join(ROOT, "content")


def write_if_changed(path, data):
    """Writes only when the bytes differ, so a second run touches nothing."""
    if isinstance(data, str):
        data = data.encode()
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return True


def json_text(value):
    return json.dumps(value, indent=2, ensure_ascii=False) + "\n"


def is_generated(svg_path):
    with open(svg_path, encoding="utf-8") as f:
        return f.readline().strip() == style.GENERATED_MARK


def write_svg_set(folder, items):
    """Writes (name, svg, sidecar) items into `folder` and removes generated files no longer made."""
    made = set()
    for name, svg, sidecar in items:
        write_if_changed(os.path.join(folder, name + ".svg"), svg)
        made.add(name + ".svg")
        if sidecar is not None:
            write_if_changed(os.path.join(folder, name + ".sprite.json"), json_text(sidecar))
            made.add(name + ".sprite.json")
    if not os.path.isdir(folder):
        return
    for f in sorted(os.listdir(folder)):
        p = os.path.join(folder, f)
        if f not in made and f.endswith(".svg") and is_generated(p):
            os.remove(p)
    for f in sorted(os.listdir(folder)):
        p = os.path.join(folder, f)
        if f not in made and f.endswith(".sprite.json") and not os.path.exists(p[:-len(".sprite.json")] + ".svg"):
            os.remove(p)  # a sidecar whose picture is gone (a hand-drawn SVG keeps its own)


def stage_sources(made):
    import backgrounds
    import characters
    import rig
    import icons
    import props
    import ui
    write_svg_set(os.path.join(SRC, "images", "ui"), ui.assets())
    write_svg_set(os.path.join(SRC, "images", "icons"), icons.assets())
    write_svg_set(os.path.join(SRC, "images", "backgrounds"), backgrounds.assets())
    write_svg_set(os.path.join(SRC, "images", "props"), props.prop_assets())
    write_svg_set(os.path.join(SRC, "images", "answers"), props.answer_assets())
    library = rig.load_poses()
    for name, c in characters.load().items():
        data, pictures = characters.skeleton(name, c, library)
        write_svg_set(os.path.join(SRC, "skeletons", name), ((p, svg, None) for p, svg in sorted(pictures.items())))
        write_if_changed(os.path.join(OUT, "skeletons", name, name + ".json"), json_text(data))
    import kitpage
    write_if_changed(os.path.join(OUT, "scenes", "ShowcaseKit.json"), json_text(kitpage.scene()))
    import music
    for name, compose in music.TRACKS.items():
        midi, loop_seconds = compose()
        write_if_changed(os.path.join(SRC, "music", name + ".mid"), midi)
        write_if_changed(os.path.join(SRC, "music", name + ".loop.json"), json_text({"loopSeconds": loop_seconds}))


def stage_levels(made):
    """The levels and their showcase page."""
    import characters
    import levelpage
    import levels
    import rig
    problems = levels.build(SRC, OUT, characters.load(), rig.load_poses(), write_if_changed, ROOT)
    if problems:
        sys.exit("\n".join(problems))
    templates = {}
    for f in sorted(os.listdir(os.path.join(SRC, "levels"))):
        if f.endswith(".json"):
            with open(os.path.join(OUT, "Levels", f), encoding="utf-8") as t:
                templates[f[:-5]] = json.load(t)
    write_if_changed(os.path.join(OUT, "scenes", "ShowcaseLevels.json"), json_text(levelpage.scene(templates)))
    made["level templates"] = templates


def stage_thumbnails(made):
    """The level list's picture of each compiled level."""
    import thumbnails
    problems = thumbnails.build(sorted(made["level templates"]), OUT, write_if_changed, ROOT)
    if problems:
        sys.exit("\n".join(problems))


def svg_jobs():
    """(svg source, png output) for every picture source."""
    jobs = []
    images = os.path.join(SRC, "images")
    for kind in sorted(os.listdir(images)) if os.path.isdir(images) else []:
        for f in sorted(os.listdir(os.path.join(images, kind))):
            if f.endswith(".svg"):
                jobs.append((os.path.join(images, kind, f), os.path.join(OUT, "images", kind, f[:-4] + ".png")))
    skeletons = os.path.join(SRC, "skeletons")
    for name in sorted(os.listdir(skeletons)) if os.path.isdir(skeletons) else []:
        for f in sorted(os.listdir(os.path.join(skeletons, name))):
            if f.endswith(".svg"):
                jobs.append((os.path.join(skeletons, name, f),
                             os.path.join(OUT, "skeletons", name, "images", f[:-4] + ".png")))
    return jobs


def render_svg(job):
    src, dst = job
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    data = subprocess.run(["rsvg-convert", "--format=png", src], check=True, capture_output=True).stdout
    return dst, write_if_changed(dst, data)


def copy_sidecars():
    images = os.path.join(SRC, "images")
    for kind in sorted(os.listdir(images)) if os.path.isdir(images) else []:
        for f in sorted(os.listdir(os.path.join(images, kind))):
            if f.endswith(".sprite.json"):
                with open(os.path.join(images, kind, f), "rb") as s:
                    write_if_changed(os.path.join(OUT, "images", kind, f), s.read())


FONTS = "/usr/share/fonts/truetype/comfortaa"
FONT_LICENCE = "/usr/share/doc/fonts-comfortaa/OFL.txt.gz"


def copy_fonts():
    """The game's face ships with the game (from Debian's fonts-comfortaa), with its licence beside it."""
    for face in ("Comfortaa-Bold.ttf",):
        with open(os.path.join(FONTS, face), "rb") as f:
            write_if_changed(os.path.join(OUT, "fonts", face), f.read())
    with gzip.open(FONT_LICENCE, "rb") as f:
        write_if_changed(os.path.join(OUT, "fonts", "Comfortaa-OFL.txt"), f.read())


def remove_orphans(jobs):
    """Outputs in folders the pipeline owns whose source is gone."""
    wanted = {dst for _, dst in jobs}
    images = os.path.join(SRC, "images")
    for kind in sorted(os.listdir(images)) if os.path.isdir(images) else []:
        for f in sorted(os.listdir(os.path.join(images, kind))):
            if f.endswith(".sprite.json"):
                wanted.add(os.path.join(OUT, "images", kind, f))
    folders = {os.path.dirname(dst) for dst in wanted}
    for folder in sorted(folders):
        for f in sorted(os.listdir(folder)):
            p = os.path.join(folder, f)
            if (f.endswith(".png") or f.endswith(".sprite.json")) and p not in wanted:
                os.remove(p)
                print("assets: removed", os.path.relpath(p, ROOT))


def stage_outputs(made):
    svgs = svg_jobs()
    with concurrent.futures.ThreadPoolExecutor(max_workers=made["jobs"]) as pool:
        changed = [dst for dst, c in pool.map(render_svg, svgs) if c]
    remove_orphans(svgs)
    copy_sidecars()
    copy_fonts()
    for dst in changed:
        print("assets: wrote", os.path.relpath(dst, ROOT))


def stage_sounds(made):
    import audio
    made["sound rows"] = audio.build_sounds(os.path.join(SRC, "audio", "sounds.json"), os.path.join(OUT, "audio"),
                                            write_if_changed)


def stage_music(made):
    import audio
    rows = []
    music_dir = os.path.join(SRC, "music")
    for f in sorted(os.listdir(music_dir)):
        if f.endswith(".mid"):
            name = f[:-4]
            with open(os.path.join(music_dir, name + ".loop.json"), encoding="utf-8") as s:
                loop = json.load(s)["loopSeconds"]
            rows.append(audio.build_music(os.path.join(music_dir, f), name, loop, os.path.join(OUT, "music"),
                                          write_if_changed))
    made["music rows"] = rows


DOCS = os.path.join(ROOT, "docs", "assets.md")
BEGIN, END = "<!-- audio-levels:begin (written by scripts/assets) -->", "<!-- audio-levels:end -->"


def write_audio_table(made):
    """The measured levels go into docs/assets.md between its markers."""
    rows, music_rows = made["sound rows"], made["music rows"]
    import audio
    lines = [BEGIN, ""] + audio.table_lines(rows, music_rows) + ["", END]
    if not os.path.exists(DOCS):
        return
    with open(DOCS, encoding="utf-8") as f:
        text = f.read()
    if BEGIN not in text or END not in text:
        return
    head, rest = text.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    write_if_changed(DOCS, head + "\n".join(lines) + tail)


def stage_web_icons(made):
    """content-src/web/<kind>.svg (written by webicons.py) -> web/icons/<name>.png at each size."""
    import webicons
    sources = {}
    for kind in ("icon", "maskable"):
        sources[kind] = os.path.join(SRC, "web", f"{kind}.svg")
        write_if_changed(sources[kind], webicons.icon(kind))
    for name, (kind, size) in sorted(webicons.SIZES.items()):
        data = subprocess.run(["rsvg-convert", "--format=png", f"--width={size}", f"--height={size}", sources[kind]],
                              check=True, capture_output=True).stdout
        write_if_changed(os.path.join(ROOT, "web", "icons", name + ".png"), data)


class Step:
    """One step of the build: the kinds of things it needs and makes, and the function that makes them, given
    a dict it shares with the other steps (the options, and what a step hands to a later one)."""

    def __init__(self, name, run, needs=(), makes=()):
        self.name, self.run, self.needs, self.makes = name, run, tuple(needs), tuple(makes)


STEPS = [
    Step("sources", stage_sources, makes=("svg", "sidecars", "midi", "skeletons", "kit page")),
    Step("pictures", stage_outputs, needs=("svg", "sidecars"), makes=("pictures", "fonts")),
    Step("sounds", stage_sounds, makes=("sounds", "sound rows")),
    Step("music", stage_music, needs=("midi",), makes=("music", "music rows")),
    Step("levels", stage_levels, needs=("pictures", "sounds", "skeletons"),
         makes=("levels", "levels page", "level templates")),
    Step("thumbnails", stage_thumbnails, needs=("level templates",), makes=("thumbnails",)),
    Step("audio table", write_audio_table, needs=("sound rows", "music rows"), makes=("docs",)),
    Step("web icons", stage_web_icons, makes=("web icons",)),
]


def ordered(steps):
    """The steps in an order where each comes after every step that makes something it needs; otherwise in
    the order given. A need that no step makes, a thing two steps make, or steps that need each other round a
    loop are refused (ValueError), since no order would do."""
    makers = {}
    for step in steps:
        for kind in step.makes:
            if kind in makers:
                raise ValueError(f"'{kind}' is made by two steps, '{makers[kind]}' and '{step.name}'")
            makers[kind] = step.name
    for step in steps:
        for kind in step.needs:
            if kind not in makers:
                raise ValueError(f"the step '{step.name}' needs '{kind}', which no step makes")
    pending, done, order = list(steps), set(), []
    while pending:
        ready = next((s for s in pending if all(makers[k] in done for k in s.needs)), None)
        if ready is None:
            raise ValueError("the steps " + ", ".join(f"'{s.name}'" for s in pending) + " need each other")
        pending.remove(ready)
        done.add(ready.name)
        order.append(ready)
    return order


def run(jobs, names=None):
    """Runs the steps named (all by default) in the build's order; the others' outputs are taken as they are."""
    made = {"jobs": jobs}
    for step in ordered(STEPS):
        if names is None or step.name in names:
            step.run(made)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    args = parser.parse_args()
    run(args.jobs)


if __name__ == "__main__":
    main()
