"""The windows' pictures and the icons, from the drawings in art/.

The page serves the drawings themselves rather than the desktop's JPEG renderings: compressed they
are a few kilobytes each and sharp at every pixel density. What only the drawing's editor needs
goes: the comments, the indentation, and the hidden group that marks where the window's controls
lie. The icons a browser installs are rendered from art/icon.svg with rsvg-convert; the manifest's
screenshots are the README's pictures of the page (docs/web-*.png, taken by tools/web/screenshots.py).
"""

from pathlib import Path
import re
import shutil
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


def _square_icon(icon: Path, share, full_bleed=False, leave_out=(), moved=None):
    """art/icon.svg (a tall tile) centred on a square of its own ground gradient, the drawing taking
    `share` of the square's height. A maskable icon (full_bleed) drops the tile's own ground and
    lets its glow spread past the tile's edges: a mask of any shape then cuts one ground, with no
    square drawn on it, and the shells stay inside the middle circle that every mask leaves whole.
    `leave_out` names groups of the drawing not drawn, and `moved` (group, x) one moved sideways:
    a shortcut's icon shows one shell, in the middle."""
    width, height = natural_size(icon)
    side = height / share
    text = icon.read_text(encoding="utf-8")
    if full_bleed:
        text = re.sub(r'<rect id="icon-ground"[^>]*/>', "", text)
        # The glow's gradient is in the drawing's own units and fades out before its radius: a
        # rectangle as large as the square shows all of it.
        text = re.sub(
            r'<rect id="icon-glow"[^>]*/>',
            f'<rect id="icon-glow" x="{-side:g}" y="{-side:g}" width="{3 * side:g}" height="{3 * side:g}"'
            ' fill="url(#glow-shade)"/>',
            text,
        )
    for group in leave_out:
        text = _without_group(text, group)
    if moved:
        group, x = moved
        text = text.replace(f'<g id="{group}"', f'<g id="{group}" transform="translate({x:g} 0)"', 1)
    inner = _nested_icon(text)
    inner = inner.replace(
        "<svg ",
        f'<svg x="{(side - width) / 2:g}" y="{(side - height) / 2:g}"'
        + (' overflow="visible" ' if full_bleed else " "),
        1,
    )
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{side:g}" height="{side:g}" viewBox="0 0 {side:g} {side:g}">'
        f'<defs>{_ground_gradient(icon, "square-ground")}</defs>'
        f'<rect width="{side:g}" height="{side:g}" fill="url(#square-ground)"/>{inner}</svg>'
    )


def _without_group(text, group_id):
    """The drawing without its group of that id (groups nest, so the closing tag is counted)."""
    start = text.index(f'<g id="{group_id}"')
    depth, position = 0, start
    for tag in re.finditer(r"<g[\s>]|</g>", text[start:]):
        depth += -1 if tag.group() == "</g>" else 1
        if depth == 0:
            position = start + tag.end()
            break
    return text[:start] + text[position:]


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


# name -> (pixel size, share of the height the drawing takes, keyword arguments of _square_icon)
ICONS = {
    "icon-192.png": (192, 1.0, {}),
    "icon-512.png": (512, 1.0, {}),
    # The safe zone of a maskable icon is the circle of 80 % of its side: the shells, their shadow
    # and their glow in the 53 x 64 tile stay inside it at 60 %.
    "icon-maskable-512.png": (512, 0.6, {"full_bleed": True}),
    "apple-touch-icon.png": (180, 1.0, {}),
    # The manifest's shortcuts: the shot calculator's red shell, the bullet calculator's green one.
    "icon-shot-96.png": (96, 0.8, {"full_bleed": True, "leave_out": ("green-shell",), "moved": ("red-shell", 7)}),
    "icon-bullet-96.png": (96, 0.8, {"full_bleed": True, "leave_out": ("red-shell",), "moved": ("green-shell", -10)}),
}

# The manifest's screenshots, shown by an install prompt: the page itself as tools/web/screenshots.py
# took it for the README, a wide one (the desktop) and a narrow one (a phone).
SCREENSHOTS = {"screenshot-wide.png": "web-desktop.png", "screenshot-narrow.png": "web-phone.png"}


def write_icons(icon: Path, out_folder: Path, work_folder: Path):
    """The icons; the screenshots beside them, which an install prompt fetches when it shows and
    the offline copy does not keep, so they are not among the files returned."""
    written = []
    for name, (size, share, options) in ICONS.items():
        square = work_folder / f"{name}.svg"
        square.write_text(_square_icon(icon, share, **options), encoding="utf-8")
        target = out_folder / name
        subprocess.run(
            ["rsvg-convert", "--width", str(size), "--height", str(size), "-o", str(target), str(square)],
            check=True,
        )
        written.append(target)
    docs = icon.parent.parent / "docs"
    for name, source in SCREENSHOTS.items():
        shutil.copyfile(docs / source, out_folder / name)
    return written
