#!/usr/bin/python3
"""What the page costs to fetch, printed as figures (a benchmark: nothing here fails on a size or
a score):
- Lighthouse's mobile profile against Debian's Chromium: performance, accessibility and best
  practices, the first visit's transfer size, and any audit below full marks;
- gzip sizes of what the chooser needs before it can be used (what the page itself fetches until
  it has loaded, with its faces; not what the service worker fetches beside it), of the whole
  offline copy (what the service worker keeps), and of the WebAssembly module, written by the
  site's build's own reporter (tools/web/offline.py) for the files the browser was seen to fetch.

    tests/web/budget.py SITE
"""
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from browsers import DESKTOP, RecordingProxy, start_chromium
from page import Page
from serve import StaticServer

HERE = Path(__file__).resolve().parent
# After this folder, whose page.py is not the site build's.
sys.path.append(str(HERE.parent.parent / "tools" / "web"))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import offline  # noqa: E402

CATEGORIES = ["performance", "accessibility", "best-practices"]


def lighthouse(url):
    with tempfile.TemporaryDirectory() as work:
        report_path = Path(work) / "report.json"
        subprocess.run(
            ["node", str(HERE / "node_modules/lighthouse/cli/index.js"), url, "--quiet", "--output=json",
             f"--output-path={report_path}", f"--only-categories={','.join(CATEGORIES)}",
             "--chrome-flags=--headless=new --no-sandbox", "--no-enable-error-reporting"],
            env=dict(os.environ, CHROME_PATH="/usr/bin/chromium"), check=True, timeout=300,
        )
        return json.loads(report_path.read_text())


def print_lighthouse(report):
    print(f"Lighthouse {report['lighthouseVersion']}, {report['configSettings']['formFactor']} profile:")
    for name in CATEGORIES:
        category = report["categories"][name]
        print(f"  {category['title']}: {category['score']:.2f}")
        for reference in category["auditRefs"]:
            audit = report["audits"][reference["id"]]
            if reference["weight"] and audit["score"] is not None and audit["score"] < 1:
                shown = f" ({audit['displayValue']})" if audit.get("displayValue") else ""
                print(f"    below full marks: {audit['title']}{shown}")
    weight = report["audits"]["total-byte-weight"]["numericValue"]
    print(f"  first visit's transfer size: {weight / 1024:.1f} KB")


def site_file(site, origin, url):
    name = url[len(origin):].split("?")[0].split("#")[0].lstrip("/")
    return site / (name or "index.html")


def what_is_fetched(site):
    """(what the page fetched until loaded, what the service worker keeps), as files of the site."""
    with StaticServer(site) as server:
        proxy = RecordingProxy()
        session = start_chromium("ru", DESKTOP, proxy)
        try:
            page = Page(session, server.url, None)
            page.fresh()
            chooser = session.page_requests()
            page.wait_for("a service worker controlling the page",
                          lambda: page.probe("serviceWorkerState")["controlled"])
            kept = page.probe("storage")["cached"]
        finally:
            session.quit()
            proxy.stop()
    origin = server.url.rstrip("/")
    files = lambda urls: sorted({site_file(site, origin, url) for url in urls if url.startswith(origin)})  # noqa: E731
    return files(chooser), files(kept)


def print_sizes(site):
    chooser, kept = what_is_fetched(site)
    for title, files in (("what the chooser needs before it can be used:", chooser), ("the offline copy:", kept)):
        names = [path.relative_to(site).as_posix() for path in files]
        print("\n".join([offline.cost_line(title, site, names)] + offline.file_lines(site, names)))
    for module in sorted(site.glob("*.wasm")):
        print(f"{module.name}: {module.stat().st_size / 1024:.1f} KB, {offline.gzip_size(module) / 1024:.1f} KB gzip")


def main():
    site = Path(sys.argv[1]).resolve()
    with StaticServer(site) as server:
        print_lighthouse(lighthouse(server.url))
    print_sizes(site)


if __name__ == "__main__":
    main()
