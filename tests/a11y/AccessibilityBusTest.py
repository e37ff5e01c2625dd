#!/usr/bin/python3
"""The program as a screen reader meets it, through the desktop's real
accessibility bus: the six value rows named by their captions with the
virtual panel's values, a value in error said as such, and the default
pressure reached from the menu, named, filled by key events and written
with Enter.

Run inside a private session bus (see RunAccessibilityBusTest.sh), on a
virtual X server of its own; every wait is bounded, and the whole run is
cut off by an alarm, so a program that stops answering fails the test
instead of hanging it.

Arguments: the koral program, its English translation, koral-panel-sim.
Exit 0 passed, 1 failed, 77 skipped (no Python bindings of the bus).
"""
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
    from gi.repository import GLib
except ImportError:
    print("SKIP: python3-pyatspi is not installed")
    sys.exit(77)

# Generous for a loaded two-core machine; each is the most a step may take.
START_TIMEOUT = 60.0
VALUES_TIMEOUT = 90.0
DIALOG_TIMEOUT = 60.0
WHOLE_RUN_TIMEOUT = 270
# How long the same values are watched for announcements: many polling
# cycles and blinks.
STEADY_SECONDS = 4.0

# What the virtual panel measures, by the English caption of each row: the
# option that sets it, the value and its unit. Relative humidity is marked in
# error, so its row blinks. The panel's probe (Aster) has no second
# temperature: that row shows "???" whatever the panel is given.
NO_VALUE = "???"
ROWS = [
    ("Temperature 1", "--temp1", "21.37", "°C"),
    ("Temperature 2", "--temp2", "18.25", NO_VALUE),
    ("Relative humidity", "--rh", "45.6!", "%"),
    ("Pressure", "--pressure", "1013.2", "hPa"),
    ("Dew point", "--dew-point", "9.12", "°C"),
    ("Water vapour content", "--vapour", "11800", "ppm"),
]
PANEL_DEFAULT_PRESSURE = "1012"
TYPED_DEFAULT_PRESSURE = "1004"

KEY_RETURN = 0xFF0D
KEY_END = 0xFF57
KEY_BACKSPACE = 0xFF08


class Failure(Exception):
    pass


def wait_for(what, timeout, probe, interval=0.25):
    """Polls probe() until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        try:
            result = probe()
            if result:
                return result
        except Exception as error:  # the tree changes under us while the program works
            last_error = error
        pump_events(interval)
    raise Failure(f"waited {timeout:.0f} s for {what}" + (f" (last error: {last_error})" if last_error else ""))


def pump_events(seconds):
    """Lets the bus deliver its events for a while."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.02)


class ValueEvents:
    """Counts the value changes the program announces, by row name."""

    def __init__(self):
        self.counts = {}
        pyatspi.Registry.registerEventListener(self.on_event, "object:property-change:accessible-value")

    def on_event(self, event):
        try:
            name = event.source.name
        except Exception:
            return
        self.counts[name] = self.counts.get(name, 0) + 1

    def snapshot(self):
        return dict(self.counts)


def walk(node, depth=0, limit=25):
    """Every object below node, depth first."""
    if node is None or depth > limit:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1, limit)


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def describe(node, depth=0):
    """The tree below node as the bus reports it: role, name, text."""
    lines = []
    for child, level in _with_depth(node, depth):
        text = text_of(child)
        shown = f" = {text!r}" if text else ""
        lines.append("  " * level + f"{child.getRoleName()} {child.name!r}{shown}")
    return "\n".join(lines)


def _with_depth(node, depth):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from _with_depth(child, depth + 1)


def find(root, role=None, name=None):
    for node in walk(root):
        if role is not None and node.getRole() != role:
            continue
        if name is not None and node.name != name:
            continue
        return node
    return None


def koral_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "koral":
            return app
    return None


