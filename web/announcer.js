// The live region through which a screen reader hears a calculation's result lines while the
// focus stays on the compute button, as Orca does on the desktop.

const region = () => document.getElementById("Announcer");

// Everything outside an open modal dialog is inert, and inert content is not spoken: the region
// goes into each calculator when it opens, before anything is announced there.
export function announceWithin(dialog) {
    dialog.append(region());
}

// The region is emptied first and filled a moment later: a screen reader hears only a change,
// and the same result computed twice must be heard twice. Within one task the two writes would
// reach the accessibility tree as none.
const refillDelayMs = 100;
let pendingRefill = null;

export function announce(text) {
    const live = region();
    live.textContent = "";
    // A calculation within the delay of the last one is heard instead of it.
    clearTimeout(pendingRefill);
    pendingRefill = setTimeout(() => {
        live.textContent = text;
    }, refillDelayMs);
}
