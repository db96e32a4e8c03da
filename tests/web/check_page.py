#!/usr/bin/python3
"""The page in Chromium, Firefox ESR and WebKitGTK, at a desktop's size and on a phone (portrait
and landscape), in Russian and in English: every family of checks in families.py, then a table of
engine x screen x language x family.

    tests/web/check_page.py SITE [--engines chromium,firefox,webkit] [--screens desktop,phone,landscape]
        [--languages ru,en] [--families costing,axe,...] [--rows TEXT] [--jobs N]
        [--shots DIR] [--counts FILE]

Each engine keeps one browser while the language stays (WebKitGTK one per screen as well, since
its window is the screen); each case opens the page afresh, and the offline and new-deployment
cases serve the site at addresses of their own, so no case depends on another. --jobs runs the
engines side by side in processes of their own. Exits 1 when a check fails.
"""
import argparse
import json
import re
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import asdict, dataclass, field
from pathlib import Path

import families
from browsers import ENGINES, SCREENS, Engine
from page import Failure, Page
from serve import StaticServer

HERE = Path(__file__).resolve().parent


@dataclass
class Context:
    """What every check may need beyond its page: the site and its files, the servers it may
    start, and where figures and screenshots go."""

    site: Path
    shots: Path = None
    report: list = field(default_factory=list)
    origins: set = field(default_factory=set)
    changed: Path = None

    def __post_init__(self):
        self.site_files = {path.relative_to(self.site).as_posix() for path in self.site.rglob("*") if path.is_file()}
        self.site_files.add("")  # the page, kept as the folder's address

    def serve(self, folder=None, port=0, hostile=False):
        server = StaticServer(folder or self.site, port, hostile)
        self.origins.add(server.url.rstrip("/"))
        return server

    def close(self):
        if self.changed:
            shutil.rmtree(self.changed, ignore_errors=True)

    def changed_site(self):
        """A copy of the site as a new deployment would be: a text of the chooser changed, and the
        service worker's version with it, as the site's generator makes it for any change."""
        if self.changed is None:
            self.changed = Path(tempfile.mkdtemp(prefix="velmor-site-changed-"))
            shutil.copytree(self.site, self.changed, dirs_exist_ok=True)
            page = self.changed / "index.html"
            html, count = re.subn(
                rf'(id="{families.CHOOSER.name}-{families.CHANGED_LINE}"[^>]*>)[^<]*',
                lambda match: match.group(1) + families.CHANGED_TEXT,
                page.read_text(encoding="utf-8"),
            )
            if count != 1:
                raise Failure(f"index.html has no element #{families.CHOOSER.name}-{families.CHANGED_LINE} to change")
            page.write_text(html, encoding="utf-8")
            worker = self.changed / "sw.js"
            script, versions = re.subn(r'^const version = "([^"]*)";$', r'const version = "\1-changed";',
                                       worker.read_text(encoding="utf-8"), flags=re.M)
            if versions != 1:
                script += "\n// another deployment\n"
            worker.write_text(script, encoding="utf-8")
        return self.changed


@dataclass
class Outcome:
    engine: str
    screen: str
    language: str
    family: str
    row: str
    passed: bool
    detail: str
    seconds: float
    crash: str = ""


def selected_cases(selection, engine, screen, language):
    for family in families.FAMILIES:
        if f"{screen}/{language}" not in family.places or engine not in family.engines:
            continue
        if selection.families and family.name not in selection.families:
            continue
        for row_name, row in family.rows:
            if not selection.rows or selection.rows in row_name:
                yield family, row_name, row


def described(error):
    message = getattr(error, "msg", None) or str(error)  # Selenium's, without its stack trace
    return f"{type(error).__name__}: {message.strip().splitlines()[0][:500] if message.strip() else ''}"


def run_case(engine, language, screen, url, context, family, row):
    """(passed, detail, page, what a crash did); a driver's or the browser's error ends the case,
    and the browser with it, so that the next case starts with one in a known state. A case that
    failed while the browser's content process died runs once more in a new browser, and the
    report says so: a page that brings the crash about again still fails."""
    passed, first, page, crashed = attempt_case(engine, language, screen, url, context, family, row)
    if not crashed:
        return passed, first, page, ""
    engine.close_session()
    passed, detail, page, again = attempt_case(engine, language, screen, url, context, family, row)
    crash = (f"the browser's content process died during the case, which failed with «{first}»; "
             f"run again in a new browser, it {'passed' if passed else 'failed'}{', and it died again' if again else ''}")
    return passed, detail, page, crash


def attempt_case(engine, language, screen, url, context, family, row):
    """(passed, detail, page, whether the browser's content process died meanwhile)"""
    page = None
    try:
        session = engine.session(language, screen)
        session.content_crashed()  # a death before this case is not its doing
        page = Page(session, url, context)
        family.check(page, row)
        return True, "", page, False
    except Failure as failure:
        return False, str(failure), page, engine.content_crashed()
    except Exception as error:
        crashed = engine.content_crashed()
        engine.close_session()
        return False, described(error), None, crashed


def run_engine(name, selection, context, progress):
    engine = Engine(name)
    server = context.serve()
    outcomes = []
    try:
        for language in selection.languages:
            for screen in [screen for screen in SCREENS if screen.name in selection.screens]:
                for family, row_name, row in selected_cases(selection, name, screen.name, language):
                    started = time.monotonic()
                    passed, detail, page, crash = run_case(engine, language, screen, server.url, context, family, row)
                    outcome = Outcome(name, screen.name, language, family.name, row_name, passed, detail,
                                      round(time.monotonic() - started, 1), crash)
                    if crash:
                        context.report.append(f"{name}/{screen.name}/{language} {family.name}, {row_name}: {crash}")
                    if page and context.shots and family.name in ("costing", "geometry", "whole lines"):
                        save_screenshot(page, context.shots, outcome)
                    outcomes.append(outcome)
                    progress(outcome)
    finally:
        engine.stop()
        server.stop()
    return outcomes


