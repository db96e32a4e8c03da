"""The checks of the one-column layout a phone gets: its pictures whole on the screen, the verdict
lines in the reloader's balloon as on the desktop, the windows' titles on one line, nothing to
scroll sideways. Registered in families.py; they run at both phones' sizes, upright and sideways."""
import re
import xml.etree.ElementTree as ElementTree

from page import expect
from windows import BULLET, CHOOSER, SHOT

# Where they run: the two phones of browsers.py, each upright and on its side.
PHONES = ("phone/ru", "landscape/ru", "tall/ru", "tall-landscape/ru")

# Every picture the front window shows: its box, content box, object-fit and object-position,
# its natural size, and the boxes of the ancestors that clip it (overflow other than visible).
SHOWN_PICTURES = """
const dialogs = [...document.querySelectorAll("dialog")].filter((dialog) => dialog.open);
const front = dialogs.length ? dialogs[dialogs.length - 1] : document.getElementById("Form1");
const box = (element) => {
    const r = element.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
};
return [...front.querySelectorAll("img")]
    .filter((img) => img.getClientRects().length && getComputedStyle(img).visibility !== "hidden")
    .map((img) => {
        const style = getComputedStyle(img);
        const px = (name) => parseFloat(style.getPropertyValue(name)) || 0;
        const clips = [];
        for (let up = img.parentElement; up && up !== front.parentElement; up = up.parentElement) {
            const s = getComputedStyle(up);
            if (s.overflowX !== "visible" || s.overflowY !== "visible") clips.push([up.id || up.tagName, box(up)]);
        }
        return {
            name: img.id || img.className || img.getAttribute("src"),
            src: new URL(img.currentSrc || img.src).pathname.replace(/^\\//, ""),
            box: box(img),
            inset: [
                px("border-left-width") + px("padding-left"),
                px("border-top-width") + px("padding-top"),
                px("border-right-width") + px("padding-right"),
                px("border-bottom-width") + px("padding-bottom"),
            ],
            fit: style.objectFit,
            natural: [img.naturalWidth, img.naturalHeight],
            clips,
            complete: img.complete,
        };
    });
"""

SIDEWAYS = """
const dialogs = [...document.querySelectorAll("dialog")].filter((dialog) => dialog.open);
const front = dialogs.length ? dialogs[dialogs.length - 1] : document.getElementById("Form1");
return [innerWidth, document.scrollingElement.scrollWidth, front.scrollWidth, front.clientWidth];
"""

BOXES = """
return arguments[0].map((id) => {
    const element = document.getElementById(id);
    if (!element || !element.getClientRects().length) return null;
    const r = element.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
});
"""

# The lines the caption's text takes, counted by the tops of its line boxes.
TITLE = """
const dialogs = [...document.querySelectorAll("dialog")].filter((dialog) => dialog.open);
const front = dialogs.length ? dialogs[dialogs.length - 1] : document.getElementById("Form1");
const caption = document.getElementById(front.getAttribute("aria-labelledby"));
const range = document.createRange();
range.selectNodeContents(caption);
const tops = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
const bar = caption.parentElement.getBoundingClientRect();
const own = caption.getBoundingClientRect();
return {
    name: caption.textContent,
    lines: tops.size,
    inBar: own.top >= bar.top - 0.5 && own.bottom <= bar.bottom + 0.5,
    right: own.right,
    width: innerWidth,
};
"""


def open_window(page, window):
    page.fresh()
    if window is not CHOOSER:
        page.open_window(SHOT if window is SHOT.window else BULLET)


# The column's lower pictures load lazily, as the reader scrolls down to them: each in its turn.
SCROLL_TO_PICTURES = """
const dialogs = [...document.querySelectorAll("dialog")].filter((dialog) => dialog.open);
const front = dialogs.length ? dialogs[dialogs.length - 1] : document.getElementById("Form1");
for (const img of front.querySelectorAll("img")) {
    if (!img.getClientRects().length) continue;
    img.scrollIntoView({ block: "nearest" });
    await new Promise((resolve) => (img.complete ? resolve() : img.addEventListener("load", resolve, { once: true })));
}
"""


def pictures_loaded(page):
    page.script(SCROLL_TO_PICTURES)
    return page.wait_for("the window's pictures loading", lambda: (
        pictures := page.script(SHOWN_PICTURES)) and all(p["complete"] and p["natural"][0] for p in pictures)
        and pictures)


def cut(picture):
    """What cuts a picture's drawing, if anything: its object-fit, for the box it is given."""
    left, top, right, bottom = picture["inset"]
    width, height = picture["box"][2] - left - right, picture["box"][3] - top - bottom
    natural_width, natural_height = picture["natural"]
    same_shape = abs(width * natural_height - height * natural_width) <= 0.02 * natural_width * natural_height
    fit = picture["fit"]
    if fit in ("contain", "scale-down") or (fit in ("fill", "cover") and same_shape):
        return ""
    if fit == "none" and natural_width <= width + 0.5 and natural_height <= height + 0.5:
        return ""
    return f"object-fit {fit} cuts its {natural_width} x {natural_height} drawing to a {width:g} x {height:g} box"


