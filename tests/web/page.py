"""The page as a user meets it, in one browser session: what a user does (click, type, Tab,
Space, Escape) and what the checks read (probes.js)."""
import re
import time
from pathlib import Path

from windows import CHOOSER, in_language

PROBES = (Path(__file__).resolve().parent / "probes.js").read_text(encoding="utf-8")
# The probes stay in the page for its life under one name, so that each call sends only its name.
INSTALL_PROBES = PROBES + "\nwindow.__velmorProbes = { %s };" % ", ".join(
    re.findall(r"^(?:async )?function (\w+)", PROBES, re.M))
CALL_PROBE = """
const probes = window.__velmorProbes;
return probes ? [await probes[arguments[0]](...arguments[1])] : null;
"""
WAIT_S = 20  # how long a step may take on a busy machine before it counts as never happening
POLL_S = 0.05
QUIET_S = 0.8  # how long a box that must not appear is given to appear


class Failure(Exception):
    """A check's finding, in words a reader of the table can act on."""


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_equal(seen, wanted, what):
    if seen != wanted:
        raise Failure(f"{what}: saw {seen!r}, expected {wanted!r}")


class Page:
    def __init__(self, session, url, context):
        self.session = session
        self.url = url
        self.context = context  # the run's site, its files, and where figures and screenshots go
        self.separator = "," if session.language == "ru" else "."

    def elsewhere(self, url):
        """The same browser session, at another address."""
        return Page(self.session, url, self.context)

    def local(self, text):
        return in_language(text, self.separator)

    def probe(self, function, *args):
        answer = self.session.run(CALL_PROBE, function, list(args))
        if answer is None:  # a page loaded since the last call
            self.session.run(INSTALL_PROBES)
            answer = self.session.run(CALL_PROBE, function, list(args))
        return answer[0]

    def wait_in_page(self, what, function, *args):
        """Waits in the page until the probe answers something true, and returns that."""
        value = self.probe("until", function, list(args), WAIT_S * 1000)
        if not value:
            raise Failure(f"{what} did not happen within {WAIT_S} s")
        return value

    def script(self, body, *args):
        return self.session.run(body, *args)

    def wait_for(self, what, condition, timeout=WAIT_S):
        """Polls condition() until it returns something true, and returns that."""
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"{what} did not happen within {timeout} s")
            time.sleep(POLL_S)

    def stays(self, what, condition):
        """Fails if condition() becomes false within a moment."""
        deadline = time.monotonic() + QUIET_S
        while time.monotonic() < deadline:
            expect(condition(), what)
            time.sleep(POLL_S)

    def loaded(self):
        """Loaded, with every face it asked for: Firefox ESR has been seen to leave document.fonts
        "loading", and its ready promise unsettled, with no face loading, so each face is asked."""
        return self.script(
            "return document.readyState === 'complete'"
            " && ![...document.fonts].some((face) => face.status === 'loading');"
        )

    def fresh(self):
        """The page opened anew: a new page life, nothing typed or computed, in a browser window
        that has the keyboard focus, as a user's has."""
        self.session.open(self.url)
        self.wait_for("the page's load", self.loaded)
        if not self.script("return document.hasFocus();"):
            self.session.reactivate()
        self.session.run(INSTALL_PROBES)

    def reload(self):
        self.session.reload()
        self.wait_for("the page's load after a reload", self.loaded)

    def active(self):
        return self.script("return document.activeElement ? document.activeElement.id : null;")

    def box(self):
        return self.probe("messageBox")

    def state(self, calculator):
        return self.probe("windowState", calculator.form, calculator.result_lines(),
                          [edit.name for edit in calculator.window.edits()])

    def open_window(self, calculator):
        self.session.click(f"{CHOOSER.name}-{calculator.opener}")
        self.wait_in_page(f"{calculator.form} opening", "dialogOpen", calculator.form, True)
        return self.state(calculator)

    def click_button(self, element_id):
        """A pointer's click on a button, with no field holding the focus, as a press takes it
        from the field before it reaches the button. Were a field to keep it, WebKitGTK could
        scroll the phone's column back to that field's caret between the driver's scrolling the
        button into view and its click, which then lands on another field: seen once, with the
        first field's caret at the column's top and the press on the last field."""
        self.script("document.activeElement?.blur();"
                    "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));")
        self.session.click(element_id)

    def type_into(self, calculator, edit, text):
        """Puts the focus in the edit with all it holds selected, as a tap or a click and a
        select-all would, and types the text over it on the keyboard."""
        self.script("const edit = document.getElementById(arguments[0]); edit.focus(); edit.select();",
                    calculator.id(edit))
        self.session.type(text)

    def fill(self, calculator, values):
        """Types each value (as written in ru) into its edit, in the language's separator."""
        for edit, text in values.items():
            self.type_into(calculator, edit, self.local(text))

    def shown_tab_order(self, window):
        """The designed order at a desktop's size; where the window does not fit (a phone), what is
        shown: the fields in their designed order, then the buttons."""
        if self.session.screen.mobile:
            return [control.name for control in window.edits() + window.buttons()]
        return list(window.tab_order)

    def tab_to(self, calculator, control):
        """Tab (or Shift+Tab, whichever way is shorter in the shown order, so that the focus never
        leaves the page for the browser's own controls) until the control has the focus; fails if
        a message box gets in the way."""
        order = [calculator.id(name) for name in self.shown_tab_order(calculator.window)]
        target = calculator.id(control)
        here = self.active()
        backwards = here in order and order.index(here) > order.index(target)
        for _ in range(len(order) + 3):
            if here == target:
                return
            expect(not self.box()["open"], f"a message box ({self.box()['text']!r}) opened on the way to {target}")
            self.session.press("Tab", shift=backwards)
            here = self.active()
        raise Failure(f"{'Shift+' if backwards else ''}Tab never reached {target} (the focus is on {here})")

    def compute(self, calculator):
        """Tab to the compute button and press Space, then wait for its outcome: a message box, or
        the live region given the new lines."""
        self.tab_to(calculator, "Button1")
        self.probe("watchAnnouncer")
        self.session.press("Space")
        self.wait_in_page(f"{calculator.form}'s outcome of Space on the compute button", "computed")
        return self.state(calculator)

    def watch_closing_focus(self):
        """From now on, until expect_focus_let_go_before_closing(), each dialog's closing is
        watched for the focus being in it, as it leaves the accessibility tree."""
        self.probe("watchClosingFocus")

    def expect_focus_let_go_before_closing(self):
        faults = self.probe("closingFocusFaults")
        expect(faults is not None, "the page was loaded anew since watch_closing_focus()")
        expect(not faults, "; ".join(faults or []))

    def close_box(self):
        """Enter on the box's OK button, which has the focus; returns once the page has handled the
        closing, the focus given back."""
        expect(self.box()["okFocused"], f"OK has not the focus in the message box (the focus is on {self.active()})")
        self.probe("watchBoxClosing")
        self.session.press("Enter")
        self.wait_in_page("the message box closing", "boxClosingHandled")
