// The page's WebAssembly module (web/binding.cpp) under Node: what each call records for the
// page to carry out, with the desktop program's texts and colours. Run after the "web" preset's
// build (./build.sh web, or cmake --build --preset web):
//   node --test tests/web/binding.test.mjs
// VELMOR_SITE names another folder holding velmor.mjs and velmor.wasm (default build-web/site/).
// Every test loads a module of its own, so each runs alone and in any order.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { test } from "node:test";
import { pathToFileURL } from "node:url";

const site = new URL(
    process.env.VELMOR_SITE ? pathToFileURL(process.env.VELMOR_SITE + "/") : "../../build-web/site/",
    import.meta.url,
);

const SetText = 0;
const SetFontColour = 1;
const Information = 2;
const FailureReport = 3;
const black = 0x000000;
const green = 0x008000;
const red = 0xff0000;

// The module as the page uses it: one call per C function (string in and out as UTF-8). Built
// for browsers alone, it is handed the .wasm's bytes here in place of fetching them.
async function loadModule() {
    const { default: createVelmor } = await import(new URL("velmor.mjs", site));
    const module = await createVelmor({ wasmBinary: await readFile(new URL("velmor.wasm", site)) });
    const call = (name, result, args) => module.cwrap(name, result, args);
    const kind = call("velmor_action_kind", "number", ["number"]);
    const control = call("velmor_action_control", "string", ["number"]);
    const text = call("velmor_action_text", "string", ["number"]);
    const colour = call("velmor_action_colour", "number", ["number"]);
    const recorded = (count) =>
        Array.from({ length: count }, (_, i) => ({
            kind: kind(i),
            control: control(i),
            text: text(i),
            colour: colour(i),
        }));
    const velmorOpen = call("velmor_open", "number", ["number"]);
    const passText = call("velmor_set_text", null, ["number", "string", "string"]);
    const velmorEvent = call("velmor_event", "number", ["number", "string", "string"]);
    const edits = call("velmor_edits", "string", ["number"]);
    return {
        velmorOpen,
        velmorEvent,
        edits,
        resultLines: call("velmor_result_lines", "string", ["number"]),
        open: (window) => recorded(velmorOpen(window)),
        // Every edit's text (those a row leaves out empty), then the handler.
        event(window, handler, fields, decimalSymbol = ",") {
            for (const edit of edits(window).split(" ")) passText(window, edit, fields[edit] ?? "");
            return recorded(velmorEvent(window, handler, decimalSymbol));
        },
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

const shotExample = {
    Edit4: "100",
    Edit5: "30",
    Edit1: "600",
    Edit2: "500",
    Edit3: "2",
    Edit6: "1",
    Edit7: "1,5",
    Edit8: "0",
};
const bulletExample = {
    Edit1: "10",
    Edit2: "2",
    Edit3: "700",
    Edit4: "500",
    Edit5: "1,5",
    Edit6: "0",
    Edit7: "2,5",
};

// Shot edits: Edit1 can price, Edit2 grams in the can, Edit3 powder charge, Edit4 shot per kg,
// Edit5 shot charge, Edit6 wad, Edit7 primer, Edit8 case. Bullet edits: Edit1 bullet, Edit2 wad,
// Edit3 can price, Edit4 grams in the can, Edit5 primer, Edit6 case, Edit7 powder charge.
// The rows marked "double" are where a page that read and summed in double, as JavaScript does,
// would print or grade otherwise: the fields are summed in the desktop's wider type (x87 on
// amd64, binary128 here), and each expected text is the amd64 desktop program's.
const calculations = [
    {
        name: "shot worked example",
        window: 2,
        fields: shotExample,
        actions: shotCalculation("7,9 руб.", "Супер цена!", green),
    },
    {
        name: "bullet worked example",
        window: 3,
        fields: bulletExample,
        actions: bulletCalculation("17 руб.", "Нормально...", black),
    },
    {
        name: "point separator",
        window: 2,
        fields: { ...shotExample, Edit7: "1.5" },
        decimalSymbol: ".",
        actions: shotCalculation("7.9 руб.", "Супер цена!", green),
    },
    {
        name: "a symbol beyond ASCII reads a point",
        window: 3,
        fields: { ...bulletExample, Edit5: "1.5", Edit7: "2.5" },
        decimalSymbol: "٫",
        actions: bulletCalculation("17 руб.", "Нормально...", black),
    },
    {
        name: "above 25 the warning line",
        window: 2,
        fields: {
            Edit1: "0",
            Edit2: "1",
            Edit3: "0",
            Edit4: "0",
            Edit5: "0",
            Edit6: "20",
            Edit7: "5",
            Edit8: "0,5",
        },
        actions: shotCalculation("25,5 руб.", "Слишком дорого!", red, "Легче в магазине купить!"),
    },
    {
        // double: 25.000000000000004, "Слишком дорого!" and the warning line
        name: "double: wad, primer and case sum to 25 exactly, no warning",
        window: 2,
        fields: {
            Edit1: "0",
            Edit2: "1",
            Edit3: "0",
            Edit4: "0",
            Edit5: "0",
            Edit6: "18,1",
            Edit7: "1,1",
            Edit8: "5,8",
        },
        actions: shotCalculation("25 руб.", "Дороговато..", red),
    },
    {
        // double: 15.000000000000002, "Дороговато.."
        name: "double: wad, primer and case sum to 15 exactly",
        window: 2,
        fields: {
            Edit1: "0",
            Edit2: "1",
            Edit3: "0",
            Edit4: "0",
            Edit5: "0",
            Edit6: "4,7",
            Edit7: "5,4",
            Edit8: "4,9",
        },
        actions: shotCalculation("15 руб.", "Хорошая цена", black),
    },
    {
        // double: 15.000000000000002, "Нормально..."
        name: "double: a bullet cartridge at 15 exactly",
        window: 3,
        fields: {
            Edit1: "9,8",
            Edit2: "1,8",
            Edit3: "0",
            Edit4: "1",
            Edit5: "3,1",
            Edit6: "0,3",
            Edit7: "0",
        },
        actions: bulletCalculation("15 руб.", "Отличная цена!", green),
    },
    {
        // double: 40.00000000000001, "Дороговато..."
        name: "double: a bullet cartridge at 40 exactly",
        window: 3,
        fields: {
            Edit1: "38,2",
            Edit2: "1,1",
            Edit3: "0",
            Edit4: "1",
            Edit5: "0,1",
            Edit6: "0,6",
            Edit7: "0",
        },
        actions: bulletCalculation("40 руб.", "Нормально...", black),
    },
    {
        // double: 55.00000000000001, "Слишком дорого!"
        name: "double: a bullet cartridge at 55 exactly",
        window: 3,
        fields: {
            Edit1: "35,7",
            Edit2: "2,1",
            Edit3: "0",
            Edit4: "1",
            Edit5: "0,2",
            Edit6: "17",
            Edit7: "0",
        },
        actions: bulletCalculation("55 руб.", "Дороговато...", red),
    },
    {
        // 6.946755555... with fives for ever: double's sum lies below the 16th digit's five,
        // "6,94675555555555 руб."
        name: "double: the last digit of a powder cost's repeating fives",
        window: 3,
        fields: {
            Edit1: "0,20",
            Edit2: "4",
            Edit3: "1022",
            Edit4: "450",
            Edit5: "1,42",
            Edit6: "0,6",
            Edit7: "0,32",
        },
        actions: bulletCalculation("6,94675555555556 руб.", "Отличная цена!", green),
    },
    {
        // 12.79307202475595 exactly, a tie at the 16th digit, which rounds up; double's sum lies
        // below it, "12,7930720247559 руб."
        name: "double: the last digit of a tie at the 16th",
        window: 3,
        fields: {
            Edit1: "0,6",
            Edit2: "12,19307202475595",
            Edit3: "0",
            Edit4: "1",
            Edit5: "0",
            Edit6: "0",
            Edit7: "0",
        },
        actions: bulletCalculation("12,793072024756 руб.", "Отличная цена!", green),
    },
    {
        // The same text in double, which stores 0.30000000000000004 (README).
        name: "0,1 and 0,2",
        window: 3,
        fields: { Edit1: "0,1", Edit2: "0,2", Edit3: "0", Edit4: "1", Edit5: "0", Edit6: "0", Edit7: "0" },
        actions: bulletCalculation("0,3 руб.", "Отличная цена!", green),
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
        fields: { ...bulletExample, Edit4: "0" },
        actions: [failureReport("Floating point division by zero.")],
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
    const shotEdits = ["Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"];
    assert.deepEqual(module.event(2, "Button2Click", shotExample), [
        ...shotEdits.map((edit) => setText(edit, "")),
        setText("Label19", ""),
    ]);
    module.open(3);
    const bulletEdits = ["Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"];
    assert.deepEqual(
        module.event(3, "Button2Click", bulletExample),
        bulletEdits.map((edit) => setText(edit, "")),
    );
});

test("the windows' edits and result lines, in speaking order", async () => {
    const module = await loadModule();
    assert.equal(module.edits(2), "Edit1 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7 Edit8");
    assert.equal(module.edits(3), "Edit1 Edit2 Edit3 Edit4 Edit5 Edit6 Edit7");
    assert.equal(module.resultLines(2), "Label10 Label11 Label19");
    assert.equal(module.resultLines(3), "Label1 Label15");
});

test("a window that is not a calculator, one not opened, and a handler it lacks give -1", async () => {
    const module = await loadModule();
    assert.equal(module.velmorOpen(1), -1);
    assert.equal(module.velmorEvent(3, "Button1Click", ","), -1);
    module.open(3);
    assert.equal(module.velmorEvent(3, "FormCreate", ","), -1);
    assert.equal(module.velmorEvent(4, "Button1Click", ","), -1);
});
