// The page's WebAssembly module (web/binding.cpp) under Node, through the page's own wrapper
// (web/velmor-module.js): what each call records for the page to carry out, with the desktop
// program's texts and colours. Run after the "web" preset's build (./build.sh web, or cmake
// --build --preset web):
//   node --test tests/web/binding.test.mjs
// VELMOR_SITE names another folder holding velmor.mjs and velmor.wasm (default build-web/site/).
// Every test loads a module of its own, so each runs alone and in any order.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { ActionKind, wrap } from "../../web/velmor-module.js";

const site = new URL(
    process.env.VELMOR_SITE ? pathToFileURL(process.env.VELMOR_SITE + "/") : "../../build-web/site/",
    import.meta.url,
);
const examples = JSON.parse(
    await readFile(new URL("../../examples/cartridges.json", import.meta.url), "utf8"),
);

// The kinds of action the module records (web/binding.cpp).
const SetText = 0;
const SetFontColour = 1;
const Information = 2;
const FailureReport = 3;
const red = 0xff0000;
const rgb = ([r, g, b]) => (r << 16) | (g << 8) | b;

// The module as the page uses it. Built for browsers alone, it is handed the .wasm's bytes here
// in place of fetching them; raw is the module itself, for what the page never asks of it.
async function loadModule() {
    const { default: createVelmor } = await import(new URL("velmor.mjs", site));
    const raw = await createVelmor({ wasmBinary: await readFile(new URL("velmor.wasm", site)) });
    const page = wrap(raw);
    return {
        raw,
        edits: page.edits,
        resultLines: page.resultLines,
        open: page.open,
        // Every edit's text (those a row leaves out empty), then the handler.
        event: (window, handler, fields, decimalSymbol = ",") =>
            page.event(
                window,
                handler,
                page.edits(window).map((edit) => [edit, fields[edit] ?? ""]),
                decimalSymbol,
            ),
    };
}

// An opened calculator window: 2 shot, 3 bullet.
async function openWindow(window) {
    const module = await loadModule();
    module.open(window);
    return module;
}

const setText = (control, text) => ({ kind: SetText, control, text, colour: 0 });
const setColour = (control, colour) => ({ kind: SetFontColour, control, text: "", colour });
const information = (text) => ({ kind: Information, control: "", text, colour: 0 });
const failureReport = (text) => ({ kind: FailureReport, control: "", text, colour: 0 });

// A calculation: result, verdict in its colour, and for the shot cartridge the warning line
// (emptied first, written only above 25 roubles).
function shotCalculation(result, verdict, colour, warning = "") {
    const actions = [
        setText("Label19", ""),
        setText("Label10", result),
        setColour("Label11", colour),
        setText("Label11", verdict),
    ];
    if (warning) actions.push(setColour("Label19", red), setText("Label19", warning));
    return actions;
}
const bulletCalculation = (result, verdict, colour) => [
    setText("Label1", result),
    setColour("Label15", colour),
    setText("Label15", verdict),
];

// A case of the examples table: what costing it records.
const shotCosts = (example) =>
    shotCalculation(example.result, example.verdict, rgb(example.colour), example.warning);
const bulletCosts = (example) => bulletCalculation(example.result, example.verdict, rgb(example.colour));

const shotExample = examples.shot.worked.fields;
const bulletExample = examples.bullet.worked.fields;
// A window's edits, as the table's cases name them: Edit1, Edit2, ...
const editsOf = (fields) => Object.keys(fields).sort((a, b) => a.localeCompare(b, "en", { numeric: true }));
// The fields with a point where the table has a comma.
const withPoint = (fields) =>
    Object.fromEntries(Object.entries(fields).map(([edit, text]) => [edit, text.replace(",", ".")]));

