"""The checks of how the page comes to a user: on a phone's slow link, when the module cannot be
had, and in a tab left open across a new deployment. Each serves the site at an origin of its own
(a first visit there), registered in families.py."""
import hashlib
import re
import shutil
import tempfile
import time
from pathlib import Path

from families import DESKTOP_RU, SHOT_WORKED, Family, expect_costing, expect_spoken, wait_controlled
from page import Failure, expect, expect_equal
from serve import StaticServer
from windows import CHOOSER

SLOW_LINK = 12_000  # bytes a second: a phone's link where the signal is poor
LOADING_WAIT_S = 180  # the page and the module at that speed, on a busy machine
ANSWER_MS = 300  # a tap is answered within this, or the user thinks it was not taken
UNAVAILABLE = "Не удалось загрузить калькулятор. Проверьте связь и попробуйте ещё раз."
# A host that lets the browser keep a file but makes it ask whether it changed, every time.
REVALIDATE = "public, max-age=0, must-revalidate"


def serve(page, folder=None, **options):
    server = StaticServer(folder or page.context.site, **options)
    page.context.origins.add(server.url.rstrip("/"))
    return page.elsewhere(server.url), server


def opened_slowly(page):
    """page.fresh() at the pace of the slow link."""
    page.session.open(page.url)
    page.wait_for("the page's load on the slow link", page.loaded, timeout=LOADING_WAIT_S)
    if not page.script("return document.hasFocus();"):
        page.session.reactivate()


# From the next click on, when the click came, when the busy state first showed (an element
# marked busy or a progress bar, shown to the eye, named in Russian) and when the window opened.
WATCH_BUSY = """
const seen = { clicked: null, busy: null, label: null, opened: null };
window.__velmorBusy = seen;
// On the window, capturing: first of all the listeners the click meets, the page's own too.
window.addEventListener("click", () => { seen.clicked ??= performance.now(); }, { capture: true, once: true });
const shown = (element) => {
    const box = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    return box.width > 1 && box.height > 1 && style.visibility !== "hidden" && style.display !== "none"
        && Number(style.opacity) > 0 && !element.closest("[hidden]");
};
const look = () => {
    if (seen.clicked === null) return;
    if (document.getElementById(arguments[0]).open) seen.opened ??= performance.now();
    if (seen.busy !== null || seen.opened !== null) return;
    for (const element of document.querySelectorAll('[role="progressbar"], [aria-busy="true"]')) {
        const label = element.getAttribute("aria-label") || element.textContent.trim();
        if (shown(element) && /[а-яё]/i.test(label)) {
            seen.busy = performance.now();
            seen.label = label;
        }
    }
};
new MutationObserver(look).observe(document.documentElement, { subtree: true, childList: true, attributes: true });
return true;
"""

BUSY_NOW = """
return [...document.querySelectorAll('[role="progressbar"], [aria-busy="true"]')]
    .filter((element) => element.getBoundingClientRect().width > 1).length;
"""


def shot_path(page, what):
    shots = page.context.shots
    if not shots:
        return None
    session = page.session
    return shots / f"{session.engine}-{session.screen.name}-{session.language}-loading-{what}.png"


def open_and_cost(page, costing, timeout):
    """The calculator opened by a click on its chooser button (a box instead fails), the worked
    example typed and computed, its texts and the live region checked."""
    calculator = costing.calculator
    page.session.click(f"{CHOOSER.name}-{calculator.opener}")
    outcome = page.wait_for(f"{calculator.form} opening or a message box", lambda: page.script(
        "if (document.getElementById('MessageBox').open) return 'box';"
        "return document.getElementById(arguments[0]).open ? 'window' : null;", calculator.form), timeout)
    if outcome == "box":
        raise Failure(f"a message box instead of {calculator.form}: {page.box()['text']!r}")
    page.fill(calculator, costing.values)
    state = page.compute(calculator)
    expect(not state["box"]["open"], f"a message box instead of a result: {state['box']['text']!r}")
    expect_costing(page, state, costing)
    expect_spoken(page, state, calculator)


