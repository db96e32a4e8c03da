"""The three browser engines behind one small interface, so that every check is written once:
Chromium and WebKitGTK through Selenium (Debian's chromium-driver and webkit2gtk-driver), Firefox
ESR through puppeteer-core over WebDriver BiDi (firefox_bridge.mjs).

A Session is one page of one browser at one screen size and language. Scripts run in the page are
function bodies, as Selenium takes them: arguments[i] are their arguments, and a promise they
return is awaited.
"""
import base64
import http.server
import io
import json
import os
import select
import shutil
import subprocess
import tempfile
import threading
from dataclasses import dataclass
from pathlib import Path

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions

HERE = Path(__file__).resolve().parent
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
SCRIPT_TIMEOUT_S = 60
BRIDGE_TIMEOUT_S = 90  # a Firefox that has not answered by then never will


@dataclass(frozen=True)
class Screen:
    name: str
    width: int
    height: int
    scale: int
    mobile: bool


DESKTOP = Screen("desktop", 1280, 800, 1, False)
PHONE = Screen("phone", 360, 640, 2, True)
LANDSCAPE = Screen("landscape", 640, 360, 2, True)
# A taller phone, 412 x 915, upright and on its side: the one-column layout's pictures at another width.
TALL = Screen("tall", 412, 915, 2, True)
TALL_LANDSCAPE = Screen("tall-landscape", 915, 412, 2, True)
SCREENS = [DESKTOP, PHONE, LANDSCAPE, TALL, TALL_LANDSCAPE]

# A listener in place before the page's own scripts run, so that a policy violation while the
# page loads is seen too; it keeps what it saw outside any storage the checks inspect.
PRELOAD = """
window.__velmorViolations = [];
document.addEventListener("securitypolicyviolation", (event) => {
    window.__velmorViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
}, true);
"""

# Selenium's asynchronous script with our calling convention around it.
SELENIUM_WRAPPER = """
const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, -1);
(async function () {
BODY
}).apply(null, args).then(
    (value) => done({ value: value === undefined ? null : value }),
    (error) => done({ error: String((error && error.stack) || error) }),
);
"""

SELENIUM_KEYS = {"Tab": Keys.TAB, "Escape": Keys.ESCAPE, "Enter": Keys.ENTER, "Space": Keys.SPACE}


class PageScriptError(Exception):
    pass


class Session:
    """One page of a browser. Each engine's session does the same things its own way: open(url),
    reload(), run(body, *args), press(key, shift) (Tab, Escape, Enter or Space, to whatever has the
    focus), type(text), click(element id), screenshot() (the viewport, as a PIL image),
    reactivate() (the window's focus away and back), cookies(), quit(); Chromium's and Firefox's
    also set_screen(screen)."""

    engine = ""

    def __init__(self, language, screen):
        self.language = language
        self.screen = screen

    def console(self):
        """The page's console since the last call: none where the driver gives none (WebKitGTK's)."""
        return []

    def page_requests(self):
        """What the page itself asked for since the last call, as the driver saw it."""
        return []

    def content_crashed(self):
        """Whether the browser's content process died since the last call (WebKitGTK's tells)."""
        return False

    def outside_requests(self, origins):
        """Every address outside the given origins that the page or its service worker asked for
        since the last call: what the driver saw of the page, and what reached the browser's proxy
        (every address off this machine) from a page or worker of those origins, by its Origin or
        Referer header; the rest of the proxy's is the browser's own business."""
        ours = tuple(origin + "/" for origin in origins)
        mine = [url for url, source in self.proxy.take() if (source + "/").startswith(ours)]
        return [url for url in self.page_requests() + mine if not url.startswith(ours + ("data:", "blob:", "about:"))]


class SeleniumSession(Session):
    def __init__(self, language, screen, driver, proxy):
        super().__init__(language, screen)
        self.driver = driver
        self.proxy = proxy
        driver.set_script_timeout(SCRIPT_TIMEOUT_S)

    def open(self, url):
        self.driver.get(url)

    def reload(self):
        self.driver.refresh()

    def run(self, body, *args):
        reply = self.driver.execute_async_script(SELENIUM_WRAPPER.replace("BODY", body), *args)
        if "error" in reply:
            raise PageScriptError(reply["error"])
        return reply["value"]

    def press(self, key, shift=False):
        actions = ActionChains(self.driver)
        if shift:
            actions.key_down(Keys.SHIFT)
        actions.send_keys(SELENIUM_KEYS[key])
        if shift:
            actions.key_up(Keys.SHIFT)
        actions.perform()

    def type(self, text):
        ActionChains(self.driver).send_keys(text).perform()

    def click(self, element_id):
        self.driver.find_element(By.ID, element_id).click()

    def screenshot(self):
        return Image.open(io.BytesIO(self.driver.get_screenshot_as_png())).convert("RGB")

    def reactivate(self):
        """Another tab in front and this one back: the window's focus leaves the page and returns."""
        this = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        self.driver.close()
        self.driver.switch_to.window(this)

    def cookies(self):
        return self.driver.get_cookies()

    def quit(self):
        try:
            self.driver.quit()
        except Exception:  # a browser that died already leaves nothing to quit but its driver
            self.driver.service.stop()


