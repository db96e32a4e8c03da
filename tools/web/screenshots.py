#!/usr/bin/python3
"""Retakes the web page's screenshots in docs/: the shot calculator after the worked example, at a
desktop's size and on a 360 x 640 phone (twice as dense), in headless Chromium.

    tools/web/screenshots.py [SITE]      (default: build-web/site, made by ./build.sh web)

Installs what it drives the page with, Debian's chromium, chromium-driver and python3-selenium,
where they are missing."""
import functools
import http.server
import subprocess
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
subprocess.run([ROOT / "tools" / "install-missing.sh", "chromium", "chromium-driver", "python3-selenium"], check=True)

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

sys.path.insert(0, str(ROOT / "examples"))
import examples  # noqa: E402

WORKED_SHOT = examples.SHOT["worked"]
SHOTS = [("web-desktop.png", 1280, 720, None), ("web-phone.png", 360, 640, 2)]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(width, height, scale):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--hide-scrollbars", f"--window-size={width},{height}"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"intl.accept_languages": "ru"})
    if scale:
        metrics = {"width": width, "height": height, "pixelRatio": scale}
        options.add_experimental_option("mobileEmulation", {"deviceMetrics": metrics})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def take(url, name, width, height, scale):
    driver = browser(width, height, scale)
    try:
        driver.get(url)
        driver.find_element(By.ID, "Form1-Button1").click()
        WebDriverWait(driver, 30).until(lambda d: d.find_element(By.ID, "Form2").get_attribute("open"))
        for edit, text in WORKED_SHOT["fields"].items():
            driver.find_element(By.ID, f"Form2-{edit}").send_keys(text)
        driver.find_element(By.ID, "Form2-Button1").click()
        WebDriverWait(driver, 30).until(
            lambda d: d.find_element(By.ID, "Form2-Label10").text == WORKED_SHOT["result"])
        time.sleep(0.5)  # the result is scrolled into view smoothly on a phone
        driver.save_screenshot(str(ROOT / "docs" / name))
    finally:
        driver.quit()


def main():
    site = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build-web" / "site").resolve()
    server = serve(site)
    try:
        for name, width, height, scale in SHOTS:
            take(f"http://127.0.0.1:{server.server_port}/", name, width, height, scale)
            print(f"docs/{name}")
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
