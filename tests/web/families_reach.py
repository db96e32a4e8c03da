"""The checks of what installing the page gives: the manifest's icons, shortcuts and screenshots,
the maskable icon's safe zone and ground, and the shortcuts' addresses opening their calculator."""
import json
from urllib.parse import urljoin, urlparse, parse_qs

from PIL import Image

from page import expect, expect_equal
from windows import BULLET, SHOT

# What a shortcut opens; any other value of ?open= is no calculator of the page.
SHORTCUT_WINDOWS = {SHOT.form, BULLET.form}
SAFE_ZONE = 0.8  # the diameter, as a share of the icon's side, that every mask leaves whole
SAME = 2  # colour levels within which two pixels are one colour (the renderer's dithering)
STEP = 3  # colour levels a seam jumps across, at least
SEAM_LENGTH = 16  # pixels in a straight line that make a step a seam, not an edge of the drawing


def manifest(page):
    text = (page.context.site / "manifest.webmanifest").read_text(encoding="utf-8")
    return json.loads(text)


def site_image(page, source):
    path = page.context.site / source
    expect(path.is_file(), f"{source} is not a file of the site")
    return Image.open(path)


def declared_size(page, entry, what):
    """The image's pixel size against the size the manifest declares for it."""
    image = site_image(page, entry["src"])
    expect_equal(entry.get("type"), "image/png", f"{what} {entry['src']}'s type")
    expect_equal(image.format, "PNG", f"{what} {entry['src']}'s format")
    expect_equal(entry.get("sizes"), "%dx%d" % image.size, f"{what} {entry['src']}'s declared size")
    return image


def check_icons(page, _):
    """An icon for any mask of 192 and 512 px, a maskable one, and each of them the size declared."""
    icons = manifest(page).get("icons", [])
    for icon in icons:
        declared_size(page, icon, "icon")
    purposes = {(icon.get("sizes"), icon.get("purpose", "any")) for icon in icons}
    for wanted in (("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")):
        expect(wanted in purposes, f"no {wanted[1]} icon of {wanted[0]}: the manifest has {sorted(purposes)}")


def check_shortcuts(page, _):
    """A shortcut to each calculator, at an address inside the page's scope, each with its icon."""
    listed = manifest(page)
    scope = urljoin(page.url, listed.get("scope", "./"))
    shortcuts = listed.get("shortcuts", [])
    opened = []
    for shortcut in shortcuts:
        name = shortcut.get("name", "?")
        url = urljoin(page.url, shortcut.get("url", ""))
        expect(url.startswith(scope), f"shortcut {name!r}: {url} is outside the scope {scope}")
        opened += parse_qs(urlparse(url).query).get("open", [])
        expect(shortcut.get("icons"), f"shortcut {name!r} has no icon")
        for icon in shortcut["icons"]:
            declared_size(page, icon, f"shortcut {name!r}'s icon")
    expect_equal(sorted(opened), sorted(SHORTCUT_WINDOWS), "the calculators the shortcuts open")


def check_screenshots(page, _):
    """A wide and a narrow screenshot for the install prompt, each the size declared."""
    shots = manifest(page).get("screenshots", [])
    for shot in shots:
        width, height = declared_size(page, shot, "screenshot").size
        wide = shot.get("form_factor") == "wide"
        expect(width > height if wide else width < height,
               f"screenshot {shot['src']} of {width}x{height} is not {shot.get('form_factor', 'narrow')}")
    expect_equal(sorted(shot.get("form_factor", "narrow") for shot in shots), ["narrow", "wide"],
                 "the screenshots' form factors")