class ChromiumSession(SeleniumSession):
    engine = "chromium"

    def __init__(self, language, screen, driver, proxy):
        super().__init__(language, screen, driver, proxy)
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PRELOAD})
        self.set_screen(screen)

    def set_screen(self, screen):
        self.screen = screen
        self.driver.execute_cdp_cmd(
            "Emulation.setDeviceMetricsOverride",
            {"width": screen.width, "height": screen.height, "deviceScaleFactor": screen.scale,
             "mobile": screen.mobile},
        )

    def page_requests(self):
        """From the DevTools network log, which holds the page's requests, not its worker's."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
        return urls

    def console(self):
        return [f"{entry['level']}: {entry['message']}" for entry in self.driver.get_log("browser")]


class WebKitSession(SeleniumSession):
    engine = "webkit"

    def __init__(self, language, screen, driver, proxy, log):
        super().__init__(language, screen, driver, proxy)
        self.log = log
        self.crashes_seen = 0

    def content_crashed(self):
        """MiniBrowser, under the driver whose log this is, writes a line for each web process that
        dies (and starts another)."""
        crashes = self.log.read_text(errors="replace").count("WebProcess CRASHED")
        crashed, self.crashes_seen = crashes > self.crashes_seen, crashes
        return crashed

    def outside_requests(self, origins):
        """Everything MiniBrowser sent to its proxy: in automation it asks for nothing of its own,
        so each address there is the page's or its worker's."""
        ours = tuple(origin + "/" for origin in origins)
        return [url for url, _ in self.proxy.take() if not url.startswith(ours)]

    def open(self, url):
        super().open(url)
        # WebDriver classic has no script that runs before the page's own; the listener comes
        # as soon as the page has loaded.
        self.run(PRELOAD)

    def reload(self):
        super().reload()
        self.run(PRELOAD)


class FirefoxSession(Session):
    engine = "firefox"

    def __init__(self, language, screen, proxy=None, headless=True, env=None):
        super().__init__(language, screen)
        self.proxy = proxy
        self.process = subprocess.Popen(
            ["node", str(HERE / "firefox_bridge.mjs"), language, "headless" if headless else "window",
             proxy.url if proxy else ""],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, cwd=HERE, env=env,
        )
        self.calls = 0
        self.call("preload", script=PRELOAD)
        self.set_screen(screen)

    def call(self, op, **params):
        self.calls += 1
        self.process.stdin.write(json.dumps({"id": self.calls, "op": op, **params}) + "\n")
        self.process.stdin.flush()
        ready, _, _ = select.select([self.process.stdout], [], [], BRIDGE_TIMEOUT_S)
        if not ready:
            self.process.kill()
            raise RuntimeError(f"Firefox did not answer {op} within {BRIDGE_TIMEOUT_S} s")
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"the Firefox bridge ended (status {self.process.wait()})")
        reply = json.loads(line)
        if "error" in reply:
            raise PageScriptError(f"{op}: {reply['error']}")
        return reply["value"]

    def set_screen(self, screen):
        self.screen = screen
        self.call("viewport", width=screen.width, height=screen.height, scale=screen.scale)

    def open(self, url):
        self.call("goto", url=url)

    def reload(self):
        self.call("reload")

    def run(self, body, *args):
        return self.call("run", body=body, args=list(args))

    def press(self, key, shift=False):
        self.call("press", key=key, shift=shift)

    def type(self, text):
        self.call("type", text=text)

    def click(self, element_id):
        self.call("click", selector=f"#{element_id}")

    def screenshot(self):
        return Image.open(io.BytesIO(base64.b64decode(self.call("screenshot")))).convert("RGB")

    def reactivate(self):
        self.call("reactivate")

    def page_requests(self):
        return self.call("requests")

    def console(self):
        return self.call("console")

    def cookies(self):
        return self.call("cookies")

    def quit(self):
        try:
            self.process.stdin.write(json.dumps({"op": "quit"}) + "\n")
            self.process.stdin.close()
            self.process.wait(30)
        except (OSError, ValueError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()


class XServer:
    """A private X server of the screen's size in device pixels, with openbox, which gives the
    keyboard focus to the window in front as a desktop does (WebKitGTK's focus events need it)."""

    def __init__(self, width, height):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(write,), stderr=subprocess.DEVNULL,
        )
        os.close(write)
        with os.fdopen(read) as display_number:
            self.display = ":" + display_number.readline().strip()
        env = dict(os.environ, DISPLAY=self.display)
        self.window_manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL)

    def stop(self):
        for process in (self.window_manager, self.xvfb):
            process.terminate()
            process.wait()


