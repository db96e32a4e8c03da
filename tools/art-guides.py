#!/usr/bin/python3
"""Draws each window's controls into its drawing's hidden group "window-controls", from the window's
definition (ui/Unit1.ui ... Unit3.ui): the client area and every control's rectangle, in the
drawing's units, where the window shows them over the picture. An artist sees there what must stay
clear; the page's balloon finds the lines it holds there.

    tools/art-guides.py          rewrites the group in each drawing whose guides differ
    tools/art-guides.py --check  changes nothing; exits 1 naming each such drawing

Run it after moving or resizing a control in Designer; tools/check-art.sh runs --check.
"""

import argparse
import re
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
ROOT = Path(__file__).resolve().parents[1]
sys.path.append(str(ROOT / "tools" / "web"))
from pictures import picture_name  # noqa: E402
from ui_definition import read_windows  # noqa: E402

_GROUP = re.compile(r'(<g id="window-controls"[^>]*>\n)(.*?)(  </g>)', re.S)


def _rect(name, box, extra=""):
    x, y, width, height = box
    return f'    <rect id="{name}" x="{x}" y="{y}" width="{width}" height="{height}"{extra}/>\n'


def guides(window):
    """The group's content: the picture's point (x, y) lies at the client's (x + left, y + top),
    where (left, top) is the picture control's place, so a client rectangle moves by its opposite."""
    picture = window.picture()
    dx, dy = -picture.geometry.x, -picture.geometry.y

    def on_picture(box):
        x, y, width, height = box
        return x + dx, y + dy, width, height

    lines = [_rect("window-client-area", on_picture((0, 0, *window.size)), ' stroke-width="1"')]
    lines += [_rect(f"control-{c.name}", on_picture(c.geometry.box)) for c in window.controls if c is not picture]
    return "".join(lines)


def with_guides(text, window):
    if not _GROUP.search(text):
        raise SystemExit(f'the drawing of {window.name} has no group id="window-controls"')
    return _GROUP.sub(lambda found: found.group(1) + guides(window) + found.group(3), text, count=1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="change nothing; fail on guides that differ")
    arguments = parser.parse_args()
    differing = []
    for window in read_windows():
        drawing = ROOT / "art" / picture_name(window.picture())
        text = drawing.read_text(encoding="utf-8")
        drawn = with_guides(text, window)
        if drawn == text:
            continue
        differing.append(drawing.relative_to(ROOT))
        if not arguments.check:
            drawing.write_text(drawn, encoding="utf-8")
            print(f"{drawing.relative_to(ROOT)}: guides redrawn from {window.name}'s definition")
    if arguments.check and differing:
        for drawing in differing:
            print(f"{drawing}: its window-controls guides differ from the window's definition: "
                  "run tools/art-guides.py and commit it", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
