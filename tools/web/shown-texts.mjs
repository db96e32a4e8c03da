// The texts the page's calculators can write, asked of the built WebAssembly module itself, for
// the faces' subsets (tools/web/fonts.py): what each window writes into which control, and the
// texts of its boxes. Prints them as JSON:
//   node tools/web/shown-texts.mjs SITE
//   -> {"lines": {"Form2": {"Label10": ["7,9 руб.", ...], ...}, ...}, "boxes": [...]}
// A money text's characters come from costings whose totals run from below zero past every
// verdict's threshold into the exponent's range, under both decimal separators a browser's
// language gives; each window's verdicts, warnings and messages come from its own handlers.
import { readFile } from "node:fs/promises";
import { pathToFileURL } from "node:url";

const [, , site] = process.argv;
const folder = pathToFileURL(site.endsWith("/") ? site : `${site}/`);
const { default: createVelmor } = await import(new URL("velmor.mjs", folder));
// The page's own script for the module's calls, from the source: the site may not hold it yet.
const { ActionKind, wrap } = await import(new URL("../../web/velmor-module.js", import.meta.url));
const velmor = wrap(await createVelmor({ wasmBinary: await readFile(new URL("velmor.wasm", folder)) }));

// Every field holds the same amount: the total grows with it, whatever each field stands for.
// The empty field and the zero stop a costing, with the failure report's texts.
const amounts = [
    "",
    "0",
    "-1000",
    "-1",
    "-0,01",
    "0,000001",
    ...Array.from({ length: 400 }, (_, k) => String((k + 1) / 4).replace(".", ",")),
    "1234567,89",
    "1e20",
];
const separators = [",", "."];

const lines = {};
const boxes = new Set();

function record(window, actions) {
    for (const action of actions) {
        if (action.kind !== ActionKind.setText) {
            if (action.text) boxes.add(action.text);
            continue;
        }
        const shown = (lines[`Form${window}`] ??= {});
        (shown[action.control] ??= new Set()).add(action.text);
    }
}

function event(window, handler, amount, separator) {
    const fieldTexts = velmor.edits(window).map((edit) => [edit, amount.replace(",", separator)]);
    record(window, velmor.event(window, handler, fieldTexts, separator));
}

for (const window of [2, 3]) {
    record(window, velmor.open(window));
    event(window, "Button1Enter", "", ",");
    for (const separator of separators) {
        for (const amount of amounts) event(window, "Button1Click", amount, separator);
    }
    event(window, "Button2Click", "", ",");
}

const sorted = (texts) => [...texts].sort();
const result = { lines: {}, boxes: sorted(boxes) };
for (const [window, controls] of Object.entries(lines)) {
    result.lines[window] = Object.fromEntries(
        Object.entries(controls).map(([name, texts]) => [name, sorted(texts)]),
    );
}
process.stdout.write(JSON.stringify(result, null, 1));
