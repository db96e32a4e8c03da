#!/usr/bin/python3
"""Writes the floor's shape as C++ (floor_shape.h), from the windows' definitions: the chooser's
client area at its designed place and its first button, the shot calculator's client area at its
designed place, its edits and its two buttons. CMake runs it when the definitions change.

    floor_shape.py OUTPUT"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.append(str(Path(__file__).resolve().parents[2] / "tools" / "web"))
from ui_definition import read_windows  # noqa: E402


def rect(r):
    return f"QRect({r.x}, {r.y}, {r.width}, {r.height})"


def button(control):
    text = control.text.replace("\\", "\\\\").replace('"', '\\"')
    return f'{{{rect(control.geometry)}, u"{text}"}}'


def main():
    chooser, shot, _ = read_windows()
    edits = [rect(control.geometry) for control in shot.controls if control.kind == "QLineEdit"]
    buttons = [button(shot.control(name)) for name in ("Button2", "Button1")]
    header = f"""// Written from ui/Unit1.ui and ui/Unit2.ui by bench/startup/floor_shape.py: change the windows.
#pragma once

#include <QRect>
#include <QStringView>

#include <array>

struct TFloorButton {{
    QRect geometry;
    QStringView text;
}};

constexpr QRect kMainGeometry{rect(chooser.client)[5:]};
constexpr TFloorButton kMainButton {button(chooser.control("Button1"))};
constexpr QRect kDialogGeometry{rect(shot.client)[5:]};
constexpr std::array<QRect, {len(edits)}> kEditGeometries {{{", ".join(edits)}}};
constexpr std::array<TFloorButton, 2> kDialogButtons {{{{{", ".join(buttons)}}}}};
"""
    output = Path(sys.argv[1])
    if not output.exists() or output.read_text(encoding="utf-8") != header:
        output.write_text(header, encoding="utf-8")


if __name__ == "__main__":
    main()
