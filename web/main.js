// The page's entry, which index.html's starter imports once the chooser has painted: the chooser
// works at once; what the calculators need comes afterwards.
import { openCalculator } from "./calculator.js";
import { startChooser } from "./chooser.js";
import { startMessageBox } from "./message-box.js";
import { answerForOfflineCopy, keepOfflineCopy } from "./offline.js";
import { picturesAndFaces } from "./pictures-and-faces.js";
import { loadModule } from "./velmor-module.js";

// tapped: the id of the chooser button tapped before this module was there, if one was.
export function start(tapped) {
    answerForOfflineCopy();
    startChooser();
    startMessageBox();
    for (const button of document.querySelectorAll("#Form1 button")) {
        button.addEventListener("pointerenter", prepareCalculators, { once: true });
        button.addEventListener("focus", prepareCalculators, { once: true });
    }
    if (document.readyState === "complete") prepareWhenIdle();
    else window.addEventListener("load", prepareWhenIdle, { once: true });
    if (tapped) document.getElementById(tapped).click();
    else openAsked();
}

let prepared = null;
// On a slow link the calculators' pictures may take a while; on a stalled one, for ever.
const offlineCopyWaitMs = 30000;

// The module and the calculators' faces and pictures, fetched and compiled while the chooser is
// idle after it has shown itself, or as soon as the user reaches for a chooser button (a pointer
// over it, a finger on it, the keyboard's focus), so that a calculator opens whole at once. On a
// slow link the module comes first: it is what a tap waits for, then what the windows show. The
// offline copy, which fetches every file of the site again, waits for them rather than share the
// link with them.
function prepareCalculators() {
    // A failure to load shows when a calculator is opened, which asks again.
    prepared ??= loadModule()
        .catch(() => {})
        .then(() => picturesAndFaces([...document.querySelectorAll("dialog .picture")], offlineCopyWaitMs))
        .then(keepOfflineCopy);
}

// After the load, in the first idle moment (Safari has no idle callback: a moment after the load).
// This module comes once the chooser has painted, often after the load.
const whenIdle =
    // eslint-disable-next-line compat/compat -- guarded: where it is missing, a timeout stands in
    window.requestIdleCallback ?? ((callback) => setTimeout(callback, 50));
const prepareWhenIdle = () => whenIdle(prepareCalculators, { timeout: 2000 });

// The manifest's shortcuts start the page as ./?open=Form2 or Form3: that calculator opens at once,
// as its chooser button would open it. Any other value is not a calculator of the page.
function openAsked() {
    const asked = new URLSearchParams(location.search).get("open");
    if (asked === "Form2" || asked === "Form3") openCalculator(asked);
}
