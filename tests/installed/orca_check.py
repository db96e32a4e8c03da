#!/usr/bin/python3
"""Uses the program as a blind user would, with the real Orca screen reader and the keyboard
alone, and checks what Orca says, read from its debug log.

Orca, openbox and the program run in the caller's X server and D-Bus session, under a Russian
locale; see run-orca-check.sh, which provides them. Keys are sent with xdotool. Each step sends
its keys, waits until Orca has said what the step expects and then falls silent, and keeps the
step's utterances; the checks run on those. A failed step does not end the run, so that a failing
run shows all that Orca did and did not say.

    orca_check.py PROGRAM WORK_DIR
"""
import os
import re
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "examples"))
import examples  # noqa: E402

SETTLE_S = 1.2  # Orca has finished speaking about a step once its log is quiet this long
STEP_TIMEOUT_S = 12
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?(?:\{.*\})?\s*$")

SHOT_TITLE = "Расчёт самокрутного патрона с дробью/картечью"
BULLET_TITLE = "Расчёт стоимости самокрутного патрона с пулей"
# The chooser's title carries the project's version; run-orca-check.sh reads it from the tree.
CHOOSER_TITLE = os.environ["VELMOR_CHOOSER_TITLE"]
CHOOSER_PROMPT = "Выберите тип собираемого патрона:"

# Each field's accessible name, in the calculator's tab order as its definition gives it, with
# what the worked example types: the runs of fields before and after the compute button.
sys.path.append(str(Path(__file__).resolve().parents[2] / "tools" / "web"))
from ui_definition import read_windows  # noqa: E402

_, SHOT_WINDOW, BULLET_WINDOW = read_windows()


def spoken_fields(edits, worked):
    return [(edit.accessible_name, worked[edit.name]) for edit in edits]


SHOT_WORKED = examples.SHOT["worked"]["fields"]
SHOT_FIELDS_BEFORE_BUTTON, SHOT_FIELDS_AFTER_BUTTON = (
    spoken_fields(run, SHOT_WORKED) for run in SHOT_WINDOW.edits_between_buttons()[:2])
SHOT_CAPTIONS = ["Цена дроби/картечи за килограмм", "Дроби в патроне", "Цена гильзы", "Цена пыжей/конт.",
                 "Цена капсюля", "Пороха в банке", "в банке, гр.", "в патроне, гр."]
BULLET_WORKED = examples.BULLET["worked"]["fields"]
# Its powder charge comes after both buttons.
_bullet_runs = BULLET_WINDOW.edits_between_buttons()
BULLET_FIELDS_BEFORE_BUTTON = spoken_fields(_bullet_runs[0], BULLET_WORKED)
(BULLET_LAST_FIELD,) = spoken_fields(_bullet_runs[2], BULLET_WORKED)
BULLET_CAPTIONS = ["Цена пыжей", "и амортизторов", "Цена гильзы", "Цена капсюля", "Цена банки пороха",
                   "Пороха в банке", "Вес пороха", "в патроне, гр.", "Цена патрона с пулей:"]


def heard(case):
    """What Orca must say of a costing of the examples table's case: its sum without " руб.", its
    verdict without the marks that close it, and its warning, if any."""
    said = [case["result"].removesuffix(" руб."), case["verdict"].rstrip("!.")]
    return said + [case["warning"]] if case.get("warning") else said


