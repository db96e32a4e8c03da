"""The three windows as the desktop program defines them (ui/Unit1.ui..Unit3.ui), read by the same
reader the page is generated with, so that the page is held to the definition itself, and what the
two calculators do, as the desktop program shows it."""
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "examples"))
import examples  # noqa: E402
# Appended, not put first: tools/web has modules named as this folder's (page, first_paint).
sys.path.append(str(ROOT / "tools" / "web"))
import conventions  # noqa: E402 (the conventions both front ends share, as the generator reads them)
from ui_definition import Window, read_windows  # noqa: E402

CHOOSER, SHOT_WINDOW, BULLET_WINDOW = read_windows()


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
        return self.window.name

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

APPLICATION_TITLE = conventions.APPLICATION_TITLE  # the boxes' caption, by the title rule
GREEN, BLACK, RED = (0, 128, 0), (0, 0, 0), (255, 0, 0)
WARNING = "Легче в магазине купить!"


def in_language(text, separator):
    """A number or money text as the desktop shows it under ru ("7,9 руб.", "1,5") with the
    language's decimal separator instead; other commas (none in these texts) stay."""
    return re.sub(r"(?<=\d),(?=\d)|^,(?=\d)", separator, text)
