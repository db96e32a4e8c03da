// A calculator window (Form2 shot, Form3 bullet), one module for both: the module's calculator
// decides what happens, the window gathers the fields' texts and carries out its actions.
import { announce, announceWithin } from "./announcer.js";
import { decimalSymbol } from "./decimal-symbol.js";
import { showFailure, showInformation } from "./message-box.js";
import { closeLettingGo, closeLettingGoOnEscape, leaveFocus } from "./modal-focus.js";
import { followLayout } from "./narrow-layout.js";
import { picturesAndFaces } from "./pictures-and-faces.js";
import { ActionKind, loadModule, moduleLoaded } from "./velmor-module.js";

const calculators = new Map(); // dialog id -> Promise of its Calculator
const made = new Set(); // the dialog ids whose calculator is ready
// A first opening waits this long at most for its pictures, under the busy state: long enough for
// a slow link (at 12 KB/s they come some 10 s after the module); past it the window shows, and a
// stalled picture fills in if it ever comes.
const picturesWaitMs = 15000;

// What the user is told when the module cannot be had (in index.html, which says it too when the
// page's own scripts cannot be had): the browser's own words are English and technical. Opening
// the calculator again tries again.
const unavailable = () => document.getElementById("Unavailable").content.textContent.trim();

// Opens a calculator as a modal dialog; the first opening makes it, once for the page's life.
// On a slow link the module may still be on its way: the tap is answered at once by the busy
// state, seen and heard, until the window opens or the failure is told.
export async function openCalculator(id) {
    const busy = made.has(id) ? null : showBusy(moduleLoaded() ? shortMakingMs : 0);
    let calculator;
    try {
        calculator = await calculatorFor(id);
    } catch (error) {
        // Offline before the first visit finished, say, or the server failing: the details are
        // the developer's.
        console.warn("The calculator could not be made:", error);
        busy?.end();
        await showFailure(unavailable());
        return;
    }
    busy?.end();
    calculator.show();
}

function calculatorFor(id) {
    if (!calculators.has(id)) {
        const making = makeCalculator(id);
        making.then(
            () => made.add(id),
            // The next opening tries again.
            () => calculators.delete(id),
        );
        calculators.set(id, making);
    }
    return calculators.get(id);
}

async function makeCalculator(id) {
    const calculator = new Calculator(document.getElementById(id), await loadModule());
    await calculator.create();
    return calculator;
}

// The busy state: an indeterminate progress bar named in Russian (index.html's Busy-bar), in the
// page's status region for it. Several openings at once share it.
let busyOpenings = 0;

// With the module there, the rest of a first opening (the window's first handler, its picture and
// faces, fetched while the chooser was idle) takes a few frames: the busy state would only flash.
const shortMakingMs = 150;

function showBusy(delayMs) {
    const region = document.getElementById("Busy");
    let shown = false;
    const show = () => {
        shown = true;
        busyOpenings += 1;
        // A tap before the page's scripts were there has shown it already.
        if (busyOpenings > 1 || region.querySelector("[role=progressbar]")) return;
        region.replaceChildren(document.getElementById("Busy-bar").content.cloneNode(true));
    };
    let timer = null;
    if (delayMs > 0 && !region.querySelector("[role=progressbar]")) timer = setTimeout(show, delayMs);
    else show();
    let ended = false;
    return {
        end() {
            if (ended) return;
            ended = true;
            clearTimeout(timer);
            if (!shown) return;
            busyOpenings -= 1;
            if (busyOpenings === 0) region.replaceChildren();
        },
    };
}

class Calculator {
    constructor(dialog, module) {
        this.dialog = dialog;
        this.module = module;
        this.number = Number(dialog.id.replace("Form", ""));
        this.edits = module.edits(this.number).map((name) => this.control(name));
        this.resultLines = module.resultLines(this.number).map((name) => this.control(name));
        this.button1 = this.control("Button1");
        this.client = this.control("client");
        this.layout = followLayout(dialog);
        this.colours = pageColours(dialog);
        // The room a line has changes with the layout and the viewport, and a closed window has none
        // to measure: the lines are fitted again whenever the window's size changes, its showing
        // included, before it is painted.
        new ResizeObserver(() => this.resultLines.forEach(fitToRoom)).observe(dialog);
        // The control of this window that last had the focus: the compute button's focus
        // arrives from another control only when it differs. A box closing, or the browser's
        // window or tab coming back, gives the focus back to where it was, and nothing arrives.
        this.lastFocused = null;
        this.showing = false;
        // What had the focus when the window was opened; the page lets go of it to open the window.
        this.opener = null;
        this.listen();
    }

    control(name) {
        return document.getElementById(`${this.dialog.id}-${name}`);
    }

