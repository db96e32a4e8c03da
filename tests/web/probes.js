// What the checks read from the page, run in it through the driver (browsers.py): each function
// returns plain data. Only reading here (what is put in to be measured is taken out at once); the
// checks act through the keyboard and the mouse.

function byId(id) {
    return document.getElementById(id);
}

function textOf(element) {
    if (!element) return null;
    return element.matches("input") ? element.value : element.textContent.trim();
}

function rgbOf(element) {
    const match = getComputedStyle(element).color.match(/[\d.]+/g);
    return match.slice(0, 3).map(Number);
}

function shown(element) {
    if (!element || element.closest("[hidden]")) return false;
    const style = getComputedStyle(element);
    const box = element.getBoundingClientRect();
    return style.display !== "none" && style.visibility !== "hidden" && box.width > 0 && box.height > 0;
}

// Shown to the eye, not only to a screen reader: a live region is commonly a box of one pixel.
function seen(element) {
    const box = element.getBoundingClientRect();
    return shown(element) && box.width > 1 && box.height > 1;
}

function messageBox() {
    const box = byId("MessageBox");
    return {
        open: Boolean(box && box.open),
        caption: textOf(byId("MessageBox-caption")),
        text: textOf(byId("MessageBox-text")),
        icon: shown(byId("MessageBox-icon")),
        okFocused: document.activeElement === byId("MessageBox-OK"),
    };
}

// The page gives the focus back from a box at its close event, a task after the box closes, and
// what is done in between may have its focus taken. A listener added now runs after the page's.
function watchBoxClosing() {
    window.__velmorBoxClosingHandled = false;
    byId("MessageBox").addEventListener(
        "close",
        () => {
            window.__velmorBoxClosingHandled = true;
        },
        { once: true },
    );
    return true;
}

function boxClosingHandled() {
    return window.__velmorBoxClosingHandled === true;
}

// Whether each dialog closes with the focus out of it: a dialog that closes takes itself out of the
// accessibility tree, and a screen reader whose focus was in it (Orca, with Firefox) puts it
// silently elsewhere, and may then hear nothing where the page puts the focus next. The dialogs'
// close() is watched as the page calls it, and Escape's closing once the page has had its say.
function watchClosingFocus() {
    const faults = (window.__velmorClosingFaults = []);
    const where = () => document.activeElement.id || document.activeElement.tagName;
    const { close } = HTMLDialogElement.prototype;
    HTMLDialogElement.prototype.close = function (...args) {
        if (this.open && this.contains(document.activeElement)) {
            faults.push(`${this.id} closed with the focus on ${where()}, in it`);
        }
        return close.apply(this, args);
    };
    for (const dialog of document.querySelectorAll("dialog")) {
        dialog.addEventListener("cancel", (event) => {
            const inside = dialog.contains(document.activeElement) && where();
            // A task later, when every listener has run.
            setTimeout(() => {
                if (inside && !event.defaultPrevented)
                    faults.push(`Escape closed ${dialog.id} with the focus on ${inside}, in it`);
            });
        });
    }
    return true;
}

function closingFocusFaults() {
    return window.__velmorClosingFaults ?? null;
}

// The file names of the pictures in an element that have not arrived whole.
function picturesNotArrived(id) {
    return [...byId(id).querySelectorAll("img")]
        .filter((image) => !image.complete)
        .map((image) => image.src.split("/").pop());
}

// A window's state: whether it is open, where the focus is, its lines' texts and colours, its
// edits' texts, and the message box.
function windowState(form, lines, edits) {
    const dialog = byId(form);
    const state = {
        open: Boolean(dialog && (dialog.open ?? true)),
        active: document.activeElement ? document.activeElement.id : null,
        texts: {},
        colours: {},
        edits: {},
        box: messageBox(),
    };
    for (const line of lines) {
        const element = byId(`${form}-${line}`);
        state.texts[line] = textOf(element);
        state.colours[line] = element ? rgbOf(element) : null;
    }
    for (const edit of edits) state.edits[edit] = textOf(byId(`${form}-${edit}`));
    return state;
}

