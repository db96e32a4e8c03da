#!/usr/bin/python3
"""Where the program's three windows appear on one X screen, as the X server has them: starts the
window manager, panel, monitor layout and screen scale asked for, then the program; opens each
window as a keyboard user does (the chooser's focused button, Escape, Tab), and for each reads its
frame from the X server: the window manager's frame window, or with none the window itself. Prints
one line per window (screen, window manager, window, frame rectangle, verdict) and fails on a
frame not wholly within the available area of the monitor holding its middle (the monitor less
the panels' struts, from _NET_WORKAREA), or not at its designed place where the designed frame
fits there, or elsewhere not at the nearest place where the designed frame fits. Run on an X server of its own (run-placement-check.sh).

    placement_check.py [--wm openbox] [--panel PIXELS] [--monitors] [--dpi DPI]
                       [--place-tolerance PIXELS] [--screenshots DIR] --label LABEL -- PROGRAM...

--panel: a dock at the bottom of the screen reserving that many pixels (_NET_WM_STRUT_PARTIAL);
--monitors: two RandR monitors on a 2304 x 1080 screen, the primary (1024,0) 1280 x 1080 and a
second one (0,312) 1024 x 768, as a laptop beside a taller monitor, bottoms aligned;
--dpi: Xft.dpi in the X resources, as a desktop sets it for its scale (192 for 200 %);
--place-tolerance: how far a frame may stand from its designed place and count as there. The
Windows program under Wine needs it: Qt places the Windows frame, which Wine does not draw. Under a
window manager, its frame around the window's own area is a little thinner than Windows' (3 pixels
each way under openbox); with none, the X window is the window's own area alone, 4 pixels right of
and 23 below the Windows frame's corner."""
import argparse
import ctypes
import os
import subprocess
import sys
import time
from pathlib import Path

from Xlib import X, Xatom, display, error
from Xlib.ext import randr

sys.path.append(str(Path(__file__).resolve().parents[2] / "tools" / "web"))
from ui_definition import read_windows  # noqa: E402

TIMEOUT_S = 20
CHOOSER = os.environ["VELMOR_CHOOSER_TITLE"]  # the running program's, with its version


def opened_windows():
    """The windows in the order a user opens them, each with its title, the designed frame of its
    definition (.ui outerGeometry: place and outer size at 96 dpi) and the keys that open it from
    the chooser."""
    chooser, shot, bullet = read_windows()
    return [
        ("chooser", CHOOSER, chooser.outer.box, None),
        ("shot", shot.title, shot.outer.box, ["Return"]),
        ("bullet", bullet.title, bullet.outer.box, ["Tab", "Return"]),
    ]


WINDOWS = opened_windows()


