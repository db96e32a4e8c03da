"""The three windows as the desktop program defines them (ui/Unit1.ui..Unit3.ui), read afresh by
the checks so that the page is held to the same definition it is generated from, and what the
two calculators do, as the desktop program shows it."""
import re
import sys
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass, field
from pathlib import Path

UI_FOLDER = Path(__file__).resolve().parents[2] / "ui"
sys.path.insert(0, str(UI_FOLDER.parent / "examples"))
import examples  # noqa: E402


@dataclass(frozen=True)
class Control:
    name: str
    kind: str  # the Qt class: QLabel, QLineEdit, QPushButton, TPictureBox
    box: tuple  # x, y, width, height relative to the client area


@dataclass(frozen=True)
class Window:
    form: str  # Form1, Form2, Form3: the page's ids start with it
    title: str
    size: tuple  # the client area's width and height
    controls: dict
    tab_order: list

    def edits(self):
        """The edits in their designed tab order."""
        return [name for name in self.tab_order if self.controls[name].kind == "QLineEdit"]

    def buttons(self):
        return [name for name in self.tab_order if self.controls[name].kind == "QPushButton"]


def read_window(path):
    top = ElementTree.parse(path).getroot().find("widget")

    def rect(widget):
        found = widget.find("property[@name='geometry']/rect")
        return tuple(int(found.findtext(key)) for key in ("x", "y", "width", "height"))

    controls = {
        widget.get("name"): Control(widget.get("name"), widget.get("class"), rect(widget))
        for widget in top.findall("widget")
    }
    tab_order = [stop.text for stop in ElementTree.parse(path).getroot().findall("tabstops/tabstop")]
    return Window(
        form=top.get("name"),
        title=top.findtext("property[@name='windowTitle']/string"),
        size=rect(top)[2:],
        controls=controls,
        tab_order=tab_order,
    )


CHOOSER = read_window(UI_FOLDER / "Unit1.ui")
SHOT_WINDOW = read_window(UI_FOLDER / "Unit2.ui")
BULLET_WINDOW = read_window(UI_FOLDER / "Unit3.ui")


@dataclass(frozen=True)
class Calculator:
    window: Window
    opener: str  # the chooser's button that opens it
    result: str
    verdict: str
    warning: str  # "" where the window has no warning line
    empty_message: str  # what Button1Enter says when a field is empty
    worked: dict = field(default_factory=dict)  # the worked example, field by field, as typed in ru

    @property
    def form(self):
        return self.window.form

    def id(self, control):
        return f"{self.form}-{control}"

    def result_lines(self):
        return [line for line in (self.result, self.verdict, self.warning) if line]


SHOT = Calculator(
    window=SHOT_WINDOW,
    opener="Button1",
    result="Label10",
    verdict="Label11",
    warning="Label19",
    empty_message="введите цифры во все поля",
    worked=examples.SHOT["worked"]["fields"],
)
BULLET = Calculator(
    window=BULLET_WINDOW,
    opener="Button2",
    result="Label1",
    verdict="Label15",
    warning="",
    empty_message="Введите числа во все поля",
    worked=examples.BULLET["worked"]["fields"],
)
CALCULATORS = [SHOT, BULLET]

APPLICATION_TITLE = "Velmor"
GREEN, BLACK, RED = (0, 128, 0), (0, 0, 0), (255, 0, 0)
WARNING = "Легче в магазине купить!"


def in_language(text, separator):
    """A number or money text as the desktop shows it under ru ("7,9 руб.", "1,5") with the
    language's decimal separator instead; other commas (none in these texts) stay."""
    return re.sub(r"(?<=\d),(?=\d)|^,(?=\d)", separator, text)
