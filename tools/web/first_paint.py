"""The chooser painted from the page alone, as soon as its HTML has come: what it shows first is
in index.html itself, so that its first paint, and its largest, wait for nothing else.

- the stylesheet is written into the head (allowed by its digest in the page's policy): a separate
  file would hold the first paint back for another round trip. style.css is still written, the
  same rules, for whoever reads the page's styles;
- the chooser's faces are shown as they arrive ("swap") instead of holding the text back: the
  stacks behind them (Liberation Serif and Sans, Times New Roman and Arial) have the same metrics,
  so nothing moves when they arrive and the loaded page looks the same;
- the chooser's picture, the page's largest element, is written into the page as a data: address
  (only for images, in the policy), rather than fetched after the HTML;
- the modules are fetched at low priority (as web/index.html asks for main.js): nothing the
  chooser shows waits for them, and on a slow line they would take its bandwidth.
"""

import base64
import hashlib
import re
from pathlib import Path
from urllib.parse import quote

STYLESHEET_LINK = '<link rel="stylesheet" href="style.css" />'
# What a data: address of an SVG may keep unescaped, which the page's HTML attribute allows.
SVG_SAFE = " /:=;,.-_()'!*~@$+?"


def swapping_faces(css, font_files):
    """The @font-face rules of those files with font-display: swap."""

    def rule(match):
        text = match.group(0)
        if any(f'url("{name}")' in text for name in font_files):
            text = text.replace("font-display: block;", "font-display: swap;")
        return text

    return re.sub(r"@font-face \{[^}]*\}", rule, css)


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def svg_address(path: Path):
    return "data:image/svg+xml," + quote(path.read_text(encoding="utf-8").replace("\n", " "), safe=SVG_SAFE)


def paint_at_once(html, css, out: Path, chooser_faces, chooser_picture):
    """index.html with the stylesheet in its head and the chooser's picture in its body; css is
    style.css's text, with the chooser's faces made to swap (written back to style.css too)."""
    css = swapping_faces(css, chooser_faces)
    (out / "style.css").write_text(css, encoding="utf-8")
    if STYLESHEET_LINK not in html or "style-src 'self'" not in html:
        raise ValueError("web/index.html no longer links style.css in its head under style-src 'self'")
    html = html.replace(STYLESHEET_LINK, f"<style>\n{css}</style>", 1)
    html = html.replace('<link rel="modulepreload" ', '<link rel="modulepreload" fetchpriority="low" ')
    html = html.replace("style-src 'self'", f"style-src 'self' {digest(chr(10) + css)}", 1)
    html = html.replace("img-src 'self'", "img-src 'self' data:", 1)
    picture = f'src="{chooser_picture}" alt="" '
    if html.count(picture) != 1:
        raise ValueError(f"the page shows {chooser_picture} {html.count(picture)} times, not once")
    return html.replace(picture, f'src="{svg_address(out / chooser_picture)}" alt="" ', 1)
