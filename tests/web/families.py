"""The checks of the page, each a family of cases given as a table of rows, run by check_page.py
in every engine, screen and language it names."""
import re
from dataclasses import dataclass

import browsers
import contrast
from page import Failure, expect, expect_equal
from windows import APPLICATION_TITLE, BULLET, CHOOSER, RED, SHOT

import examples  # noqa: E402 (from the examples folder, which windows puts on the path)

# Where a family runs: "screen/language". Behaviour that does not turn on the language runs in
# ru alone; what the phone layout changes, on both narrow screens.
EVERYWHERE = ("desktop/ru", "phone/ru", "landscape/ru", "desktop/en", "phone/en", "landscape/en")
DESKTOP_RU = ("desktop/ru",)


@dataclass
class Family:
    name: str  # the table's column
    check: object  # check(page, row) raises Failure
    rows: list  # (row name, row)
    places: tuple = EVERYWHERE
    engines: tuple = tuple(browsers.ENGINES)


def is_red(colour):
    """The verdicts' red: the design's pure red, or a darker one the page may choose for contrast."""
    red, green, blue = colour
    return red >= 128 and green * 3 <= red and blue * 3 <= red


def expect_colour(seen, wanted, what):
    if wanted == "red":
        expect(is_red(seen), f"{what} colour: saw rgb{tuple(seen)}, expected a red")
    else:
        expect_equal(tuple(seen), wanted, f"{what} colour")


# The worked examples and the dear shot cartridge, as the desktop program shows them under ru.
@dataclass(frozen=True)
class Costing:
    calculator: object
    values: dict
    result: str
    verdict: str
    colour: object  # (r, g, b), or "red"
    warning: str = ""


def example(calculator, name):
    """A case of the examples table (examples/cartridges.json) as a Costing; a red verdict is
    checked as any red."""
    case = (examples.SHOT if calculator is SHOT else examples.BULLET)[name]
    colour = tuple(case["colour"])
    return Costing(calculator, case["fields"], case["result"], case["verdict"], "red" if colour == RED else colour,
                   case.get("warning", ""))


SHOT_WORKED = example(SHOT, "worked")
SHOT_DEAR = example(SHOT, "dear")
BULLET_WORKED = example(BULLET, "worked")
BULLET_CHEAP = example(BULLET, "cheap")
BULLET_DEAR = example(BULLET, "dear")


def expect_costing(page, state, costing):
    calculator = costing.calculator
    expect_equal(state["texts"][calculator.result], page.local(costing.result), "result")
    expect_equal(state["texts"][calculator.verdict], costing.verdict, "verdict")
    expect_colour(state["colours"][calculator.verdict], costing.colour, "verdict")
    if calculator.warning:
        expect_equal(state["texts"][calculator.warning], costing.warning, "warning")
        if costing.warning:
            expect_colour(state["colours"][calculator.warning], "red", "warning")


def cost(page, costing):
    """A fresh page: the calculator opened, the fields typed, Space on the compute button."""
    page.fresh()
    page.open_window(costing.calculator)
    page.fill(costing.calculator, costing.values)
    state = page.compute(costing.calculator)
    expect(not state["box"]["open"], f"a message box instead of a result: {state['box']['text']!r}")
    return state


def expect_spoken(page, state, calculator):
    """The live region speaking the lines the window shows."""
    lines = [state["texts"][line] for line in calculator.result_lines() if state["texts"][line]]
    spoken = page.wait_for("the live region's text", lambda: (page.probe("announcer") or {}).get("text"))
    expect(all(line in spoken for line in lines), f"the live region says {spoken!r}, not the lines {lines}")


def check_costing(page, costing):
    """The costing's texts and colours, and the live region speaking its lines."""
    state = cost(page, costing)
    expect_costing(page, state, costing)
    expect_spoken(page, state, costing.calculator)


COSTINGS = Family(
    "costing",
    check_costing,
    [("shot worked example", SHOT_WORKED), ("bullet worked example", BULLET_WORKED)],
)


