// Firefox ESR for the Python checks. Debian has no geckodriver, but Firefox speaks WebDriver BiDi
// itself, which puppeteer-core drives; the checks reach it through this bridge: one JSON command
// a line on stdin ({"id", "op", ...}), one JSON answer a line on stdout ({"id", "value"} or
// {"id", "error"}).
//   node firefox_bridge.mjs LANGUAGE headless|window [PROXY_URL]
import readline from "node:readline";
import puppeteer from "puppeteer-core";

const [language, mode, proxy] = process.argv.slice(2);

// Every address off this machine through the checks' recording proxy; this machine's own directly.
function proxyPreferences(url) {
    if (!url) return {};
    const { hostname, port } = new URL(url);
    return {
        "network.proxy.type": 1,
        "network.proxy.http": hostname,
        "network.proxy.http_port": Number(port),
        "network.proxy.ssl": hostname,
        "network.proxy.ssl_port": Number(port),
    };
}

const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.FIREFOX ?? "/usr/bin/firefox-esr",
    headless: mode !== "window",
    extraPrefsFirefox: { "intl.accept_languages": language, ...proxyPreferences(proxy) },
});
// The tab Firefox opens with never receives the keyboard focus, so no focus events reach its
// page; a tab of our own does.
const page = await browser.newPage();
const requests = [];
const consoleLines = [];
page.on("request", (request) => requests.push(request.url()));
page.on("console", (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
page.on("pageerror", (error) => consoleLines.push(`error: ${error.message}`));

const keyboard = page.keyboard;
// The checks name keys as Selenium does; puppeteer calls the space bar " ".
const keyNames = { Space: " " };
const operations = {
    preload: ({ script }) => page.evaluateOnNewDocument(script).then(() => null),
    viewport: ({ width, height, scale }) => page.setViewport({ width, height, deviceScaleFactor: scale }),
    goto: ({ url }) => page.goto(url, { waitUntil: "load" }).then(() => null),
    reload: () => page.reload({ waitUntil: "load" }).then(() => null),
    // The body is a function body, as Selenium's scripts are: arguments[i] are its arguments, and
    // a promise it returns is awaited. BiDi evaluates it outside the page's CSP.
    run: ({ body, args }) =>
        page.evaluate(`(async function () {\n${body}\n}).apply(null, ${JSON.stringify(args)})`),
    press: async ({ key, shift }) => {
        if (shift) await keyboard.down("Shift");
        await keyboard.press(keyNames[key] ?? key);
        if (shift) await keyboard.up("Shift");
    },
    type: ({ text }) => keyboard.type(text),
    click: ({ selector }) => page.click(selector),
    screenshot: () => page.screenshot({ encoding: "base64" }),
    // Another tab in front and this one back: the window's focus leaves the page and returns.
    reactivate: async () => {
        const other = await browser.newPage();
        await other.close();
        await page.bringToFront();
    },
    requests: () => requests.splice(0),
    console: () => consoleLines.splice(0),
    cookies: () => page.cookies(),
};

const answer = (reply) => process.stdout.write(JSON.stringify(reply) + "\n");
const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
    const { id, op, ...params } = JSON.parse(line);
    if (op === "quit") break;
    try {
        answer({ id, value: (await operations[op](params)) ?? null });
    } catch (error) {
        answer({ id, error: String(error?.stack ?? error) });
    }
}
await browser.close();