class RecordingProxy:
    """An HTTP proxy that forwards nothing: it notes each address asked of it, with the asker's
    Origin or Referer header ("" for an HTTPS tunnel, which shows none), and refuses it."""

    def __init__(self):
        self.seen = []
        lock = threading.Lock()
        seen = self.seen

        class Refuse(http.server.BaseHTTPRequestHandler):
            def refuse(self):
                url = self.path if self.command != "CONNECT" else f"https://{self.path}/"
                source = self.headers.get("Origin") or self.headers.get("Referer") or ""
                with lock:
                    seen.append((url, source))
                self.send_error(502)

            do_GET = do_POST = do_HEAD = do_PUT = do_CONNECT = do_OPTIONS = refuse

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Refuse)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def take(self):
        taken = list(self.seen)
        del self.seen[: len(taken)]
        return taken

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def start_chromium(language, screen, proxy):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,800",
                     "--no-first-run", "--disable-background-networking", "--disable-component-update",
                     f"--proxy-server={proxy.url}"):
        options.add_argument(argument)
    # --lang alone leaves navigator.language at en-US when headless; the preference sets it.
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=ChromeService("/usr/bin/chromedriver"), options=options)
    return ChromiumSession(language, screen, driver, proxy)


# WebKitGTK takes its language from the locale.
LOCALES = {"ru": "ru_RU.UTF-8", "en": "en_US.UTF-8"}


class WebKitLauncher:
    """MiniBrowser full-screen on a private X server the size of the screen (its toolbar would
    not let a window be narrower than 447 px), at the screen's scale through GDK_SCALE."""

    def __init__(self, proxy):
        self.servers = {}
        self.proxy = proxy
        self.logs = Path(tempfile.mkdtemp(prefix="velmor-webkit-"))
        self.sessions = 0

    def start(self, language, screen):
        if screen not in self.servers:
            self.servers[screen] = XServer(screen.width * screen.scale, screen.height * screen.scale)
        options = WebKitOptions()
        options.binary_location = MINIBROWSER
        for argument in ("--automation", "--full-screen", f"--proxy={self.proxy.url}", "--ignore-host=127.0.0.1"):
            options.add_argument(argument)
        saved = {name: os.environ.get(name) for name in ("DISPLAY", "GDK_SCALE", "LANG", "LC_ALL", "LANGUAGE")}
        os.environ.update(DISPLAY=self.servers[screen].display, GDK_SCALE=str(screen.scale),
                          LANG=LOCALES[language], LC_ALL=LOCALES[language], LANGUAGE=language)
        self.sessions += 1
        log = self.logs / f"session-{self.sessions}.log"
        try:
            driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options,
                                         service_log_path=str(log))
        finally:
            for name, value in saved.items():
                if value is None:
                    os.environ.pop(name, None)
                else:
                    os.environ[name] = value
        return WebKitSession(language, screen, driver, self.proxy, log)

    def stop(self):
        for server in self.servers.values():
            server.stop()
        shutil.rmtree(self.logs, ignore_errors=True)


class Engine:
    """One browser of an engine at a time, kept while the language (and, where the engine
    cannot change its viewport, the screen) stays the same."""

    def __init__(self, name):
        self.name = name
        self.current = None
        self.proxy = RecordingProxy()
        self.webkit = WebKitLauncher(self.proxy) if name == "webkit" else None

    def session(self, language, screen):
        current = self.current
        if current and current.language == language and (current.screen == screen or self.name != "webkit"):
            if current.screen != screen:
                current.set_screen(screen)
            return current
        self.close_session()
        if self.name == "chromium":
            self.current = start_chromium(language, screen, self.proxy)
        elif self.name == "firefox":
            self.current = FirefoxSession(language, screen, self.proxy)
        else:
            self.current = self.webkit.start(language, screen)
        return self.current

    def content_crashed(self):
        return bool(self.current) and self.current.content_crashed()

    def close_session(self):
        if self.current:
            self.current.quit()
            self.current = None

    def stop(self):
        self.close_session()
        if self.webkit:
            self.webkit.stop()
        self.proxy.stop()


ENGINES = ["chromium", "firefox", "webkit"]
