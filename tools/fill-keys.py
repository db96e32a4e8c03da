#!/usr/bin/python3
"""The keys that type a case of the examples table into its calculator from the control that has
the focus, as tools/screenshots.sh sends them with xdotool: one per line, "type:TEXT", "Tab" or
"shift+Tab", leaving the focus on the compute button with every field filled.

    tools/fill-keys.py shot worked Edit1

The focus reaches the compute button only once every field is filled, else the window would ask
for the empty ones: the fields are typed forward from the start up to the button, then the rest
backward from there, round the tab order as the window's definition gives it. A field reached by
Tab has its text selected, so typing replaces what an earlier case left."""
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
ROOT = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(ROOT / "examples"), str(ROOT / "tools" / "web")]
import examples  # noqa: E402
from ui_definition import read_windows  # noqa: E402

COMPUTE = "Button1"


def fill_keys(window, fields, start):
    order = window.tab_order
    edits = {edit.name for edit in window.edits()}
    keys, typed, at = [], set(), order.index(start)

    def visit(step, key):
        nonlocal at
        name = order[at]
        if name in edits and name not in typed:
            keys.append("type:" + fields[name])
            typed.add(name)
        if typed == edits and name == COMPUTE:
            return False
        at = (at + step) % len(order)
        keys.append(key)
        return True

    while order[(at + 1) % len(order)] != COMPUTE and order[at] != COMPUTE and visit(1, "Tab"):
        pass
    while visit(-1, "shift+Tab"):
        pass
    return keys


def main():
    calculator, case, start = sys.argv[1:]
    window = read_windows(ROOT / "ui")[{"shot": 1, "bullet": 2}[calculator]]
    fields = examples.TABLE[calculator][case]["fields"]
    print("\n".join(fill_keys(window, fields, start)))


if __name__ == "__main__":
    main()
