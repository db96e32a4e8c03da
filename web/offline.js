// The service worker (sw.js) keeps the whole site, so that after one visit the page opens and
// costs without the server. updateViaCache "none": the browser asks the server for sw.js itself
// at every check, whatever caching headers the server sends, so a new deployment is seen.
export function keepOfflineCopy() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).catch((error) => {
        // Opened from a file or an insecure origin: the page works, only not offline.
        console.warn("No offline copy:", error.message);
    });
}
