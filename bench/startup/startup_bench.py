#!/usr/bin/python3
"""Start-up benchmark: what a user waits for, in velmor and in the floor (startup_floor, a bare Qt
program of the same shape), and how much memory each holds:
  - from being started until its main window is mapped on the X server;
  - from being started until the main window's pixels are final;
  - from a click on the main window's button until the calculator's pixels are final, at its first
    opening and at its second.
"Final" is read off the screen: the benchmark grabs the window's rectangle from the X server in a
tight loop, keeps the grabs that differ, and takes the earliest grab after which the pixels change by
no more than a blinking caret. The clicks are synthesised with XTEST, as if from the mouse. The two
programs are started alternately so that both meet the same background noise, and the result is
given as program/floor figures rather than absolute ones, which depend on the machine.

$DISPLAY must be an X server without a window manager, such as the Xvfb that run.sh starts: a
reparenting window manager would map its own frame instead of the program's window."""
import argparse
import os
import statistics
import sys
from dataclasses import dataclass, field
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ in the source tree

from measure import BUTTON_CENTRES, CHOOSER, Timings, measure_once  # noqa: E402 (after the line above)
from screen import Screen  # noqa: E402

RESOURCES = Path(__file__).resolve().parents[2] / "resources"
# The main window's client area, which is the X window's size when no window manager adds a frame.
EXPECTED_SIZE = CHOOSER.size
TIME_FIGURES = (
    ("exec -> main window mapped", "map_ms"),
    ("exec -> main window's final pixels", "final_ms"),
    ("click -> calculator's final pixels, 1st", "first_opening_ms"),
    ("click -> calculator's final pixels, 2nd", "second_opening_ms"),
    ("CPU time to the map", "cpu_ms"),
)
MEMORY_FIGURES = (
    ("resident at the main window, MiB", "resident_mib"),
    ("resident after the two openings, MiB", "resident_after_mib"),
)


@dataclass
class Subject:
    label: str
    path: str
    button: int  # which of the main window's buttons opens the measured calculator, from 1
    runs: list = field(default_factory=list)


def whole_number(minimum, maximum=None):
    def parse(text):
        value = int(text) if text.isdigit() else -1
        if value < minimum or (maximum is not None and value > maximum):
            upper = f" and at most {maximum}" if maximum is not None else ""
            raise argparse.ArgumentTypeError(f"needs a whole number of at least {minimum}{upper}")
        return value

    return parse


def parse_options():
    parser = argparse.ArgumentParser(
        description="Start-up and openings of a program against a bare Qt floor, and their memory.",
        epilog="$DISPLAY must name an X server without a window manager"
        " (run.sh uses Xvfb)."
    )
    option = parser.add_argument
    option("--floor", required=True, metavar="PATH", help="the floor program")
    option("--program", required=True, metavar="PATH", help="the program measured against it")
    option("--picture", default=str(RESOURCES / "chooser.jpg"), metavar="JPEG",
           help="the floor's picture (default %(default)s)")
    option("--dialog-picture", default=str(RESOURCES / "shot.jpg"), metavar="JPEG",
           help="the floor dialog's picture (default %(default)s)")
    option("--rounds", metavar="N", type=whole_number(1), default=12,
           help="counted rounds, each starting both programs once (default %(default)s)")
    option("--warmup", metavar="N", type=whole_number(0), default=1,
           help="uncounted rounds first, to warm the file and font caches (default %(default)s)")
    option("--quiet-ms", metavar="N", type=whole_number(1), default=Timings.quiet_ms,
           help="pixels unchanged this long (but for a caret) are final (default %(default)s)")
    option("--settle-ms", metavar="N", type=whole_number(0), default=Timings.settle_ms,
           help="wait after the final pixels before reading VmRSS and clicking (default %(default)s)")
    option("--timeout-ms", metavar="N", type=whole_number(1), default=Timings.timeout_ms,
           help="longest wait for a window to be mapped or its pixels final (default %(default)s)")
    option("--program-button", metavar="N", type=whole_number(1, len(BUTTON_CENTRES)), default=1,
           help="the program's button to click: 1 shot, 2 bullet (default %(default)s)")
    option("--verbose", action="store_true", help="print every run")
    return parser.parse_args()


def check_readable(path, mode, what, hint=""):
    if not os.access(path, mode):
        raise RuntimeError(f"{what} {path}: not {'executable' if mode == os.X_OK else 'readable'}{hint}")


def child_environment(options):
    """Both children get the same environment: ours, with the platform forced to xcb (the map is
    what is measured) and the floor's pictures, which the program ignores."""
    environment = {
        name: value
        for name, value in os.environ.items()
        if name != "QT_QPA_PLATFORM" and not name.startswith("VELMOR_FLOOR_")
    }
    environment.update(
        QT_QPA_PLATFORM="xcb",
        VELMOR_FLOOR_PICTURE=options.picture,
        VELMOR_FLOOR_DIALOG_PICTURE=options.dialog_picture,
    )
    return environment


