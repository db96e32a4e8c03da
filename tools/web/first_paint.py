"""The chooser painted from the page alone, as soon as its HTML has come: what it shows first is
in index.html itself, and nothing else is asked for before it is on the screen, so that its first
paint, and its largest, wait for nothing else.

- the stylesheet is written into the head (allowed by its digest in the page's policy): a separate
  file would hold the first paint back for another round trip. style.css is still written, the
  same rules, for whoever reads the page's styles;
- the faces join the font stacks only once the chooser has painted (web/after-first-paint.js sets
  the "painted" class): a face a stack names is fetched when a layout needs it, before that paint.
  The stacks behind them (Liberation Serif and Sans, Times New Roman and Arial) have the same
  metrics, so nothing moves when they arrive, and the chooser's faces are shown as they arrive
  ("swap") instead of holding its text back, so the loaded page looks the same;
- the chooser's picture, the page's largest element, is written into the page as a data: address
  (only for images, in the policy), rather than fetched after the HTML;
- the page's script is web/after-first-paint.js, written into the head (allowed by its digest):
  it asks for the entry module and its imports once the chooser has painted, where a <script src>
  and its preloads would be fetched during that first paint and, on a slow line, take its bandwidth.
"""

import base64
import hashlib
import re
from pathlib import Path
from urllib.parse import quote

STYLESHEET_LINK = '<link rel="stylesheet" href="style.css" />'
STARTER = "after-first-paint.js"  # in web/
STARTER_ELEMENT = '<script type="module" data-entry="'
PAINTED = "html.painted"  # the class STARTER sets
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


def faces_after_paint(css):
    """css with every face its @font-face rules declare named in a font stack only under PAINTED:
    elsewhere through a custom property, empty until then (the stack's own fallbacks show)."""
    families = sorted(set(re.findall(r'@font-face \{[^}]*?font-family: ("[^"]+");', css)))
    rules = re.split(r"(@font-face \{[^}]*\})", css)
    joined = {}
    for family in families:
        name = "--face-" + re.sub(r"[^a-z]+", "-", family.strip('"').lower())
        joined[name] = family
        rules = [rule if rule.startswith("@font-face") else rule.replace(f"{family}, ", f"var({name},) ") for rule in rules]
    css = "".join(rules)
    if not families or any(f"var({name},)" not in css for name in joined):
        raise ValueError("the stylesheet declares faces that no font stack names")
    names = "".join(f"\n    {name}: {family},;" for name, family in joined.items())
    return css + f"\n/* The faces, once the chooser has painted. */\n{PAINTED} {{{names}\n}}\n"


# What the page's head carries is what its first round trip can: a page of more than the ten packets
# a new connection may send before it hears back (14,600 bytes, gzipped) waits a round trip more.
# The copies written into it keep the rules and code, without the comments and indentation that
# style.css and web/ keep for their readers.
def compact_css(css):
    css = re.sub(r"/\*.*?\*/", "", css, flags=re.S)
    return "".join(line.strip() + "\n" for line in css.splitlines() if line.strip())


def compact_script(script):
    lines = (line.strip() for line in script.splitlines())
    return "".join(line + "\n" for line in lines if line and not line.startswith("//"))


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def svg_address(path: Path):
    return "data:image/svg+xml," + quote(path.read_text(encoding="utf-8").replace("\n", " "), safe=SVG_SAFE)


def paint_at_once(html, css, out: Path, chooser_faces, chooser_picture, starter):
    """index.html with the stylesheet and the starter script (STARTER's text) in its head and the
    chooser's picture in its body; css is style.css's text, with the faces joining the stacks once
    the chooser has painted and the chooser's faces made to swap (written back to style.css too)."""
    css = faces_after_paint(swapping_faces(css, chooser_faces))
    (out / "style.css").write_text(css, encoding="utf-8")
    if STYLESHEET_LINK not in html or "style-src 'self'" not in html:
        raise ValueError("web/index.html no longer links style.css in its head under style-src 'self'")
    css, starter = compact_css(css), compact_script(starter)
    html = html.replace(STYLESHEET_LINK, f"<style>\n{css}</style>", 1)
    start = html.index(STARTER_ELEMENT)
    end = html.index("</script>", start)
    if "script-src 'self'" not in html or html[html.index(">", start) + 1 : end]:
        raise ValueError("web/index.html no longer has an empty starter element under script-src 'self'")
    html = html[:end] + starter + html[end:]
    html = html.replace("script-src 'self'", f"script-src 'self' {digest(starter)}", 1)
    html = html.replace("style-src 'self'", f"style-src 'self' {digest(chr(10) + css)}", 1)
    html = html.replace("img-src 'self'", "img-src 'self' data:", 1)
    picture = f'src="{chooser_picture}" alt="" '
    if html.count(picture) != 1:
        raise ValueError(f"the page shows {chooser_picture} {html.count(picture)} times, not once")
    return html.replace(picture, f'src="{svg_address(out / chooser_picture)}" alt="" ', 1)