def check_announced_again(page, costing):
    """The same result computed a second time is spoken again: the live region is emptied before
    the lines come back."""
    check_costing(page, costing)
    page.probe("watchAnnouncer")
    page.session.press("Space")
    page.wait_in_page("the live region's second announcement", "computed")
    changes = page.probe("announcementsSince")
    expect(
        "emptied" in changes and changes.index("emptied") < changes.index("filled"),
        f"the live region was not emptied before the same lines came again: {changes}",
    )


ANNOUNCED_AGAIN = Family("said again", check_announced_again, [("shot worked example", SHOT_WORKED)], places=DESKTOP_RU)


def check_empty_field_message(page, calculator):
    """Tab onto the compute button with a field empty: the message, once; not again when the box
    gives the focus back, nor when the browser's window is left and reactivated."""
    page.fresh()
    page.watch_closing_focus()
    page.open_window(calculator)
    order = calculator.window.tab_order
    page.fill(calculator, {edit: calculator.worked[edit] for edit in order[: order.index("Button1")]})
    button = calculator.id("Button1")
    for _ in order:  # on a phone the empty fields come first
        if page.box()["open"] or page.active() == button:
            break
        page.session.press("Tab")
    page.wait_in_page("the empty-field message", "boxOpen", True)
    box = page.box()
    expect_equal(box["text"], calculator.empty_message, "message")
    expect_equal(box["caption"], APPLICATION_TITLE, "message box caption")
    expect(not box["icon"], "the information box shows an icon")
    page.close_box()
    expect_equal(page.active(), button, "focus after the box closed")
    page.stays("the message came back when the box gave the focus back", lambda: not page.box()["open"])
    page.probe("watchWindowFocus")
    page.session.reactivate()
    page.wait_for("the window's focus leaving and coming back",
                  lambda: page.probe("windowFocusEvents") == ["blur", "focus"])
    page.stays("the message came back when the window was reactivated", lambda: not page.box()["open"])
    expect_equal(page.active(), button, "focus after the window was reactivated")
    page.expect_focus_let_go_before_closing()


EMPTY_FIELD = Family(
    "empty field", check_empty_field_message, [("shot", SHOT), ("bullet", BULLET)], places=("desktop/ru", "phone/ru")
)


@dataclass(frozen=True)
class Malformed:
    costing: Costing
    edit: str
    text: str  # in ru; in en the other separator makes it malformed too


def check_failure_report(page, row):
    """A malformed field: the error box with the stop sign and the desktop's text; the result and
    verdict stay as they were; the box gives the focus back to the button and stays closed."""
    calculator = row.costing.calculator
    before = cost(page, row.costing)
    page.watch_closing_focus()
    bad = row.text if page.separator == "," else row.text.replace(".", ",")
    page.type_into(calculator, row.edit, bad)
    state = page.compute(calculator)
    box = state["box"]
    expect(box["open"], "no error box")
    expect_equal(box["text"], f"'{bad}' is not a valid floating point value.", "error box text")
    expect_equal(box["caption"], APPLICATION_TITLE, "error box caption")
    expect(box["icon"], "the error box shows no stop sign")
    expect(box["okFocused"], "OK has not the focus in the error box")
    for line in (calculator.result, calculator.verdict):
        expect_equal(state["texts"][line], before["texts"][line], f"{line} after the failure")
        expect_equal(state["colours"][line], before["colours"][line], f"{line}'s colour after the failure")
    page.close_box()
    expect_equal(page.active(), calculator.id("Button1"), "focus after the error box closed")
    page.stays("a box came back after the error box", lambda: not page.box()["open"])
    page.expect_focus_let_go_before_closing()


FAILURE = Family(
    "failure box",
    check_failure_report,
    [("shot primer '12.5'", Malformed(SHOT_WORKED, "Edit7", "12.5")),
     ("bullet primer '1.5'", Malformed(BULLET_WORKED, "Edit5", "1.5"))],
    places=("desktop/ru", "desktop/en", "phone/ru"),
)


