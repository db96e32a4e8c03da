#!/usr/bin/python3
"""Measures, on screenshots taken by tools/screenshots.sh, the contrast between texts of the windows
and what lies behind them, and fails below the usual accessibility threshold of 4.5:1 (WCAG 2
relative luminance). Behind a label lies the window's background picture, decoded from the program's
own JPEG; behind typed digits and a button's caption lies the control's flat face.

    contrast_check.py SHOTS_DIR RESOURCES_DIR [--dark] [--same-as REFERENCE_DIR]

--dark also asserts that the desktop's dark theme reached the program (its buttons are dark), so
that a theme which silently failed to load cannot pass for a mended one. --same-as asserts that
every screenshot equals the reference one pixel for pixel."""
import argparse
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.append(str(ROOT / "tools" / "web"))
from ui_definition import read_windows  # noqa: E402

# WCAG 2's relative luminance and contrast ratio, as the page's checks measure them.
sys.path.append(str(ROOT / "tests" / "web"))
from contrast import luminance, ratio as contrast  # noqa: E402

THRESHOLD = 4.5
# A pixel belongs to the text where the screenshot departs from what lies behind by more than the
# difference between two JPEG decoders (ImageMagick's and the program's, both libjpeg) of a pixel.
TEXT_DEPARTURE = 8
# The text's contrast is the one that at least this many of its pixels reach: the solid cores of
# the glyphs, rather than their antialiased edges or one stray pixel.
CORE_PIXELS = 10
# The windows by the names of their screenshots, as their definitions lay them out.
WINDOWS = dict(zip(("chooser", "shot", "bullet"), read_windows()))

# name, screenshot, kind, control, and where the box lies in that control's designed rectangle. A
# label's box holds its text and nothing else of the window's controls: (x, y) from the control's
# corner, and the width and height of the text as shown (labels size themselves to their text).
# A flat box lies inside a control's frame: how far (x, y) it keeps in from each edge.
CHOOSER_BUTTON = ("chooser button caption", "chooser", "flat", "Button1", (4, 6))
ELEMENTS = [
    ("chooser prompt, first line", "chooser", "label", "Label2", (0, 0, 150, 24)),
    ("chooser prompt, second line", "chooser", "label", "Label3", (0, 0, 215, 24)),
    CHOOSER_BUTTON,
    ("shot caption 'Цена дроби/картечи за килограмм'", "shot", "label", "Label4", (0, 0, 276, 21)),
    ("shot typed digits (Edit4)", "shot", "flat", "Edit4", (3, 3)),
    # Clear of its caption (Label9) above it.
    ("shot result line", "shot", "label", "Label10", (0, 4, 160, 22)),
    ("shot compute button caption", "shot", "flat", "Button1", (4, 4)),
    ("bullet caption 'Цена пули, руб:'", "bullet", "label", "Label2", (0, 0, 130, 21)),
    ("bullet typed digits (Edit1)", "bullet", "flat", "Edit1", (3, 3)),
]


def box_of(element):
    """The element's box in client pixels: x, y, width, height."""
    _, window, kind, control, where = element
    x, y, width, height = WINDOWS[window].control(control).geometry.box
    if kind == "label":
        left, top, text_width, text_height = where
        return x + left, y + top, text_width, text_height
    inset_x, inset_y = where
    return x + inset_x, y + inset_y, width - 2 * inset_x, height - 2 * inset_y


def picture_of(window):
    """The file of the window's picture in resources/, and the offset at which the window shows it:
    the picture's point (x, y) + offset is at client (x, y)."""
    picture = WINDOWS[window].picture()
    return Path(picture.picture).name, (-picture.geometry.x, -picture.geometry.y)


def read_pixels(image, box=None, offset=(0, 0)):
    """The pixels of an image file (or of a box of it) as rows of (r, g, b), through ImageMagick."""
    args = ["convert", image]
    if box is not None:
        x, y, width, height = box
        args += ["-crop", f"{width}x{height}+{x + offset[0]}+{y + offset[1]}", "+repage"]
    data = subprocess.run(args + ["-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"FAIL: ImageMagick gave no 8-bit PPM for {image}")
    width, height, raster = int(fields[1]), int(fields[2]), fields[4]
    return [[tuple(raster[(row * width + col) * 3:(row * width + col) * 3 + 3]) for col in range(width)]
            for row in range(height)]


def most_common(rows):
    counts = {}
    for row in rows:
        for pixel in row:
            counts[pixel] = counts.get(pixel, 0) + 1
    return max(counts, key=counts.get)


def text_contrast(shot_rows, behind_rows):
    """The contrast the text's solid core reaches against what lies behind each of its pixels, and
    how many pixels the text has."""
    ratios = []
    for shot_row, behind_row in zip(shot_rows, behind_rows):
        for pixel, behind in zip(shot_row, behind_row):
            if max(abs(p - b) for p, b in zip(pixel, behind)) > TEXT_DEPARTURE:
                ratios.append(contrast(pixel, behind))
    ratios.sort(reverse=True)
    return (ratios[CORE_PIXELS - 1] if len(ratios) >= CORE_PIXELS else 1.0), len(ratios)


def measure(shots, resources, element):
    _, window, kind, _, _ = element
    box = box_of(element)
    shot_rows = read_pixels(f"{shots}/{window}.png", box)
    if kind == "label":
        picture, offset = picture_of(window)
        behind_rows = read_pixels(f"{resources}/{picture}", box, offset)
    else:
        face = most_common(shot_rows)
        behind_rows = [[face] * len(row) for row in shot_rows]
    return text_contrast(shot_rows, behind_rows)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("shots")
    parser.add_argument("resources")
    parser.add_argument("--dark", action="store_true")
    parser.add_argument("--same-as")
    options = parser.parse_args()
    failures = []

    for element in ELEMENTS:
        ratio, pixels = measure(options.shots, options.resources, element)
        verdict = "ok" if ratio >= THRESHOLD else "TOO LOW"
        print(f"   {ratio:5.2f}:1  {element[0]} ({pixels} text pixels)  {verdict}")
        if ratio < THRESHOLD:
            failures.append(f"{element[0]}: {ratio:.2f}:1")

    if options.dark:
        face = most_common(read_pixels(f"{options.shots}/chooser.png", box_of(CHOOSER_BUTTON)))
        print(f"   chooser button face {face}, luminance {luminance(face):.3f}")
        if luminance(face) > 0.2:
            failures.append(f"the dark theme did not reach the program: its button face is {face}")

    if options.same_as:
        for window in WINDOWS:
            result = subprocess.run(["compare", "-metric", "AE", f"{options.shots}/{window}.png",
                                     f"{options.same_as}/{window}.png", "null:"], capture_output=True, text=True)
            differing = result.stderr.strip()
            print(f"   {window}.png: {differing} pixels differ from {options.same_as}/{window}.png")
            if differing != "0":
                failures.append(f"{window}.png differs from the reference in {differing} pixels")

    if failures:
        sys.exit("FAIL: " + "; ".join(failures))
    print("PASS")


if __name__ == "__main__":
    main()
