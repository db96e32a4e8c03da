#!/usr/bin/python3
"""What a blind user hears on the web page: the real Orca screen reader, speaking Russian through
speech-dispatcher, with Firefox ESR on a private X server, while the keyboard alone (xdotool)
costs a shot and a bullet cartridge. The steps and the phrases Orca must say are those of
tests/installed/orca_check.py, which does the same with the desktop program; its Orca, speech
and step machinery are used as they are.

Runs in the caller's X server and D-Bus session (tests/web/run-orca-check.sh provides them).

    orca_page_check.py SITE WORK_DIR
"""
import os
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "installed"))

from windows import CHOOSER  # noqa: E402

# orca_check reads the chooser's title when imported; the page's title is the same window's.
os.environ.setdefault("VELMOR_CHOOSER_TITLE", CHOOSER.title)

import orca_check  # noqa: E402
from browsers import DESKTOP, FirefoxSession  # noqa: E402
from orca_check import Check, Orca, silence_speech, start_speech_dispatcher  # noqa: E402
from serve import StaticServer  # noqa: E402


class CountedCheck(Check):
    """orca_check's steps, counted for the run's closing line."""

    def __init__(self, orca):
        super().__init__(orca)
        self.steps = 0

    def step(self, *args, **kwargs):
        self.steps += 1
        return super().step(*args, **kwargs)


def activate_firefox(env):
    """Gives the keyboard to Firefox's window, as clicking on it would."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "firefox"], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            subprocess.run(["xdotool", "windowactivate", "--sync", found[-1]], env=env, capture_output=True)
            return
        time.sleep(0.2)
    sys.exit("FAIL: Firefox showed no window")


def captions(fields):
    """The desktop program's field names as far as their first comma: the page may name a field by
    its caption labels ("Цена гильзы" "руб."), where the desktop has "Цена гильзы, руб."."""
    return [(name.split(",")[0], value) for name, value in fields]


def run(check):
    check.step("the chooser's first button", expect=["Дробовой/картечный патрон"])
    first_name = captions(orca_check.SHOT_FIELDS_BEFORE_BUTTON)[0][0]
    check.step("open the shot calculator", keys=["Return"], expect=[orca_check.SHOT_TITLE, first_name],
               forbid=[caption for caption in orca_check.SHOT_CAPTIONS if caption not in first_name])
    check.enter_fields(captions(orca_check.SHOT_FIELDS_BEFORE_BUTTON), first_focused=True)
    check.step("Tab to the compute button with fields empty", keys=["Tab"], expect=["введите цифры во все поля"])
    check.step("dismiss the message", keys=["Return"], expect=["Посчитать цену!"],
               forbid=["введите цифры во все поля"])
    check.enter_fields(captions(orca_check.SHOT_FIELDS_AFTER_BUTTON))
    check.step("back to the compute button", keys=["shift+Tab"] * len(orca_check.SHOT_FIELDS_AFTER_BUTTON),
               expect=["Посчитать цену!"])
    check.step("Space on the compute button", keys=["space"],
               expect=orca_check.heard(orca_check.examples.SHOT["worked"]))
    check.step("close the shot calculator", keys=["Escape"], expect=["Дробовой/картечный патрон"])

    check.step("Tab to the bullet button", keys=["Tab"], expect=["Пулевой патрон"])
    first_name = captions(orca_check.BULLET_FIELDS_BEFORE_BUTTON)[0][0]
    check.step("open the bullet calculator", keys=["Return"], expect=[orca_check.BULLET_TITLE, first_name],
               forbid=[caption for caption in orca_check.BULLET_CAPTIONS if caption not in first_name])
    check.enter_fields(captions(orca_check.BULLET_FIELDS_BEFORE_BUTTON), first_focused=True)
    check.step("Tab to the compute button with the charge empty", keys=["Tab"], expect=["Введите числа во все поля"])
    check.step("dismiss the message", keys=["Return"], expect=["Вычислить цену"],
               forbid=["Введите числа во все поля"])
    check.step("Tab to the clear button", keys=["Tab"], expect=["Удалить всё"])
    check.enter_fields(captions([orca_check.BULLET_LAST_FIELD]))
    check.step("back to the compute button", keys=["shift+Tab", "shift+Tab"], expect=["Вычислить цену"])
    check.step("Space on the compute button", keys=["space"],
               expect=orca_check.heard(orca_check.examples.BULLET["worked"]))
    check.step("close the bullet calculator", keys=["Escape"], expect=["Пулевой патрон"])


def main():
    site, work_dir = Path(sys.argv[1]), Path(sys.argv[2])
    home, runtime = work_dir / "home", work_dir / "runtime"
    home.mkdir(parents=True, exist_ok=True)
    runtime.mkdir(mode=0o700, parents=True, exist_ok=True)
    # A user with default Orca settings, speaking Russian; nothing of the caller's settings.
    env = dict(os.environ, HOME=str(home), XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(home / ".config"),
               XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"),
               LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8", LANGUAGE="ru")
    silence_speech(env)
    start_speech_dispatcher(env)
    window_manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    orca = Orca(str(work_dir), env)
    server = StaticServer(site)
    firefox = None
    check = CountedCheck(orca)
    try:
        orca.wait_until_ready()
        firefox = FirefoxSession("ru", DESKTOP, headless=False, env=env)
        firefox.open(server.url)
        activate_firefox(env)
        check.step("the page opens", expect=[CHOOSER.title])
        # Orca reads a page through when it has loaded; Control stops it, as a user stops it, and
        # leaves Orca following the focus again.
        check.step("Control to stop the reading", keys=["Control_L"])
        # A page loaded from the address bar may leave the keyboard there; F6 takes it to the page.
        if not firefox.run("return document.hasFocus();"):
            check.step("F6 from the address bar to the page", keys=["F6"])
        # The chooser's first button has the keyboard, as the desktop chooser's has when it opens.
        firefox.run("document.getElementById(arguments[0]).focus();", f"{CHOOSER.name}-Button1")
        run(check)
    finally:
        if firefox:
            firefox.quit()
        server.stop()
        orca.stop()
        window_manager.terminate()
    failed = len(check.failures)
    (work_dir / "counts").write_text(f"{check.steps - failed} {failed}\n")
    if failed:
        print(f"FAIL: {failed} steps: " + "; ".join(check.failures))
        sys.exit(1)
    print("PASS: Orca speaks the page's fields, messages, prices and verdicts")


if __name__ == "__main__":
    main()
