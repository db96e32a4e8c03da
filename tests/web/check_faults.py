#!/usr/bin/python3
"""Shows that each family of checks can fail: for every row of FAULTS, a copy of the site with one
fault put in, and the family run on it in one engine, which must report a failure. A family that
passes a broken site proves nothing.

    tests/web/check_faults.py SITE [--engine chromium] [--faults NAME,...]

Prints, for each fault, the family's verdict and the failure it reported; exits 1 when a family
passed a broken site.
"""
import argparse
import re
import shutil
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path
from types import SimpleNamespace

import families
from check_page import Context, run_engine

HERE = Path(__file__).resolve().parent


@dataclass(frozen=True)
class Fault:
    name: str
    family: str
    place: str  # "screen/language"
    files: dict  # file name -> function(text) -> broken text
    rows: str = ""  # only the family's rows whose name holds this text


def add_script(source):
    """A module of the site's own origin, which its policy lets run, with the fault's code."""

    def into_page(html):
        return html.replace("</head>", '<script type="module" src="fault.js"></script></head>', 1)

    return {"index.html": into_page, "fault.js": lambda _: source}


def add_style(rules):
    """Rules of the site's own origin after the page's own (its styles are in its head)."""

    def into_page(html):
        return html.replace("</head>", '<link rel="stylesheet" href="fault.css" /></head>', 1)

    return {"index.html": into_page, "fault.css": lambda _: rules + "\n"}


def replace(file, old, new):
    def broken(text):
        if old not in text:
            raise SystemExit(f"{file} no longer holds {old!r}: the fault needs another place")
        return text.replace(old, new, 1)

    return {file: broken}


# The page costed in JavaScript doubles, as a page without the WebAssembly module would: the bullet
# total written over the module's.
SUMMED_IN_DOUBLES = """
const field = (name) => Number(document.getElementById(`Form3-${name}`).value.replace(",", "."));
document.getElementById("Form3-Button1").addEventListener("click", () => {
    const powder = (field("Edit7") * field("Edit3")) / field("Edit4");
    const total = field("Edit1") + field("Edit2") + field("Edit5") + field("Edit6") + powder;
    const text = `${Number(total.toPrecision(15))}`.replace(".", ",") + " руб.";
    setTimeout(() => (document.getElementById("Form3-Label1").textContent = text), 50);
});
"""

# The empty-field message on every arrival of the focus at the compute button, as a handler on
# every focus event would show it.
MESSAGE_ON_EVERY_FOCUS = """
const button = document.getElementById("Form2-Button1");
button.addEventListener("focus", () => {
    const box = document.getElementById("MessageBox");
    if (box.open) return;
    document.getElementById("MessageBox-text").textContent = "введите цифры во все поля";
    box.showModal();
    document.getElementById("MessageBox-OK").focus();
});
"""

# The message again when the browser's window is reactivated with the focus on the button.
MESSAGE_ON_REACTIVATION = """
window.addEventListener("focus", () => {
    if (document.activeElement !== document.getElementById("Form2-Button1")) return;
    document.getElementById("MessageBox-text").textContent = "введите цифры во все поля";
    document.getElementById("MessageBox").showModal();
    document.getElementById("MessageBox-OK").focus();
});
"""

FIELDS_LOST_ON_CLOSE = """
const dialog = document.getElementById("Form2");
dialog.addEventListener("close", () => {
    for (const edit of dialog.querySelectorAll("input")) edit.value = "";
});
"""

TYPED_VALUES_KEPT = """
document.addEventListener("input", (event) => localStorage.setItem(event.target.id, event.target.value));
"""