def tab_walk(page, ids):
    """The controls the focus visits, Tab after Tab from the first, until it has been to all of
    them or to as many places as there are controls and a few more (others are skipped)."""
    visited = [page.active()]
    for _ in range(len(ids) + 3):
        if set(ids) <= set(visited):
            break
        page.session.press("Tab")
        expect(not page.box()["open"], f"a message box opened while tabbing: {page.box()['text']!r}")
        here = page.active()
        if here in ids and here not in visited:
            visited.append(here)
    return visited


def check_tab_order(page, window):
    page.fresh()
    ids = [f"{window.name}-{name}" for name in page.shown_tab_order(window)]
    if window is CHOOSER:
        page.script("document.getElementById(arguments[0]).focus();", ids[0])
    else:
        calculator = SHOT if window is SHOT.window else BULLET
        page.open_window(calculator)
        expect_equal(page.active(), ids[0], "focus at the first opening")
        page.fill(calculator, calculator.worked)
        page.script("document.getElementById(arguments[0]).focus();", ids[0])
    expect_equal(tab_walk(page, ids), ids, "tab order")


TAB_ORDER = Family(
    "tab order",
    check_tab_order,
    [("chooser", CHOOSER), ("shot", SHOT.window), ("bullet", BULLET.window)],
    places=("desktop/ru", "phone/ru"),
)


def check_closing_keeps(page, costing):
    """Escape closes the calculator and gives the focus back to its button on the chooser;
    reopening shows what it showed; the clear button empties the fields only (and the shot's
    warning); a reload starts afresh."""
    calculator = costing.calculator
    page.fresh()
    page.watch_closing_focus()
    first = page.open_window(calculator)
    page.fill(calculator, costing.values)
    computed = page.compute(calculator)
    expect_costing(page, computed, costing)
    page.session.press("Escape")
    page.wait_in_page(f"Escape closing {calculator.form}", "dialogOpen", calculator.form, False)
    expect_equal(page.active(), f"{CHOOSER.name}-{calculator.opener}", "focus after Escape")
    reopened = page.open_window(calculator)
    for part in ("texts", "colours", "edits"):
        expect_equal(reopened[part], computed[part], f"{part} after reopening")
    page.tab_to(calculator, "Button2")
    page.session.press("Space")
    emptied = lambda: (lambda state: not any(state["edits"].values()) and state)(page.state(calculator))  # noqa: E731
    cleared = page.wait_for("the fields emptied", emptied)
    for line in (calculator.result, calculator.verdict):
        expect_equal(cleared["texts"][line], computed["texts"][line], f"{line} after the clear button")
    if calculator.warning:
        expect_equal(cleared["texts"][calculator.warning], "", "warning after the clear button")
    page.expect_focus_let_go_before_closing()
    page.reload()
    afresh = page.open_window(calculator)
    for part in ("texts", "edits"):
        expect_equal(afresh[part], first[part], f"{part} after a reload")


KEEPING = Family(
    "close, reopen, clear",
    check_closing_keeps,
    [("shot above 25", SHOT_DEAR), ("bullet", BULLET_WORKED)],
    places=("desktop/ru", "phone/ru"),
)


# Sums whose last digit or verdict turns on the widest type: a page that read and summed in double
# would show otherwise (tests/web/binding.test.mjs); the texts are the amd64 desktop program's.
PRECISION = Family(
    "precision",
    lambda page, costing: expect_costing(page, cost(page, costing), costing),
    [("shot at 25 exactly: no warning", example(SHOT, "summedToTwentyFive")),
     ("bullet at 40 exactly", example(BULLET, "summedToForty")),
     ("bullet, a tie at the 16th digit", example(BULLET, "tieAtTheSixteenthDigit"))],
    places=DESKTOP_RU,
)


def intersection(a, b):
    left, top = max(a[0], b[0]), max(a[1], b[1])
    right, bottom = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return [left, top, max(0, right - left), max(0, bottom - top)]