def load_average():
    with open("/proc/loadavg") as loadavg:
        return loadavg.read().split()[0]


def summary(figures):
    """One column of the report: the median, least and greatest."""
    return "%7.1f (%5.1f-%6.1f)" % (statistics.median(figures), min(figures), max(figures))


def values(subject, name):
    return [getattr(run, name) for run in subject.runs]


def window_size(subject):
    """Every run of a program should have mapped the same window; a size that changes is noted."""
    sizes = {(run.width, run.height) for run in subject.runs}
    width, height = subject.runs[0].width, subject.runs[0].height
    return f"{width}x{height}" + ("" if len(sizes) == 1 else " (varies)")


def print_report(floor, program):
    """Each figure's median, least and greatest for the program and the floor, and their ratios.
    Each round starts both programs back to back, so the ratio within a round cancels noise that
    drifts slowly (another build on the machine); its median is the steadier of the two ratios."""
    print("\n%-41s %23s  %23s  %s" % ("medians (min-max), ms", "program", "floor",
                                      "ratio (of medians, median of rounds)"))
    for name, attribute in TIME_FIGURES:
        ours, bare = values(program, attribute), values(floor, attribute)
        ratio = statistics.median(ours) / statistics.median(bare)
        rounds = statistics.median(o / b for o, b in zip(ours, bare))
        print("%-41s %s  %s  x%.2f  x%.2f" % (name, summary(ours), summary(bare), ratio, rounds))
    for name, attribute in MEMORY_FIGURES:
        ours, bare = values(program, attribute), values(floor, attribute)
        more = statistics.median(ours) - statistics.median(bare)
        print("%-41s %s  %s  %+.1f MiB" % (name, summary(ours), summary(bare), more))
    print(f"main window: program {window_size(program)}, floor {window_size(floor)}")
    sizes = {(subject.runs[0].width, subject.runs[0].height) for subject in (floor, program)}
    if sizes != {EXPECTED_SIZE}:
        print("note: the windows differ from each other or from the expected %ux%u client area"
              % EXPECTED_SIZE)


def print_run(round_number, warmup, subject, run):
    print("%s %2d %-8s map %6.1f final %6.1f opening %6.1f %6.1f ms (CPU %5.1f ms) %6.1f %6.1f MiB %ux%u"
          % ("warm-up" if round_number < 0 else "round  ",
             round_number + warmup + 1 if round_number < 0 else round_number + 1, subject.label,
             run.map_ms, run.final_ms, run.first_opening_ms, run.second_opening_ms, run.cpu_ms,
             run.resident_mib, run.resident_after_mib, run.width, run.height))


def run(options):
    check_readable(options.floor, os.X_OK, "floor")
    check_readable(options.program, os.X_OK, "program",
                   " (not built yet? --program can name any Qt program, the floor itself included)")
    check_readable(options.picture, os.R_OK, "picture", " (--picture can name any 600x600 JPEG)")
    check_readable(options.dialog_picture, os.R_OK, "dialog picture",
                   " (--dialog-picture can name any 600x600 JPEG)")
    screen = Screen()
    if screen.has_window_manager():
        print("startup_bench: a window manager is running; if it reparents, no window will be found"
              " (run under Xvfb, see run.sh)", file=sys.stderr)
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        print("startup_bench: no session bus; libdbus will run dbus-launch for every Qt program"
              " started, which is not what a desktop does (run.sh uses dbus-run-session)", file=sys.stderr)
    environment = child_environment(options)
    timings = Timings(options.quiet_ms, options.settle_ms, options.timeout_ms)
    floor = Subject("floor", options.floor, 1)
    program = Subject("program", options.program, options.program_button)

    print("Start-up and openings: from spawn to the main window's MapNotify and final pixels, from a\n"
          f"click to the calculator's final pixels, twice; VmRSS {timings.settle_ms} ms after the first"
          " and at the end\n"
          f"  floor    {floor.path}\n"
          f"           pictures {options.picture}, {options.dialog_picture}\n"
          f"  program  {program.path} (its button {program.button})\n"
          f"{options.rounds} rounds, the two alternating (each round swaps which goes first); "
          f"{options.warmup} warm-up round(s) of each before, not counted", flush=True)
    start_load = load_average()
    for round_number in range(-options.warmup, options.rounds):
        # Swapping the order each round keeps either program from always following the other's exit.
        order = (floor, program) if round_number % 2 == 0 else (program, floor)
        for subject in order:
            measured = measure_once(screen, subject, environment, timings)
            if round_number >= 0:
                subject.runs.append(measured)
            if options.verbose:
                print_run(round_number, options.warmup, subject, measured)
    print(f"load average {start_load} at the start, {load_average()} at the end, {os.cpu_count()} CPUs"
          " (other work on the machine widens the spread)")
    print_report(floor, program)


def main():
    options = parse_options()
    try:
        run(options)
    except Exception as failure:  # a failed run (with the program's output) or no X server: one message
        sys.exit(f"startup_bench: {failure}")


if __name__ == "__main__":
    main()
