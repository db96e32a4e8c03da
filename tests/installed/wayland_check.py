#!/usr/bin/python3
"""Costs the worked example on a headless sway, Xwayland off, as a keyboard user would: starts the
compositor and the program (no QT_QPA_PLATFORM, no DISPLAY), checks that the program's windows are
native Wayland ones (xdg-shell, Qt's Wayland plugin loaded), types with wtype through the tab order,
meets the empty-field message on the way, and reads the result and verdict over AT-SPI; then costs
shelf prices whose sum has fifteen digits and checks over AT-SPI that it lies inside the window.
Saves grim screenshots of the output. Run inside a D-Bus session, not as root: see run-wayland-check.sh.

    wayland_check.py PROGRAM SWAY_CONFIG SCREENSHOT"""
import glob
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_check import (  # noqa: E402
    SHOT_WINDOW, Atspi, application_of, examples, find, labels_something, pump, wait_for, walk)

TIMEOUT_S = 20
# The chooser's title carries the project's version; run-wayland-check.sh reads it from the tree.
CHOOSER = os.environ["VELMOR_CHOOSER_TITLE"]
SHOT = "Расчёт самокрутного патрона с дробью/картечью"
APP_ID = "io.github.velmor.Velmor"
WORKED = examples.SHOT["worked"]
# What a shop's shelf prices cost, a sum of fifteen digits.
SHELF = examples.SHOT["shelf"]
# The shot window's edits as Tab visits them: those before the compute button, and those after it.
BEFORE_BUTTON, AFTER_BUTTON = ([edit.name for edit in run] for run in SHOT_WINDOW.edits_between_buttons()[:2])


def until(what, probe):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    sys.exit(f"FAIL: {what} within {TIMEOUT_S} s")


def views(node):
    """The compositor's windows: (title, app id, shell, focused)."""
    if node.get("type") in ("con", "floating_con") and node.get("pid"):
        yield node.get("name"), node.get("app_id"), node.get("shell"), node.get("focused")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)


def tree():
    output = subprocess.run(["swaymsg", "-t", "get_tree", "--raw"], capture_output=True, text=True)
    return list(views(json.loads(output.stdout))) if output.returncode == 0 else []


def focused_title():
    return next((title for title, _, _, focused in tree() if focused), None)


def wait_focus(title):
    until(f"the window '{title}' did not take the keyboard focus", lambda: focused_title() == title)


def keys(*arguments):
    subprocess.run(["wtype", *arguments], check=True)
    time.sleep(0.3)


def type_fields(texts):
    """Types the texts into successive fields, Tab after each but the last."""
    for index, text in enumerate(texts):
        if index:
            keys("-k", "Tab")
        keys(text)


def cost_shelf_prices(app, result, screenshot):
    """Costs a shop's shelf prices, whose sum has fifteen digits, from the compute button where the
    worked example left the focus; a field reached by Tab has its text selected, and typing
    replaces it. The sum must be shown whole inside the window."""
    keys("-k", "Tab")
    shelf = SHELF["fields"]
    type_fields([shelf[edit] for edit in AFTER_BUTTON])
    # Back over them and the compute button to the last field before it, then to the first.
    for _ in range(len(AFTER_BUTTON) + 1):
        keys("-M", "shift", "-k", "Tab", "-m", "shift")
    type_fields([shelf[BEFORE_BUTTON[-1]]])
    for edit in reversed(BEFORE_BUTTON[:-1]):
        keys("-M", "shift", "-k", "Tab", "-m", "shift")
        keys(shelf[edit])
    for _ in BEFORE_BUTTON:
        keys("-k", "Tab")
    keys("-k", "Return")
    expected = SHELF["result"]
    wait_for(f"the money text {expected!r}", lambda: result.get_name() == expected or None)
    pump(0.5)
    window = find(app, Atspi.Role.DIALOG, SHOT) or find(app, Atspi.Role.FRAME, SHOT)
    inside = window.get_extents(Atspi.CoordType.WINDOW)
    line = result.get_extents(Atspi.CoordType.WINDOW)
    subprocess.run(["grim", screenshot.replace(".png", "-shelf.png")], check=True)
    print(f"shelf prices: {expected!r} at {line.x},{line.y} {line.width}x{line.height} "
          f"in a window of {inside.width}x{inside.height}")
    if line.x < 0 or line.y < 0 or line.x + line.width > inside.width or line.y + line.height > inside.height:
        sys.exit("FAIL: the sum runs off its window")
    print("PASS: a sum of fifteen digits is shown whole inside its window")


