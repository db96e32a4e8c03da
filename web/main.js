// The page's entry: the chooser works at once; what the calculators need comes afterwards.
import { startChooser } from "./chooser.js";
import { startMessageBox } from "./message-box.js";
import { keepOfflineCopy } from "./offline.js";
import { loadModule } from "./velmor-module.js";

startChooser();
startMessageBox();

window.addEventListener(
    "load",
    () => {
        keepOfflineCopy();
        // A failure to load shows when a calculator is opened, which asks again.
        loadModule().catch(() => {});
        // Faces the calculators use, so that they open with their text in place.
        for (const face of document.fonts) face.load().catch(() => {});
    },
    { once: true },
);
