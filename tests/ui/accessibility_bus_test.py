#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The game as a screen reader meets it over the accessibility bus (AT-SPI), in a session of its own.
#
# Usage: accessibility_bus_test.py GAME
# Starts a private D-Bus session, a virtual screen (Xvfb) and the game, with no accessibility bus
# yet, as on a desktop where the screen reader is started after the game. Then it starts the
# accessibility bus and switches accessibility on, as Orca does, and checks that the game joins
# within a few seconds; then what a screen reader reads and hears: the table's cells with their
# roles, names, states and actions, the check mark's change told on Space (through the cell's
# action), the buttons' names and keys, what a purchase changed told after it, and a refused
# command telling nothing. Everything it starts lives in a temporary folder and ends with it.
# Exits 77 (skipped) when Xvfb, D-Bus, the accessibility bus or pyatspi is missing
# (Debian: xvfb dbus at-spi2-core python3-pyatspi).
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"  # started by D-Bus when asked for
SKIP = 77


def missing_tools():
    missing = [tool for tool in ("Xvfb", "dbus-run-session", "gdbus") if not shutil.which(tool)]
    if not os.access(LAUNCHER, os.X_OK):
        missing.append(LAUNCHER)
    try:
        import pyatspi  # noqa: F401  (only whether it is there)
    except ImportError:
        missing.append("python3-pyatspi")
    return missing


def outside(game):
    """Runs this script again inside a private D-Bus session, with private folders."""
    missing = missing_tools()
    if missing:
        print("accessibility_bus_test: skipped, missing: " + ", ".join(missing))
        return SKIP
    with tempfile.TemporaryDirectory(prefix="zamiroka-a11y-") as folder:
        os.chmod(folder, 0o700)
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DBUS_", "AT_SPI", "QT_ACCESSIBILITY", "QT_LINUX_ACCESSIBILITY", "WAYLAND_", "DISPLAY"))}
        for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            env[name] = os.path.join(folder, name.lower())
            os.makedirs(env[name], mode=0o700)
        # The bus launcher keeps its switches in memory, never in the user's settings.
        # No sound server is reached or started: the game plays silent.
        env.update(GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1", LC_ALL="C.UTF-8", QT_QPA_PLATFORM="xcb",
                   PULSE_SERVER="unix:" + os.path.join(folder, "no-sound-server"), ZAMIROKA_A11Y_TEST_FOLDER=folder)
        run = subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), "--inside", game],
                             env=env, stdin=subprocess.DEVNULL, timeout=120)
        return run.returncode


class Session:
    """The screen, the game and the accessibility bus of the test, ended in reverse order."""

    def __init__(self):
        self.processes = []
        self.folder = os.environ["ZAMIROKA_A11Y_TEST_FOLDER"]

    def start(self, arguments, **options):
        streams = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        process = subprocess.Popen(arguments, **dict(streams, **options))
        self.processes.append(process)
        return process

    def start_screen(self):
        read, write = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                   pass_fds=(write,))
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):  # the server may write the number and its end apart
            piece = os.read(read, 16)
            if not piece:
                break
            number += piece
        os.close(read)
        number = number.decode().strip()
        os.environ["DISPLAY"] = ":" + number

    def end(self):
        for process in reversed(self.processes):
            process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()


def set_accessibility(enabled):
    """What Orca does as it starts: switches the session's accessibility on."""
    subprocess.run(["gdbus", "call", "--session", "-d", "org.a11y.Bus", "-o", "/org/a11y/bus",
                    "-m", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled",
                    "<%s>" % ("true" if enabled else "false")],
                   check=True, stdout=subprocess.DEVNULL, timeout=10)


