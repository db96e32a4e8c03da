#!/usr/bin/python3
"""Drives the program as a screen reader would, over AT-SPI: presses the chooser's shot button,
fills every field through its accessible name, presses the compute button, and reads
the result and verdict back from the accessibility tree, checking that their changes were
announced and that they appeared together as a notification. Run inside an X server and a
D-Bus session: see run-atspi-check.sh."""
import os
import subprocess
import sys
import time
from pathlib import Path

import gi

# The examples table's reader and the windows' definitions, in the tree (or in run-wayland-check.sh's
# copy of the tree's layout).
ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "examples"))
import examples  # noqa: E402

sys.path.append(str(ROOT / "tools" / "web"))
from ui_definition import read_windows  # noqa: E402

SHOT_WINDOW = read_windows(ROOT / "ui")[1]

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT_S = 20
WORKED = examples.SHOT["worked"]
# accessible name -> text typed, with a comma: the program runs in Russian
FIELDS = {edit.accessible_name: WORKED["fields"][edit.name] for edit in SHOT_WINDOW.edits()}


def pump(seconds):
    """Lets AT-SPI events arrive while we wait."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        try:
            found = find()
        except GLib.Error:
            found = None
        if found is not None:
            return found
        pump(0.1)
    sys.exit(f"FAIL: {what} did not appear within {TIMEOUT_S} s")


def walk(node):
    yield node
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield from walk(child)


def find(root, role, name=None):
    for node in walk(root):
        if node.get_role() == role and (name is None or node.get_name() == name):
            return node
    return None


def labels_something(node):
    """Captions are labels for their fields; a result line labels nothing."""
    return any(relation.get_relation_type() == Atspi.RelationType.LABEL_FOR
               for relation in node.get_relation_set())


def application_of(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def press(button):
    for index in range(button.get_n_actions()):
        if button.get_action_name(index) == "Press":
            button.do_action(index)
            return
    sys.exit(f"FAIL: {button.get_name()!r} offers no Press action")


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "velmor"
    Atspi.init()
    announced = []
    listener = Atspi.EventListener.new(lambda event: announced.append(event.source.get_name()))
    listener.register("object:property-change:accessible-name")
    # What a screen reader speaks wherever the focus is: a notification appearing.
    notified = []

    def on_showing(event):
        if event.detail1 and event.source.get_role() == Atspi.Role.NOTIFICATION:
            notified.append(event.source.get_name())

    showing = Atspi.EventListener.new(on_showing)
    showing.register("object:state-changed:showing")

    # Russian regional settings, whatever the caller's: the texts above use a decimal comma.
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")
    child = subprocess.Popen([program], env=env)
    try:
        app = wait_for("the program on the accessibility bus", lambda: application_of(child.pid))
        shot_button = wait_for("the shot-cartridge button",
                               lambda: find(app, Atspi.Role.PUSH_BUTTON, "Дробовой/картечный патрон"))
        press(shot_button)
        compute = wait_for("the shot calculator", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Посчитать цену!"))
        dialog = compute
        while dialog.get_role() not in (Atspi.Role.DIALOG, Atspi.Role.FRAME, Atspi.Role.WINDOW):
            dialog = dialog.get_parent()
        for name, text in FIELDS.items():
            field = wait_for(f"the field {name!r}", lambda name=name: find(dialog, Atspi.Role.TEXT, name))
            field.set_text_contents(text)
        press(compute)
        result = wait_for("the money text", lambda: next(
            (n for n in walk(dialog) if n.get_role() == Atspi.Role.LABEL and n.get_name().endswith(" руб.")
             and not labels_something(n)), None))
        pump(0.5)
        verdict = find(dialog, Atspi.Role.LABEL, WORKED["verdict"])
        print(f"result read over AT-SPI: {result.get_name()!r}; verdict: {verdict.get_name() if verdict else None!r}")
        print(f"name changes announced: {announced}; notifications: {notified}")
        if result.get_name() != WORKED["result"]:
            sys.exit(f"FAIL: expected {WORKED['result']!r}, read {result.get_name()!r}")
        if verdict is None:
            sys.exit(f"FAIL: the verdict {WORKED['verdict']!r} is not in the tree")
        if WORKED["result"] not in announced or WORKED["verdict"] not in announced:
            sys.exit("FAIL: the new result and verdict were not announced")
        if notified != [f"{WORKED['result']} {WORKED['verdict']}"]:
            sys.exit("FAIL: the result and verdict did not appear as one notification")
        print(f"PASS: a screen reader costs a shot cartridge and hears {WORKED['result']}")
    finally:
        child.terminate()
        try:
            child.wait(5)
        except subprocess.TimeoutExpired:
            child.kill()


if __name__ == "__main__":
    main()
