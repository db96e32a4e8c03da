"""The windows as HTML: the chooser is the page, each calculator a <dialog>.

Every control becomes one element with the id "<window>-<control>". The elements of a window come
in the order its keyboard focus walks (the definition's tab order), each edit after its captions,
so that Tab and a screen reader meet them as on the desktop; in the one-column layout of a narrow
screen the fields come first, then the buttons, then the result lines, and the page moves the
elements into that order (the order is written on the client as data-narrow-order).

The one-column layout has pictures of its own, composed from the window's drawing for a narrow
column (tools/web/pictures.py): a header, and under a calculator's lines the reloader, whose
balloon takes the verdict lines (written on it as data-balloon-lines) as on the desktop. The
designed layout hides them.
"""

from html import escape
from string import Template

from conventions import PAGE_COLOURS
from pictures import picture_name


def _id(window, control):
    return f"{window.name}-{control.name}"


def designed_order(window):
    """The controls in the order the designed window's focus walks them."""
    return _arrange(window, [window.control(name) for name in window.tab_order])


def narrow_order(window, scenes=None):
    """The header, the fields in their tab order, the buttons, the lines (but those the balloon
    holds) and the reloader with his balloon: the one-column layout, as element ids."""
    arranged = [_id(window, control) for control in _arrange(window, window.edits() + window.buttons())]
    if not scenes:
        return arranged
    in_balloon = {_id(window, window.control(name)) for name in scenes.balloon_lines}
    arranged = [f"{window.name}-header"] + [i for i in arranged[1:] if i not in in_balloon]
    return arranged + ([f"{window.name}-foot"] if scenes.foot else [])


def _arrange(window, focus_order):
    picture = window.picture()
    arranged = [picture] if picture else []
    lines = window.lines()
    if not window.edits():
        # A window of buttons alone (the chooser): its texts ask the question they answer.
        arranged += lines
    for control in focus_order:
        arranged += window.captions_of(control.name) + [control]
    if window.edits():
        arranged += lines
    return arranged


def _label(window, control):
    text = escape(control.text, quote=False)
    buddy = window.control(control.buddy) if control.buddy else None
    if buddy is not None and buddy.kind == "QLineEdit":
        return f'<label id="{_id(window, control)}" class="label" for="{_id(window, buddy)}">{text}</label>'
    return f'<p id="{_id(window, control)}" class="label">{text}</p>'


def _edit(window, control):
    attributes = [
        f'id="{_id(window, control)}"',
        'class="edit"',
        'type="text"',
        'inputmode="decimal"',
        'autocomplete="off"',
        'spellcheck="false"',
    ]
    if control.max_length:
        attributes.append(f'maxlength="{control.max_length}"')
    if not window.captions_of(control.name) and control.accessible_name:
        attributes.append(f'aria-label="{escape(control.accessible_name)}"')
    return f"<input {' '.join(attributes)} />"


def _button(window, control):
    text = escape(control.text, quote=False)
    return f'<button id="{_id(window, control)}" class="button" type="button">{text}</button>'


def _picture(window, control, lazy):
    geometry = control.geometry
    loading = 'loading="lazy"' if lazy else 'fetchpriority="high"'
    return (
        f'<img id="{_id(window, control)}" class="picture" src="{picture_name(control)}" alt="" '
        f'width="{geometry.width}" height="{geometry.height}" decoding="async" {loading} />'
    )


def _control(window, control, lazy_picture):
    if control.kind == "QLabel":
        return _label(window, control)
    if control.kind == "QLineEdit":
        return _edit(window, control)
    if control.kind == "QPushButton":
        return _button(window, control)
    if control.kind == "TPictureBox":
        return _picture(window, control, lazy_picture)
    raise ValueError(f"{window.name}.{control.name}: no page element for a {control.kind}")


def designed_query(window):
    """The media query under which the designed window, frame included, fits the viewport; the
    window takes its one-column layout wherever it does not."""
    return f"(min-width: {window.outer.width}px) and (min-height: {window.outer.height}px)"