// The rows marked "double" are where a page that read and summed in double, as JavaScript does,
// would print or grade otherwise: the fields are summed in the desktop's wider type (x87 on
// amd64, binary128 here), and each expected text is the amd64 desktop program's.
const calculations = [
    { name: "shot worked example", window: 2, fields: shotExample, actions: shotCosts(examples.shot.worked) },
    {
        name: "bullet worked example",
        window: 3,
        fields: bulletExample,
        actions: bulletCosts(examples.bullet.worked),
    },
    {
        name: "point separator",
        window: 2,
        fields: withPoint(shotExample),
        decimalSymbol: ".",
        actions: shotCosts({
            ...examples.shot.worked,
            result: examples.shot.worked.result.replace(",", "."),
        }),
    },
    {
        name: "a symbol beyond ASCII reads a point",
        window: 3,
        fields: withPoint(bulletExample),
        decimalSymbol: "٫",
        actions: bulletCosts(examples.bullet.worked),
    },
    {
        name: "above 25 the warning line",
        window: 2,
        fields: examples.shot.aboveTwentyFive.fields,
        actions: shotCosts(examples.shot.aboveTwentyFive),
    },
    {
        // double: 25.000000000000004, "Слишком дорого!" and the warning line
        name: "double: wad, primer and case sum to 25 exactly, no warning",
        window: 2,
        fields: examples.shot.summedToTwentyFive.fields,
        actions: shotCosts(examples.shot.summedToTwentyFive),
    },
    {
        // double: 15.000000000000002, "Дороговато.."
        name: "double: wad, primer and case sum to 15 exactly",
        window: 2,
        fields: examples.shot.summedToFifteen.fields,
        actions: shotCosts(examples.shot.summedToFifteen),
    },
    {
        // double: 15.000000000000002, "Нормально..."
        name: "double: a bullet cartridge at 15 exactly",
        window: 3,
        fields: examples.bullet.summedToFifteen.fields,
        actions: bulletCosts(examples.bullet.summedToFifteen),
    },
    {
        // double: 40.00000000000001, "Дороговато..."
        name: "double: a bullet cartridge at 40 exactly",
        window: 3,
        fields: examples.bullet.summedToForty.fields,
        actions: bulletCosts(examples.bullet.summedToForty),
    },
    {
        // double: 55.00000000000001, "Слишком дорого!"
        name: "double: a bullet cartridge at 55 exactly",
        window: 3,
        fields: examples.bullet.summedToFiftyFive.fields,
        actions: bulletCosts(examples.bullet.summedToFiftyFive),
    },
    {
        // 6.946755555... with fives for ever: double's sum lies below the 16th digit's five,
        // "6,94675555555555 руб."
        name: "double: the last digit of a powder cost's repeating fives",
        window: 3,
        fields: examples.bullet.repeatingFives.fields,
        actions: bulletCosts(examples.bullet.repeatingFives),
    },
    {
        // 12.79307202475595 exactly, a tie at the 16th digit, which rounds up; double's sum lies
        // below it, "12,7930720247559 руб."
        name: "double: the last digit of a tie at the 16th",
        window: 3,
        fields: examples.bullet.tieAtTheSixteenthDigit.fields,
        actions: bulletCosts(examples.bullet.tieAtTheSixteenthDigit),
    },
    {
        // The same text in double, which stores 0.30000000000000004 (README).
        name: "0,1 and 0,2",
        window: 3,
        fields: examples.bullet.tenthAndFifth.fields,
        actions: bulletCosts(examples.bullet.tenthAndFifth),
    },
];

for (const row of calculations) {
    test(`calculation: ${row.name}`, async () => {
        const module = await openWindow(row.window);
        assert.deepEqual(
            module.event(row.window, "Button1Click", row.fields, row.decimalSymbol),
            row.actions,
        );
    });
}

