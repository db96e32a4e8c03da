// The decimal symbol of the browser's language, read at every calculation as the desktop
// program reads the system's: "," for ru, "." for en.
export function decimalSymbol() {
    const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
    return parts.find((part) => part.type === "decimal")?.value ?? ".";
}
