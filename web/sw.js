// The offline copy: every file of the site, kept at the first visit under the site's version.
// tools/web/make-site.py writes the two lines below; any change to any file of the site gives a
// new version, hence a new sw.js, which the browser installs beside the old one.
const version = "unbuilt";
const files = [];

// The origin may serve other sites beside this one (a user's pages on a shared host), and other
// copies of this one at other paths: each copy keeps and deletes only its own caches.
const scope = new URL(self.registration.scope);
const cachePrefix = `velmor ${scope.pathname} `;
const cacheName = cachePrefix + version;

// A new version takes every open page over at once, so that a reload shows it. A page loaded
// before is still given the files of the version it was loaded from, whole, from that version's
// copy, which is kept while any page of it is open: a deployment may have renamed or changed
// files that page has not asked for yet. Which copy each page came from is known here for the
// pages this worker loaded; any other page is asked (offline.js answers), since the browser may
// stop and restart a worker, and a new one knows none.
const loadedFrom = new Map(); // client id -> cache name
const question = "loaded from";
const answerWaitMs = 3000;

// The cache name the page gave, null if it knows none, undefined if it did not answer.
function ask(client) {
    return new Promise((resolve) => {
        const channel = new MessageChannel();
        const timer = setTimeout(() => resolve(undefined), answerWaitMs);
        channel.port1.onmessage = (event) => {
            clearTimeout(timer);
            resolve(typeof event.data === "string" && event.data.startsWith(cachePrefix) ? event.data : null);
        };
        client.postMessage({ ask: question }, [channel.port2]);
    });
}

async function copyFor(clientId) {
    if (!clientId) return cacheName;
    if (!loadedFrom.has(clientId)) {
        const client = await self.clients.get(clientId);
        const name = client ? await ask(client) : null;
        if (!name || !(await caches.has(name))) return cacheName;
        loadedFrom.set(clientId, name);
    }
    return loadedFrom.get(clientId);
}

// Deletes the copies of other versions that no open page was loaded from. A page that cannot
// say (one of a version from before pages answered) keeps every copy until it is gone.
async function dropUnused() {
    const pages = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
    const used = new Set([cacheName]);
    for (const page of pages) {
        const name = loadedFrom.get(page.id) ?? (await ask(page));
        if (name === undefined) return;
        if (name) used.add(name);
    }
    const names = await caches.keys();
    await Promise.all(
        names
            .filter((name) => name.startsWith(cachePrefix) && !used.has(name))
            .map((name) => caches.delete(name)),
    );
}

self.addEventListener("install", (event) => {
    // cache: "reload" fetches past the HTTP cache, which may still hold the last deployment's files.
    const requests = files.map((file) => new Request(file, { cache: "reload" }));
    event.waitUntil(
        caches
            .open(cacheName)
            .then((cache) => cache.addAll(requests))
            .then(() => self.skipWaiting()),
    );
});

self.addEventListener("activate", (event) => {
    event.waitUntil(self.clients.claim());
});

self.addEventListener("message", (event) => {
    if (event.data?.ask !== question || !event.ports[0]) return;
    const id = event.source?.id;
    event.ports[0].postMessage(loadedFrom.get(id) ?? cacheName);
});

// The site's own files come from the copy; the page asks for nothing else. The page itself, at
// each opening, comes from this version's; the rest from the copy its page was loaded from.
self.addEventListener("fetch", (event) => {
    const url = new URL(event.request.url);
    if (event.request.method !== "GET" || url.origin !== scope.origin) return;
    const path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
    if (path === null) return;
    const file = path === "" || path === "index.html" ? "./" : path;
    if (event.request.mode === "navigate") {
        if (file !== "./") return;
        if (event.resultingClientId) loadedFrom.set(event.resultingClientId, cacheName);
        event.respondWith(fromCopy(cacheName, file, event.request));
        // Each opening is a moment when pages may have gone.
        event.waitUntil(dropUnused());
        return;
    }
    event.respondWith(copyFor(event.clientId).then((name) => fromCopy(name, file, event.request)));
});

function fromCopy(name, file, request) {
    return caches
        .open(name)
        .then((cache) => cache.match(file))
        .then((kept) => kept ?? fetch(request));
}
