// What a calculator's first showing waits for, so that it appears whole, as on the desktop, and
// what the offline copy waits for rather than share a slow link with them: the calculators'
// pictures decoded and the page's faces loaded. Never for ever, only for longestWaitMs: a
// picture's transfer stalled on a weak signal never ends, and WebKit's decode() could hang, until
// 2026, on an image already in its cache. A window then shows without that picture, which fills in
// when it comes.
export function picturesAndFaces(pictures, longestWaitMs) {
    // The pictures are lazy until then, so that the chooser does not wait for them.
    for (const picture of pictures) picture.loading = "eager";
    const settled = Promise.allSettled([
        ...pictures.map((picture) => picture.decode()),
        ...[...document.fonts].map((face) => face.load()),
    ]);
    return Promise.race([settled, new Promise((resolve) => setTimeout(resolve, longestWaitMs))]);
}