// A failure is reported with its full stop; what the handler recorded before it stays, and the
// lines of the last calculation are left as they were.
const failures = [
    {
        name: "a point where the separator is a comma",
        window: 3,
        fields: { ...bulletExample, Edit1: "12.5" },
        actions: [failureReport("'12.5' is not a valid floating point value.")],
    },
    {
        name: "the shot window empties its warning line first",
        window: 2,
        fields: { ...shotExample, Edit5: "12.5" },
        actions: [setText("Label19", ""), failureReport("'12.5' is not a valid floating point value.")],
    },
    {
        name: "an empty field",
        window: 3,
        fields: { ...bulletExample, Edit2: "" },
        actions: [failureReport("'' is not a valid floating point value.")],
    },
    {
        name: "a can of no grams",
        window: 3,
        fields: examples.bullet.emptyCan.fields,
        actions: [failureReport(examples.bullet.emptyCan.report)],
    },
];

for (const row of failures) {
    test(`failure report: ${row.name}`, async () => {
        const module = await openWindow(row.window);
        module.event(row.window, "Button1Click", row.window === 2 ? shotExample : bulletExample);
        assert.deepEqual(module.event(row.window, "Button1Click", row.fields), row.actions);
    });
}

// The information box when the focus arrives at the compute button with a field empty; a field
// of spaces is not empty.
const arrivals = [
    {
        name: "shot, one field empty",
        window: 2,
        fields: { ...shotExample, Edit3: "" },
        actions: [information("введите цифры во все поля")],
    },
    {
        name: "bullet, every field empty",
        window: 3,
        fields: {},
        actions: [information("Введите числа во все поля")],
    },
    { name: "shot, every field filled", window: 2, fields: shotExample, actions: [] },
    { name: "bullet, a field of spaces", window: 3, fields: { ...bulletExample, Edit6: " " }, actions: [] },
];

for (const row of arrivals) {
    test(`focus arrives at the compute button: ${row.name}`, async () => {
        const module = await openWindow(row.window);
        assert.deepEqual(module.event(row.window, "Button1Enter", row.fields), row.actions);
    });
}

test("opening: the bullet window's FormCreate writes its verdict line, once", async () => {
    const module = await loadModule();
    assert.deepEqual(module.open(3), [setText("Label15", "Ща посчитаем....")]);
    assert.deepEqual(module.open(3), []);
});

test("opening: the shot window's FormCreate writes nothing", async () => {
    const module = await loadModule();
    assert.deepEqual(module.open(2), []);
});

test("clearing empties the edits, and the shot window's warning line", async () => {
    const module = await openWindow(2);
    assert.deepEqual(module.event(2, "Button2Click", shotExample), [
        ...editsOf(shotExample).map((edit) => setText(edit, "")),
        setText("Label19", ""),
    ]);
    module.open(3);
    assert.deepEqual(
        module.event(3, "Button2Click", bulletExample),
        editsOf(bulletExample).map((edit) => setText(edit, "")),
    );
});

test("the windows' edits and result lines, in speaking order", async () => {
    const module = await loadModule();
    assert.deepEqual(module.edits(2), editsOf(shotExample));
    assert.deepEqual(module.edits(3), editsOf(bulletExample));
    assert.deepEqual(module.resultLines(2), ["Label10", "Label11", "Label19"]);
    assert.deepEqual(module.resultLines(3), ["Label1", "Label15"]);
});

test("a window that is not a calculator, one not opened, and a handler it lacks give -1", async () => {
    const module = await loadModule();
    // The C functions' own answers, which the page's wrapper reads only as counts.
    const velmorOpen = module.raw.cwrap("velmor_open", "number", ["number"]);
    const velmorEvent = module.raw.cwrap("velmor_event", "number", ["number", "string", "string"]);
    assert.equal(velmorOpen(1), -1);
    assert.equal(velmorEvent(3, "Button1Click", ","), -1);
    module.open(3);
    assert.equal(velmorEvent(3, "FormCreate", ","), -1);
    assert.equal(velmorEvent(4, "Button1Click", ","), -1);
});

test("the page reads the kinds of action by the module's numbers", () => {
    assert.deepEqual(
        { ...ActionKind },
        { setText: SetText, setFontColour: SetFontColour, information: Information, failure: FailureReport },
    );
});
