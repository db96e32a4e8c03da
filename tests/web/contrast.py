"""The contrast of every text of the window in front against what lies behind it on the page,
measured on the screen: one screenshot as the page shows it, one with every text made transparent
(what lies behind), compared pixel by pixel inside each text's box.

A text's figure is the contrast its glyphs' solid cores reach (WCAG 2 relative luminance): the
CORE_PIXELS-th best of its pixels, so that antialiased edges do not pull it down and one stray
pixel cannot hold it up. It must reach WCAG AA: 4.5:1, or 3:1 for large text (24 px, or 18.66 px
bold)."""

TEXT_DEPARTURE = 16  # a pixel belongs to the text where the two screenshots differ by more
CORE_PIXELS = 10


def luminance(rgb):
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    lighter, darker = sorted((luminance(a), luminance(b)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def needed(text):
    large = text["size"] >= 24 or (text["bold"] and text["size"] >= 18.66)
    return 3.0 if large else 4.5


def text_figure(with_text, behind, box, scale):
    """The core contrast within the box, the most common colour behind it, and how many pixels
    the text has."""
    left, top, width, height = (round(value * scale) for value in box)
    right, bottom = min(left + width, with_text.width), min(top + height, with_text.height)
    ratios, backgrounds = [], {}
    for y in range(max(0, top), bottom):
        for x in range(max(0, left), right):
            shown, under = with_text.getpixel((x, y)), behind.getpixel((x, y))
            backgrounds[under] = backgrounds.get(under, 0) + 1
            if max(abs(p - q) for p, q in zip(shown, under)) > TEXT_DEPARTURE:
                ratios.append(ratio(shown, under))
    if not ratios:
        return None, None, 0
    ratios.sort(reverse=True)
    return ratios[min(CORE_PIXELS, len(ratios)) - 1], max(backgrounds, key=backgrounds.get), len(ratios)


def painted_screenshot(page):
    """A screenshot once the browser has painted what the page last changed: two animation frames
    on (WebKitGTK has been seen to hand over the frame before a box that had just opened)."""
    page.script("await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));")
    return page.session.screenshot()


def measure(page, only=None):
    """[(name, figure text, reaches AA)] for every text of the window in front, or for those of
    the elements named (as "#id")."""
    with_text = painted_screenshot(page)
    texts = [text for text in page.probe("textBoxes") if only is None or text["name"] in only]
    page.probe("hideTexts", True)
    try:
        behind = page.session.screenshot()  # hideTexts() has waited for its paint
    finally:
        page.probe("hideTexts", False)
    scale = with_text.width / page.script("return innerWidth;")
    figures = []
    for text in texts:
        core, background, pixels = text_figure(with_text, behind, text["box"], scale)
        name = f"{text['name']} {text['text'][:40]!r}"
        if core is None:
            figures.append((name, "no text pixels on the screen", False))
            continue
        colour = "#%02x%02x%02x" % tuple(text["colour"])
        figure = f"{core:.2f}:1 (needs {needed(text)}:1; {colour} on about #%02x%02x%02x, {pixels} px)" % background
        figures.append((name, figure, core >= needed(text)))
    return figures