def check_slow_link(page, costing):
    """A first visit at 12 KB/s: a tap on the chooser's button as soon as the page has loaded is
    answered at once by a busy state seen and heard, which gives way to the calculator; the worked
    example costs."""
    page, server = serve(page, rate=SLOW_LINK)
    try:
        started = time.monotonic()
        opened_slowly(page)
        loaded_s = time.monotonic() - started
        page.script(WATCH_BUSY, costing.calculator.form)
        page.session.click(f"{CHOOSER.name}-{costing.calculator.opener}")
        clicked = time.monotonic()
        seen = page.wait_for("the tap reaching the page", lambda: page.script("return window.__velmorBusy;"))
        picture = shot_path(page, "busy")
        if picture and page.script(BUSY_NOW):
            page.probe("nextFrames")  # painted, not only laid out
            page.session.screenshot().save(picture)
        page.wait_for(f"{costing.calculator.form} opening", lambda: page.probe(
            "dialogOpen", costing.calculator.form, True) or page.box()["open"], LOADING_WAIT_S)
        opened_s = time.monotonic() - clicked
        seen = page.script("return window.__velmorBusy;")
        page.context.report.append(
            f"{page.session.engine} {page.session.screen.name} at {SLOW_LINK // 1000} KB/s: the chooser loaded in "
            f"{loaded_s:.1f} s; the tap answered by the busy state "
            + ("never" if seen["busy"] is None else f"{seen['busy'] - seen['clicked']:.0f} ms after it")
            + f"; the calculator open {opened_s:.1f} s after it")
        expect(not page.box()["open"], f"a message box instead of the calculator: {page.box()['text']!r}")
        expect(seen["busy"] is not None or seen["opened"] - seen["clicked"] > ANSWER_MS,
               "the calculator was ready at the tap: the link was not slow enough to tell")
        expect(seen["busy"] is not None,
               f"nothing seen and heard as busy between the tap and the calculator opening {opened_s:.1f} s later")
        waited = seen["busy"] - seen["clicked"]
        expect(waited <= ANSWER_MS, f"the busy state came {waited:.0f} ms after the tap, more than {ANSWER_MS} ms")
        expect_equal(page.script(BUSY_NOW), 0, "busy elements left when the calculator opened")
        missing = page.probe("picturesNotArrived", costing.calculator.form)
        expect(not missing, f"the calculator opened before its pictures had come: {', '.join(missing)}")
        page.session.press("Escape")
        page.wait_in_page("Escape closing the calculator", "dialogOpen", costing.calculator.form, False)
        open_and_cost(page, costing, LOADING_WAIT_S)
    finally:
        server.stop()


SLOW = Family("slow link", check_slow_link, [("shot worked example", SHOT_WORKED)],
              places=("desktop/ru", "phone/ru"))


def check_unavailable(page, refused):
    """The module's files refused by the server: a tap is told in Russian, with the stop sign,
    that the calculator could not be loaded; once the server gives them, the next tap opens it and
    the worked example costs."""
    page, server = serve(page, refused=refused)
    try:
        page.fresh()
        page.session.click(f"{CHOOSER.name}-{SHOT_WORKED.calculator.opener}")
        page.wait_for("a message box", lambda: page.box()["open"] or page.probe(
            "dialogOpen", SHOT_WORKED.calculator.form, True))
        box = page.box()
        expect(box["open"], f"{SHOT_WORKED.calculator.form} opened without its module")
        expect_equal(box["text"], UNAVAILABLE, "message")
        expect(box["icon"], "the failure shows no stop sign")
        picture = shot_path(page, "unavailable")
        if picture:
            page.session.screenshot().save(picture)
        expect_equal(page.script(BUSY_NOW), 0, "busy elements left with the message")
        page.close_box()
        server.refused.clear()
        open_and_cost(page, SHOT_WORKED, 20)
    finally:
        server.stop()


UNAVAILABLE_MODULE = Family("module unavailable", check_unavailable,
                            [("loader refused", {"velmor.mjs"}), ("WebAssembly refused", {"velmor.wasm"})],
                            places=DESKTOP_RU)


def check_stalled_picture(page, picture):
    """A first visit on which one of the shot calculator's pictures stops arriving midway, as on a
    weak signal: the calculator still opens, without that picture, and costs the worked example."""
    page, server = serve(page, stalled={picture})
    try:
        page.fresh()
        open_and_cost(page, SHOT_WORKED, STALLED_OPENING_S)
        shot = shot_path(page, "stalled-picture")
        if shot:
            page.session.screenshot().save(shot)
        expect(picture in page.probe("picturesNotArrived", SHOT_WORKED.calculator.form),
               f"{picture} arrived whole: the transfer did not stall")
    finally:
        server.stop()


# The longest a calculator's first opening may wait for its pictures, with some seconds to spare.
STALLED_OPENING_S = 35

STALLED_PICTURE = Family("stalled picture", check_stalled_picture, [("shot.svg", "shot.svg")], places=DESKTOP_RU)


# The next deployment, as a build with content-named files makes it: the module's loader and the
# shot calculator's picture under new names, which the old version's pages name by the old.
RENAMED = {"velmor.mjs": "velmor-next.mjs", "shot.svg": "shot-next.svg"}
NAMED_IN = {"velmor.mjs": "velmor-module.js", "shot.svg": "index.html"}


def renamed_site(site):
    folder = Path(tempfile.mkdtemp(prefix="velmor-site-renamed-"))
    shutil.copytree(site, folder, dirs_exist_ok=True)
    for old, new in RENAMED.items():
        (folder / old).rename(folder / new)
        naming = folder / NAMED_IN[old]
        text, count = re.subn(rf'(["/]){re.escape(old)}"', rf'\g<1>{new}"', naming.read_text(encoding="utf-8"))
        if count == 0:
            raise Failure(f"{NAMED_IN[old]} does not name {old}")
        naming.write_text(text, encoding="utf-8")
    worker = folder / "sw.js"
    script = worker.read_text(encoding="utf-8")
    for old, new in RENAMED.items():
        script = script.replace(f'"{old}"', f'"{new}"')
    script, count = re.subn(r'^const version = "([^"]*)";$', r'const version = "\1-next";', script, flags=re.M)
    if count != 1:
        raise Failure("sw.js has no version line")
    worker.write_text(script, encoding="utf-8")
    return folder