// Every change to the live region from now on, for announcementsSince(): "emptied" where a change
// took text away and put none in its place, "filled" where it put text in.
function watchAnnouncer() {
    const region = byId("Announcer");
    window.__velmorAnnouncements = [];
    if (!region) return false;
    const hasText = (nodes) => [...nodes].some((node) => node.textContent.trim() !== "");
    new MutationObserver((records) => {
        for (const record of records) {
            const filled =
                record.type === "characterData"
                    ? record.target.data.trim() !== ""
                    : hasText(record.addedNodes);
            window.__velmorAnnouncements.push(filled ? "filled" : "emptied");
        }
        window.__velmorAnnouncements.push(`now: ${region.textContent.trim()}`);
    }).observe(region, { childList: true, subtree: true, characterData: true });
    return true;
}

function announcementsSince() {
    return window.__velmorAnnouncements || null;
}

function announcer() {
    const region = byId("Announcer");
    if (!region) return null;
    return {
        text: region.textContent.trim(),
        live:
            region.getAttribute("aria-live") || (region.getAttribute("role") === "status" ? "polite" : null),
    };
}

// Counts the window's focus leaving and coming back, to prove a reactivation really happened.
function watchWindowFocus() {
    window.__velmorWindowFocus = [];
    for (const type of ["blur", "focus"]) {
        window.addEventListener(type, (event) => {
            if (event.target === window) window.__velmorWindowFocus.push(type);
        });
    }
}

function windowFocusEvents() {
    return window.__velmorWindowFocus || [];
}

// The boxes of a window's controls relative to its client area, in CSS pixels.
function controlBoxes(form, names) {
    const client = byId(`${form}-client`);
    if (!client) return null;
    const origin = client.getBoundingClientRect();
    const boxes = { client: [0, 0, origin.width, origin.height] };
    for (const name of names) {
        const element = byId(`${form}-${name}`);
        if (!element) {
            boxes[name] = null;
            continue;
        }
        const box = element.getBoundingClientRect();
        boxes[name] = [box.left - origin.left, box.top - origin.top, box.width, box.height];
    }
    return boxes;
}

// The window shown in front: the open modal dialog, or the chooser.
function frontWindow() {
    const dialogs = [...document.querySelectorAll("dialog")].filter((dialog) => dialog.open);
    return dialogs.length ? dialogs[dialogs.length - 1] : byId("Form1");
}

function ownText(element) {
    return [...element.childNodes]
        .filter((node) => node.nodeType === Node.TEXT_NODE)
        .map((node) => node.textContent)
        .join("")
        .trim();
}

// The elements of a window that show text: their own text, or an edit's typed text.
function textElements(root) {
    return [root, ...root.querySelectorAll("*")].filter(
        (element) =>
            seen(element) && (element.matches("input") ? element.value !== "" : ownText(element) !== ""),
    );
}

function describe(element) {
    return element.id
        ? `#${element.id}`
        : `${element.tagName.toLowerCase()} "${ownText(element).slice(0, 30)}"`;
}

// What a phone user meets in the window in front: sideways scrolling, the smallest text, the
// shortest field or button, the edits' keyboards.
function phoneMetrics() {
    const front = frontWindow();
    const scroller = document.scrollingElement;
    const small = textElements(front)
        .map((element) => [describe(element), parseFloat(getComputedStyle(element).fontSize)])
        .filter(([, size]) => size < 16);
    const short = [...front.querySelectorAll("input, button")]
        .filter(shown)
        .map((element) => [describe(element), element.getBoundingClientRect().height])
        .filter(([, height]) => height < 44);
    return {
        width: innerWidth,
        height: innerHeight,
        scale: devicePixelRatio,
        pageScrollWidth: scroller.scrollWidth,
        windowScrollWidth: front.scrollWidth,
        windowClientWidth: front.clientWidth,
        smallText: small,
        shortControls: short,
        keyboards: [...front.querySelectorAll("input")].map((input) => [describe(input), input.inputMode]),
    };
}

