"""The windows' pictures and the icons, from the drawings in art/.

The page serves the drawings themselves rather than the desktop's JPEG renderings: compressed they
are a few kilobytes each and sharp at every pixel density. What only the drawing's editor needs
goes: the comments, the indentation, and the hidden group that marks where the window's controls
lie. The icons a browser installs are rendered from art/icon.svg with rsvg-convert; the manifest's
screenshots are the README's pictures of the page (docs/web-*.png, taken by tools/web/screenshots.py).
"""

from dataclasses import dataclass
import math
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
    # The tab's: the page's head names it, so a browser fetches it before the first paint.
    "icon-32.png": (32, 1.0, {}),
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


# The one-column layout's pictures, composed from the groups of each calculator's drawing rather
# than cut from it: the cartridges alone, whole, as the column's header, and the reloader with his
# balloon as its foot, where the verdict lines go into the balloon as on the desktop.
XLINK = "{http://www.w3.org/1999/xlink}"
ElementTree.register_namespace("", SVG[1:-1])
ElementTree.register_namespace("xlink", XLINK[1:-1])
_NUMBER = re.compile(r"-?(?:\d+\.?\d*|\.\d+)(?:e-?\d+)?")
_PATH_TOKEN = re.compile(r"[A-Za-z]|" + _NUMBER.pattern)
_DECLARATIONS = re.compile(r' xmlns(?::xlink)?="[^"]*"(?: xmlns(?::xlink)?="[^"]*")?')
_SHAPES = ("g", "rect", "ellipse", "circle", "line", "polygon", "polyline", "path")
# Room around the groups, in the drawing's units, for their outlines' antialiasing.
_MARGIN = 4


class Box:
    def __init__(self, left=float("inf"), top=float("inf"), right=float("-inf"), bottom=float("-inf")):
        self.left, self.top, self.right, self.bottom = left, top, right, bottom

    def add(self, x, y, spread=0.0):
        self.left, self.right = min(self.left, x - spread), max(self.right, x + spread)
        self.top, self.bottom = min(self.top, y - spread), max(self.bottom, y + spread)

    def union(self, other):
        if other.left > other.right:  # nothing drawn
            return self
        self.add(other.left, other.top)
        self.add(other.right, other.bottom)
        return self

    def grown(self, by):
        return Box(self.left - by, self.top - by, self.right + by, self.bottom + by)

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top

    def holds(self, x, y):
        return self.left <= x <= self.right and self.top <= y <= self.bottom


def _path_points(d, leave_out=""):
    """The points a path's commands pass through or pull towards (control points, an arc's end
    widened by its radii): a box around them holds the path. The drawings write every command in
    absolute coordinates. Commands in leave_out add no point (a balloon's tail is its L lines)."""
    tokens = _PATH_TOKEN.findall(d)
    points, x, y, command, i = [], 0.0, 0.0, "", 0
    arity = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "Q": 4, "A": 7, "Z": 0}
    while i < len(tokens):
        if tokens[i].isalpha():
            command = tokens[i].upper()
            if tokens[i].islower() and command != "Z":
                raise ValueError(f"a path in relative coordinates: {d[:40]}")
            i += 1
            if command == "Z":
                continue
        values = [float(token) for token in tokens[i : i + arity[command]]]
        i += arity[command]
        pulled = []
        if command in "ML":
            x, y = values
        elif command == "H":
            x = values[0]
        elif command == "V":
            y = values[0]
        elif command in "CQ":
            pulled = [(values[j], values[j + 1]) for j in range(0, len(values) - 2, 2)]
            x, y = values[-2:]
        elif command == "A":
            x, y = values[5:]
            pulled = [(x - values[0], y - values[1]), (x + values[0], y + values[1])]
        if command not in leave_out:
            points += pulled + [(x, y)]
    return points


def _translation(element):
    found = re.fullmatch(r"\s*translate\(\s*(\S+?)[\s,]+(\S+?)\s*\)\s*", element.get("transform", "") or "")
    if element.get("transform") and not found:
        raise ValueError(f"#{element.get('id')}: only a translation can be measured")
    return (float(found.group(1)), float(found.group(2))) if found else (0.0, 0.0)