def press(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def type_text(text):
    for ch in text:
        pyatspi.Registry.generateKeyboardEvent(ord(ch), None, pyatspi.KEY_SYM)


def parse_number(text):
    match = re.match(r"\s*(-?\d+(?:[.,]\d+)?)\s*(\S+)", text)
    if not match:
        return None, None
    return float(match.group(1).replace(",", ".")), match.group(2)


class Run:
    def __init__(self, koral, translation, panel_sim):
        self.koral = koral
        self.translation = translation
        self.panel_sim = panel_sim
        self.folder = tempfile.mkdtemp(prefix="koral-a11y-")
        self.children = []

    def start(self, argv, **kwargs):
        child = subprocess.Popen(argv, **kwargs)
        self.children.append(child)
        return child

    def stop_all(self):
        for child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
        for child in reversed(self.children):
            try:
                child.wait(timeout=10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)

    def start_x_server(self):
        """A virtual X server on a display number it picks itself."""
        read_end, write_end = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                   pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + START_TIMEOUT
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise Failure("the virtual X server did not start")
            if not select.select([read_end], [], [], 1.0)[0]:
                continue
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Failure("the virtual X server ended at start")
            number += chunk
        os.close(read_end)
        return ":" + number.decode().strip()

    def start_programs(self):
        display = self.start_x_server()
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        ports = os.path.join(self.folder, "ports")
        os.mkdir(ports)
        env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime, KORAL_PORTS_DIR=ports)
        # The accessibility bus of this private session; the program and the
        # registry find it through the session bus.
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env)

        sim_args = [self.panel_sim, "--com", "1", "--ports-dir", ports, "--instant",
                    "--default-pressure", PANEL_DEFAULT_PRESSURE]
        for _, option, value, _ in ROWS:
            sim_args += [option, value]
        sim_log = open(os.path.join(self.folder, "panel.txt"), "w")
        self.start(sim_args, stdout=sim_log, stderr=subprocess.STDOUT, env=env)
        wait_for("the virtual panel's COM port", START_TIMEOUT,
                 lambda: os.path.exists(os.path.join(ports, "COM1")) or os.listdir(ports))

        # The program keeps its settings beside itself: a copy in a folder of its own.
        program = os.path.join(self.folder, "koral")
        shutil.copy(self.koral, program)
        shutil.copy(self.translation, os.path.join(self.folder, os.path.basename(self.translation)))
        with open(os.path.join(self.folder, "koralcfg.ini"), "w", newline="") as config:
            config.write("[GENERAL]\r\nLANGUAGE=en\r\nPORT_TYPE=0\r\nPORT_NR=1\r\nSHOW_ADV=0\r\n")
        koral_env = dict(env, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        koral_env.pop("QT_QPA_PLATFORM", None)
        self.start([program], env=koral_env, cwd=self.folder)


def check_rows(window, failures):
    def rows_with_values():
        found = {}
        for caption, _, value, unit in ROWS:
            row = find(window, name=caption)
            if row is None or row.getRole() == pyatspi.ROLE_MENU_ITEM:
                return None
            shown = text_of(row) or ""
            if unit != NO_VALUE and parse_number(shown)[0] is None:
                return None
            found[caption] = shown
        return found

    shown = wait_for("the six rows showing values", VALUES_TIMEOUT, rows_with_values)
    for caption, _, value, unit in ROWS:
        if unit == NO_VALUE:
            if shown[caption] != NO_VALUE:
                failures.append(f"{caption}: the bus says {shown[caption]!r} where the panel has no value")
            continue
        in_error = value.endswith("!")
        expected = float(value.rstrip("!"))
        number, shown_unit = parse_number(shown[caption])
        if number is None or abs(number - expected) > 0.051:
            failures.append(f"{caption}: the bus says {shown[caption]!r}, the panel measures {expected}")
        if shown_unit != unit:
            failures.append(f"{caption}: the unit on the bus is {shown_unit!r}, not {unit!r}")
        said_in_error = "(value in error)" in shown[caption]
        if said_in_error != in_error:
            failures.append(f"{caption}: {shown[caption]!r} should {'' if in_error else 'not '}say it is in error")
    for name in ("Status", "Panel clock"):
        if find(window, role=pyatspi.ROLE_TEXT, name=name) is None:
            failures.append(f"no text field named {name!r} in the main window")


def check_announcements(events, failures):
    """Each row announced its value when it came; a value that stays the same
    is not announced again, though the polling goes on and a row in error
    blinks."""
    pump_events(1.0)
    arrived = events.snapshot()
    for caption, _, _, unit in ROWS:
        if unit != NO_VALUE and arrived.get(caption, 0) == 0:
            failures.append(f"{caption}: its value came without a value-change event on the bus")
    pump_events(STEADY_SECONDS)
    later = events.snapshot()
    for caption, _, _, _ in ROWS:
        if later.get(caption, 0) != arrived.get(caption, 0):
            failures.append(f"{caption}: {later.get(caption, 0) - arrived.get(caption, 0)} value-change events in "
                            f"{STEADY_SECONDS} s of the same value")


def open_default_pressure(app, window):
    """Panel -> Default pressure, chosen through the bus; returns its field."""
    panel_menu = wait_for("the Panel menu", START_TIMEOUT,
                          lambda: find(window, role=pyatspi.ROLE_MENU_ITEM, name="Panel"))
    item = wait_for("the Default pressure item", START_TIMEOUT,
                    lambda: find(panel_menu, role=pyatspi.ROLE_MENU_ITEM, name="Default pressure"))
    wait_for("the Default pressure item enabled", DIALOG_TIMEOUT,
             lambda: item.getState().contains(pyatspi.STATE_ENABLED))
    action = item.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not names:
        raise Failure("the Default pressure item offers no action on the bus")
    action.doAction(0)

    def field():
        dialog = dialog_named(app, "Default pressure")
        if dialog is None:
            return None
        edit = find(dialog, role=pyatspi.ROLE_TEXT, name="Default pressure")
        if edit is None or not edit.getState().contains(pyatspi.STATE_ENABLED):
            return None
        # The field is filled once the panel has answered.
        return (dialog, edit) if (text_of(edit) or "").strip() else None

    return wait_for("the Default pressure dialog with its field filled", DIALOG_TIMEOUT, field)


def dialog_named(app, name):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.getRole() == pyatspi.ROLE_DIALOG and child.name == name:
            return child
    return None


def on_whole_run_timeout(signum, frame):
    raise Failure(f"the whole run took more than {WHOLE_RUN_TIMEOUT} s")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    signal.signal(signal.SIGALRM, on_whole_run_timeout)
    signal.alarm(WHOLE_RUN_TIMEOUT)
    # A call the program does not answer fails after this many milliseconds.
    pyatspi.setTimeout(10000, 30000)
    run = Run(*sys.argv[1:])
    failures = []
    app = None
    try:
        run.start_programs()
        events = ValueEvents()
        app = wait_for("the program on the accessibility bus", START_TIMEOUT, koral_application)
        window = wait_for("the main window", START_TIMEOUT, lambda: dialog_named(app, "Koral"))
        check_rows(window, failures)
        check_announcements(events, failures)
        print("The main window as the bus reports it:\n" + describe(window))

        dialog, edit = open_default_pressure(app, window)
        print("\nThe Default pressure dialog as the bus reports it:\n" + describe(dialog))
        if text_of(edit).strip() != PANEL_DEFAULT_PRESSURE:
            failures.append(f"the field shows {text_of(edit)!r}, the panel holds {PANEL_DEFAULT_PRESSURE}")
        # Keys go where the focus is: give it to the field, then type.
        edit.queryComponent().grabFocus()
        wait_for("the focus in the field", DIALOG_TIMEOUT, lambda: edit.getState().contains(pyatspi.STATE_FOCUSED))
        press(KEY_END)
        for _ in range(len(text_of(edit))):
            press(KEY_BACKSPACE)
        wait_for("the field emptied by Backspace", DIALOG_TIMEOUT, lambda: text_of(edit) == "")
        type_text(TYPED_DEFAULT_PRESSURE)
        wait_for("the typed value in the field", DIALOG_TIMEOUT,
                 lambda: text_of(edit) == TYPED_DEFAULT_PRESSURE)
        press(KEY_RETURN)
        wait_for("the dialog closed by Enter", DIALOG_TIMEOUT, lambda: dialog_named(app, "Default pressure") is None)

        # The panel holds the typed value: the dialog opened again reads it back.
        dialog, edit = open_default_pressure(app, window)
        if text_of(edit).strip() != TYPED_DEFAULT_PRESSURE:
            failures.append(f"after Enter the panel holds {text_of(edit)!r}, not {TYPED_DEFAULT_PRESSURE}")
        dialog_box = find(dialog, role=pyatspi.ROLE_PUSH_BUTTON, name="Cancel")
        if dialog_box is not None:
            dialog_box.queryAction().doAction(0)
    except Failure as failure:
        failures.append(str(failure))
        if app is not None:
            print("The program as the bus reports it when the test failed:\n" + describe(app))
    finally:
        signal.alarm(0)
        run.stop_all()
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