// Whether each element is wholly within the viewport and within the window's visible area.
function inView(ids) {
    const front = frontWindow().getBoundingClientRect();
    const top = Math.max(0, front.top);
    const bottom = Math.min(innerHeight, front.bottom);
    return ids.map((id) => {
        const element = byId(id);
        if (!element) return [id, false];
        const box = element.getBoundingClientRect();
        return [
            id,
            box.top >= top - 0.5 &&
                box.bottom <= bottom + 0.5 &&
                box.left >= -0.5 &&
                box.right <= innerWidth + 0.5,
        ];
    });
}

// Each text of the window in front with the box its glyphs can occupy, in viewport pixels: for
// an edit or a button its content box, inside border and padding, whose colour does not change
// with the text's.
function textBoxes() {
    return textElements(frontWindow()).map((element) => {
        const box = element.getBoundingClientRect();
        const style = getComputedStyle(element);
        const inset = (side) => parseFloat(style[`border${side}Width`]) + parseFloat(style[`padding${side}`]);
        const framed = element.matches("input, button");
        const left = box.left + (framed ? inset("Left") : 0);
        const top = box.top + (framed ? inset("Top") : 0);
        const right = box.right - (framed ? inset("Right") : 0);
        const bottom = box.bottom - (framed ? inset("Bottom") : 0);
        return {
            name: describe(element),
            text: element.matches("input") ? element.value : ownText(element),
            box: [left, top, right - left, bottom - top],
            size: parseFloat(style.fontSize),
            bold: parseInt(style.fontWeight, 10) >= 700,
            colour: rgbOf(element),
        };
    });
}

// Makes every text of the page transparent (true) or shows it again (false), leaving all else as
// it is: what lies behind each text is then on the screen. A constructed stylesheet is CSSOM, which
// the page's Content-Security-Policy does not govern.
function hideTexts(hide) {
    if (!window.__velmorHideSheet) {
        window.__velmorHideSheet = new CSSStyleSheet();
        window.__velmorHideSheet.replaceSync(
            "*, *::before, *::after, *::placeholder { color: transparent !important; " +
                "-webkit-text-fill-color: transparent !important; text-shadow: none !important; " +
                "caret-color: transparent !important; text-decoration-color: transparent !important; }",
        );
    }
    const others = document.adoptedStyleSheets.filter((sheet) => sheet !== window.__velmorHideSheet);
    document.adoptedStyleSheets = hide ? [...others, window.__velmorHideSheet] : others;
    return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve(true))));
}

