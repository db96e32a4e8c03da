"""The rendering conventions the page shares with the desktop program, read from ui/conventions.json
(the desktop program reads the same table through a header made at build time):

- the installed faces that stand in for the faces the window definitions name;
- how a definition's point size becomes whole pixels;
- the system colours the definitions name, as both front ends fix them;
- the colours the page shows in place of designed ones its backgrounds make too faint to read;
- the title rule, which captions the message boxes.
"""

import json
from pathlib import Path

TABLE = Path(__file__).resolve().parents[2] / "ui" / "conventions.json"
_table = json.loads(TABLE.read_text(encoding="utf-8"))

# Designed family -> the installed family shown in its place.
STAND_INS = {face["designed"]: face["standIn"] for face in _table["faces"]}

DESIGN_DOTS_PER_INCH = _table["pixelsFromPoints"]["dotsPerInch"]
POINTS_PER_INCH = _table["pixelsFromPoints"]["pointsPerInch"]

# Name -> (red, green, blue).
SYSTEM_COLOURS = {name: tuple(rgb) for name, rgb in _table["systemColours"].items()}

# Designed (red, green, blue) -> the one the page shows.
PAGE_COLOURS = {tuple(entry["designed"]): tuple(entry["shown"]) for entry in _table["pageColours"]}


def pixel_size(point_size):
    """The character height in whole pixels of a definition's point size (8 -> 11, 14 -> 19)."""
    # Python's round() rounds halves to even; Qt's qRound, which the desktop uses, away from zero.
    return int(point_size * DESIGN_DOTS_PER_INCH / POINTS_PER_INCH + 0.5)


def title_of(file_name):
    """The title the desktop program takes from its executable's file name: up to the first
    "." (the table's endsAt), every character after the first in lower case."""
    stem = file_name.split(_table["title"]["endsAt"], 1)[0]
    return stem[:1] + stem[1:].lower()


# The page has no executable: its boxes carry the title of one named as the program is.
APPLICATION_TITLE = title_of(_table["title"]["name"])
