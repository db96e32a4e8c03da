// The page's entry: the chooser works at once; what the calculators need comes afterwards.
import { openCalculator } from "./calculator.js";
import { startChooser } from "./chooser.js";
import { startMessageBox } from "./message-box.js";
import { keepOfflineCopy } from "./offline.js";
import { loadModule } from "./velmor-module.js";

startChooser();
startMessageBox();
openAsked();

let prepared = false;

// The module and the calculators' faces, fetched and compiled when the user reaches for a chooser
// button (a pointer over it, a finger on it, the keyboard's focus), so that the chooser itself
// does no work beyond showing itself and a calculator opens whole at once.
function prepareCalculators() {
    if (prepared) return;
    prepared = true;
    // A failure to load shows when a calculator is opened, which asks again.
    loadModule().catch(() => {});
    for (const face of document.fonts) face.load().catch(() => {});
}

for (const button of document.querySelectorAll("#Form1 button")) {
    button.addEventListener("pointerenter", prepareCalculators, { once: true });
    button.addEventListener("focus", prepareCalculators, { once: true });
}

window.addEventListener("load", keepOfflineCopy, { once: true });

// The manifest's shortcuts start the page as ./?open=Form2 or Form3: that calculator opens at once,
// as its chooser button would open it. Any other value is not a calculator of the page.
function openAsked() {
    const asked = new URLSearchParams(location.search).get("open");
    if (asked === "Form2" || asked === "Form3") openCalculator(asked);
}
