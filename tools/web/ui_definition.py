"""The windows as Qt Designer defines them (ui/Unit1.ui ... Unit3.ui), read into plain objects.

The page shows the same windows as the desktop program, so everything it places comes from here:
geometry in pixels at 96 dpi relative to the client area, a result's maximum width, fonts in points,
captions, buddies, tab order and the picture. The checks of the page and of the installed program,
and the drawings' guides, take their places and sizes from here too, so a control moved in Designer
moves everywhere at once. Only what those readers use is read.
"""

from dataclasses import dataclass, field
from pathlib import Path
import xml.etree.ElementTree as ElementTree

import conventions

UI_FOLDER = Path(__file__).resolve().parents[2] / "ui"
# Qt's QWIDGETSIZE_MAX: a maximum size Designer writes for a control that has none.
NO_MAXIMUM = 16777215


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def box(self):
        """x, y, width, height, as a tuple."""
        return (self.x, self.y, self.width, self.height)


@dataclass(frozen=True)
class Font:
    family: str  # as the definition names it: "Times New Roman" or "MS Sans Serif"
    point_size: int
    bold: bool = False
    italic: bool = False

    @property
    def pixel_size(self):
        # Windows rounds a point size to whole pixels of character height, as the desktop does.
        return conventions.pixel_size(self.point_size)


@dataclass
class Control:
    kind: str  # the Qt class: QLabel, QLineEdit, QPushButton, TPictureBox
    name: str
    geometry: Rect
    font: Font
    text: str = ""
    buddy: str = ""
    accessible_name: str = ""
    colour: tuple | None = None  # the WindowText colour a label's palette gives, if any
    cursor: str = ""
    system_background: str = ""
    picture: str = ""
    max_length: int | None = None
    max_width: int | None = None  # the room a result has in the drawing (its card), if any

    @property
    def focusable(self):
        return self.kind in ("QLineEdit", "QPushButton")


@dataclass
class Window:
    name: str  # Form1 ...
    kind: str  # QWidget for the chooser, QDialog for the calculators
    title: str
    client: Rect
    outer: Rect
    font: Font
    controls: list = field(default_factory=list)
    tab_order: list = field(default_factory=list)  # control names

    @property
    def size(self):
        """The client area's width and height."""
        return (self.client.width, self.client.height)

    def control(self, name):
        return next(control for control in self.controls if control.name == name)

    def edits(self):
        return [self.control(name) for name in self.tab_order if self.control(name).kind == "QLineEdit"]

    def buttons(self):
        return [self.control(name) for name in self.tab_order if self.control(name).kind == "QPushButton"]

    def edits_between_buttons(self):
        """The edits in tab order, in the runs a button ends: [before the first button, between it
        and the next, ..., after the last]; a run may be empty."""
        runs = [[]]
        for name in self.tab_order:
            control = self.control(name)
            if control.kind == "QPushButton":
                runs.append([])
            elif control.kind == "QLineEdit":
                runs[-1].append(control)
        return runs

    def captions_of(self, name):
        return [c for c in self.controls if c.kind == "QLabel" and c.buddy == name]

    def picture(self):
        return next((c for c in self.controls if c.kind == "TPictureBox"), None)

    def lines(self):
        """Labels that caption no edit (results, verdicts and their captions, the chooser's texts)."""
        edits = {edit.name for edit in self.edits()}
        return [c for c in self.controls if c.kind == "QLabel" and c.buddy not in edits]


def _rect(element):
    def number(tag):
        return int(element.find(tag).text)

    return Rect(number("x"), number("y"), number("width"), number("height"))


def _font(element, inherited):
    if element is None:
        return inherited

    def value(tag, default):
        found = element.find(tag)
        return default if found is None else found.text

    return Font(
        family=value("family", inherited.family if inherited else ""),
        point_size=int(value("pointsize", inherited.point_size if inherited else 0)),
        bold=value("bold", "false") == "true",
        italic=value("italic", "false") == "true",
    )


def _properties(widget):
    return {prop.get("name"): prop for prop in widget.findall("property")}


def _string(prop):
    if prop is None:
        return ""
    found = prop.find("string")
    if found is None:
        found = prop.find("cstring")
    return (found.text or "") if found is not None else ""


def _window_text_colour(prop):
    if prop is None:
        return None
    colour = prop.find("./palette/active/colorrole[@role='WindowText']/brush/color")
    if colour is None:
        return None
    return tuple(int(colour.find(channel).text) for channel in ("red", "green", "blue"))


def _max_width(prop):
    if prop is None:
        return None
    width = int(prop.find("./size/width").text)
    return width if width < NO_MAXIMUM else None


def _control(widget, window_font):
    props = _properties(widget)
    font_prop = props.get("font")
    max_length = props.get("maxLength")
    cursor = props.get("cursor")
    return Control(
        kind=widget.get("class"),
        name=widget.get("name"),
        geometry=_rect(props["geometry"].find("rect")),
        font=_font(font_prop.find("font") if font_prop is not None else None, window_font),
        text=_string(props.get("text")),
        buddy=_string(props.get("buddy")),
        accessible_name=_string(props.get("accessibleName")),
        colour=_window_text_colour(props.get("palette")),
        cursor=cursor.find("cursorShape").text if cursor is not None else "",
        system_background=_string(props.get("systemBackground")),
        picture=_string(props.get("picture")),
        max_length=int(max_length.find("number").text) if max_length is not None else None,
        max_width=_max_width(props.get("maximumSize")),
    )


def read_window(path: Path) -> Window:
    root = ElementTree.parse(path).getroot()
    widget = root.find("widget")
    props = _properties(widget)
    font = _font(props["font"].find("font"), None)
    window = Window(
        name=widget.get("name"),
        kind=widget.get("class"),
        title=_string(props.get("windowTitle")),
        client=_rect(props["geometry"].find("rect")),
        outer=_rect(props["outerGeometry"].find("rect")),
        font=font,
    )
    window.controls = [_control(child, font) for child in widget.findall("widget")]
    window.tab_order = [stop.text for stop in root.findall("./tabstops/tabstop")]
    return window


def read_windows(ui_folder: Path = UI_FOLDER):
    """The chooser and the two calculators, in the order of their unit numbers."""
    return [read_window(ui_folder / f"Unit{number}.ui") for number in (1, 2, 3)]