def main():
    program, config, screenshot = sys.argv[1:4]
    runtime = os.environ["XDG_RUNTIME_DIR"]
    compositor = subprocess.Popen(["sway", "-c", config], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    child = held_keyboard = None
    try:
        os.environ["SWAYSOCK"] = until("sway did not start", lambda: next(iter(glob.glob(f"{runtime}/sway-ipc.*")), None))
        until("sway offers no Wayland display", lambda: os.path.exists(f"{runtime}/wayland-1"))
        os.environ["WAYLAND_DISPLAY"] = "wayland-1"  # for wtype and grim too
        env = {key: value for key, value in os.environ.items() if key not in ("QT_QPA_PLATFORM", "DISPLAY")}
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
        # With no input devices the seat has no keyboard, and one wtype's keyboard goes as soon as
        # it has typed, before Qt has taken it up; one held open keeps a keyboard on the seat.
        held_keyboard = subprocess.Popen(["wtype", "-s", str(TIMEOUT_S * 10 * 1000)])
        Atspi.init()
        child = subprocess.Popen([program], env=env)

        wait_focus(CHOOSER)
        shells = {(app_id, shell) for _, app_id, shell, _ in tree()}
        with open(f"/proc/{child.pid}/maps") as maps:
            plugins = {line.split("/")[-1].strip() for line in maps if "/plugins/platforms/" in line}
        print(f"chooser shown: windows {shells}, platform plugins loaded {sorted(plugins)}")
        if shells != {(APP_ID, "xdg_shell")}:
            sys.exit(f"FAIL: expected one native xdg-shell window of {APP_ID}, found {shells}")
        if not plugins or not all(name.startswith("libqwayland") for name in plugins):
            sys.exit(f"FAIL: the program runs on {plugins}, not on Qt's Wayland plugin")

        keys("-k", "Return")  # the chooser's focus is on the shot-cartridge button
        wait_focus(SHOT)
        app = wait_for("the program on the accessibility bus", lambda: application_of(child.pid))
        # The fields before the compute button (the powder's); Tab then reaches the button while
        # the others are empty, and the program says so.
        type_fields([WORKED["fields"][edit] for edit in BEFORE_BUTTON])
        keys("-k", "Tab")
        title = until("the empty-field message did not come up", lambda: (focused_title() or SHOT) != SHOT
                      and focused_title())
        message = wait_for("the empty-field message's text",
                           lambda: find(app, Atspi.Role.LABEL, "введите цифры во все поля"))
        print(f"message box {title!r}: {message.get_name()!r}")
        keys("-k", "Return")
        wait_focus(SHOT)
        # The fields after the compute button; then back over them to the button, and press it.
        keys("-k", "Tab")
        type_fields([WORKED["fields"][edit] for edit in AFTER_BUTTON])
        for _ in AFTER_BUTTON:
            keys("-M", "shift", "-k", "Tab", "-m", "shift")
        keys("-k", "Return")

        result = wait_for("the money text", lambda: next(
            (n for n in walk(app) if n.get_role() == Atspi.Role.LABEL and n.get_name().endswith(" руб.")
             and not labels_something(n)), None))
        pump(0.5)
        verdict = find(app, Atspi.Role.LABEL, WORKED["verdict"])
        subprocess.run(["grim", screenshot], check=True)
        print(f"result {result.get_name()!r}, verdict {verdict.get_name() if verdict else None!r}; "
              f"screenshot {screenshot}")
        if result.get_name() != WORKED["result"] or verdict is None:
            sys.exit(f"FAIL: expected {WORKED['result']!r} and {WORKED['verdict']!r}")
        print(f"PASS: natively on Wayland, the worked example costs {WORKED['result']}, {WORKED['verdict']}")
        cost_shelf_prices(app, result, screenshot)
    finally:
        for process in (child, held_keyboard):
            if process is not None:
                process.terminate()
                process.wait(5)
        compositor.terminate()
        compositor.wait(5)


if __name__ == "__main__":
    main()
