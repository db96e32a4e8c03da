"""The windows' pictures and the icons, from the drawings in art/.

The page serves the drawings themselves rather than the desktop's JPEG renderings: compressed they
are a few kilobytes each and sharp at every pixel density. What only the drawing's editor needs
goes: the comments, the indentation, and the hidden group that marks where the window's controls
lie. The icons a browser installs are rendered from art/icon.svg with rsvg-convert.
"""

from pathlib import Path
import re
import subprocess
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"
_COMMENT = re.compile(r"<!--.*?-->", re.S)
_CONTROLS_GROUP = re.compile(r'<g id="window-controls"[^>]*>.*?</g>', re.S)


def served_drawing(text):
    if not _CONTROLS_GROUP.search(text):
        raise ValueError('the drawing has no group id="window-controls"')
    text = _CONTROLS_GROUP.sub("", _COMMENT.sub("", text))
    return "\n".join(line.strip() for line in text.splitlines() if line.strip()) + "\n"


def picture_name(control):
    """The served file of a picture control: ":/pictures/shot.jpg" is drawn in art/shot.svg."""
    return Path(control.picture).stem + ".svg"


def natural_size(drawing: Path):
    root = ElementTree.parse(drawing).getroot()
    return int(float(root.get("width"))), int(float(root.get("height")))


def write_drawing(drawing: Path, out_folder: Path):
    target = out_folder / drawing.name
    target.write_text(served_drawing(drawing.read_text(encoding="utf-8")), encoding="utf-8")
    return target


def _square_icon(icon: Path, share):
    """art/icon.svg (a tall tile) centred on a square of its own ground gradient, the drawing taking
    `share` of the square's height; a maskable icon keeps it inside the middle circle that every
    mask shape leaves whole."""
    width, height = natural_size(icon)
    side = height / share
    inner = _nested_icon(icon.read_text(encoding="utf-8"))
    inner = inner.replace(
        "<svg ",
        f'<svg x="{(side - width) / 2:g}" y="{(side - height) / 2:g}" ',
        1,
    )
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{side:g}" height="{side:g}" viewBox="0 0 {side:g} {side:g}">'
        f'<defs>{_ground_gradient(icon, "square-ground")}</defs>'
        f'<rect width="{side:g}" height="{side:g}" fill="url(#square-ground)"/>{inner}</svg>'
    )


def _nested_icon(text):
    """The icon's drawing as an <svg> element to nest in another."""
    text = _COMMENT.sub("", text)
    text = re.sub(r"<\?xml[^>]*\?>", "", text)
    return "\n".join(line.strip() for line in text.splitlines() if line.strip())


def _ground_gradient(icon: Path, new_id):
    """The icon's vertical ground gradient under another id, to spread it over the square."""
    root = ElementTree.parse(icon).getroot()
    gradient = root.find(f".//{SVG}linearGradient[@id='ground-shade']")
    stops = "".join(
        f'<stop offset="{stop.get("offset")}" stop-color="{stop.get("stop-color")}"/>'
        for stop in gradient.findall(f"{SVG}stop")
    )
    return f'<linearGradient id="{new_id}" x1="0" y1="0" x2="0" y2="1">{stops}</linearGradient>'


# name -> (pixel size, share of the height the drawing takes)
ICONS = {
    "icon-192.png": (192, 1.0),
    "icon-512.png": (512, 1.0),
    # The safe zone of a maskable icon is the circle of 80 % of its side: the 36 x 51 shells
    # in the 53 x 64 tile stay inside it at 60 %.
    "icon-maskable-512.png": (512, 0.6),
    "apple-touch-icon.png": (180, 1.0),
}


def write_icons(icon: Path, out_folder: Path, work_folder: Path):
    written = []
    for name, (size, share) in ICONS.items():
        square = work_folder / f"{name}.svg"
        square.write_text(_square_icon(icon, share), encoding="utf-8")
        target = out_folder / name
        subprocess.run(
            ["rsvg-convert", "--width", str(size), "--height", str(size), "-o", str(target), str(square)],
            check=True,
        )
        written.append(target)
    return written