def check_geometry(page, window):
    """Each control's box against its .ui geometry, within 1 px: labels by their top-left corner
    (they size themselves to their text), pictures by the part the client area shows, the rest
    whole."""
    page.fresh()
    if window is not CHOOSER:
        page.open_window(SHOT if window is SHOT.window else BULLET)
    boxes = page.probe("controlBoxes", window.name, [control.name for control in window.controls])
    expect(boxes is not None, f"no #{window.name}-client")
    width, height = window.size
    client = [0, 0, width, height]
    misplaced = []
    if any(abs(a - b) > 1 for a, b in zip(boxes["client"], client)):
        misplaced.append(f"client {fmt(boxes['client'])} not {fmt(client)}")
    for control in window.controls:
        name = control.name
        seen = boxes[name]
        if seen is None:
            misplaced.append(f"{name} missing")
            continue
        wanted = list(control.geometry.box)
        if control.kind == "QLabel":
            seen, wanted = seen[:2], wanted[:2]
        elif control.kind == "TPictureBox":
            seen, wanted = intersection(seen, boxes["client"]), intersection(wanted, client)
        if any(abs(a - b) > 1 for a, b in zip(seen, wanted)):
            misplaced.append(f"{name} {fmt(seen)} not {fmt(wanted)}")
    expect(not misplaced, "; ".join(misplaced))


def fmt(box):
    return "(" + ", ".join(f"{value:g}" for value in box) + ")"


GEOMETRY = Family(
    "geometry",
    check_geometry,
    [("chooser", CHOOSER), ("shot", SHOT.window), ("bullet", BULLET.window)],
    places=DESKTOP_RU,
)


def check_phone(page, window):
    """Nothing to scroll sideways, text of 16 px at least, fields and buttons 44 px tall at least,
    the decimal keyboard, and after computing the result and verdict in view."""
    page.fresh()
    calculator = None
    if window is not CHOOSER:
        calculator = SHOT if window is SHOT.window else BULLET
        page.open_window(calculator)
        page.fill(calculator, calculator.worked)
        state = page.compute(calculator)
        expect(not state["box"]["open"], f"a message box instead of a result: {state['box']['text']!r}")
    metrics = page.probe("phoneMetrics")
    screen = page.session.screen
    seen_screen = (metrics["width"], metrics["height"], metrics["scale"])
    expect(seen_screen == (screen.width, screen.height, screen.scale),
           f"the browser shows {seen_screen}, not the {screen.name}'s {(screen.width, screen.height, screen.scale)}")
    problems = []
    if metrics["pageScrollWidth"] > metrics["width"]:
        problems.append(f"the page scrolls sideways ({metrics['pageScrollWidth']} > {metrics['width']} px)")
    if metrics["windowScrollWidth"] > metrics["windowClientWidth"]:
        problems.append(
            f"the window scrolls sideways ({metrics['windowScrollWidth']} > {metrics['windowClientWidth']} px)"
        )
    problems += [f"text {name} at {size:g} px" for name, size in metrics["smallText"]]
    problems += [f"{name} {height:g} px tall" for name, height in metrics["shortControls"]]
    problems += [f"{name} has inputmode {mode!r}" for name, mode in metrics["keyboards"] if mode != "decimal"]
    if calculator:
        lines = [calculator.id(calculator.result), calculator.id(calculator.verdict)]
        problems += [f"{name} out of view after computing" for name, seen in page.probe("inView", lines) if not seen]
    expect(not problems, "; ".join(problems))


PHONE = Family(
    "phone",
    check_phone,
    [("chooser", CHOOSER), ("shot", SHOT.window), ("bullet", BULLET.window)],
    places=("phone/ru", "landscape/ru"),
)


# Money texts of fifteen digits, as shelf prices give them, and the longest the format writes (27
# characters), with the verdicts and the warning they bring, as the desktop program shows them.
SHOT_SHELF = example(SHOT, "shelf")
SHOT_DEAR_SHELF = example(SHOT, "dearShelf")
BULLET_SHELF = example(BULLET, "shelf")
SHOT_LONGEST = example(SHOT, "longest")
BULLET_LONGEST = example(BULLET, "longest")
SMALLEST_FITTED_PX = 12  # the windows' captions' size: a result is never written smaller


