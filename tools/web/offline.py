"""The offline copy and what a visit costs.

The service worker keeps every file of the site under a version made from the files' contents, so
any change to any file makes a new worker, which fetches the new files past every HTTP cache.
"""

import gzip
import hashlib
import re
from pathlib import Path


def site_version(out_folder: Path, files):
    digest = hashlib.sha256()
    for name in sorted(files):
        digest.update(name.encode() + b"\0" + (out_folder / name).read_bytes() + b"\0")
    return digest.hexdigest()[:16]


def _replace_line(text, name, value):
    pattern = re.compile(rf"^const {name} = .*;$", re.M)
    if len(pattern.findall(text)) != 1:
        raise ValueError(f"web/sw.js must hold exactly one line 'const {name} = ...;'")
    return pattern.sub(lambda _: f"const {name} = {value};", text)


def service_worker(template, version, files):
    """web/sw.js with the site's version and the list of its files. The page itself is kept as
    "./", the address it is opened at."""
    cached = ["./" if name == "index.html" else name for name in sorted(files)]
    listed = "[\n" + "".join(f'    "{name}",\n' for name in cached) + "]"
    return _replace_line(_replace_line(template, "version", f'"{version}"'), "files", listed)


def gzip_size(path: Path):
    return len(gzip.compress(path.read_bytes(), compresslevel=9, mtime=0))


_STATIC_IMPORT = re.compile(r'^(?:import|export)\b[^;]*?from\s+"(\./[^"]+)"|^import\s+"(\./[^"]+)"', re.M)
_REFERENCED = re.compile(r'<(?:link|script)\b[^>]*?\b(?:href|src|data-entry)="([^"]+)"')


def module_graph(out_folder: Path, entry):
    """The script entry and every module it imports statically, directly or not."""
    seen, pending = set(), [entry]
    while pending:
        name = pending.pop()
        if name in seen:
            continue
        seen.add(name)
        for match in _STATIC_IMPORT.finditer((out_folder / name).read_text(encoding="utf-8")):
            pending.append((match.group(1) or match.group(2))[2:])
    return seen


def chooser_needs(out_folder: Path, chooser_picture):
    """What the page loads before the chooser can be used: the page, what its head links to
    (stylesheet, preloaded faces, the scripts and their static imports) and the chooser's
    picture; the manifest and icons wait for the browser's leisure."""
    page = (out_folder / "index.html").read_text(encoding="utf-8")
    needed = {"index.html", chooser_picture}
    for name in _REFERENCED.findall(page):
        if name.endswith((".css", ".woff2")):
            needed.add(name)
        elif name.endswith(".js"):
            needed |= module_graph(out_folder, name)
    return needed


def report(out_folder: Path, files, chooser_picture, module_files):
    def total(names):
        return sum(gzip_size(out_folder / name) for name in names)

    critical = chooser_needs(out_folder, chooser_picture)
    site = total(files)
    # A first visit loads what the page uses, then the service worker fetches every file again
    # past the HTTP cache: at most the site twice.
    return [
        f"chooser needs {len(critical)} files, {total(critical) / 1024:.1f} KB gzip",
        f"module {total(module_files) / 1024:.1f} KB gzip",
        f"site {len(files)} files, {site / 1024:.1f} KB gzip",
        f"first visit with its offline copy at most {2 * site / 1024:.1f} KB gzip",
    ]
