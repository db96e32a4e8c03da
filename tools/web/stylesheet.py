"""The part of the stylesheet that comes from the window definitions.

- @font-face rules for the subset faces;
- each control's face, colour and pointer, in every layout;
- the one-column layout's text sizes (at least 17 px, so that no phone zooms into a field), the
  paper behind its pictures and where the verdict lines lie in the reloader's balloon;
- under each window's own media query (its designed size fits the viewport), the designed layout:
  web/designed.css written for that window, and every control's place, size and font size.

Labels get no width or height: like the desktop's, they size themselves to their text. A label given
a maximum width in its definition (a result, whose card in the drawing ends there) gets it as its
max-width, and its text stays on one line in every layout; web/calculator.js writes a text too
wide for that room, or for the column, in a smaller size.
"""

import re

from conventions import PAGE_COLOURS, SYSTEM_COLOURS
from fonts import line_height, face_of
from page import designed_query

CURSORS = {"PointingHandCursor": "pointer", "ForbiddenCursor": "no-drop"}
# No phone zooms into a field whose text is at least 16 px; the one-column layout's floor.
NARROW_TEXT_PX = 17
# What the foot's picture leaves of the viewport's height: the title bar and the result lines.
FOOT_ROOM_PX = 150


def font_faces(faces):
    rules = []
    for face in sorted(faces, key=lambda face: face.file_name):
        rules.append(
            "@font-face {\n"
            f'    font-family: "{face.family}";\n'
            f'    src: url("{face.file_name}") format("woff2");\n'
            f"    font-weight: {700 if face.bold else 400};\n"
            f"    font-style: {'italic' if face.italic else 'normal'};\n"
            # The faces are preloaded or loaded before a window first shows: text waits for its
            # face rather than moving when it arrives.
            "    font-display: block;\n"
            "}"
        )
    return "\n".join(rules)


def _rule(selector, declarations, indent=0):
    pad = " " * indent
    body = "".join(f"{pad}    {name}: {value};\n" for name, value in declarations)
    return f"{pad}{selector} {{\n{body}{pad}}}"


def _face_declarations(control):
    face = face_of(control.font)
    declarations = [
        ("font-family", face.css_family),
        ("font-weight", "700" if face.bold else "400"),
        ("font-style", "italic" if face.italic else "normal"),
        ("font-size", f"{max(control.font.pixel_size, NARROW_TEXT_PX)}px"),
    ]
    if control.colour:
        # A designed colour too faint on the page's backgrounds is drawn in the table's stronger one.
        colour = PAGE_COLOURS.get(tuple(control.colour), control.colour)
        declarations.append(("color", _rgb(colour)))
    if control.system_background in SYSTEM_COLOURS:
        declarations.append(("background-color", _rgb(SYSTEM_COLOURS[control.system_background])))
    if control.cursor in CURSORS:
        declarations.append(("cursor", CURSORS[control.cursor]))
    return declarations


def _rgb(colour):
    return "rgb({}, {}, {})".format(*colour)


def _one_line(control):
    # A money text broken across two lines reads as two numbers.
    return [("white-space", "nowrap")] if control.max_width else []


def _scene_rules(window, scenes):
    """The drawing's paper behind the one-column layout's pictures (they are composed without it,
    to stretch across any width), and the balloon's body as the box of the lines it holds."""
    paper = ", ".join(scenes.paper)
    background = f"radial-gradient(ellipse at 50% 45%, {paper})" if len(scenes.paper) > 1 else paper
    rules = [_rule(f"#{window.name}-header, #{window.name}-foot", [("background", background)])]
    if scenes.foot:
        # Low enough to be seen whole under the result lines on a phone held sideways.
        ratio = f"{scenes.foot.width:g} / {scenes.foot.height:g}"
        rules.append(_rule(f"#{window.name}-foot", [("max-width", f"min(400px, (100vh - {FOOT_ROOM_PX}px) * {ratio})")]))
    if scenes.balloon:
        left, top, width, height = (f"{100 * fraction:.3f}%" for fraction in scenes.balloon)
        rules.append(
            _rule(
                f"#{window.name}-balloon",
                [("left", left), ("top", top), ("width", width), ("height", height)],
            )
        )
    return rules


def _designed_box(window, control):
    g = control.geometry
    declarations = [("left", f"{g.x}px"), ("top", f"{g.y}px")]
    if control.kind != "QLabel":
        declarations += [("width", f"{g.width}px"), ("height", f"{g.height}px")]
    if control.max_width:
        declarations.append(("max-width", f"{control.max_width}px"))
    if control.kind != "TPictureBox":
        declarations.append(("font-size", f"{control.font.pixel_size}px"))
    if control.kind == "QLabel":
        height = line_height(face_of(control.font), control.font.pixel_size)
        declarations.append(("line-height", f"{height}px"))
    return declarations


def _designed_window(window, designed_css):
    frame = (window.outer.width - window.client.width) // 2
    title_bar = window.outer.height - window.client.height - 2 * frame
    rules = [
        re.sub(r"\.window\b", f"#{window.name}", designed_css).strip(),
        _rule(
            f"#{window.name}",
            [
                ("--frame-width", f"{frame}px"),
                ("--title-bar-height", f"{title_bar}px"),
                ("--outer-width", f"{window.outer.width}px"),
                ("--outer-height", f"{window.outer.height}px"),
            ],
        ),
        _rule(
            f"#{window.name}-client",
            [("width", f"{window.client.width}px"), ("height", f"{window.client.height}px")],
        ),
    ]
    rules += [_rule(f"#{window.name}-{c.name}", _designed_box(window, c)) for c in window.controls]
    body = "\n".join("    " + line if line else line for line in "\n".join(rules).splitlines())
    return f"@media {designed_query(window)} {{\n{body}\n}}"


def window_rules(windows, designed_css, scenes=None):
    """scenes: window name -> its pictures in the one-column layout (pictures.WindowScenes)."""
    rules = []
    for window in windows:
        for control in window.controls:
            if control.kind != "TPictureBox":
                selector = f"#{window.name}-{control.name}"
                rules.append(_rule(selector, _face_declarations(control) + _one_line(control)))
        if scenes and window.name in scenes:
            rules += _scene_rules(window, scenes[window.name])
    rules += [_designed_window(window, designed_css) for window in windows]
    return "\n".join(rules)


def stylesheet(hand_written, faces, windows, designed_css, scenes=None):
    return "\n".join(
        [
            "/* Made by tools/web/make-site.py from web/style.css, web/designed.css and ui/*.ui. */",
            font_faces(faces),
            hand_written.strip(),
            "/* The windows, from their definitions. */",
            window_rules(windows, designed_css, scenes),
            "",
        ]
    )
