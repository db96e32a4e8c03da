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
    event.waitUntil(
        caches
            .keys()
            .then((names) => names.filter((name) => name.startsWith(cachePrefix) && name !== cacheName))
            .then((old) => Promise.all(old.map((name) => caches.delete(name))))
            .then(() => self.clients.claim()),
    );
});

// The site's own files come from the copy; the page asks for nothing else.
self.addEventListener("fetch", (event) => {
    const url = new URL(event.request.url);
    if (event.request.method !== "GET" || url.origin !== scope.origin) return;
    const path = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
    if (path === null) return;
    const file = path === "" || path === "index.html" ? "./" : path;
    if (!files.includes(file)) return;
    event.respondWith(
        caches
            .open(cacheName)
            .then((cache) => cache.match(file))
            .then((kept) => kept ?? fetch(event.request)),
    );
});