def lines_shown(page, calculator):
    names = [control.name for control in calculator.window.controls]
    return page.probe("linesShown", calculator.form, calculator.result_lines(), names)


def within(box, area):
    return (box[0] >= area[0] - 0.5 and box[1] >= area[1] - 0.5 and box[0] + box[2] <= area[0] + area[2] + 0.5
            and box[1] + box[3] <= area[1] + area[3] + 0.5)


def unwhole(shown, designed, calculator):
    """What keeps each line from being shown whole: off the client area or the viewport, clipped,
    wrapped, too small, smaller than its room asks, on another control, or (the result, in the
    designed layout) off its designed line. designed: the lines as the window opened."""
    problems = []
    client = shown["client"]
    for name, line in shown["lines"].items():
        if not line["text"]:
            continue
        size, room = line["size"], line["room"]
        what = f"{name} «{line['text']}» at {size:g} px"
        for part in ("box", "inkBox"):
            if not within(line[part], client):
                problems.append(f"{what}: its {part} {fmt(line[part])} leaves the client area {fmt(client)}")
        if line["box"][0] < -0.5 or line["box"][0] + line["box"][2] > shown["viewportWidth"] + 0.5:
            problems.append(f"{what}: its box {fmt(line['box'])} leaves the {shown['viewportWidth']} px viewport")
        if line["scrollWidth"] > line["clientWidth"]:
            problems.append(f"{what}: clipped, {line['scrollWidth']} px of text in {line['clientWidth']} px")
        if line["rows"] != 1:
            problems.append(f"{what}: on {line['rows']} rows")
        if size < SMALLEST_FITTED_PX:
            problems.append(f"{what}: smaller than {SMALLEST_FITTED_PX} px")
        designed_size = designed["lines"][name]["size"]
        if size != designed_size and not (room and line["widthOnePixelLarger"] > room):
            problems.append(f"{what}, not {designed_size:g} px, though {size + 1:g} px would fit"
                            + (f" its {room:g} px" if room else ""))
        if line["meets"]:
            problems.append(f"{what}: its glyphs meet {', '.join(line['meets'])}")
        if shown["designed"] and name == calculator.result:
            box, was = line["box"], designed["lines"][name]["box"]
            top, designed_top = box[1] - client[1], was[1] - designed["client"][1]
            if abs(top - designed_top) > 0.5 or abs(box[3] - was[3]) > 0.5:
                problems.append(f"{what}: its line is {box[3]:g} px at {top:g}, not {was[3]:g} px at {designed_top:g}")
            text = line["textBox"]
            if abs(text[1] + text[3] / 2 - (box[1] + box[3] / 2)) > 1:
                problems.append(f"{what}: its text {fmt(text)} is not centred on its line {fmt(box)}")
    if shown["pageScrollWidth"] > shown["viewportWidth"]:
        problems.append(f"the page scrolls sideways ({shown['pageScrollWidth']} > {shown['viewportWidth']} px)")
    if shown["windowScrollWidth"] > shown["windowClientWidth"]:
        problems.append(f"the window scrolls sideways ({shown['windowScrollWidth']} > {shown['windowClientWidth']} px)")
    return problems


def check_whole_lines(page, costings):
    """Costing after costing in one window: the texts and colours, the live region speaking them
    whole, and each line shown whole."""
    calculator = costings[0].calculator
    page.fresh()
    page.open_window(calculator)
    designed = lines_shown(page, calculator)
    for costing in costings:
        page.fill(calculator, costing.values)
        state = page.compute(calculator)
        expect(not state["box"]["open"], f"a message box instead of a result: {state['box']['text']!r}")
        expect_costing(page, state, costing)
        expect_spoken(page, state, calculator)
        problems = unwhole(lines_shown(page, calculator), designed, calculator)
        expect(not problems, "; ".join(problems))


