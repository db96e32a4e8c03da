// The service worker (sw.js) keeps the whole site, so that after one visit the page opens and
// costs without the server. updateViaCache "none": the browser asks the server for sw.js itself
// at every check, whatever caching headers the server sends, so a new deployment is seen.
// A page opened while a worker already controls it asks for a new deployment itself: the check
// browsers make at a navigation may come late, or not at all, on a busy machine.
export function keepOfflineCopy() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker
        .register("sw.js", { updateViaCache: "none" })
        .then((registration) => navigator.serviceWorker.controller && registration.update())
        .catch((error) => {
            // Opened from a file or an insecure origin, or offline: the page works, only not
            // offline, or with the copy it has.
            console.warn("No offline copy:", error.message);
        });
}

// The version of the site this page was loaded from (the name of its copy), as the worker that
// loaded it said. A newer deployment's worker takes the page over and asks it, so that the page
// goes on being given its own version's files, whole, until it is reloaded.
let loadedFrom = null;

const question = "loaded from";

function ask(worker) {
    return new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = (event) => resolve(event.data);
        worker.postMessage({ ask: question }, [channel.port2]);
    });
}

export function answerForOfflineCopy() {
    if (!("serviceWorker" in navigator)) return;
    const container = navigator.serviceWorker;
    container.addEventListener("message", (event) => {
        if (event.data?.ask === question) event.ports[0]?.postMessage(loadedFrom);
    });
    const learn = () => {
        if (container.controller) ask(container.controller).then((name) => (loadedFrom ??= name));
    };
    // A page loaded from the server at the first visit is the version its first worker keeps.
    if (container.controller) learn();
    else container.addEventListener("controllerchange", learn, { once: true });
    // Messages to the page wait until it is ready for them (a browser without the call sends them at once).
    container.startMessages?.();
}
