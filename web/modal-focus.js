// A modal dialog takes the rest of the page out of the accessibility tree, and a dialog that
// closes takes itself out. Were the focus in what leaves, Orca (with Firefox) would put it
// silently where the page's caret is, and hear no arrival where the page puts the focus next:
// neither a window's title and field, nor the button a box or a window gives the focus back to;
// and with no switch to focus mode, the digits typed next would be taken as browse-mode
// navigation keys. So the page lets go of the focus first, and opens or closes the dialog once a
// screen reader has followed it to the page: then what the focus reaches next is heard.
const settleMs = 100;

export async function leaveFocus() {
    document.activeElement?.blur();
    await new Promise((resolve) => setTimeout(resolve, settleMs));
}

export async function closeLettingGo(dialog) {
    if (dialog.contains(document.activeElement)) await leaveFocus();
    dialog.close();
}

// Escape closes the dialog in the same way, where the browser lets the page have its say (it may
// not, after Escape came again with no other key or click in between).
export function closeLettingGoOnEscape(dialog) {
    dialog.addEventListener("cancel", (event) => {
        if (!event.cancelable) return;
        event.preventDefault();
        closeLettingGo(dialog);
    });
}
