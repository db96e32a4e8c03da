#!/usr/bin/python3
"""How soon the chooser paints, against the floor: a bare HTML page of the chooser's own words (no
style, no faces, no picture, no script), both measured by Lighthouse's mobile profile (slow 4G,
4x CPU) against Debian's Chromium, runs of the page and of the bare page alternating, each served
gzipped as static hosts serve them and then uncompressed. A benchmark: prints figures, fails on none.

    tests/web/first_paint.py SITE [--runs 3]

Prints, for each serving: every run's first and largest contentful paint and the three scores,
then the medians and the page's paints as multiples of the bare page's.
"""
import argparse
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

import html  # noqa: E402
import re  # noqa: E402
import statistics  # noqa: E402
import tempfile  # noqa: E402
from pathlib import Path  # noqa: E402

from budget import CATEGORIES, lighthouse  # noqa: E402 (after the line above)
from serve import StaticServer  # noqa: E402

def chooser_words(site):
    """The title and the texts of the chooser's window, in their order on the page."""
    text = (site / "index.html").read_text(encoding="utf-8")
    title = re.search(r"<title>(.*?)</title>", text, re.S).group(1)
    chooser = re.search(r'<main id="Form1".*?</main>', text, re.S).group(0)
    words = [html.unescape(re.sub(r"<[^>]+>", "", part)).strip()
             for part in re.findall(r"<(?:h1|p|button)\b[^>]*>(.*?)</(?:h1|p|button)>", chooser, re.S)]
    return html.unescape(title), [word for word in words if word]


def bare_page(site, folder):
    title, words = chooser_words(site)
    paragraphs = "\n".join(f"<p>{html.escape(word)}</p>" for word in words)
    (folder / "index.html").write_text(
        '<!doctype html>\n<html lang="ru">\n<head>\n<meta charset="utf-8" />\n'
        '<meta name="viewport" content="width=device-width, initial-scale=1" />\n'
        f'<meta name="description" content="{html.escape(title)}" />\n'
        f"<title>{html.escape(title)}</title>\n</head>\n<body>\n<main>\n{paragraphs}\n</main>\n</body>\n</html>\n",
        encoding="utf-8",
    )


def figures(report):
    audits = report["audits"]
    scores = {name: report["categories"][name]["score"] for name in CATEGORIES}
    return audits["first-contentful-paint"]["numericValue"], audits["largest-contentful-paint"]["numericValue"], scores


def line(name, fcp, lcp, scores):
    shown = ", ".join(f"{report_name} {score:.2f}" for report_name, score in scores.items())
    return f"    {name:<10} FCP {fcp:6.0f} ms  LCP {lcp:6.0f} ms  {shown}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", type=Path)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    site = args.site.resolve()
    with tempfile.TemporaryDirectory(prefix="velmor-bare-") as bare:
        bare = Path(bare)
        bare_page(site, bare)
        for compressed in (True, False):
            print(f"served {'gzipped' if compressed else 'uncompressed'}:")
            taken = {"page": [], "bare page": []}
            for run in range(args.runs):
                for name, folder in (("page", site), ("bare page", bare)):
                    server = StaticServer(folder, gzipped=compressed)
                    try:
                        taken[name].append(figures(lighthouse(server.url)))
                    finally:
                        server.stop()
                    print(line(f"{name} {run + 1}", *taken[name][-1]), flush=True)
            median = {name: [statistics.median(run[i] for run in runs) for i in (0, 1)] for name, runs in taken.items()}
            worst = {name: {c: min(run[2][c] for run in runs) for c in CATEGORIES} for name, runs in taken.items()}
            for name in taken:
                print(line(f"{name} med", *median[name], worst[name]) + "  (lowest scores)")
            fcp_ratio = median["page"][0] / median["bare page"][0]
            lcp_ratio = median["page"][1] / median["bare page"][1]
            print(f"    the page against the bare page: FCP {fcp_ratio:.2f}x, LCP {lcp_ratio:.2f}x")


if __name__ == "__main__":
    main()
