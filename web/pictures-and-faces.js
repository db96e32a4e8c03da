// What a calculator's first showing waits for, so that it appears whole, as on the desktop: its
// pictures decoded and the page's faces loaded. Never for long: a picture's transfer stalled on a
// weak signal never ends, and WebKit's decode() has been seen never to settle for an image it
// already holds. The window then shows without it, and the picture fills in when it comes.
const longestWaitMs = 5000;

// The pictures are lazy until then, so that the chooser does not wait for them.
export function picturesAndFaces(pictures) {
    for (const picture of pictures) picture.loading = "eager";
    const settled = Promise.allSettled([
        ...pictures.map((picture) => picture.decode()),
        ...[...document.fonts].map((face) => face.load()),
    ]);
    return Promise.race([settled, new Promise((resolve) => setTimeout(resolve, longestWaitMs))]);
}
