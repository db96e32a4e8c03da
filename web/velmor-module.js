// The calculators' handlers, compiled with costing/ to WebAssembly (web/binding.cpp). The page
// computes, reads, rounds and formats nothing itself: it hands the module each event with the
// fields' texts and carries out the actions the module records.

let loading = null;
let loaded = false;
let failures = 0;

// Whether the module has come and been compiled: what is left of a calculator's making is short.
export function moduleLoaded() {
    return loaded;
}

// Loads the module once (again after a failure); the chooser never waits for it. A browser may
// keep a failed import's outcome for the page's life, so a new attempt names the module afresh
// (the query reaches neither the offline copy's file nor the module's own addresses).
export function loadModule() {
    loading ??= import(failures === 0 ? "./velmor.mjs" : `./velmor.mjs?attempt=${failures}`)
        .then((imported) => imported.default())
        .then((module) => {
            loaded = true;
            return wrap(module);
        })
        .catch((error) => {
            loading = null;
            failures += 1;
            throw error;
        });
    return loading;
}

export const ActionKind = Object.freeze({ setText: 0, setFontColour: 1, information: 2, failure: 3 });

// The module's calls as the page makes them. Exported so that the site's generator (the texts the
// page can show, for its faces' subsets) and the module's tests under Node, which instantiate it
// from the .wasm's bytes, use it exactly as the page does.
export function wrap(module) {
    const velmorOpen = module.cwrap("velmor_open", "number", ["number"]);
    const setText = module.cwrap("velmor_set_text", null, ["number", "string", "string"]);
    const velmorEvent = module.cwrap("velmor_event", "number", ["number", "string", "string"]);
    const kind = module.cwrap("velmor_action_kind", "number", ["number"]);
    const control = module.cwrap("velmor_action_control", "string", ["number"]);
    const text = module.cwrap("velmor_action_text", "string", ["number"]);
    const colour = module.cwrap("velmor_action_colour", "number", ["number"]);
    const resultLines = module.cwrap("velmor_result_lines", "string", ["number"]);
    const edits = module.cwrap("velmor_edits", "string", ["number"]);

    // The module keeps only the last event's record: read it whole before a box lets the user
    // start another.
    const recorded = (count) =>
        Array.from({ length: count }, (_, i) => ({
            kind: kind(i),
            control: control(i),
            text: text(i),
            colour: colour(i),
        }));

    // A window is named by its unit's number: 2 the shot calculator, 3 the bullet one.
    return {
        edits: (unit) => edits(unit).split(" "),
        resultLines: (unit) => resultLines(unit).split(" "),
        open: (unit) => recorded(velmorOpen(unit)),
        event(unit, handler, fieldTexts, decimalSymbol) {
            for (const [edit, fieldText] of fieldTexts) setText(unit, edit, fieldText);
            return recorded(velmorEvent(unit, handler, decimalSymbol));
        },
    };
}