WHOLE_LINES = Family(
    "whole lines",
    check_whole_lines,
    [("shot shelf prices", [SHOT_SHELF]),
     ("shot longest fixed, negative", [example(SHOT, "longestFixed")]),
     ("shot longest scientific, negative", [SHOT_LONGEST]),
     ("shot smallest, negative", [example(SHOT, "smallest")]),
     ("shot largest, negative", [example(SHOT, "largest")]),
     ("shot largest fixed with a fraction", [example(SHOT, "largestFixed")]),
     ("shot longest, then dear shelf prices as designed", [SHOT_LONGEST, SHOT_DEAR_SHELF]),
     ("bullet shelf prices", [BULLET_SHELF]),
     ("bullet longest fixed, negative", [example(BULLET, "longestFixed")]),
     ("bullet longest scientific, negative", [BULLET_LONGEST]),
     ("bullet smallest, negative", [example(BULLET, "smallest")]),
     ("bullet largest, negative", [example(BULLET, "largest")]),
     ("bullet longest, then the worked example as designed", [BULLET_LONGEST, BULLET_WORKED])],
    places=("desktop/ru", "phone/ru"),
)


def check_fitted_again(page, costing):
    """A long result fitted again to the room the other layout gives, while the window is open and
    when it is shown again after the screen changed while it was closed."""
    calculator = costing.calculator
    session = page.session
    started = session.screen
    page.fresh()
    page.open_window(calculator)
    designed = lines_shown(page, calculator)
    page.fill(calculator, costing.values)
    expect_costing(page, page.compute(calculator), costing)
    try:
        desktop, phone = browsers.DESKTOP, browsers.PHONE
        for step, screen, reopened in [("computed", desktop, False), ("turned into a phone", phone, False),
                                       ("back on the desktop", desktop, False), ("reopened on a phone", phone, True),
                                       ("reopened on the desktop", desktop, True)]:
            if reopened:
                session.press("Escape")
                page.wait_in_page(f"Escape closing {calculator.form}", "dialogOpen", calculator.form, False)
                session.set_screen(screen)
                page.open_window(calculator)
            else:
                session.set_screen(screen)
            problems = unwhole(lines_shown(page, calculator), designed, calculator)
            expect(not problems, f"{step}: " + "; ".join(problems))
    finally:
        session.set_screen(started)


# WebKitGTK's window is the screen it was started on (browsers.py): it cannot change its size.
FITTED_AGAIN = Family("fitted again", check_fitted_again, [("bullet longest scientific", BULLET_LONGEST)],
                      places=DESKTOP_RU, engines=("chromium", "firefox"))


def axe_results(page):
    if not page.script("return typeof axe !== 'undefined';"):
        page.script(AXE_SOURCE[0])
    return page.script(
        "const result = await axe.run(document);"
        "return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);"
    )


AXE_SOURCE = []  # axe.min.js, read once by check_page.py from node_modules


def check_axe(page, where):
    page.fresh()
    if where in ("shot", "box"):
        page.open_window(SHOT)
    if where == "bullet":
        page.open_window(BULLET)
    if where == "box":
        page.click_button(SHOT.id("Button1"))
        page.wait_in_page("the empty-field message", "boxOpen", True)
    violations = axe_results(page)
    expect(not violations, "; ".join(violations))


AXE = Family(
    "axe",
    check_axe,
    [("chooser", "chooser"), ("shot calculator", "shot"), ("bullet calculator", "bullet"), ("information box", "box")],
    places=("desktop/ru", "phone/ru"),
)


def record_contrast(page, only=None):
    """Measures the texts of the window in front (or those of the named elements), prints the
    figures, and fails on any below WCAG AA."""
    focused = page.active()
    page.script("document.activeElement && document.activeElement.blur();")
    figures = contrast.measure(page, only)
    if focused:
        page.script("document.getElementById(arguments[0]).focus();", focused)
    page.context.report.extend(f"{page.session.engine} contrast, {name}: {figure}" for name, figure, _ in figures)
    expect(figures, "no text measured")
    return [f"{name}: {figure}" for name, figure, ok in figures if not ok]


