"""The faces the page shows, subset from Debian's Liberation fonts into small WOFF2 files.

On Linux the desktop program shows its windows in the stand-ins of ui/conventions.json, Liberation
Serif (for "Times New Roman") and Liberation Sans (for "MS Sans Serif"); the page serves the same
faces. A face that only ever shows texts known when the site is built keeps just the characters of
those texts: its controls' captions, and what the calculators write into them, asked of the built
module (tools/web/shown-texts.mjs). A face that shows what the user types (edits, the message boxes,
whose failure text repeats the field) keeps Basic Latin and Cyrillic.

Liberation 1.07 may be changed and passed on only without Red Hat's trademark in its file names
and names, so the subsets are called Velmor Serif and Velmor Sans throughout.
"""

from dataclasses import dataclass
import json
from pathlib import Path
import subprocess
import textwrap

from fontTools import subset
from fontTools.ttLib import TTFont

from conventions import STAND_INS

FONT_FOLDER = Path("/usr/share/fonts/truetype/liberation")
FONT_LICENCE = Path("/usr/share/doc/fonts-liberation/copyright")
GPL_2 = Path("/usr/share/common-licenses/GPL-2")

# What a face that shows typed text can show: Basic Latin, the no-break space and Cyrillic.
TYPED_CHARACTERS = (
    set(range(0x20, 0x7F)) | {0xA0} | set(range(0x400, 0x460)) | {0x2026}
)

# After the stand-in, browser faces fall back to these where a subset lacks a character (a typed
# Greek letter, say): faces of the stand-in's metrics, then the generic family.
FALLBACKS = {
    "Serif": '"Times New Roman", serif',
    "Sans": "Arial, sans-serif",
}


@dataclass(frozen=True)
class Face:
    stand_in: str  # the installed family: Liberation Serif or Liberation Sans
    bold: bool
    italic: bool

    @property
    def kind(self):
        return self.stand_in.split()[-1]  # Serif or Sans

    @property
    def style_name(self):
        return {(False, False): "Regular", (True, False): "Bold", (False, True): "Italic"}.get(
            (self.bold, self.italic), "BoldItalic"
        )

    @property
    def family(self):
        return f"Velmor {self.kind}"

    @property
    def css_family(self):
        return f'"{self.family}", "{self.stand_in}", {FALLBACKS[self.kind]}'

    @property
    def file_name(self):
        return f"fonts/{self.kind.lower()}-{self.style_name.lower()}.woff2"

    @property
    def source(self):
        return FONT_FOLDER / f"{self.stand_in.replace(' ', '')}-{self.style_name}.ttf"


def face_of(font):
    return Face(STAND_INS[font.family], font.bold, font.italic)


# The page's own chrome (title bars, message boxes) is set in the desktop's interface face.
CHROME_FACE = Face(STAND_INS["MS Sans Serif"], False, False)


def shown_texts(site):
    """What the calculators of the module built into the site write at run time
    (tools/web/shown-texts.mjs): {"lines": window name -> control name -> texts, "boxes": the
    texts of their message boxes}."""
    script = Path(__file__).resolve().parent / "shown-texts.mjs"
    printed = subprocess.run(["node", str(script), str(site)], check=True, capture_output=True, text=True)
    return json.loads(printed.stdout)


def _characters(texts):
    return set().union(*(map(ord, text) for text in texts))


def faces_and_characters(windows, shown_at_run_time):
    """Each face the windows and the chrome use, with the characters its subset keeps: those of
    every text it shows, the designed ones and those the handlers write (shown_texts), and for a
    face that shows typed text the typed characters besides."""
    lines = shown_at_run_time["lines"]
    shown = {CHROME_FACE: _characters(shown_at_run_time["boxes"])}  # face -> characters it shows
    typed = {CHROME_FACE}
    for window in windows:
        for control in window.controls:
            if control.kind == "TPictureBox":
                continue
            face = face_of(control.font)
            written = lines.get(window.name, {}).get(control.name, [])
            shown.setdefault(face, set()).update(_characters([control.text, *written]))
            if control.kind == "QLineEdit":
                typed.add(face)
    return {face: own | TYPED_CHARACTERS if face in typed else own for face, own in shown.items()}


def _rename(font, face):
    names = font["name"]
    unique = f"{face.family} {face.style_name}"
    for record in list(names.names):
        if record.nameID in (1, 16):
            record.string = face.family
        elif record.nameID in (2, 17):
            record.string = face.style_name
        elif record.nameID in (3, 4):
            record.string = unique
        elif record.nameID == 6:
            record.string = unique.replace(" ", "-")
        elif record.nameID == 7:  # the trademark notice names what the subset no longer is
            names.names.remove(record)


def write_subset(face, characters, out_folder):
    options = subset.Options()
    options.flavor = "woff2"
    # Hinting instructions are half a TrueType face; browsers on every system but old Windows
    # ignore them.
    options.hinting = False
    options.desubroutinize = True
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14, 16, 17]
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]  # FontForge's timestamps
    # The same faces give the same files, hence the same site version: no new deployment for
    # users to fetch when nothing changed.
    font = TTFont(face.source, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(characters))
    subsetter.subset(font)
    _rename(font, face)
    target = out_folder / face.file_name
    target.parent.mkdir(parents=True, exist_ok=True)
    subset.save_font(font, str(target), options)
    return target


def line_height(face, pixel_size):
    """The height Qt gives a one-line label of this face and size: ascent and descent each
    rounded to whole pixels (what the definitions' label heights show), no line gap."""
    metrics = TTFont(face.source, lazy=True)
    units = metrics["head"].unitsPerEm
    hhea = metrics["hhea"]
    return round(hhea.ascent * pixel_size / units) + round(-hhea.descent * pixel_size / units)


def write_licence(faces, out_folder):
    """The faces' licence beside them: Liberation's terms (the GPL v2 with its font exception), and
    what was changed, which those terms ask for with a modified version."""
    sources = ", ".join(sorted(face.source.name for face in faces))
    notice = textwrap.fill(
        "The faces in this folder are subsets of the Liberation fonts 1.07 as Debian's package "
        f"fonts-liberation installs them ({sources}): only the characters this page shows are kept, "
        "the hinting instructions are dropped, and the faces are renamed Velmor Serif and Velmor "
        "Sans, as the licence below asks of a modified version. They are made from the installed "
        "fonts by tools/web/fonts.py, in this program's source; the fonts' own source is Debian's "
        "source package fonts-liberation.",
        width=80,
    )
    target = out_folder / "fonts" / "LICENSE.txt"
    parts = [notice, FONT_LICENCE.read_text(encoding="utf-8"), GPL_2.read_text(encoding="utf-8")]
    target.write_text("\n\n".join(parts), encoding="utf-8")
    return target