def maskable_problems(image):
    """What a mask would show of the icon beyond one ground: outside the safe zone every pixel
    is the ground, opaque, one colour along each row (as at the icon's left edge), and nowhere
    does the ground's own shade jump along a straight line, as the edge of a tile drawn on it does."""
    image = image.convert("RGBA")
    width, height = image.size
    pixels = image.load()
    edge = [pixels[0, y] for y in range(height)]
    radius = SAFE_ZONE * min(width, height) / 2 + 1
    problems = []
    outside = [(x, y) for y in range(height) for x in range(width)
               if ((x + 0.5 - width / 2) ** 2 + (y + 0.5 - height / 2) ** 2) ** 0.5 > radius]
    drawn = [(x, y) for x, y in outside
             if pixels[x, y][3] != 255 or max(abs(a - b) for a, b in zip(pixels[x, y][:3], edge[y][:3])) > SAME]
    if drawn:
        x, y = drawn[0]
        problems.append(f"{len(drawn)} pixels outside the safe zone are not the ground, first ({x}, {y}): "
                        f"rgba{pixels[x, y]} where the row's ground is rgba{edge[y]}")

    shade = [a - b for a, b in zip(edge[0][:3], edge[-1][:3])]
    length = sum(c * c for c in shade) ** 0.5 or 1
    shade = [c / length for c in shade]

    def is_ground(pixel, y):
        return max(abs(a - b) for a, b in zip(pixel[:3], edge[y][:3])) <= SAME

    def shade_jump(p, q):
        step = [a - b for a, b in zip(p[:3], q[:3])]
        if max(abs(c) for c in step) < STEP:
            return False
        along = sum(a * b for a, b in zip(step, shade))
        across = sum((a - along * b) ** 2 for a, b in zip(step, shade)) ** 0.5
        return across <= 0.3 * sum(c * c for c in step) ** 0.5

    seams = []
    for x in range(width - 1):  # upright seams: steps between neighbours in a row, down a column
        run = 0
        for y in range(height):
            p, q = pixels[x, y], pixels[x + 1, y]
            run = run + 1 if (is_ground(p, y) or is_ground(q, y)) and shade_jump(p, q) else 0
            if run == SEAM_LENGTH:
                seams.append(f"upright at x {x}, y {y - SEAM_LENGTH + 1} on")
    for y in range(height - 1):  # level seams: steps between rows, along a row
        run = 0
        for x in range(width):
            p, q = pixels[x, y], pixels[x, y + 1]
            run = run + 1 if (is_ground(p, y) or is_ground(q, y + 1)) and shade_jump(p, q) else 0
            if run == SEAM_LENGTH:
                seams.append(f"level at y {y}, x {x - SEAM_LENGTH + 1} on")
    if seams:
        problems.append(f"{len(seams)} seams in the ground: {'; '.join(seams[:4])}")
    return problems


def check_maskable(page, _):
    """The icons the manifest lists, each the size declared; the maskable one's artwork inside the
    safe zone, on a full-bleed ground with no seam."""
    check_icons(page, None)
    maskable = [icon for icon in manifest(page).get("icons", []) if "maskable" in icon.get("purpose", "").split()]
    expect(maskable, "the manifest has no maskable icon")
    problems = []
    for icon in maskable:
        problems += [f"{icon['src']}: {problem}" for problem in maskable_problems(site_image(page, icon["src"]))]
    expect(not problems, "; ".join(problems))


INSTALL_ROWS = [
    ("shortcuts", check_shortcuts),
    ("screenshots", check_screenshots),
    ("icons, the maskable one's safe zone and ground", check_maskable),
]


def check_install(page, check):
    check(page, None)


def open_dialogs(page):
    return page.script("return [...document.querySelectorAll('dialog[open]')].map((dialog) => dialog.id);")


def started_at(page, query):
    started = page.elsewhere(page.url + query)
    started.fresh()
    return started


def check_started_at(page, row):
    """The page started at a shortcut's address: its calculator open at once, whole, with the
    keyboard's focus inside; started at another ?open= value, no window opens."""
    query, form, not_a_calculator = row
    other = started_at(page, not_a_calculator)
    other.stays(f"no window opening for {not_a_calculator}", lambda: open_dialogs(other) == [])
    started = started_at(page, query)
    started.wait_in_page(f"{form} opening for {query}", "dialogOpen", form, True)
    expect_equal(open_dialogs(started), [form], f"the windows open for {query}")
    problems = started.probe("loadedWhole")
    expect(not problems, f"{form} opened for {query}: {'; '.join(problems)}")
    inside = started.script("return document.getElementById(arguments[0]).contains(document.activeElement);", form)
    expect(inside, f"{form} opened for {query} without the focus inside it: on #{started.active()}")


# Each shortcut's address, and a value of ?open= that names something of the page but no calculator.
START_ROWS = [
    ("?open=Form2, shot; not ?open=Form1", ("?open=Form2", SHOT.form, "?open=Form1")),
    ("?open=Form3, bullet; not ?open=MessageBox", ("?open=Form3", BULLET.form, "?open=MessageBox")),
]


def families(Family, desktop_ru, phone):
    """The families, made with families.py's Family: the manifest's files are the same for every
    engine, so one engine reads them; the start at a shortcut's address runs in every engine."""
    return [
        Family("install", check_install, INSTALL_ROWS, places=desktop_ru, engines=("chromium",)),
        Family("shortcut start", check_started_at, START_ROWS, places=desktop_ru + phone),
    ]