def check_contrast(page, where):
    """Every text of the window; then, costing after costing, the lines that change colour."""
    low = []
    page.fresh()
    if where == "boxes":
        page.open_window(SHOT)
        page.click_button(SHOT.id("Button1"))
        page.wait_in_page("the empty-field message", "boxOpen", True)
        low += record_contrast(page)
        page.close_box()
        page.fill(SHOT, {**SHOT.worked, "Edit7": "x"})
        expect(page.compute(SHOT)["box"]["open"], "no error box")
        low += record_contrast(page)
    elif where:
        calculator = where[0].calculator
        page.open_window(calculator)
        for number, costing in enumerate(where):
            page.fill(calculator, costing.values)
            expect_costing(page, page.compute(calculator), costing)
            lines = [f"#{calculator.id(line)}" for line in calculator.result_lines()] if number else None
            low += record_contrast(page, lines)
    else:
        low += record_contrast(page)
    expect(not low, "; ".join(low))


CONTRAST = Family(
    "contrast",
    check_contrast,
    [("chooser", []), ("shot, green then red verdict and warning", [SHOT_WORKED, SHOT_DEAR]),
     ("bullet, black, green and red verdicts", [BULLET_WORKED, BULLET_CHEAP, BULLET_DEAR]),
     ("information and error boxes", "boxes")],
    places=DESKTOP_RU,
)


def check_closed(page, _):
    """After typing and computing: nothing asked of another origin during the whole session, no
    cookie, nothing stored but the site's own files, the policy in place and never violated."""
    check_costing(page, BULLET_WORKED)
    origin = page.url.rstrip("/")
    problems = []
    outside = page.session.outside_requests(page.context.origins)
    problems += [f"request to {url}" for url in dict.fromkeys(outside)]
    kept = page.probe("storage")
    if kept["cookie"] or page.session.cookies():
        problems.append(f"cookies {kept['cookie'] or page.session.cookies()}")
    for place in ("localStorage", "sessionStorage"):
        if kept[place]:
            problems.append(f"{kept[place]} items in {place}")
    if kept["indexedDB"]:
        problems.append(f"IndexedDB databases {kept['indexedDB']}")
    site_files = set(page.context.site_files)
    foreign = [url for url in kept["cached"]
               if not url.startswith(origin + "/") or url[len(origin) + 1:].split("?")[0] not in site_files]
    problems += [f"cached {url}, not a file of the site" for url in foreign]
    policy = page.probe("policy")
    problems += policy_problems(policy["content"])
    if not policy["inHead"]:
        problems.append("the Content-Security-Policy meta tag is not in the head")
    problems += [f"policy violation: {violation}" for violation in policy["violations"]]
    problems += [f"resource {url}" for url in policy["resources"] if not url.startswith(origin + "/")]
    problems += [f"the page names {url}" for url in policy["referenced"]
                 if not url.startswith((origin + "/", "data:", "blob:", "about:"))]
    console = page.session.console()
    problems += [f"console: {line}" for line in console if re.search(r"Content.Security.Policy|CSP", line)]
    expect(not problems, "; ".join(problems))


def policy_problems(content):
    if content is None:
        return ["no Content-Security-Policy meta tag"]
    directives = {part.split()[0]: part.split()[1:] for part in content.split(";") if part.split()}
    problems = []
    if directives.get("default-src") not in (["'self'"], ["'none'"]):
        problems.append(f"default-src is {directives.get('default-src')}, not 'self' or 'none'")
    for name, sources in directives.items():
        for source in sources:
            scripted = name in ("default-src", "script-src") and source in ("data:", "blob:")
            if scripted or source in ("'unsafe-inline'", "'unsafe-eval'", "*", "http:", "https:") or "://" in source:
                problems.append(f"{name} allows {source}")
    return problems


# At the last place each language's browsers visit, after everything else there.
CLOSED = Family("closed", check_closed, [("session", None)], places=("landscape/ru", "landscape/en"))

def wait_controlled(page):
    """After a first visit: the service worker active, done installing, and controlling the page."""
    return page.wait_for(
        "a service worker controlling the page",
        lambda: (lambda s: s["controlled"] and s["active"] and not s["settling"])(page.probe("serviceWorkerState")),
    )