// Whether every picture and face the window in front shows has loaded: its <img> elements, the
// pictures of its backgrounds, and every face the document has asked for. A picture of the other
// layout is not shown, and not fetched: the page loads its pictures lazily.
async function loadedWhole() {
    const front = frontWindow();
    const problems = [];
    for (const image of [...front.querySelectorAll("img")].filter((image) => image.getClientRects().length)) {
        if (!image.complete || image.naturalWidth === 0)
            problems.push(`picture ${describe(image)} not loaded`);
    }
    const backgrounds = [front, ...front.querySelectorAll("*")]
        .map((element) => getComputedStyle(element).backgroundImage)
        .flatMap((value) => [...value.matchAll(/url\("?([^")]+)"?\)/g)].map((match) => match[1]));
    for (const url of new Set(backgrounds)) {
        const image = new Image();
        image.src = url;
        try {
            await image.decode();
        } catch {
            problems.push(`background ${url} not loaded`);
        }
    }
    if (!(await facesAskedFor())) problems.push("the page never marked its first paint");
    // Not document.fonts.ready, which Firefox ESR has been seen to leave unsettled.
    const faces = [...document.fonts];
    for (const face of faces) {
        if (face.status === "loading") await face.loaded.catch(() => null);
    }
    for (const face of faces) {
        if (face.status === "error") problems.push(`face ${face.family} ${face.weight} failed`);
    }
    if (!faces.some((face) => face.status === "loaded")) problems.push("no web face loaded");
    return problems;
}

// What the page keeps in the browser beyond its own files.
async function storage() {
    const kept = {
        cookie: document.cookie,
        localStorage: localStorage.length,
        sessionStorage: sessionStorage.length,
        indexedDB: indexedDB.databases ? (await indexedDB.databases()).map((database) => database.name) : [],
        cached: [],
    };
    if (window.caches) {
        for (const name of await caches.keys()) {
            const cache = await caches.open(name);
            for (const request of await cache.keys()) kept.cached.push(request.url);
        }
    }
    return kept;
}

function policy() {
    const meta = document.querySelector('meta[http-equiv="Content-Security-Policy" i]');
    return {
        content: meta ? meta.content : null,
        inHead: Boolean(meta && meta.parentElement === document.head),
        violations: window.__velmorViolations || [],
        resources: performance.getEntriesByType("resource").map((entry) => entry.name),
        // What the document names to be fetched, whether or not the policy let it be: a blocked
        // load leaves no trace in the performance timeline. A link is followed only by a user.
        referenced: [
            ...document.querySelectorAll("[src], [href]:not(a, area), [srcset], [action], [poster], [data]"),
        ].flatMap((element) =>
            ["src", "href", "srcset", "action", "poster", "data"]
                .filter((name) => element.hasAttribute(name))
                .flatMap((name) => element.getAttribute(name).split(","))
                .map((reference) => new URL(reference.trim().split(/\s+/)[0], document.baseURI).href),
        ),
    };
}

async function serviceWorkerState() {
    if (!navigator.serviceWorker) return { supported: false };
    const registration = await navigator.serviceWorker.getRegistration();
    return {
        supported: true,
        controlled: Boolean(navigator.serviceWorker.controller),
        active: Boolean(registration && registration.active),
        settling: Boolean(
            registration &&
            (registration.installing ||
                registration.waiting ||
                (registration.active && registration.active.state !== "activated")),
        ),
    };
}

// What Space on a compute button leads to: a message box, or the live region given text.
function computed() {
    return messageBox().open || (announcementsSince() || []).includes("filled");
}

function dialogOpen(form, open) {
    return Boolean(byId(form) && byId(form).open) === open;
}

function boxOpen(open) {
    return messageBox().open === open;
}

// Runs the probe called name until it answers something true, in the page, so that a wait costs
// one round trip to the browser; null when the time is up.
async function until(name, args, timeoutMs) {
    const deadline = performance.now() + timeoutMs;
    for (;;) {
        const value = await window.__velmorProbes[name](...args);
        if (value) return value;
        if (performance.now() > deadline) return null;
        await new Promise((resolve) => setTimeout(resolve, 20));
    }
}

function painted() {
    return document.documentElement.classList.contains("painted");
}

// The faces join the page's font stacks once its first frame is on the screen, and are asked for
// when the frame after that is laid out; false if that first paint is not marked within 20 s (the
// checks' own wait for a step).
async function facesAskedFor() {
    if (!(await until("painted", [], 20000))) return false;
    await nextFrames();
    return true;
}

function nextFrames() {
    return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
}

function faceOf(style) {
    const context = document.createElement("canvas").getContext("2d");
    context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    return context;
}

// How wide the element's text is in another size of its face, as the browser lays it out: in an
// element of its own, out of sight and out of the page's flow, and gone again at once.
function widthAt(element, size) {
    const style = getComputedStyle(element);
    const probe = document.createElement("span");
    probe.style.cssText = "position: fixed; left: 0; top: 0; visibility: hidden; white-space: pre";
    for (const property of ["fontFamily", "fontWeight", "fontStyle"]) probe.style[property] = style[property];
    probe.style.fontSize = `${size}px`;
    probe.textContent = element.textContent;
    document.body.append(probe);
    const width = probe.getBoundingClientRect().width;
    probe.remove();
    return width;
}

// What a control marks on the window, in viewport pixels: a text its glyphs, one box each (where
// the layout put the character, with the ink its face gives it, which a canvas measures), an edit
// or a button its whole box, the picture nothing. A caption's line box reaches into the line
// below it by design; its glyphs do not.
function marksOf(element) {
    if (element.matches("img")) return [];
    const box = element.getBoundingClientRect();
    if (element.matches("input, button")) return [[box.left, box.top, box.width, box.height]];
    const face = faceOf(getComputedStyle(element));
    const font = face.measureText("");
    const ascent = font.fontBoundingBoxAscent / (font.fontBoundingBoxAscent + font.fontBoundingBoxDescent);
    const range = document.createRange();
    const marks = [];
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (let at = 0; at < node.length; at++) {
            if (node.data[at].trim() === "") continue;
            range.setStart(node, at);
            range.setEnd(node, at + 1);
            const place = range.getBoundingClientRect();
            const ink = face.measureText(node.data[at]);
            const baseline = place.top + place.height * ascent;
            marks.push([
                place.left - ink.actualBoundingBoxLeft,
                baseline - ink.actualBoundingBoxAscent,
                ink.actualBoundingBoxLeft + ink.actualBoundingBoxRight,
                ink.actualBoundingBoxAscent + ink.actualBoundingBoxDescent,
            ]);
        }
    }
    return marks;
}