# Every file of the old version, asked for by the old page as it would ask: its SHA-256, or why not.
DIGESTS = """
const digests = {};
for (const name of arguments[0]) {
    try {
        const response = await fetch(name || "./");
        digests[name] = response.ok
            ? [...new Uint8Array(await crypto.subtle.digest("SHA-256", await response.arrayBuffer()))]
                .map((byte) => byte.toString(16).padStart(2, "0")).join("")
            : `HTTP ${response.status}`;
    } catch (error) {
        digests[name] = "failed";
    }
}
return digests;
"""

# Whether the new deployment's worker has installed, and what the page sees of the workers. WebKitGTK
# has been seen to leave the new worker's state "installing" in the second tab's view after it had
# become the active one: the state is not asked for.
INSTALLED = """
const registration = await navigator.serviceWorker.getRegistration();
const names = await caches.keys();
const installed = names.some((name) => name.endsWith("-next")) && Boolean(registration?.active)
    && !registration.installing && !registration.waiting;
const state = (worker) => worker ? worker.state : "none";
return { installed, seen: registration
    ? `installing ${state(registration.installing)}, waiting ${state(registration.waiting)}, `
      + `active ${state(registration.active)}; caches: ${names.join(", ") || "none"}`
    : "no registration" };
"""

# The old tab's record of a worker taking it over, from before the deployment.
WATCH_TAKEOVER = """
window.__velmorTakenOver = false;
navigator.serviceWorker.addEventListener("controllerchange", () => { window.__velmorTakenOver = true; });
"""


def open_second_tab(page):
    """The page's address in a second tab, which the driver then drives; returns what closes it
    and comes back to the first."""
    driver = getattr(page.session, "driver", None)
    if driver is None:
        # Firefox's bridge drives one tab: the first opens the second (the bridge lets it).
        opened = page.script("window.__velmorSecondTab = window.open(arguments[0], '_blank');"
                             "return Boolean(window.__velmorSecondTab);", page.url)
        expect(opened, "no second tab opened")
        return lambda: page.script("window.__velmorSecondTab.close();")
    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    driver.get(page.url)

    def close():
        driver.close()
        driver.switch_to.window(first)

    return close


def wait_installed(page, server):
    """Waits in the second tab for the new deployment's worker to have installed; if it does not,
    says how far it got, and what the new server was asked for."""
    # The new worker fetches the whole site as it installs: slow on a machine busy compiling.
    try:
        page.wait_for("the new deployment's worker installing and becoming the active one",
                      lambda: page.script(INSTALLED)["installed"], 180)
    except Failure as failure:
        seen = page.script(INSTALLED)["seen"]
        asked = ", ".join(server.requests) or "nothing"
        raise Failure(f"{failure}; the page saw {seen}; the new server was asked for {asked}") from None


def check_across_deployment(page, server_gone):
    """A tab left on the chooser while the site is deployed anew with renamed files (sent with
    REVALIDATE), and the site opened in a second tab, whose new worker takes the pages over: back
    in the first tab, with the server up or gone, the shot calculator opens and costs, and every
    file of the old version comes to it whole, none of the new."""
    site = page.context.site
    renamed = renamed_site(site)
    page, old = serve(page, cache_control=REVALIDATE)
    new = None
    try:
        page.fresh()
        wait_controlled(page)
        port = old.port
        old.stop()
        old = None
        page, new = serve(page, renamed, port=port, cache_control=REVALIDATE)
        page.script(WATCH_TAKEOVER)
        close_second_tab = open_second_tab(page)
        try:
            wait_installed(page, new)
        finally:
            close_second_tab()
        page.wait_for("the new deployment's worker taking the old tab over",
                      lambda: page.script("return window.__velmorTakenOver;"))
        if not page.script("return document.hasFocus();"):
            page.session.reactivate()
        if server_gone:
            new.stop()
            new = None
        open_and_cost(page, SHOT_WORKED, 20)
        problems = [f"{problem}" for problem in page.probe("loadedWhole")]
        listed = re.findall(r'^\s*"([^"]+)",$', (site / "sw.js").read_text(encoding="utf-8"), re.M)
        names = sorted("" if name == "./" else name for name in listed)
        digests = page.script(DIGESTS, names)
        for name in names:
            wanted = hashlib.sha256((site / (name or "index.html")).read_bytes()).hexdigest()
            if digests[name] != wanted:
                seen = digests[name] if len(digests[name]) < 20 else "another file"
                problems.append(f"{name or './'}: {seen}")
        expect(not problems, "the old tab, after the deployment: " + "; ".join(problems))
    finally:
        for server in (old, new):
            if server:
                server.stop()
        shutil.rmtree(renamed, ignore_errors=True)


ACROSS_DEPLOYMENT = Family("tab across a deployment", check_across_deployment,
                           [("server up", False), ("server gone", True)], places=DESKTOP_RU)

LOADING = [SLOW, UNAVAILABLE_MODULE, STALLED_PICTURE, ACROSS_DEPLOYMENT]