FAULTS = [
    Fault("decimal point whatever the language", "costing", "desktop/ru",
          replace("decimal-symbol.js", 'return parts.find((part) => part.type === "decimal")?.value ?? ".";',
                  'return ".";')),
    Fault("live region removed", "costing", "desktop/ru",
          {"index.html": lambda html: re.sub(r'<div[^>]*id="Announcer"[^>]*></div>', "", html, count=1)}),
    Fault("live region not emptied first", "said again", "desktop/ru",
          replace("announcer.js", 'live.textContent = "";', "")),
    Fault("summed in JavaScript doubles", "precision", "desktop/ru", add_script(SUMMED_IN_DOUBLES)),
    Fault("message on every focus", "empty field", "desktop/ru", add_script(MESSAGE_ON_EVERY_FOCUS), rows="shot"),
    Fault("message when the window is reactivated", "empty field", "desktop/ru", add_script(MESSAGE_ON_REACTIVATION),
          rows="shot"),
    Fault("stop sign hidden", "failure box", "desktop/ru", add_style("#MessageBox-icon { display: none !important; }")),
    Fault("a field out of the tab order", "tab order", "desktop/ru",
          {"index.html": lambda html: html.replace('id="Form2-Edit4"', 'id="Form2-Edit4" tabindex="-1"', 1)}),
    Fault("fields lost when the window closes", "close, reopen, clear", "desktop/ru", add_script(FIELDS_LOST_ON_CLOSE)),
    Fault("a field 2 px to the right", "geometry", "desktop/ru",
          add_style("#Form2-Edit5 { transform: translateX(2px); }")),
    Fault("small text on a phone", "phone", "phone/ru", add_style("#Form2-Label4 { font-size: 12px !important; }")),
    Fault("a long result at its designed size", "whole lines", "desktop/ru",
          add_style("#Form2-Label10 { font-size: 24px !important; }"), rows="shot longest scientific"),
    Fault("a result fitted only when it is written", "fitted again", "desktop/ru",
          replace("calculator.js", "new ResizeObserver(() => this.resultLines.forEach(fitToRoom)).observe(dialog);", "")),
    Fault("no page language", "axe", "desktop/ru", replace("index.html", '<html lang="ru">', "<html>")),
    Fault("pale caption", "contrast", "desktop/ru", add_style("#Form2-Label5 { color: #b0b0b0 !important; }"),
          rows="shot"),
    Fault("a request to another origin", "closed", "landscape/ru",
          replace("index.html", "</body>", '<img src="http://example.invalid/pixel.png" alt="" /></body>')),
    Fault("the service worker calls another origin", "closed", "landscape/ru",
          {"sw.js": lambda worker: 'fetch("http://example.invalid/beacon").catch(() => null);\n' + worker}),
    Fault("typed values kept in localStorage", "closed", "landscape/ru", add_script(TYPED_VALUES_KEPT)),
    Fault("faces left out of the offline copy", "offline", "desktop/ru",
          {"sw.js": lambda worker: re.sub(r'^ *"fonts/.*",\n', "", worker, flags=re.M)}),
    Fault("offline copy fetched through the HTTP cache", "new deployment", "desktop/ru",
          replace("sw.js", '{ cache: "reload" }', '{ cache: "default" }')),
]


def broken_copy(site, fault):
    copy = Path(tempfile.mkdtemp(prefix="velmor-fault-"))
    shutil.copytree(site, copy, dirs_exist_ok=True)
    for name, breaking in fault.files.items():
        path = copy / name
        path.write_text(breaking(path.read_text(encoding="utf-8") if path.exists() else ""), encoding="utf-8")
    return copy


def run_fault(site, fault, engine):
    copy = broken_copy(site, fault)
    try:
        screen, language = fault.place.split("/")
        selection = SimpleNamespace(languages=[language], screens=[screen], families=[fault.family], rows=fault.rows)
        context = Context(copy)
        try:
            outcomes = run_engine(engine, selection, context, lambda outcome: None)
        finally:
            context.close()
    finally:
        shutil.rmtree(copy, ignore_errors=True)
    failed = [outcome for outcome in outcomes if not outcome.passed]
    return bool(failed), (failed[0].detail if failed else "every row passed")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site", type=Path)
    parser.add_argument("--engine", default="chromium")
    parser.add_argument("--faults", default="", help="only the faults whose name holds this text")
    args = parser.parse_args()
    families.AXE_SOURCE.append((HERE / "node_modules/axe-core/axe.min.js").read_text(encoding="utf-8"))
    passed_broken = []
    for fault in [fault for fault in FAULTS if args.faults in fault.name]:
        caught, detail = run_fault(args.site.resolve(), fault, args.engine)
        print(f"{'caught' if caught else 'MISSED'}  {fault.family:22} {fault.name}: {detail}", flush=True)
        if not caught:
            passed_broken.append(fault.name)
    print(f"\n{len(passed_broken)} faults missed" + (f": {', '.join(passed_broken)}" if passed_broken else ""))
    sys.exit(1 if passed_broken else 0)


if __name__ == "__main__":
    main()
