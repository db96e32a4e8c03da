#!/usr/bin/python3
"""Drives the program as a screen reader would, over AT-SPI: presses the chooser's shot button,
fills the eight fields through their accessible names, presses the compute button, and reads
the result and verdict back from the accessibility tree, checking that their changes were
announced and that they appeared together as a notification. Run inside an X server and a
D-Bus session: see run-atspi-check.sh."""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT_S = 20
FIELDS = {  # accessible name -> text typed, with a comma: the program runs in Russian
    "Стоимость банки пороха,руб.": "600",
    "Пороха в банке, гр.": "500",
    "Пороха в патроне, гр.": "2",
    "Цена дроби/картечи за килограмм, руб.": "100",
    "Дроби в патроне, гр.": "30",
    "Цена пыжей/конт., руб.": "1",
    "Цена капсюля": "1,5",
    "Цена гильзы, руб.": "0",
}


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
        verdict = find(dialog, Atspi.Role.LABEL, "Супер цена!")
        print(f"result read over AT-SPI: {result.get_name()!r}; verdict: {verdict.get_name() if verdict else None!r}")
        print(f"name changes announced: {announced}; notifications: {notified}")
        if result.get_name() != "7,9 руб.":
            sys.exit(f"FAIL: expected '7,9 руб.', read {result.get_name()!r}")
        if verdict is None:
            sys.exit("FAIL: the verdict 'Супер цена!' is not in the tree")
        if "7,9 руб." not in announced or "Супер цена!" not in announced:
            sys.exit("FAIL: the new result and verdict were not announced")
        if notified != ["7,9 руб. Супер цена!"]:
            sys.exit("FAIL: the result and verdict did not appear as one notification")
        print("PASS: a screen reader costs a shot cartridge and hears 7,9 руб.")
    finally:
        child.terminate()
        try:
            child.wait(5)
        except subprocess.TimeoutExpired:
            child.kill()


if __name__ == "__main__":
    main()