def _extent(element, offset=(0.0, 0.0)):
    """The box around an element and what it holds, its strokes included."""
    dx, dy = offset
    tx, ty = _translation(element)
    dx, dy = dx + tx, dy + ty
    box = Box()
    spread = float(element.get("stroke-width", 0) or 0) / 2
    tag = element.tag.replace(SVG, "")
    number = lambda name: float(element.get(name, 0))  # noqa: E731
    if tag == "rect":
        box.add(number("x") + dx, number("y") + dy, spread)
        box.add(number("x") + number("width") + dx, number("y") + number("height") + dy, spread)
    elif tag in ("ellipse", "circle"):
        rx, ry = (number("r"), number("r")) if tag == "circle" else (number("rx"), number("ry"))
        box.add(number("cx") - rx + dx, number("cy") - ry + dy, spread)
        box.add(number("cx") + rx + dx, number("cy") + ry + dy, spread)
    elif tag == "line":
        box.add(number("x1") + dx, number("y1") + dy, spread)
        box.add(number("x2") + dx, number("y2") + dy, spread)
    elif tag in ("polygon", "polyline"):
        values = [float(v) for v in _NUMBER.findall(element.get("points"))]
        for x, y in zip(values[::2], values[1::2]):
            box.add(x + dx, y + dy, spread)
    elif tag == "path":
        for x, y in _path_points(element.get("d")):
            box.add(x + dx, y + dy, spread)
    for child in element:
        # What is clipped lies within the shape that clips it, which the drawing draws too (the
        # bandolier within the jacket, a shell's load within its hull).
        if child.tag.replace(SVG, "") in _SHAPES and not child.get("clip-path"):
            box.union(_extent(child, (dx, dy)))
    return box


def _found(root, group_id):
    found = root.find(f".//*[@id='{group_id}']")
    if found is None:
        raise ValueError(f'the drawing has no group id="{group_id}"')
    return found


def balloon_body(root):
    """The balloon's body, its tail (the outline's straight lines) left out: where lines go."""
    box = Box()
    for x, y in _path_points(_found(root, "balloon-outline").get("d"), leave_out="L"):
        box.add(x, y)
    return box


def balloon_controls(root):
    """The controls the window places in the balloon, as the drawing's hidden group marks them:
    the verdict and its warning."""
    body = balloon_body(root)
    marked = [
        rect
        for rect in _found(root, "window-controls")
        if rect.get("id", "").startswith("control-")
        and body.holds(float(rect.get("x")), float(rect.get("y")))
    ]
    return [rect.get("id").removeprefix("control-") for rect in marked]


def _cartridges(root):
    """The shells and their shadows, each drawn as a group or ellipse at the drawing's top level."""
    found = [child for child in root if re.fullmatch(r"[\w-]*shell(-shadow)?", child.get("id", ""))]
    if not any(child.get("id", "").endswith("shell") for child in found):
        raise ValueError("the drawing has no group whose id ends in 'shell'")
    return found


@dataclass
class Scene:
    """A picture composed for the one-column layout: its SVG text and its size in the drawing's
    units; for the foot, where the balloon's body lies in it, as fractions of its size."""

    text: str
    width: float
    height: float
    balloon: tuple | None = None  # left, top, width, height, as fractions


def _used_definitions(defs, drawn):
    """The definitions the drawn text refers to, and those they refer to in turn, in their order:
    a composed picture carries no gradient or clip of a group it leaves out."""
    by_id = {definition.get("id"): definition for definition in defs}
    wanted, texts = set(), [drawn]
    while texts:
        for name in re.findall(r'(?:url\(#|href="#)([\w-]+)', texts.pop()):
            if name in by_id and name not in wanted:
                wanted.add(name)
                texts.append(ElementTree.tostring(by_id[name], encoding="unicode"))
    return [definition for definition in defs if definition.get("id") in wanted]


