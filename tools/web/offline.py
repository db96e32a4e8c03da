"""The offline copy and what a visit costs.

The service worker keeps every file of the site under a version made from the files' contents, so
any change to any file makes a new worker, which fetches the new files past every HTTP cache.

What a visit costs is reported here alone, for the site's build (report) and for the files a
browser was seen to fetch (tests/web/budget.py, through cost_line and file_lines): each file
compressed by gzip at its best (-9), the least a host compressing it would send.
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


def _kilobytes(size):
    return f"{size / 1024:.1f} KB"


def _gzip_total(out_folder: Path, names):
    """Of those of the site's files that it has; a name it lacks costs nothing."""
    return sum(gzip_size(out_folder / name) for name in names if (out_folder / name).is_file())


def cost_line(title, out_folder: Path, names):
    """The line 'TITLE N files, S KB gzip' for those files of the site."""
    return f"{title} {len(names)} files, {_kilobytes(_gzip_total(out_folder, names))} gzip"


def file_lines(out_folder: Path, names):
    """Each file's own gzip size, one line each, indented to stand under its cost_line."""

    def size(name):
        path = out_folder / name
        return _kilobytes(gzip_size(path)) if path.is_file() else "not a file of the site"

    return [f"    {name}: {size(name)}" for name in names]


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
    """What the chooser needs, the module, the site, and a first visit at most."""
    # A first visit loads what the page uses, then the service worker fetches every file again
    # past the HTTP cache: at most the site twice.
    return [
        cost_line("chooser needs", out_folder, sorted(chooser_needs(out_folder, chooser_picture))),
        f"module {_kilobytes(_gzip_total(out_folder, module_files))} gzip",
        cost_line("site", out_folder, files),
        f"first visit with its offline copy at most {_kilobytes(2 * _gzip_total(out_folder, files))} gzip",
    ]
