// The application's two boxes, one <dialog> for both: the information box without an icon and
// the failure report with the stop sign, captioned with the application title, OK focused. Like
// the desktop's, a box holds up the handler that showed it until it is closed.
import { closeLettingGo, closeLettingGoOnEscape } from "./modal-focus.js";

const box = () => document.getElementById("MessageBox");

export function showInformation(text) {
    return show(text, false);
}

export function showFailure(text) {
    return show(text, true);
}

function show(text, failure) {
    const dialog = box();
    const returnTo = document.activeElement;
    // An <svg> has no hidden property: the attribute, which the stylesheet hides.
    document.getElementById("MessageBox-icon").toggleAttribute("hidden", !failure);
    document.getElementById("MessageBox-text").textContent = text;
    dialog.showModal();
    document.getElementById("MessageBox-OK").focus();
    return new Promise((resolve) => {
        dialog.addEventListener(
            "close",
            () => {
                // Browsers differ in whether they give the focus back when a dialog closes.
                returnTo?.focus?.();
                resolve();
            },
            { once: true },
        );
    });
}

export function startMessageBox() {
    document.getElementById("MessageBox-OK").addEventListener("click", () => closeLettingGo(box()));
    closeLettingGoOnEscape(box());
}