    listen() {
        this.dialog.addEventListener("focusin", (event) => this.focusArrived(event.target));
        // The desktop focuses a button when it is pressed, Safari not even when it is clicked:
        // the page focuses it itself. The browser's own focusing on the press comes after, when
        // the box the arrival may have opened has made the button inert, and would take the
        // focus from the box: it is prevented (the click still comes).
        this.button1.addEventListener("pointerdown", (event) => {
            if (event.button !== 0 || document.activeElement === this.button1) return;
            event.preventDefault();
            this.button1.focus();
        });
        this.button1.addEventListener("click", () => this.handle("Button1Click"));
        this.control("Button2").addEventListener("click", () => this.handle("Button2Click"));
        this.control("close").addEventListener("click", () => closeLettingGo(this.dialog));
        closeLettingGoOnEscape(this.dialog);
        // The browser gives the focus back to what had it when the window opened, which is
        // nothing (leaveFocus): the page gives it back to the opener, as the window closes rather
        // than at the close event a task later, so that nothing meets the focus in a closed window.
        const giveBack = () => {
            if (!this.dialog.open) this.opener?.focus();
        };
        new MutationObserver(giveBack).observe(this.dialog, { attributeFilter: ["open"] });
    }

    focusArrived(target) {
        // The title bar's close button is no control of the window.
        if (this.showing || !this.client.contains(target)) return;
        const arrived = target === this.button1 && this.lastFocused !== this.button1;
        this.lastFocused = target;
        if (arrived) this.handle("Button1Enter");
    }

    // FormCreate, run before the window first shows, which waits for its pictures and faces too,
    // for either layout, whichever the screen turns it to.
    async create() {
        await this.carryOut(this.module.open(this.number));
        await picturesAndFaces([...this.dialog.querySelectorAll("img")], picturesWaitMs);
    }

    async show() {
        // A second click on the chooser's button may come before the first opening is done.
        if (this.dialog.open || this.showing) return;
        this.opener = document.activeElement;
        const target = this.lastFocused ?? this.dialog.querySelector(".client input, .client button");
        announceWithin(this.dialog);
        // Showing the window again puts the focus back where it was: no focus arrives there.
        this.showing = true;
        try {
            await leaveFocus();
            this.dialog.showModal();
            target.focus();
        } finally {
            this.showing = false;
        }
        this.lastFocused = target;
    }

    async handle(handler) {
        const fieldTexts = this.edits.map((edit) => [edit.id.slice(this.dialog.id.length + 1), edit.value]);
        const actions = this.module.event(this.number, handler, fieldTexts, decimalSymbol());
        const completed = await this.carryOut(actions);
        if (handler === "Button1Click" && completed) {
            announce(
                this.resultLines
                    .map((line) => line.textContent)
                    .filter((text) => text !== "")
                    .join(" "),
            );
            this.layout.bringIntoView(this.resultLines);
        }
    }

    // Carries out the actions in order, each box holding up the rest until it is closed, as on
    // the desktop. Returns whether the handler ran to its end without a failure.
    async carryOut(actions) {
        let completed = true;
        for (const action of actions) {
            switch (action.kind) {
                case ActionKind.setText:
                    this.setText(this.control(action.control), action.text);
                    break;
                case ActionKind.setFontColour:
                    this.control(action.control).style.color = shownColour(action.colour, this.colours);
                    break;
                case ActionKind.information:
                    await showInformation(action.text);
                    break;
                case ActionKind.failure:
                    await showFailure(action.text);
                    completed = false;
                    break;
                default:
                    throw new Error(`unknown action ${action.kind}`);
            }
        }
        return completed;
    }

    setText(element, text) {
        if (element instanceof HTMLInputElement) {
            element.value = text;
        } else {
            element.textContent = text;
            fitToRoom(element);
        }
    }
}

// A line whose text is wider than its box is written in a smaller size of its face, 1 px at a time,
// never smaller than this; a text that fits is shown as designed. Only a result given room in its
// definition is ever narrower than its text (the stylesheet keeps that on one line, within its
// card or the column); its designed line-height keeps a smaller text centred on the designed line.
// The text itself, all that a screen reader hears, stays whole.
const smallestFittedPx = 12;

function fitToRoom(line) {
    line.style.removeProperty("font-size");
    let size = parseFloat(getComputedStyle(line).fontSize);
    while (line.scrollWidth > line.clientWidth && size > smallestFittedPx) {
        size = Math.max(size - 1, smallestFittedPx);
        line.style.fontSize = `${size}px`;
    }
}

// The colours the page draws in place of designed ones its backgrounds make too faint to read (the
// verdicts' pure red, on the white of the balloon and of the one-column layout): the generator
// writes them on the window as "#designed:#shown" pairs from the table the desktop shares.
function pageColours(dialog) {
    const pairs = dialog.dataset.pageColours.split(" ").map((pair) => pair.split(":"));
    return new Map(pairs.map(([designed, shown]) => [parseInt(designed.slice(1), 16), shown]));
}

function shownColour(designed, colours) {
    return colours.get(designed) ?? `#${designed.toString(16).padStart(6, "0")}`;
}