def check_whole(page, window):
    """Every picture the window shows whole on the screen (within the viewport's width, nothing cut
    by its object-fit or by an element around it), and nothing to scroll sideways."""
    open_window(page, window)
    problems = []
    viewport, page_width, window_width, window_room = page.script(SIDEWAYS)
    if page_width > viewport:
        problems.append(f"the page scrolls sideways ({page_width} > {viewport} px)")
    if window_width > window_room:
        problems.append(f"the window scrolls sideways ({window_width} > {window_room} px)")
    pictures = pictures_loaded(page)
    expect(pictures, "the window shows no picture")
    for picture in pictures:
        left, top, width, height = picture["box"]
        if left < -0.5 or left + width > viewport + 0.5:
            problems.append(f"{picture['name']} spans {left:g}..{left + width:g} px of a {viewport} px screen")
        if reason := cut(picture):
            problems.append(f"{picture['name']}: {reason}")
        for clipper, (c_left, c_top, c_width, c_height) in picture["clips"]:
            if left < c_left - 0.5 or left + width > c_left + c_width + 0.5:
                problems.append(f"{picture['name']} is cut sideways by {clipper}")
    expect(not problems, "; ".join(problems))


WINDOWS = [("chooser", CHOOSER), ("shot", SHOT.window), ("bullet", BULLET.window)]


def _balloon_body(d):
    """The balloon's body in the drawing's units: its outline's corners and arcs, not the tail (the
    straight lines to the speaker)."""
    xs, ys, x, y = [], [], 0.0, 0.0
    for command, numbers in re.findall(r"([MLHVAZ])([^MLHVAZ]*)", d):
        values = [float(value) for value in re.findall(r"-?\d+\.?\d*", numbers)]
        if command in "ML":
            x, y = values
        elif command == "H":
            x = values[0]
        elif command == "V":
            y = values[0]
        elif command == "A":
            x, y = values[5:7]
        if command != "L" and command != "Z":
            xs.append(x)
            ys.append(y)
    return min(xs), min(ys), max(xs), max(ys)


def balloon_on_screen(page):
    """The screen box of the balloon's body in the picture of the front window that draws it, or
    None with the reason."""
    for picture in pictures_loaded(page) or []:
        served = page.context.site / picture["src"]
        if not served.is_file() or 'id="balloon-outline"' not in served.read_text(encoding="utf-8"):
            continue
        root = ElementTree.parse(served).getroot()
        outline = root.find(".//{http://www.w3.org/2000/svg}path[@id='balloon-outline']")
        view = [float(value) for value in (root.get("viewBox") or f"0 0 {root.get('width')} {root.get('height')}").split()]
        if reason := cut(picture):
            return None, f"the balloon's picture {picture['name']}: {reason}"
        left, top, right, bottom = picture["inset"]
        box_left, box_top = picture["box"][0] + left, picture["box"][1] + top
        width, height = picture["box"][2] - left - right, picture["box"][3] - top - bottom
        scale = min(width / view[2], height / view[3])  # contain, centred, as for an equal shape
        offset_x, offset_y = box_left + (width - view[2] * scale) / 2, box_top + (height - view[3] * scale) / 2
        x0, y0, x1, y1 = _balloon_body(outline.get("d"))
        to_x = lambda x: offset_x + (x - view[0]) * scale  # noqa: E731
        to_y = lambda y: offset_y + (y - view[1]) * scale  # noqa: E731
        return (to_x(x0), to_y(y0), to_x(x1), to_y(y1)), ""
    return None, "no picture of the window shows the reloader's balloon"


def check_in_balloon(page, costing):
    """After computing, the verdict (and the warning, when there is one) inside the box of the
    balloon's body, as the desktop window writes them there."""
    from families import cost, expect_costing  # families.py registers this module's families

    state = cost(page, costing)
    expect_costing(page, state, costing)
    calculator = costing.calculator
    lines = [calculator.verdict] + ([calculator.warning] if costing.warning else [])
    balloon, reason = balloon_on_screen(page)
    expect(balloon, reason)
    left, top, right, bottom = balloon
    problems = []
    for name, seen in zip(lines, page.script(BOXES, [calculator.id(line) for line in lines])):
        if seen is None:
            problems.append(f"{name} not shown")
            continue
        x, y, width, height = seen
        if x < left - 0.5 or y < top - 0.5 or x + width > right + 0.5 or y + height > bottom + 0.5:
            problems.append(
                f"{name} at ({x:g}, {y:g}) .. ({x + width:g}, {y + height:g}) outside the balloon's"
                f" ({left:g}, {top:g}) .. ({right:g}, {bottom:g})"
            )
    expect(not problems, "; ".join(problems))


def check_title(page, window):
    """The window's title on one line within its bar, and the whole title its accessible name."""
    open_window(page, window)
    title = page.script(TITLE)
    problems = []
    if title["lines"] != 1:
        problems.append(f"the title takes {title['lines']} lines")
    if not title["inBar"]:
        problems.append("the title leaves its bar")
    if title["right"] > title["width"] + 0.5:
        problems.append(f"the title runs to {title['right']:g} px of {title['width']}")
    if title["name"] != window.title:
        problems.append(f"the window is named {title['name']!r}, not {window.title!r}")
    expect(not problems, "; ".join(problems))


def families(Family, costings):
    """The families, built with families.py's Family and its costings (shot worked, shot dear,
    bullet worked). The chooser's designed window fits the taller phone, upright and on its side,
    and is shown there as designed: its one-column layout is checked where it takes it."""
    calculators, chooser = WINDOWS[1:], WINDOWS[:1]
    narrow_chooser = ("phone/ru", "landscape/ru")
    return [
        Family("whole chooser", check_whole, chooser, places=narrow_chooser),
        Family("whole pictures", check_whole, calculators, places=PHONES),
        Family("in the balloon", check_in_balloon, costings, places=PHONES),
        Family("chooser title", check_title, chooser, places=narrow_chooser),
        Family("one-line title", check_title, calculators, places=PHONES),
    ]