# Orca as its /usr/bin/orca starts it, with --debug-file, except that the debug log is written a
# line at a time: Orca leaves it block-buffered, and the check reads it while Orca runs.
LINE_BUFFERED_ORCA = """
import builtins, runpy, sys
log_path = sys.argv[1]
buffered_open = builtins.open
def open(file, mode="r", buffering=-1, *args, **kwargs):
    if file == log_path:
        buffering = 1
    return buffered_open(file, mode, buffering, *args, **kwargs)
builtins.open = open
sys.argv = ["/usr/bin/orca", "--debug-file=" + log_path]
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""


class Orca:
    """Orca with its debug log, and the speech it logged."""

    def __init__(self, work_dir, env):
        self.wait_for_other_orcas()
        self.log_path = os.path.join(work_dir, "orca-debug.log")
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", LINE_BUFFERED_ORCA, self.log_path], env=env,
                                        stdout=open(os.path.join(work_dir, "orca.out"), "w"),
                                        stderr=subprocess.STDOUT)
        self._read = 0

    @staticmethod
    def wait_for_other_orcas():
        """Orca refuses to start beside another Orca of the same user. Our own checks take turns
        (lib.sh's orca_lock), but the last one's Orca may still be on its way out; any other Orca,
        such as the desktop's own, is said to be the fault."""
        deadline = time.monotonic() + 15
        others = ["pgrep", "-u", str(os.getuid()), "-x", "orca"]
        while subprocess.run(others, stdout=subprocess.DEVNULL).returncode == 0:
            if time.monotonic() > deadline:
                sys.exit("FAIL: another Orca of this user is running; this check starts its own")
            time.sleep(0.5)

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def wait_until_ready(self):
        deadline = time.monotonic() + 60
        while "ORCA: Starting ATSPI registry" not in self.log():
            if self.process.poll() is not None or time.monotonic() > deadline:
                sys.exit(f"FAIL: Orca did not start; see {self.log_path}")
            time.sleep(0.2)
        self.listen(expect=[])

    def new_speech(self):
        text = self.log()
        lines = [m.group(1) for m in map(SPEECH.search, text[self._read:].splitlines()) if m]
        self._read = len(text)
        return lines

    def listen(self, expect):
        """What Orca says until it has said every expected phrase (or the time is up) and then
        stays silent for a moment."""
        said = []
        deadline = time.monotonic() + STEP_TIMEOUT_S
        quiet_since = time.monotonic()
        while time.monotonic() < deadline:
            new = self.new_speech()
            if new:
                said += new
                quiet_since = time.monotonic()
            heard_all = all(phrase in " ".join(said) for phrase in expect)
            if heard_all and time.monotonic() - quiet_since >= SETTLE_S:
                break
            time.sleep(0.1)
        return said

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Check:
    def __init__(self, orca):
        self.orca = orca
        self.failures = []

    @staticmethod
    def type(text):
        """Types into the focused field; Orca's echo of the keys joins the next step's speech."""
        subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)

    def step(self, title, keys=(), expect=(), forbid=()):
        """Presses the keys (xdotool key names), then records and checks what Orca says."""
        if keys:
            subprocess.run(["xdotool", "key", "--delay", "120", *keys], check=True)
        said = self.orca.listen(list(expect))
        whole = " ".join(said)
        missing = [phrase for phrase in expect if phrase not in whole]
        unwanted = [phrase for phrase in forbid if phrase in whole]
        verdict = "ok" if not (missing or unwanted) else "FAILED"
        print(f"-- {title}: {verdict}")
        for line in said:
            print(f"     Orca: {line}")
        for phrase in missing:
            print(f"     missing: {phrase!r}")
        for phrase in unwanted:
            print(f"     unwanted: {phrase!r}")
        if missing or unwanted:
            self.failures.append(title)
        return said

    def enter_fields(self, fields, first_focused=False):
        """Types into each field in turn, Tab leading to the next; Orca must name each field as
        the focus reaches it."""
        for index, (name, value) in enumerate(fields):
            if index > 0 or not first_focused:
                self.step(f"Tab to {name!r}, type {value}", keys=["Tab"], expect=[name])
            self.type(value)