def inside(game):
    session = Session()
    failures = []

    def check(condition, what):
        print(("ok    " if condition else "FAIL  ") + what)
        if not condition:
            failures.append(what)
        return condition

    try:
        session.start_screen()
        # The game first, with no accessibility bus in the session.
        running = session.start([game], cwd=session.folder)
        time.sleep(3)
        if not check(running.poll() is None, "the game runs on the screen %s" % os.environ["DISPLAY"]):
            return 1
        # Then the accessibility bus, started by D-Bus as a screen reader asks for it, with
        # accessibility still off: the game sees the bus come and finds nothing wanted yet.
        subprocess.run(["gdbus", "call", "--session", "-d", "org.a11y.Bus", "-o", "/org/a11y/bus",
                        "-m", "org.a11y.Bus.GetAddress"], check=True, stdout=subprocess.DEVNULL, timeout=10)
        time.sleep(2)
        # Then it is switched on, as Orca does as it starts.
        set_accessibility(True)
        switched_on = time.monotonic()

        import pyatspi
        from gi.repository import GLib
        context = GLib.MainContext.default()

        def pump(seconds, until=lambda: False):
            end = time.monotonic() + seconds
            while time.monotonic() < end and not until():
                while context.iteration(False):
                    pass
                time.sleep(0.02)
            return until()

        def find_game():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "zamiroka":
                    return app
            return None

        app = None

        def game_joined():
            nonlocal app
            app = find_game()
            return app is not None

        joined = pump(10, game_joined)
        check(joined, "the game joins the accessibility bus after it is switched on (%.1f s)"
              % (time.monotonic() - switched_on))
        if not joined:
            return 1

        def find(root, predicate, depth=0):
            if root is None or depth > 12:
                return None
            if predicate(root):
                return root
            for i in range(root.childCount):
                found = find(root.getChildAtIndex(i), predicate, depth + 1)
                if found is not None:
                    return found
            return None

        def role_and_name(role, name):
            return lambda node: node.getRole() == role and node.name == name

        events = []

        def heard(event):
            try:
                events.append((event.type, event.detail1, event.source.name, event.source.getRole()))
            except Exception:  # an object gone by the time it is asked
                pass

        for kind in ("object:state-changed:checked", "object:state-changed:showing"):
            pyatspi.Registry.registerEventListener(heard, kind)
        pump(1)  # the game learns that someone listens

        # The clock stops, so that the figures hold still (through the button, as a screen reader presses it).
        stop = find(app, role_and_name(pyatspi.ROLE_PUSH_BUTTON, "停止"))
        if not check(stop is not None, "the stop button is named 停止"):
            return 1
        stop.queryAction().doAction(0)
        pump(0.5)

        table = find(app, role_and_name(pyatspi.ROLE_TABLE, "会社一覧"))
        if not check(table is not None, "the company table is a table named 会社一覧"):
            return 1
        grid = table.queryTable()
        check((grid.nRows, grid.nColumns) == (5, 5), "it has five rows of five columns")
        row = [grid.getAccessibleAt(0, column) for column in range(5)]
        names = [cell.name for cell in row]
        check(names[:2] == ["A社", "自社でない"] and names[2].startswith("評価額 ") and names[2].endswith("円")
              and names[3].startswith("月収 ") and names[4].startswith("調子 "),
              "A社's row says what each value means: %s" % names)
        check(all(cell.getRole() == pyatspi.ROLE_TABLE_CELL for cell in row), "its values are table cells")
        check(grid.getColumnHeader(2).name == "評価額", "the columns have their captions as headers")
        company = row[0]
        action = company.queryAction()
        check([action.getName(i) for i in range(action.nActions)] == ["toggle"],
              "the company's cell is a check box with the action a screen reader toggles")
        check(not company.getState().contains(pyatspi.STATE_CHECKED), "A社 starts unchecked")

        events.clear()
        action.doAction(0)
        told = pump(5, lambda: ("object:state-changed:checked", 1, "A社", pyatspi.ROLE_TABLE_CELL) in events)
        check(told, "checking A社 is told on its cell: %s" % events)
        check(company.getState().contains(pyatspi.STATE_CHECKED), "A社 is then checked")

        purchase = find(app, role_and_name(pyatspi.ROLE_PUSH_BUTTON, "買収"))
        if not check(purchase is not None, "the purchase button is named 買収, without its key"):
            return 1
        press = purchase.queryAction()
        check("Alt+P" in press.getKeyBinding(0), "its key is given as its shortcut: %r" % press.getKeyBinding(0))

        def notices():
            return [name for kind, detail, name, role in events
                    if kind == "object:state-changed:showing" and detail == 1 and role == pyatspi.ROLE_NOTIFICATION]

        def yen(text):
            return int(re.search(r"(\d+)円", text).group(1))

        funds = find(app, lambda node: node.getRole() == pyatspi.ROLE_LABEL and node.name.startswith("資金 "))
        funds_before = int(re.sub(r"\D", "", funds.name))
        value = yen(grid.getAccessibleAt(0, 2).name)
        events.clear()
        press.doAction(0)
        pump(5, lambda: notices())
        told = notices()
        check(len(told) == 1 and told[0].startswith("A社を買収しました。資金 ") and abs(yen(told[0]) - (funds_before - value)) <= 1,
              "the purchase is told after it, with the funds left: %s" % told)
        check(grid.getAccessibleAt(0, 1).name == "自社", "A社 is then heard as 自社")

        events.clear()
        press.doAction(0)  # A社 is owned, nothing else is checked: nothing to buy
        pump(2)
        check(notices() == [], "a refused purchase tells nothing: %s" % notices())
        return 1 if failures else 0
    finally:
        session.end()


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--inside":
        sys.exit(inside(sys.argv[2]))
    if len(sys.argv) != 2:
        print("usage: accessibility_bus_test.py GAME", file=sys.stderr)
        sys.exit(2)
    sys.exit(outside(os.path.abspath(sys.argv[1])))