function union(boxes) {
    if (!boxes.length) return null;
    const left = Math.min(...boxes.map((box) => box[0]));
    const top = Math.min(...boxes.map((box) => box[1]));
    const right = Math.max(...boxes.map((box) => box[0] + box[2]));
    const bottom = Math.max(...boxes.map((box) => box[1] + box[3]));
    return [left, top, right - left, bottom - top];
}

function meet(a, b) {
    return (
        Math.min(a[0] + a[2], b[0] + b[2]) > Math.max(a[0], b[0]) &&
        Math.min(a[1] + a[3], b[1] + b[3]) > Math.max(a[1], b[1])
    );
}

// How each of a window's lines is shown, once the browser has laid out (and the page fitted) what
// last changed: its text, its box, its text's box and how many rows that takes, whether its
// element clips it, its face's size and how wide the text would be a pixel larger, and which
// controls its glyphs meet; with the window's client area and what scrolls sideways. Boxes are
// [left, top, width, height] in viewport pixels.
async function linesShown(form, lines, controls) {
    await nextFrames();
    const dialog = byId(form);
    const designed = matchMedia(dialog.dataset.designedQuery).matches;
    const client = byId(`${form}-client`).getBoundingClientRect();
    const marks = Object.fromEntries(controls.map((name) => [name, marksOf(byId(`${form}-${name}`))]));
    const shownLines = {};
    for (const name of lines) {
        const element = byId(`${form}-${name}`);
        const style = getComputedStyle(element);
        const box = element.getBoundingClientRect();
        const range = document.createRange();
        range.selectNodeContents(element);
        const text = range.getBoundingClientRect();
        const rows = new Set(
            [...range.getClientRects()].filter((rect) => rect.width > 0).map((rect) => rect.top),
        );
        const size = parseFloat(style.fontSize);
        const ink = marks[name];
        shownLines[name] = {
            text: textOf(element),
            box: [box.left, box.top, box.width, box.height],
            textBox: [text.left, text.top, text.width, text.height],
            inkBox: union(ink),
            rows: rows.size,
            scrollWidth: element.scrollWidth,
            clientWidth: element.clientWidth,
            size,
            // A result's room is its max-width in the designed layout (where the other lines grow
            // with their text), the column's width in the one-column layout.
            room:
                style.maxWidth !== "none"
                    ? parseFloat(style.maxWidth)
                    : designed
                      ? null
                      : element.clientWidth,
            widthOnePixelLarger: widthAt(element, size + 1),
            meets: controls.filter(
                (other) =>
                    other !== name && ink.some((mine) => marks[other].some((theirs) => meet(mine, theirs))),
            ),
        };
    }
    return {
        designed,
        client: [client.left, client.top, client.width, client.height],
        viewportWidth: innerWidth,
        pageScrollWidth: document.scrollingElement.scrollWidth,
        windowScrollWidth: dialog.scrollWidth,
        windowClientWidth: dialog.clientWidth,
        lines: shownLines,
    };
}
