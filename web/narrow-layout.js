// The one-column layout a window takes wherever its designed size does not fit the viewport
// (the stylesheet decides that with the window's own media query). Tab order and reading order
// follow what is shown, so the client's elements move into the order the generator wrote on it:
// fields in their tab order, then the buttons, then the result lines.

export function followLayout(windowElement) {
    const query = matchMedia(windowElement.dataset.designedQuery);
    const client = windowElement.querySelector(".client");
    const designed = [...client.children];
    const narrow = client.dataset.narrowOrder.split(" ").map((id) => document.getElementById(id));
    const arrange = () => {
        const focused = document.activeElement;
        client.append(...(query.matches ? designed : narrow));
        // Moving the focused element takes the focus away from it.
        if (focused !== document.activeElement) focused?.focus({ preventScroll: true });
    };
    arrange();
    query.addEventListener("change", arrange);
    return {
        // After a calculation a phone shows its result lines, wherever the column was scrolled.
        bringIntoView(elements) {
            if (query.matches) return;
            for (const element of [...elements].reverse()) element.scrollIntoView({ block: "nearest" });
        },
    };
}