def _scene_html(window, scenes):
    """The one-column layout's pictures, loaded only where that layout shows them."""
    header = scenes.header
    parts = [
        f'<img id="{window.name}-header" class="scene header" src="{header.name}" alt="" '
        f'width="{header.width:g}" height="{header.height:g}" decoding="async" loading="lazy" />'
    ]
    foot = scenes.foot
    if foot:
        lines = " ".join(_id(window, window.control(name)) for name in scenes.balloon_lines)
        parts.append(
            f'<div id="{window.name}-foot" class="scene foot" data-balloon-lines="{lines}">'
            f'<img class="foot-picture" src="{foot.name}" alt="" width="{foot.width:g}" '
            f'height="{foot.height:g}" decoding="async" loading="lazy" />'
            f'<div id="{window.name}-balloon" class="balloon"></div></div>'
        )
    return parts


def _client(window, indent, lazy_picture, scenes=None):
    pad = " " * indent
    narrow = " ".join(narrow_order(window, scenes))
    elements = [_control(window, c, lazy_picture) for c in designed_order(window)]
    if scenes:
        # Right after the designed picture: the chooser's elements keep this order in both layouts.
        header, *foot = _scene_html(window, scenes)
        at = 1 if window.picture() else 0
        elements = elements[:at] + [header] + elements[at:] + foot
    children = "\n".join(pad + "    " + element for element in elements)
    return (
        f'{pad}<div id="{window.name}-client" class="client" data-narrow-order="{narrow}">\n'
        f"{children}\n"
        f"{pad}</div>"
    )


def _title(window):
    return escape(window.title, quote=False)


def chooser_html(window, scenes=None):
    return "\n".join(
        [
            f'<main id="{window.name}" class="window" aria-labelledby="{window.name}-caption">',
            '    <div class="title-bar">',
            f'        <h1 id="{window.name}-caption" class="caption">{_title(window)}</h1>',
            "    </div>",
            _client(window, 4, lazy_picture=False, scenes=scenes),
            "</main>",
        ]
    )


CLOSE_ICON = (
    '<svg class="close-icon" viewBox="0 0 10 10" width="10" height="10" aria-hidden="true" focusable="false">'
    '<path d="M1 1 9 9M9 1 1 9" stroke="currentColor" stroke-width="1.4" /></svg>'
)


def page_colours():
    """The colours the page draws in place of designed ones, for the font colours handlers set:
    "designed:shown" pairs as #rrggbb, separated by spaces."""
    hex_of = "#{:02x}{:02x}{:02x}".format
    return " ".join(f"{hex_of(*designed)}:{hex_of(*shown)}" for designed, shown in sorted(PAGE_COLOURS.items()))


def calculator_html(window, scenes=None):
    return "\n".join(
        [
            f'<dialog id="{window.name}" class="window" aria-labelledby="{window.name}-caption"'
            f' data-designed-query="{designed_query(window)}" data-page-colours="{page_colours()}">',
            '    <div class="title-bar">',
            f'        <h2 id="{window.name}-caption" class="caption">{_title(window)}</h2>',
            f'        <button id="{window.name}-close" class="close" type="button" tabindex="-1"'
            f' aria-label="Закрыть">{CLOSE_ICON}</button>',
            "    </div>",
            _client(window, 4, lazy_picture=True, scenes=scenes),
            "</dialog>",
        ]
    )


def _indented(block, spaces):
    return "\n".join((" " * spaces + line) if line else line for line in block.splitlines())


def write_page(template, windows, application_title, entry, modules, scenes=None):
    """web/index.html with the windows, the title and the page's script put in: its entry and the
    modules the entry imports (fetched with it, or each level of imports would wait for the one
    above); the placeholders stand eight spaces in, where the blocks go. scenes: window name -> its
    one-column pictures."""
    scenes = scenes or {}
    chooser, *calculators = windows
    blocks = "\n".join(
        [chooser_html(chooser, scenes.get(chooser.name))]
        + [calculator_html(window, scenes.get(window.name)) for window in calculators]
    )
    return Template(template).substitute(
        title=_title(chooser),
        application_title=escape(application_title, quote=False),
        entry=escape(entry),
        modules=escape(" ".join(modules)),
        windows=_indented(blocks, 8).lstrip(),
    )
