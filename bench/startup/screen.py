"""The X server as the start-up benchmark sees it, through python-xlib: top-level windows being
mapped, whoever owns them, the pixels a window's rectangle shows, and clicks and closes sent as if by
the user. With no window manager every top-level window is a child of the root, so listening for
SubstructureNotify there reports each one being mapped."""
import select
import time
from collections import namedtuple

from Xlib import X, Xatom, display, error
from Xlib.ext import xtest
from Xlib.protocol import event

# Qt creates small helper windows (3x3, 1x1) without mapping them; should some toolkit ever map one,
# it must not pass for the main window. Nothing a person could use is smaller than this.
MINIMUM_SIDE = 50
# A blinking caret changes a strip this narrow and no taller than a line edit; a change that fits in
# it does not make the pixels any less final.
CARET_MAX_WIDTH = 3
CARET_MAX_HEIGHT = 32

# A top-level window as the X server has it; with no window manager its position is on the root.
Window = namedtuple("Window", "id x y width height")


class Screen:
    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        if not self.display.has_extension("XTEST"):
            raise RuntimeError("the X server has no XTEST extension to click with")
        self.atom = self.display.get_atom  # each name asks the server once

    def has_window_manager(self):
        check = self.atom("_NET_SUPPORTING_WM_CHECK")
        return self.root.get_full_property(check, Xatom.WINDOW) is not None

    def events(self, timeout_s):
        """What arrives within timeout_s (nothing if nothing does), each event with the time it was
        read off the socket."""
        if not self.display.pending_events():
            select.select([self.display], [], [], timeout_s)
        while self.display.pending_events():
            yield self.display.next_event(), time.perf_counter()

    def drain(self):
        """Drops what earlier runs left queued (their windows being destroyed) so it cannot be
        mistaken for this run's events; the round trip makes the server catch up first."""
        self.display.sync()
        for _ in self.events(0):
            pass

    def window_of(self, window, pid):
        """The window, if it is an InputOutput window of reasonable size carrying _NET_WM_PID == pid
        (Qt sets it on every window it creates, before mapping it). The size need not be exact, so a
        window a few pixels off is still measured and the report prints it. A window gone by the time
        we ask is not the one."""
        try:
            attributes = window.get_attributes()
            geometry = window.get_geometry()
            owner = window.get_full_property(self.atom("_NET_WM_PID"), Xatom.CARDINAL)
        except error.XError:
            return None
        if attributes.win_class != X.InputOutput or owner is None or list(owner.value) != [pid]:
            return None
        if min(geometry.width, geometry.height) < MINIMUM_SIDE:
            return None
        return Window(window, geometry.x, geometry.y, geometry.width, geometry.height)

    def grab(self, window):
        """What the screen shows in the window's rectangle, read from the root: with no compositing
        that is exactly what the user sees there. None once the window is gone."""
        try:
            return self.root.get_image(
                window.x, window.y, window.width, window.height, X.ZPixmap, 0xFFFFFFFF
            ).data
        except error.XError:
            return None

    def move_pointer(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, root=self.root, x=x, y=y)
        self.display.sync()

    def click(self):
        """A left click where the pointer is; returns once the server has queued both halves for the
        program, so the time taken after it is the program's."""
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    def ask_to_close(self, window):
        """What a window manager's close button sends; Qt closes the window as if the user had."""
        protocols, delete = self.atom("WM_PROTOCOLS"), self.atom("WM_DELETE_WINDOW")
        message = event.ClientMessage(
            window=window.id, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
        )
        window.id.send_event(message)
        self.display.flush()


def differs_by_caret_at_most(window, a, b):
    """Whether two grabs differ only within a caret's strip. Pixels are 32 bits in Z format on a
    24-bit screen, least significant byte first; the unused top byte of each is not compared. Each
    row is read as one number, whose lowest and highest changed bits are its leftmost and rightmost
    changed pixels; the scan stops as soon as the change outgrows a caret."""
    stride = len(a) // window.height
    colours = int.from_bytes(b"\xff\xff\xff\x00" * (stride // 4), "little")
    top = left = right = None
    for y in range(window.height):
        row = slice(y * stride, (y + 1) * stride)
        if a[row] == b[row]:
            continue
        changed = (int.from_bytes(a[row], "little") ^ int.from_bytes(b[row], "little")) & colours
        if not changed:
            continue
        first, last = ((changed & -changed).bit_length() - 1) // 32, (changed.bit_length() - 1) // 32
        top = y if top is None else top
        left = first if left is None else min(left, first)
        right = last if right is None else max(right, last)
        if y - top >= CARET_MAX_HEIGHT or right - left >= CARET_MAX_WIDTH:
            return False
    return True
