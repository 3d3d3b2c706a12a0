#!/usr/bin/env python3
"""Lays out the web build's site beside the module the link wrote there.

The link puts fabula.js, fabula.wasm and fabula.data (the content package)
in the site folder; this adds the page (index.html, page.js), the web app
manifest with the icons that the asset pipeline renders to web/icons/, the
loading screen's logo, build.json (the build's version and the sizes the
loading bar counts) and the service worker, whose list of files and cache
name are this build's. The version is a digest of every file, so a new build
is a new cache and an unchanged one keeps its visitors' copy.
"""
import argparse
import hashlib
import json
import os
import shutil
import sys

MODULE = ["fabula.js", "fabula.wasm", "fabula.data"]
PAGE = ["index.html", "page.js"]


def manifest(version):
    return {
        "name": "Fabula",
        "short_name": "Fabula",
        "description": "Little stories to solve: pick the right answer and see what happens.",
        "id": "./",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#5BB8E8",
        "theme_color": "#5BB8E8",
        "icons": [
            {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png"},
            {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png"},
            {"src": "icons/icon-maskable-512.png", "sizes": "512x512", "type": "image/png", "purpose": "maskable"},
        ],
        "version": version,
    }


def copy(src, dst):
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copyfile(src, dst)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--site", required=True)
    parser.add_argument("--web", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--version", required=True, help="the project's version")
    args = parser.parse_args()
    site, web = args.site, args.web
    for name in MODULE:
        if not os.path.isfile(os.path.join(site, name)):
            sys.exit(f"assemble: {os.path.join(site, name)} is missing: the module's link did not finish")
    for name in PAGE:
        copy(os.path.join(web, name), os.path.join(site, name))
    icons = sorted(f for f in os.listdir(os.path.join(web, "icons")) if f.endswith(".png"))
    for name in icons:
        copy(os.path.join(web, "icons", name), os.path.join(site, "icons", name))
    copy(os.path.join(args.content, "images", "ui", "logo.png"), os.path.join(site, "icons", "logo.png"))

    files = MODULE + PAGE + [f"icons/{name}" for name in icons + ["logo.png"]]
    digest = hashlib.sha256(args.version.encode())
    for name in files:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    version = digest.hexdigest()[:16]
    with open(os.path.join(site, "manifest.webmanifest"), "w") as f:
        json.dump(manifest(args.version), f, indent=2)
        f.write("\n")
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in files}
    with open(os.path.join(site, "build.json"), "w") as f:
        json.dump({"version": version, "project_version": args.version, "files": sizes}, f, indent=2)
        f.write("\n")
    cached = [""] + files + ["manifest.webmanifest", "build.json"]
    with open(os.path.join(web, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace("@FILES@", json.dumps(cached))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)
    print(f"assemble: the site in {site} (build {version})")


if __name__ == "__main__":
    main()
