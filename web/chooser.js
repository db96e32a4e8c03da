// The chooser, which is the page: its two buttons open the two calculators.
import { openCalculator, prepareBusyState } from "./calculator.js";

export function startChooser() {
    prepareBusyState();
    document.getElementById("Form1-Button1").addEventListener("click", () => openCalculator("Form2"));
    document.getElementById("Form1-Button2").addEventListener("click", () => openCalculator("Form3"));
}