def save_screenshot(page, folder, outcome):
    name = f"{outcome.engine}-{outcome.screen}-{outcome.language}-{outcome.family}-{outcome.row}"
    try:
        page.session.screenshot().save(folder / (re.sub(r"[^\w.-]+", "_", name) + ".png"))
    except Exception as error:
        print(f"   (no screenshot {name}: {described(error)})", flush=True)


def print_progress(outcome):
    verdict = "ok  " if outcome.passed else "FAIL"
    where = f"{outcome.engine}/{outcome.screen}/{outcome.language}"
    print(f"{verdict} {where:26} {outcome.family}: {outcome.row} ({outcome.seconds} s)", flush=True)
    if not outcome.passed:
        print(f"     {outcome.detail}", flush=True)
    if outcome.crash:
        print(f"     ({outcome.crash})", flush=True)


def print_table(outcomes):
    columns = [family.name for family in families.FAMILIES if any(o.family == family.name for o in outcomes)]
    places = list(dict.fromkeys((o.engine, o.screen, o.language) for o in outcomes))
    head = ["engine", "screen", "lang"] + columns
    rows = []
    for place in places:
        cells = list(place)
        for column in columns:
            mine = [o for o in outcomes if (o.engine, o.screen, o.language) == place and o.family == column]
            cells.append("-" if not mine else "pass" if all(o.passed for o in mine) else
                         f"FAIL {sum(not o.passed for o in mine)}/{len(mine)}")
        rows.append(cells)
    widths = [max(len(str(cells[i])) for cells in [head] + rows) for i in range(len(head))]
    for cells in [head, ["-" * width for width in widths]] + rows:
        print("| " + " | ".join(str(cell).ljust(width) for cell, width in zip(cells, widths)) + " |")
    failed = [o for o in outcomes if not o.passed]
    if failed:
        print("\nFailures:")
        for o in failed:
            print(f"- {o.engine}/{o.screen}/{o.language} {o.family}, {o.row}: {o.detail}")


def run_in_processes(args):
    """One process per engine, side by side; each reports its outcomes as JSON."""
    work = Path(tempfile.mkdtemp(prefix="velmor-checks-"))
    children = []
    for name in args.engines:
        command = [sys.executable, __file__, str(args.site), "--engines", name, "--json", str(work / f"{name}.json"),
                   "--screens", ",".join(args.screens), "--languages", ",".join(args.languages)]
        if args.families:
            command += ["--families", ",".join(args.families)]
        if args.rows:
            command += ["--rows", args.rows]
        if args.shots:
            command += ["--shots", str(args.shots)]
        children.append((name, subprocess.Popen(command)))
    outcomes, report = [], []
    for name, child in children:
        child.wait()
        result_file = work / f"{name}.json"
        if not result_file.exists():
            ended = f"its process ended with {child.returncode}"
            outcomes.append(Outcome(name, "-", "-", "engine", "ran", False, ended, 0))
            continue
        result = json.loads(result_file.read_text())
        outcomes += [Outcome(**outcome) for outcome in result["outcomes"]]
        report += result["report"]
    shutil.rmtree(work, ignore_errors=True)
    return outcomes, report


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site", type=Path)
    listed = lambda text: [item for item in text.split(",") if item]  # noqa: E731
    parser.add_argument("--engines", type=listed, default=ENGINES)
    parser.add_argument("--screens", type=listed, default=[screen.name for screen in SCREENS])
    parser.add_argument("--languages", type=listed, default=["ru", "en"])
    parser.add_argument("--families", type=listed, default=[])
    parser.add_argument("--rows", default="", help="only rows whose name holds this text")
    parser.add_argument("--jobs", type=int, default=1, help="engines run side by side")
    parser.add_argument("--shots", type=Path, help="save a screenshot of each costing and window here")
    parser.add_argument("--json", type=Path, help="write the outcomes here (used by --jobs)")
    parser.add_argument("--counts", type=Path, help='write "PASSED FAILED" here')
    return parser.parse_args()


def main():
    args = parse_arguments()
    args.site = args.site.resolve()
    if not (args.site / "index.html").is_file():
        sys.exit(f"{args.site} holds no index.html: build the site first (./build.sh web)")
    families.AXE_SOURCE.append((HERE / "node_modules/axe-core/axe.min.js").read_text(encoding="utf-8"))
    if args.shots:
        args.shots.mkdir(parents=True, exist_ok=True)
    if args.jobs > 1 and len(args.engines) > 1:
        outcomes, report = run_in_processes(args)
    else:
        context = Context(args.site, args.shots)
        outcomes = []
        try:
            for name in args.engines:
                outcomes += run_engine(name, args, context, print_progress)
        finally:
            context.close()
        report = context.report
    if args.json:
        args.json.write_text(json.dumps({"outcomes": [asdict(o) for o in outcomes], "report": report}))
        return
    print()
    print_table(outcomes)
    if report:
        print()
        print("\n".join(dict.fromkeys(report)))
    passed = sum(o.passed for o in outcomes)
    failed = len(outcomes) - passed
    if args.counts:
        args.counts.write_text(f"{passed} {failed}\n")
    print(f"\nchecks in the browsers: {passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