def until(what, probe, timeout=TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    sys.exit(f"FAIL: {what} within {timeout} s")


class Rect:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def contains(self, other):
        return (self.x <= other.x and self.y <= other.y and other.x + other.width <= self.x + self.width
                and other.y + other.height <= self.y + self.height)

    def holds_point(self, x, y):
        return self.x <= x < self.x + self.width and self.y <= y < self.y + self.height

    def intersected(self, other):
        left, top = max(self.x, other.x), max(self.y, other.y)
        right = min(self.x + self.width, other.x + other.width)
        bottom = min(self.y + self.height, other.y + other.height)
        return Rect(left, top, max(0, right - left), max(0, bottom - top))

    def __str__(self):
        return f"{self.x},{self.y} {self.width}x{self.height}"


class XMonitors:
    """RandR monitors set by this client: the server forgets them when the client disconnects, so
    the connection stays open as long as the check runs. Through libXrandr, which python-xlib's
    SetMonitor does not encode."""

    class Monitor(ctypes.Structure):
        _fields_ = [("name", ctypes.c_ulong), ("primary", ctypes.c_int), ("automatic", ctypes.c_int),
                    ("noutput", ctypes.c_int), ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                    ("height", ctypes.c_int), ("mwidth", ctypes.c_int), ("mheight", ctypes.c_int),
                    ("outputs", ctypes.POINTER(ctypes.c_ulong))]

    class Resources(ctypes.Structure):
        _fields_ = [("timestamp", ctypes.c_ulong), ("configTimestamp", ctypes.c_ulong), ("ncrtc", ctypes.c_int),
                    ("crtcs", ctypes.c_void_p), ("noutput", ctypes.c_int),
                    ("outputs", ctypes.POINTER(ctypes.c_ulong)), ("nmode", ctypes.c_int), ("modes", ctypes.c_void_p)]

    def __init__(self):
        x11, xrandr = ctypes.CDLL("libX11.so.6"), ctypes.CDLL("libXrandr.so.2")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xrandr.XRRGetScreenResources.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xrandr.XRRGetScreenResources.restype = ctypes.POINTER(self.Resources)
        xrandr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(self.Monitor)]
        self.x11, self.xrandr = x11, xrandr
        self.connection = x11.XOpenDisplay(None)
        self.root = x11.XDefaultRootWindow(self.connection)

    def set(self, name, x, y, width, height, primary=False, with_output=False):
        """A monitor at 96 dpi; with_output takes over the screen's one output, whose automatic
        monitor covering the whole screen then goes."""
        outputs = None
        if with_output:
            resources = self.xrandr.XRRGetScreenResources(self.connection, self.root).contents
            outputs = (ctypes.c_ulong * 1)(resources.outputs[0])
        atom = self.x11.XInternAtom(self.connection, name.encode(), 0)
        monitor = self.Monitor(atom, int(primary), 0, 1 if outputs else 0, x, y, width, height,
                               width * 254 // 960, height * 254 // 960, outputs)
        self.xrandr.XRRSetMonitor(self.connection, self.root, ctypes.byref(monitor))
        self.x11.XSync(self.connection, 0)


class Screen:
    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root

    def atom(self, name):
        return self.display.intern_atom(name)

    def cardinals(self, window, name):
        reply = window.get_full_property(self.atom(name), Xatom.CARDINAL)
        return list(reply.value) if reply else None

    def monitors(self):
        found = randr.get_monitors(self.root, is_active=True).monitors
        return [Rect(m.x, m.y, m.width_in_pixels, m.height_in_pixels) for m in found]

    def work_area(self):
        """_NET_WORKAREA of the current desktop, as a window manager sets it; None without one."""
        values = self.cardinals(self.root, "_NET_WORKAREA")
        return Rect(*values[:4]) if values else None

    def window_manager_running(self):
        """Running and managing windows: openbox announces itself before it has taken over the
        screen, and sets the work area once it has."""
        return self.root.get_full_property(self.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW) is not None \
            and self.work_area() is not None

    def viewable_client(self, title):
        """The viewable client window with this title, under a window manager's frame or not."""
        def search(window):
            for child in window.query_tree().children:
                name = child.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
                if name and name.value.decode() == title and child.get_attributes().map_state == X.IsViewable:
                    return child
                found = search(child)
                if found:
                    return found
            return None
        # Wine makes and destroys helper windows all along; one may go while it is searched.
        try:
            return search(self.root)
        except (error.BadWindow, error.BadDrawable):
            return None

    def framed(self, client):
        """Reparented into the window manager's frame, which it has told the client about."""
        return client.query_tree().parent != self.root and self.cardinals(client, "_NET_FRAME_EXTENTS")

    def frame_of(self, client):
        """The outermost window holding the client, a child of the root: the frame the user sees."""
        window = client
        while True:
            parent = window.query_tree().parent
            if parent == self.root:
                break
            window = parent
        geometry = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        border = 2 * geometry.border_width
        return Rect(-origin.x, -origin.y, geometry.width + border, geometry.height + border)

    def dock(self, pixels):
        """A panel along the bottom of the screen reserving `pixels`, as a task bar does."""
        screen = self.display.screen()
        width, height = screen.width_in_pixels, screen.height_in_pixels
        panel = self.root.create_window(0, height - pixels, width, pixels, 0, screen.root_depth,
                                        background_pixel=screen.black_pixel)
        panel.change_property(self.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                              [self.atom("_NET_WM_WINDOW_TYPE_DOCK")])
        panel.change_property(self.atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32, [0, 0, 0, pixels])
        panel.change_property(self.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                              [0, 0, 0, pixels, 0, 0, 0, 0, 0, 0, 0, width - 1])
        panel.map()
        self.display.sync()
        return panel


def fitted(frame, area):
    """Where the program's rule puts a designed frame that does not fit: moved the least distance
    into the area on each axis, or at the area's start on an axis where it is larger."""
    def start(at, length, area_at, area_length):
        return area_at if length >= area_length else min(max(at, area_at), area_at + area_length - length)
    return start(frame.x, frame.width, area.x, area.width), start(frame.y, frame.height, area.y, area.height)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "50", *names], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--label", required=True)
    parser.add_argument("--wm", choices=["none", "openbox"], default="none")
    parser.add_argument("--panel", type=int, default=0)
    parser.add_argument("--monitors", action="store_true")
    parser.add_argument("--dpi", type=int, default=96)
    parser.add_argument("--place-tolerance", type=int, default=0)
    parser.add_argument("--screenshots")
    parser.add_argument("program", nargs="+")
    arguments = parser.parse_args()

    helpers = []
    screen = Screen()
    if arguments.monitors:
        monitors = XMonitors()
        monitors.set("PRIMARY", 1024, 0, 1280, 1080, primary=True, with_output=True)
        monitors.set("SECOND", 0, 312, 1024, 768)
        until("the two monitors were not set", lambda: len(screen.monitors()) == 2)
    if arguments.dpi != 96:
        subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {arguments.dpi}\n", text=True, check=True)
    try:
        # The panel is there before the window manager, as a session starts them; openbox takes
        # in the windows it finds at its start.
        if arguments.panel:
            screen.dock(arguments.panel)
        if arguments.wm == "openbox":
            helpers.append(subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            until("openbox did not start", screen.window_manager_running)
            free_height = screen.display.screen().height_in_pixels - arguments.panel
            until("the window manager did not take the panel's strut",
                  lambda: screen.work_area().height == free_height)
        return check(arguments, screen, helpers)
    finally:
        for helper in reversed(helpers):
            helper.terminate()
            helper.wait()


def check(arguments, screen, helpers):
    environment = dict(os.environ, LANG="ru_RU.UTF-8")
    environment.pop("QT_QPA_PLATFORM", None)
    program = subprocess.Popen(arguments.program, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    helpers.append(program)
    scale = arguments.dpi / 96
    failures = 0
    for name, title, designed, opening in WINDOWS:
        if opening:
            keys(*opening)
        client = until(f"the {name} window was not shown", lambda: screen.viewable_client(title))
        if arguments.wm != "none":
            until(f"the window manager did not frame the {name} window", lambda: screen.framed(client))
        # Keys go to the window shown last; with no window manager, nobody gives it the focus.
        subprocess.run(["xdotool", "windowfocus", "--sync", str(client.id)], check=True)
        frame = screen.frame_of(client)
        middle = (frame.x + frame.width // 2, frame.y + frame.height // 2)
        monitors = screen.monitors()
        monitor = next((m for m in monitors if m.holds_point(*middle)), monitors[0])
        work_area = screen.work_area()
        area = monitor.intersected(work_area) if work_area else monitor
        x, y, width, height = (round(value * scale) for value in designed)
        designed_frame = Rect(x, y, width, height)
        designed_monitor = next((m for m in monitors if m.holds_point(x + width // 2, y + height // 2)), monitors[0])
        designed_area = designed_monitor.intersected(work_area) if work_area else designed_monitor
        # Where the designed frame fits, its place; elsewhere, the nearest place where it does.
        nearest = fitted(designed_frame, designed_area)
        placed = max(abs(frame.x - nearest[0]), abs(frame.y - nearest[1])) <= arguments.place_tolerance
        if not area.contains(frame):
            verdict = f"FAIL  not whole within {area}"
        elif nearest == (x, y):
            verdict = "ok    at its designed place" if placed else f"FAIL  not at its designed place {x},{y}"
        elif placed:
            verdict = f"ok    whole within {area}, nearest its designed place {x},{y}"
        else:
            verdict = f"FAIL  not at {nearest[0]},{nearest[1]}, the nearest its designed place {x},{y} where it is whole"
        failures += verdict.startswith("FAIL")
        print(f"{arguments.label:<22} {arguments.wm:<8} {name:<8} {str(frame):<20} {verdict}", flush=True)
        if arguments.screenshots:
            time.sleep(0.5)  # the program's first paint, for the eye only
            os.makedirs(arguments.screenshots, exist_ok=True)
            shot = f"{arguments.label}-{arguments.wm}-{name}.png".replace(" ", "_").replace("%", "pc")
            subprocess.run(["import", "-window", "root", os.path.join(arguments.screenshots, shot)], check=True)
        if name != "chooser":
            keys("Escape")
            until(f"the {name} window did not close", lambda: screen.viewable_client(title) is None)
            chooser = screen.viewable_client(CHOOSER)
            subprocess.run(["xdotool", "windowfocus", "--sync", str(chooser.id)], check=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
