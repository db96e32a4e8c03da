"""One run of the start-up benchmark: a program started, its main window mapped and its pixels final,
then its calculator opened twice, each time until its pixels are final, and the memory it holds.

The clock starts just before the spawn, so the start-up figures cover exec, dynamic linking, Qt's
start-up, the program's own set-up, the map request and the first paint; the map is the time its
MapNotify is read off the socket. The opening figures start at the click, after the program has sat
idle with its main window final for a while, as it does while a user reads it."""
import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

from Xlib import X
from screen import MINIMUM_SIDE, differs_by_caret_at_most

sys.path.append(str(Path(__file__).resolve().parents[2] / "tools" / "web"))
from ui_definition import read_windows  # noqa: E402

CHOOSER, SHOT, _ = read_windows()
# The calculator a click opens: a window of this size is the dialog, whatever else the program maps.
DIALOG_SIZE = SHOT.size
# The centres of the main window's buttons, in its own coordinates; the floor has the first only.
BUTTON_CENTRES = tuple((button.geometry.x + button.geometry.width // 2, button.geometry.y + button.geometry.height // 2)
                       for button in CHOOSER.buttons())
# How often the waits look at the child while nothing arrives from the X server.
POLL_STEP_S = 0.005
# How long a child gets to end after SIGTERM, and after SIGKILL, before the benchmark gives up on it.
STOP_GRACE_S = 2
# Only the start of a failed child's output is shown: Qt's routine warnings would bury the rest.
LOG_SHOWN = 4096

# The standard library reads another process's CPU clock but cannot name it: libc's call does.
_libc = ctypes.CDLL(None)


@dataclass
class Timings:
    """How long pixels must stay unchanged (but for a caret) to be final, how long to let a program
    settle before reading its memory or clicking, and the longest wait for any step."""

    quiet_ms: int = 600
    settle_ms: int = 300
    timeout_ms: int = 10000


@dataclass
class Run:
    map_ms: float = 0
    final_ms: float = 0
    first_opening_ms: float = 0
    second_opening_ms: float = 0
    cpu_ms: float = 0
    resident_mib: float = 0
    resident_after_mib: float = 0
    width: int = 0
    height: int = 0


def milliseconds(since, until):
    return (until - since) * 1e3


def cpu_ms(pid):
    """The CPU time all of the child's threads have used so far, dead ones included. Unlike the map
    time it hardly grows when other work shares the machine, so it still compares the two programs
    on a busy one."""
    clock = ctypes.c_int()  # clockid_t
    if _libc.clock_getcpuclockid(pid, ctypes.byref(clock)) != 0:
        return None
    try:
        return time.clock_gettime_ns(clock.value) / 1e6
    except OSError:  # it ended since
        return None


def resident_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            lines = [line for line in status if line.startswith("VmRSS:")]
    except OSError:  # it ended since
        return None
    return int(lines[0].split()[1]) / 1024 if lines else None  # /proc counts in kB (KiB)


def ended(child):
    """How the child ended, or None while it runs."""
    if child.poll() is None:
        return None
    if child.returncode < 0:
        return "was killed by signal " + signal.strsignal(-child.returncode)
    return f"exited with status {child.returncode}"


def stop(child):
    """SIGTERM first (Qt installs no handler, so it ends at once), SIGKILL if that is ignored."""
    for send in (child.terminate, child.kill):
        if child.poll() is not None:
            return True
        send()
        try:
            child.wait(STOP_GRACE_S)
        except subprocess.TimeoutExpired:
            pass
    return child.poll() is not None


class Watch:
    """Everything one run needs to watch its child: the screen, the child and its output for
    failures, and the deadline for the step under way."""

    def __init__(self, screen, subject, child, log, timings):
        self.screen, self.subject, self.child, self.log, self.timings = screen, subject, child, log, timings

    def failure(self, what):
        # pread leaves alone the file offset the child writes at
        output = os.pread(self.log.fileno(), LOG_SHOWN, 0).decode(errors="replace")
        shown = f"\n--- its output ---\n{output}" if output else ""
        return RuntimeError(f"{self.subject.label} ({self.subject.path}) {what}{shown}")

    def deadline(self):
        return time.perf_counter() + self.timings.timeout_ms / 1e3

    def events(self, deadline, awaited):
        """The X events until the deadline; the child's end or the deadline fail the wait."""
        while True:
            yield from self.screen.events(POLL_STEP_S)
            if how := ended(self.child):
                raise self.failure(f"{how} while the benchmark waited until {awaited}")
            if time.perf_counter() >= deadline:
                raise self.failure(
                    f"made the benchmark wait {self.timings.timeout_ms} ms in vain until {awaited}"
                )

    def wait_for_map(self, what, other, minimum_width, minimum_height):
        """The first top-level window of the child's other than `other` mapped at least this large
        (the dialog is told from the small windows Qt may map by its size), with the time its
        MapNotify was read."""
        awaited = (
            f"it mapped its {what} as a child of the root window"
            " (if a window manager runs, its frames hide the program's windows)"
        )
        for mapped, received_at in self.events(self.deadline(), awaited):
            if (mapped.type != X.MapNotify or mapped.event != self.screen.root or mapped.override
                    or mapped.window == other):
                continue
            window = self.screen.window_of(mapped.window, self.child.pid)
            if window and window.width >= minimum_width and window.height >= minimum_height:
                return window, received_at

    def wait_for_unmap(self, window):
        for unmapped, _ in self.events(self.deadline(), "it closed its calculator, as asked"):
            if unmapped.type == X.UnmapNotify and unmapped.window == window.id:
                return

    def wait_for_final_pixels(self, window):
        """Grabs the window's rectangle until its pixels have stayed final for quiet_ms and returns
        the time of the first grab that showed them. A grab that differs from the latest final
        candidate by no more than a caret leaves the candidate standing: the caret blinks for as long
        as it likes."""
        deadline = self.deadline()
        previous = candidate = candidate_at = None
        while True:
            grabbed_at = time.perf_counter()
            pixels = self.screen.grab(window)
            if pixels is None:
                raise self.failure("lost the window being watched")
            if pixels != previous:
                previous = pixels
                if candidate is None or not differs_by_caret_at_most(window, candidate, pixels):
                    candidate, candidate_at = pixels, grabbed_at
            now = time.perf_counter()
            if milliseconds(candidate_at, now) >= self.timings.quiet_ms:
                return candidate_at
            if how := ended(self.child):
                raise self.failure(f"{how} while its window was being drawn")
            if now >= deadline:
                raise self.failure(f"kept changing its window's pixels for {self.timings.timeout_ms} ms")

    def resident(self):
        mib = resident_mib(self.child.pid)
        if mib is None:
            raise self.failure("has no VmRSS in /proc")
        return mib

    def settle(self):
        time.sleep(self.timings.settle_ms / 1e3)

    def opening_ms(self, main):
        """One opening of the calculator: the click, its window's final pixels, then a close as from
        a window manager's button. Returns the milliseconds from the click to the final pixels."""
        clicked_at = time.perf_counter()
        self.screen.click()
        dialog, _ = self.wait_for_map("calculator", main.id, *DIALOG_SIZE)
        final_at = self.wait_for_final_pixels(dialog)
        self.screen.ask_to_close(dialog)
        self.wait_for_unmap(dialog)
        # The main window repaints what the dialog covered, if anything, before the next click.
        self.settle()
        return milliseconds(clicked_at, final_at)

    def measure(self, started_at):
        run = Run()
        main, mapped_at = self.wait_for_map("main window", None, MINIMUM_SIDE, MINIMUM_SIDE)
        run.cpu_ms = cpu_ms(self.child.pid)
        if run.cpu_ms is None:
            raise self.failure("has no CPU clock to read")
        run.map_ms = milliseconds(started_at, mapped_at)
        run.width, run.height = main.width, main.height
        run.final_ms = milliseconds(started_at, self.wait_for_final_pixels(main))
        # Let whatever start-up frees or allocates late settle before reading VmRSS.
        self.settle()
        run.resident_mib = self.resident()

        centre_x, centre_y = BUTTON_CENTRES[self.subject.button - 1]
        self.screen.move_pointer(main.x + centre_x, main.y + centre_y)
        self.settle()
        run.first_opening_ms = self.opening_ms(main)
        run.second_opening_ms = self.opening_ms(main)
        run.resident_after_mib = self.resident()
        return run


def measure_once(screen, subject, environment, timings):
    """Starts the subject's program with the environment given and measures one run; raises a
    RuntimeError with the program's output when it fails or hangs."""
    # The pointer waits in a corner no window covers, so no hover effect joins the start-up.
    screen.move_pointer(0, 0)
    screen.drain()
    with tempfile.TemporaryFile() as log:
        started_at = time.perf_counter()
        child = subprocess.Popen(
            [subject.path], env=environment, stdin=subprocess.DEVNULL, stdout=log, stderr=log
        )
        watch = Watch(screen, subject, child, log, timings)
        try:
            return watch.measure(started_at)
        finally:
            if not stop(child):
                raise watch.failure("would not end after SIGTERM and SIGKILL")
