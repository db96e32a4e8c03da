// The chooser, which is the page: its two buttons open the two calculators.
import { openCalculator } from "./calculator.js";

export function startChooser() {
    document.getElementById("Form1-Button1").addEventListener("click", () => openCalculator("Form2"));
    document.getElementById("Form1-Button2").addEventListener("click", () => openCalculator("Form3"));
}
