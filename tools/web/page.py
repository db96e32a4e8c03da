"""The windows as HTML: the chooser is the page, each calculator a <dialog>.

Every control becomes one element with the id "<window>-<control>". The elements of a window come
in the order its keyboard focus walks (the definition's tab order), each edit after its captions,
so that Tab and a screen reader meet them as on the desktop; in the one-column layout of a narrow
screen the fields come first, then the buttons, then the result lines, and the page moves the
elements into that order (the order is written on the client as data-narrow-order).
"""

from html import escape
from string import Template

from pictures import picture_name


def _id(window, control):
    return f"{window.name}-{control.name}"


def designed_order(window):
    """The controls in the order the designed window's focus walks them."""
    return _arrange(window, [window.control(name) for name in window.tab_order])


def narrow_order(window):
    """Fields in their tab order, then the buttons, then the lines: the one-column layout."""
    return _arrange(window, window.edits() + window.buttons())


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


def _client(window, indent, lazy_picture):
    pad = " " * indent
    narrow = " ".join(_id(window, control) for control in narrow_order(window))
    children = "\n".join(pad + "    " + _control(window, c, lazy_picture) for c in designed_order(window))
    return (
        f'{pad}<div id="{window.name}-client" class="client" data-narrow-order="{narrow}">\n'
        f"{children}\n"
        f"{pad}</div>"
    )


def _title(window):
    return escape(window.title, quote=False)


def chooser_html(window):
    return "\n".join(
        [
            f'<main id="{window.name}" class="window" aria-labelledby="{window.name}-caption">',
            '    <div class="title-bar">',
            f'        <h1 id="{window.name}-caption" class="caption">{_title(window)}</h1>',
            "    </div>",
            _client(window, 4, lazy_picture=False),
            "</main>",
        ]
    )


CLOSE_ICON = (
    '<svg class="close-icon" viewBox="0 0 10 10" width="10" height="10" aria-hidden="true" focusable="false">'
    '<path d="M1 1 9 9M9 1 1 9" stroke="currentColor" stroke-width="1.4" /></svg>'
)


def calculator_html(window):
    return "\n".join(
        [
            f'<dialog id="{window.name}" class="window" aria-labelledby="{window.name}-caption"'
            f' data-designed-query="{designed_query(window)}">',
            '    <div class="title-bar">',
            f'        <h2 id="{window.name}-caption" class="caption">{_title(window)}</h2>',
            f'        <button id="{window.name}-close" class="close" type="button" tabindex="-1"'
            f' aria-label="Закрыть">{CLOSE_ICON}</button>',
            "    </div>",
            _client(window, 4, lazy_picture=True),
            "</dialog>",
        ]
    )


def _indented(block, spaces):
    return "\n".join((" " * spaces + line) if line else line for line in block.splitlines())


def preload_links(font_files, modules):
    """The chooser's faces, and the modules the entry imports: without these, each level of
    imports would wait for the one above it."""
    fonts = [
        f'<link rel="preload" href="{name}" as="font" type="font/woff2" crossorigin />' for name in font_files
    ]
    return "\n".join(fonts + [f'<link rel="modulepreload" href="{name}" />' for name in modules])


def write_page(template, windows, application_title, preloaded_fonts, preloaded_modules):
    """web/index.html with the windows, the title and the preloads put in; the placeholders stand
    eight spaces in, where the blocks go."""
    chooser, *calculators = windows
    blocks = "\n".join([chooser_html(chooser)] + [calculator_html(window) for window in calculators])
    return Template(template).substitute(
        title=_title(chooser),
        application_title=escape(application_title, quote=False),
        preloads=_indented(preload_links(preloaded_fonts, preloaded_modules), 8).lstrip(),
        windows=_indented(blocks, 8).lstrip(),
    )
