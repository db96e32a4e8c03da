#!/usr/bin/python3
"""Builds the web page from the same window definitions and drawings as the desktop program.

    tools/web/make-site.py [--root REPO] [--out build-web/site]

The WebAssembly module (velmor.mjs, velmor.wasm) must already be in the output folder: the "web"
preset builds it there (tools/web/build-site.sh does both). Writes index.html, style.css, the
pictures, the subset faces, the icons, the manifest, the scripts and the service worker, then
prints what the chooser and a first visit cost.
"""

import argparse
import shutil
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

from conventions import APPLICATION_TITLE  # noqa: E402 (after the line above)
import first_paint  # noqa: E402
import fonts  # noqa: E402
import offline  # noqa: E402
import page  # noqa: E402
import pictures  # noqa: E402
import stylesheet  # noqa: E402
from ui_definition import read_windows  # noqa: E402

MODULE_FILES = ["velmor.mjs", "velmor.wasm"]
ENTRY = "main.js"  # the page's script
WRITTEN_IN = {"sw.js", first_paint.STARTER}  # scripts the site gets only as written into another file


def copy(source: Path, out: Path):
    shutil.copyfile(source, out / source.name)
    return source.name


def build(root: Path, out: Path):
    missing = [name for name in MODULE_FILES if not (out / name).is_file()]
    if missing:
        sys.exit(f"{out} lacks {', '.join(missing)}: build the 'web' preset first (tools/web/build-site.sh)")
    web = root / "web"
    windows = read_windows(root / "ui")
    written = []

    scenes = {}  # window name -> its pictures in the one-column layout
    for window in windows:
        drawing = root / "art" / pictures.picture_name(window.picture())
        written.append(pictures.write_drawing(drawing, out).name)
        scenes[window.name], files = pictures.write_scenes(drawing, out, calculator=window is not windows[0])
        written += [file.name for file in files]

    characters = fonts.faces_and_characters(windows, fonts.shown_texts(out))
    for face, wanted in characters.items():
        written.append(fonts.write_subset(face, wanted, out).relative_to(out).as_posix())
    written.append(fonts.write_licence(characters.keys(), out).relative_to(out).as_posix())
    chooser_faces = {fonts.face_of(c.font) for c in windows[0].controls if c.kind != "TPictureBox"}
    swapping = sorted(face.file_name for face in chooser_faces | {fonts.CHROME_FACE})

    css = stylesheet.stylesheet(
        (web / "style.css").read_text(encoding="utf-8"),
        characters.keys(),
        windows,
        (web / "designed.css").read_text(encoding="utf-8"),
        scenes,
    )
    (out / "style.css").write_text(css, encoding="utf-8")
    written.append("style.css")

    written += [copy(script, out) for script in sorted(web.glob("*.js")) if script.name not in WRITTEN_IN]
    written.append(copy(web / "manifest.webmanifest", out))
    with tempfile.TemporaryDirectory() as work:
        written += [icon.name for icon in pictures.write_icons(root / "art" / "icon.svg", out, Path(work))]

    imported = sorted(offline.module_graph(out, ENTRY) - {ENTRY})
    template = (web / "index.html").read_text(encoding="utf-8")
    html = page.write_page(template, windows, APPLICATION_TITLE, ENTRY, imported, scenes)
    chooser_picture = pictures.picture_name(windows[0].picture())
    starter = (web / first_paint.STARTER).read_text(encoding="utf-8")
    html = first_paint.paint_at_once(html, css, out, swapping, chooser_picture, starter)
    (out / "index.html").write_text(html, encoding="utf-8")
    written.append("index.html")

    files = written + MODULE_FILES
    version = offline.site_version(out, files)
    worker = offline.service_worker((web / "sw.js").read_text(encoding="utf-8"), version, files)
    (out / "sw.js").write_text(worker, encoding="utf-8")
    files.append("sw.js")

    print(f"site {version} in {out}")
    for line in offline.report(out, files, pictures.picture_name(windows[0].picture()), MODULE_FILES):
        print("  " + line)


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=here.parent.parent, help="the repository")
    parser.add_argument("--out", type=Path, help="the site folder (default: ROOT/build-web/site)")
    arguments = parser.parse_args()
    out = arguments.out or arguments.root / "build-web" / "site"
    out.mkdir(parents=True, exist_ok=True)
    build(arguments.root, out)


if __name__ == "__main__":
    main()