def _composed(root, elements, box):
    drawn = [ElementTree.tostring(element, encoding="unicode") for element in elements]
    defs = root.find(f"{SVG}defs")
    used = _used_definitions(defs, "".join(drawn)) if defs is not None else []
    parts = ["<defs>", *(ElementTree.tostring(definition, encoding="unicode") for definition in used), "</defs>"]
    parts += drawn
    # Each part comes with the namespaces the outer <svg> declares.
    body = "".join(_COMMENT.sub("", _DECLARATIONS.sub("", part, count=1)) for part in parts)
    body = "\n".join(line.strip() for line in body.splitlines() if line.strip())
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{box.width:g}" height="{box.height:g}" '
        f'viewBox="{box.left:g} {box.top:g} {box.width:g} {box.height:g}">\n{body}\n</svg>\n'
    )


def header_scene(drawing: Path):
    root = ElementTree.parse(drawing).getroot()
    elements = _cartridges(root)
    box = Box()
    for element in elements:
        box.union(_extent(element))
    box = _rounded(box.grown(_MARGIN))
    return Scene(_composed(root, elements, box), box.width, box.height)


def foot_scene(drawing: Path):
    root = ElementTree.parse(drawing).getroot()
    elements = [_found(root, "reloader"), _found(root, "balloon")]
    box = _rounded(_extent(elements[0]).union(_extent(elements[1])).grown(_MARGIN))
    body = balloon_body(root)
    balloon = (
        (body.left - box.left) / box.width,
        (body.top - box.top) / box.height,
        body.width / box.width,
        body.height / box.height,
    )
    return Scene(_composed(root, elements, box), box.width, box.height, balloon)


def _rounded(box):
    """Whole units outward, so the picture's size is a whole number of pixels at 1x."""
    return Box(math.floor(box.left), math.floor(box.top), math.ceil(box.right), math.ceil(box.bottom))


def paper_colours(drawing: Path):
    """The stops of the drawing's paper, from its centre out, to lay behind a composed picture."""
    root = ElementTree.parse(drawing).getroot()
    fill = _found(root, "paper").get("fill", "")
    reference = re.fullmatch(r"url\(#([\w-]+)\)", fill)
    if not reference:
        return [fill]
    gradient = _found(root, reference.group(1))
    return [stop.get("stop-color") for stop in gradient.findall(f"{SVG}stop")]


def window_view(drawing: Path):
    """A drawing without a calculator's cards (the chooser's): all of it the window shows, its
    client area, whole."""
    root = ElementTree.parse(drawing).getroot()
    area = _found(root, "window-client-area")
    box = Box(*(float(area.get(name)) for name in ("x", "y")))
    box.right, box.bottom = box.left + float(area.get("width")), box.top + float(area.get("height"))
    elements = [child for child in root if child.tag != f"{SVG}defs" and child.get("id") != "window-controls"]
    return Scene(_composed(root, elements, box), box.width, box.height)


@dataclass
class Picture:
    name: str  # the served file
    width: float
    height: float


@dataclass
class WindowScenes:
    """A window's pictures in the one-column layout."""

    header: Picture
    foot: Picture | None = None
    balloon: tuple | None = None  # the balloon's body in the foot: left, top, width, height as fractions
    balloon_lines: list = None  # the controls the balloon holds
    paper: list = None  # the drawing's paper colours, centre outwards


def write_scenes(drawing: Path, out_folder: Path, calculator: bool):
    """The one-column layout's pictures of a window drawn in `drawing`, written into out_folder:
    (WindowScenes, the files written)."""
    root = ElementTree.parse(drawing).getroot()
    header = header_scene(drawing) if calculator else window_view(drawing)
    written = {f"{drawing.stem}-header.svg": header}
    foot = None
    if calculator:
        foot = foot_scene(drawing)
        written[f"{drawing.stem}-foot.svg"] = foot
    for name, scene in written.items():
        (out_folder / name).write_text(scene.text, encoding="utf-8")
    pictures = [Picture(name, scene.width, scene.height) for name, scene in written.items()]
    scenes = WindowScenes(
        header=pictures[0],
        foot=pictures[1] if foot else None,
        balloon=foot.balloon if foot else None,
        balloon_lines=balloon_controls(root) if foot else [],
        paper=paper_colours(drawing),
    )
    return scenes, [out_folder / name for name in written]