def check_offline(page, _):
    """One visit, then the server gone: a reload opens the page, both calculators show whole,
    and the worked examples cost."""
    server = page.context.serve()
    page = page.elsewhere(server.url)
    page.fresh()
    wait_controlled(page)
    server.stop()
    page.reload()
    expect_equal(page.script("return document.title;"), CHOOSER.title, "title offline")
    problems = [f"chooser: {problem}" for problem in page.probe("loadedWhole")]
    for costing in (SHOT_WORKED, BULLET_WORKED):
        calculator = costing.calculator
        page.open_window(calculator)
        problems += [f"{calculator.form}: {problem}" for problem in page.probe("loadedWhole")]
        page.fill(calculator, costing.values)
        state = page.compute(calculator)
        if state["box"]["open"]:
            problems.append(f"{calculator.form}: a box {state['box']['text']!r} instead of a result")
            page.close_box()
        else:
            expect_costing(page, state, costing)
        page.session.press("Escape")
        page.wait_in_page(f"Escape closing {calculator.form}", "dialogOpen", calculator.form, False)
    expect(not problems, "; ".join(problems))


def settled(page):
    """Waits for the service worker to finish installing and taking over; a worker left waiting
    is the page's to answer for, on the next reload."""
    try:
        page.wait_for("the service worker settling", lambda: not page.probe("serviceWorkerState")["settling"])
    except Failure:
        pass


def check_new_deployment(page, _):
    """A visit, then a changed site at the same address, both sent with a year's max-age: within
    two reloads the page shows the new files."""
    old = page.context.serve(hostile=True)
    page = page.elsewhere(old.url)
    page.fresh()
    wait_controlled(page)
    old.stop()
    new = page.context.serve(folder=page.context.changed_site(), port=old.port, hostile=True)
    try:
        for _ in range(2):
            page.reload()
            if page.probe("windowState", CHOOSER.name, [CHANGED_LINE], [])["texts"][CHANGED_LINE] == CHANGED_TEXT:
                return
            # The browser looks for a new worker at each navigation; joining that search (update()
            # shares a search in progress) tells when it is over. A user reloads again a moment
            # later, by when a new worker has taken over, or is waiting for ever.
            page.script("const registration = await navigator.serviceWorker.getRegistration();"
                        "await registration?.update().catch(() => null);")
            settled(page)
        raise Failure(f"after two reloads #{CHOOSER.name}-{CHANGED_LINE} still shows the old text; "
                      f"the new server was asked for {sorted(set(new.requests))}")
    finally:
        new.stop()


# What the changed copy of the site shows on the chooser (changed_site() in check_page.py).
CHANGED_LINE = "Label3"
CHANGED_TEXT = "новая версия сайта"

OFFLINE = Family("offline", check_offline, [("after one visit", None)], places=DESKTOP_RU)
UPDATE = Family("new deployment", check_new_deployment, [("hostile caching", None)], places=DESKTOP_RU)

# In the table's order; "closed" last at its places, offline and new deployment at origins of their own.
FAMILIES = [COSTINGS, ANNOUNCED_AGAIN, PRECISION, EMPTY_FIELD, FAILURE, TAB_ORDER, KEEPING, GEOMETRY, PHONE,
            WHOLE_LINES, FITTED_AGAIN, AXE, CONTRAST, CLOSED, OFFLINE, UPDATE]

# How the page comes to a user: a slow link, a module that cannot be had, a deployment under an open tab.
from families_loading import LOADING  # noqa: E402 (it builds on the families above)

FAMILIES += LOADING

# What installing the page gives, in a file of its own.
import families_reach  # noqa: E402

FAMILIES += families_reach.families(Family, DESKTOP_RU, ("phone/ru",))

# The phone's own layout (families_phone.py), before "closed".
import families_phone  # noqa: E402

FAMILIES[FAMILIES.index(CLOSED):FAMILIES.index(CLOSED)] = families_phone.families(
    Family, [("shot worked example", SHOT_WORKED), ("shot dear", SHOT_DEAR), ("bullet worked example", BULLET_WORKED)]
)
