// Written into index.html's head by the site generator, under its digest in the page's policy.
// The chooser paints from the page alone; only once it is on the screen are its faces and the
// page's modules asked for, so that nothing fetched holds that first paint back on a slow line.
// The faces join the font stacks with the "painted" class; until they arrive the stacks' own
// fallbacks, of the same metrics, show the same words in the same places.
const script = document.querySelector("script[data-entry]");
let entry = null; // the entry module on its way
let attempts = 0;
let tapped = null; // the id of a chooser button tapped before the entry was there

function fetchTheRest() {
    if (entry) return;
    if (attempts === 0) {
        document.documentElement.classList.add("painted");
        // All at once: left to the entry's imports, each level would wait for the one above it.
        for (const name of script.dataset.modules.split(" ")) {
            const link = document.createElement("link");
            link.rel = "modulepreload";
            link.href = name;
            document.head.append(link);
        }
    }
    // A browser may keep a failed import's outcome for its address: another try asks anew.
    const address = `./${script.dataset.entry}` + (attempts === 0 ? "" : `?attempt=${attempts}`);
    attempts += 1;
    entry = import(address).then(started, failed);
}

function started(main) {
    document.removeEventListener("click", tappedEarly, true);
    main.start(tapped);
}

function failed(error) {
    console.warn("The page's scripts could not be had:", error);
    entry = null;
    if (tapped === null) return;
    tapped = null;
    busyRegion().replaceChildren(document.getElementById("Unavailable").content.cloneNode(true));
}

function busyRegion() {
    return document.getElementById("Busy");
}

// A tap on a chooser button before the page's scripts are there is answered at once by the busy
// state, which the calculator's opening takes over; it asks for them if they are not on their way.
function tappedEarly(event) {
    const button = event.target.closest?.("#Form1 button");
    if (!button || tapped !== null) return;
    tapped = button.id;
    busyRegion().replaceChildren(document.getElementById("Busy-bar").content.cloneNode(true));
    fetchTheRest();
}

document.addEventListener("click", tappedEarly, true);
// A frame's callbacks run just before it is painted: the second frame's come once the first is on
// the screen, not only drawn.
requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(fetchTheRest)));
// A tab opened in the background paints nothing until it is shown: it need not wait for that.
if (document.visibilityState === "hidden") fetchTheRest();
