// The one-column layout a window takes wherever its designed size does not fit the viewport
// (the stylesheet decides that with the window's own media query). Tab order and reading order
// follow what is shown, so the client's elements move into the order the generator wrote on it:
// fields in their tab order, then the buttons, then the result lines; the verdict lines go into
// the reloader's balloon at the foot of the column, as the designed window shows them in his.

export function followLayout(windowElement) {
    const query = matchMedia(windowElement.dataset.designedQuery);
    const client = windowElement.querySelector(".client");
    const designed = [...client.children];
    const narrow = client.dataset.narrowOrder.split(" ").map((id) => document.getElementById(id));
    const foot = client.querySelector(".foot");
    const balloon = foot?.querySelector(".balloon");
    const inBalloon = (foot?.dataset.balloonLines ?? "")
        .split(" ")
        .filter(Boolean)
        .map((id) => document.getElementById(id));
    const arrange = () => {
        const focused = document.activeElement;
        client.append(...(query.matches ? designed : narrow));
        if (balloon && !query.matches) balloon.append(...inBalloon);
        // Moving the focused element takes the focus away from it.
        if (focused !== document.activeElement) focused?.focus({ preventScroll: true });
    };
    arrange();
    query.addEventListener("change", arrange);
    return {
        // After a calculation a phone shows its result lines, wherever the column was scrolled,
        // and the whole balloon that holds the verdict, with the reloader who says it.
        bringIntoView(elements) {
            if (query.matches) return;
            const shown = [...elements].map((element) => (balloon?.contains(element) ? foot : element));
            for (const element of new Set(shown.reverse())) element.scrollIntoView({ block: "nearest" });
        },
    };
}