def silence_speech(env):
    """speech-dispatcher as installed, but playing into ALSA's null device: a machine without a
    sound server would otherwise leave it, and Orca waiting on it, stuck at the first word."""
    config = os.path.join(env["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(config, exist_ok=True)
    with open("/etc/speech-dispatcher/speechd.conf") as system, open(os.path.join(config, "speechd.conf"), "w") as ours:
        ours.write(system.read() + '\nAudioOutputMethod "alsa"\n')
    for folder in ("modules", "clients"):
        if not os.path.exists(os.path.join(config, folder)):
            os.symlink(os.path.join("/etc/speech-dispatcher", folder), os.path.join(config, folder))
    with open(os.path.join(env["HOME"], ".asoundrc"), "w") as alsa:
        alsa.write("pcm.!default { type null }\n")


def start_speech_dispatcher(env):
    """Starts speech-dispatcher as Orca would spawn it, but without Orca's ten-second watchdog:
    on a busy machine loading its voices can take longer, and Orca then gives up at start-up."""
    socket = os.path.join(env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
    subprocess.run(["speech-dispatcher", "--spawn", "--communication-method", "unix_socket",
                    "--socket-path", socket, "--timeout", "20"], env=env, check=True, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def start_program(program, env, work_dir):
    process = subprocess.Popen([program], env=env, stdout=open(os.path.join(work_dir, "program.log"), "w"),
                               stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                               capture_output=True, text=True).stdout.split()
        if found:
            subprocess.run(["xdotool", "windowactivate", "--sync", found[0]], capture_output=True)
            return process
        if process.poll() is not None:
            sys.exit(f"FAIL: {program} exited with status {process.returncode}")
        time.sleep(0.2)
    sys.exit(f"FAIL: {program} showed no window")


def run(check):
    check.step("the chooser opens", expect=[CHOOSER_TITLE, CHOOSER_PROMPT, "Дробовой/картечный патрон"])
    check.step("read the title (Orca+Enter on the keypad)", keys=["Insert+KP_Enter"], expect=[CHOOSER_TITLE])

    # The shot calculator: its first field holds the focus; tabbing from the last powder field
    # reaches the compute button while the fields after it are empty, which brings up the message.
    first_name, first_value = SHOT_FIELDS_BEFORE_BUTTON[0]
    check.step("open the shot calculator", keys=["Return"], expect=[SHOT_TITLE, first_name],
               forbid=[caption for caption in SHOT_CAPTIONS if caption not in first_name])
    check.enter_fields(SHOT_FIELDS_BEFORE_BUTTON, first_focused=True)
    check.step("Tab to the compute button with fields empty", keys=["Tab"],
               expect=["введите цифры во все поля"])
    check.step("dismiss the message", keys=["Return"], expect=["Посчитать цену!"],
               forbid=[caption for caption in SHOT_CAPTIONS])
    check.enter_fields(SHOT_FIELDS_AFTER_BUTTON)
    check.step("back to the compute button", keys=["shift+Tab"] * len(SHOT_FIELDS_AFTER_BUTTON),
               expect=["Посчитать цену!"])
    check.step("compute the worked example", keys=["space"], expect=heard(examples.SHOT["worked"]))

    # A dear cartridge: the worked example with dear shot.
    dear = examples.SHOT["dear"]
    check.step(f"Tab to the shot price, type {dear['fields']['Edit4']}", keys=["Tab"],
               expect=[SHOT_FIELDS_AFTER_BUTTON[0][0]])
    check.type(dear["fields"]["Edit4"])
    check.step("back to the compute button", keys=["shift+Tab"], expect=["Посчитать цену!"])
    check.step("compute a dear one", keys=["Return"], expect=heard(dear))
    check.step("close the shot calculator", keys=["Escape"], expect=["Дробовой/картечный патрон"])

    # The bullet calculator: its powder charge comes after both buttons in the tab order.
    check.step("Tab to the bullet button", keys=["Tab"], expect=["Пулевой патрон"])
    first_name, first_value = BULLET_FIELDS_BEFORE_BUTTON[0]
    check.step("open the bullet calculator", keys=["Return"], expect=[BULLET_TITLE, first_name],
               forbid=[caption for caption in BULLET_CAPTIONS if caption not in first_name])
    check.enter_fields(BULLET_FIELDS_BEFORE_BUTTON, first_focused=True)
    check.step("Tab to the compute button with the charge empty", keys=["Tab"],
               expect=["Введите числа во все поля"])
    check.step("dismiss the message", keys=["Return"], expect=["Вычислить цену"],
               forbid=[caption for caption in BULLET_CAPTIONS])
    check.step("Tab to the clear button", keys=["Tab"], expect=["Удалить всё"])
    check.enter_fields([BULLET_LAST_FIELD])
    check.step("back to the compute button", keys=["shift+Tab", "shift+Tab"], expect=["Вычислить цену"])
    check.step("compute the worked example", keys=["Return"], expect=heard(examples.BULLET["worked"]))

    # A malformed field: the error box is read out, and the focus comes back to the button.
    check.step("Tab to the clear button", keys=["Tab"], expect=["Удалить всё"])
    check.step("Tab to the powder charge, type 2.5", keys=["Tab"], expect=[BULLET_LAST_FIELD[0]])
    check.type("2.5")
    check.step("back to the compute button", keys=["shift+Tab", "shift+Tab"], expect=["Вычислить цену"])
    check.step("compute with a malformed field", keys=["Return"],
               expect=["'2.5' is not a valid floating point value."])
    check.step("dismiss the error box", keys=["Return"], expect=["Вычислить цену"])
    check.step("close the bullet calculator", keys=["Escape"], expect=["Пулевой патрон"])


def main():
    program, work_dir = sys.argv[1], sys.argv[2]
    home = os.path.join(work_dir, "home")
    runtime = os.path.join(work_dir, "runtime")
    os.makedirs(home, exist_ok=True)
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    # A user with default Orca settings, speaking Russian; nothing of the caller's settings.
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8", LANGUAGE="ru")
    for name in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    silence_speech(env)
    start_speech_dispatcher(env)

    window_manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    orca = Orca(work_dir, env)
    program_process = None
    try:
        orca.wait_until_ready()
        program_process = start_program(program, env, work_dir)
        check = Check(orca)
        run(check)
    finally:
        if program_process:
            program_process.terminate()
        orca.stop()
        window_manager.terminate()
    if check.failures:
        print(f"FAIL: {len(check.failures)} steps: " + "; ".join(check.failures))
        sys.exit(1)
    print("PASS: Orca speaks every field, message and result")


if __name__ == "__main__":
    main()
