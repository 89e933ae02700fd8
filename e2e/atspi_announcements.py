#!/usr/bin/env python3
"""What a screen reader hears of Gulpo, read from AT-SPI as Orca reads it.

Gulpo runs in child mode in its own Xvfb, with a private D-Bus session and the
accessibility bus of at-spi2-core; this script listens on that bus with
pyatspi, the screen readers' own Python binding, plays by keyboard, by one
switch and by the parent's hold on 終了 (xdotool), and checks the spoken events
that came: on Qt 6.8 and later object:announcement, before it the showing of a
notification (object:state-changed:showing), which Orca speaks.

Usage: atspi_announcements.py <build-dir>
"""

import os
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import xserver  # noqa: E402

EXPECTED = [
    "魚を持ち上げました",        # an arrow lifts the fish
    "Gulpoが魚を食べました",     # Enter over Gulpo: the meal
    "魚を持ち上げました",        # Space alone lifts it (one switch)
    "魚を放しました",            # Space again lets it go on the way
    "終了を長押ししています",    # the parent's hold begins
    "長押しをやめました",        # and is let go too early
]
SCREEN = (1024, 768)


def main():
    build = Path(sys.argv[1]).resolve()
    if os.environ.get("GULPO_ATSPI_SESSION") != "1":
        # A session bus of our own, gone with this run; the accessibility bus
        # is started on it by D-Bus activation, as on a desktop.
        env = dict(os.environ, GULPO_ATSPI_SESSION="1")
        env.pop("AT_SPI_BUS_ADDRESS", None)
        return subprocess.call(["dbus-run-session", "--", sys.executable, __file__, str(build)], env=env)

    with xserver.Display(screen="%dx%dx24" % SCREEN) as display:
        os.environ["DISPLAY"] = display.env["DISPLAY"]
        import pyatspi
        from gi.repository import GLib

        heard = []

        def hear(event):
            if os.environ.get("ATSPI_DEBUG"):
                print(event.type, event.detail1, event.source.getRoleName(), repr(event.source.name),
                      repr(event.any_data), file=sys.stderr)
            if event.type.startswith("object:property-change"):
                return
            if event.type.startswith("object:announcement"):
                heard.append(str(event.any_data))
            elif event.detail1 == 1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                heard.append(event.source.name)

        # A screen reader also follows names as they change, which keeps
        # AT-SPI's cache of them fresh; so does this listener.
        pyatspi.Registry.registerEventListener(hear, "object:state-changed:showing",
                                               "object:property-change:accessible-name")
        # Known to AT-SPI from at-spi2-core 2.50 (Debian 13) on.
        try:
            pyatspi.Registry.registerEventListener(hear, "object:announcement")
        except Exception:  # noqa: BLE001 - an older registry has no such event
            pass

        env = dict(display.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        game = xserver.spawn([str(build / "game" / "gulpo"), "--child"], env=env)
        failure = []

        def xdotool(*args):
            return subprocess.run(["xdotool", *args], env=display.env, check=True, capture_output=True,
                                  text=True).stdout

        def end_button():
            """The centre of 終了 on the screen, as AT-SPI gives it."""
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                for app in pyatspi.Registry.getDesktop(0):
                    # By role, as a screen reader tells them: the role's name
                    # is "push button" up to at-spi2-core 2.46 (Debian 12)
                    # and "button" in 2.56 (Debian 13).
                    button = app and pyatspi.findDescendant(
                        app, lambda a: a is not None and a.name == "終了" and a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
                    if button:
                        box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                        return box.x + box.width // 2, box.y + box.height // 2
                time.sleep(0.2)
            raise RuntimeError("終了 never showed on AT-SPI")

        end = end_button()

        def play():
            try:
                deadline = time.monotonic() + 30
                window = ""
                while not window and time.monotonic() < deadline:
                    window = xdotool("search", "--sync", "--onlyvisible", "--pid", str(game.pid)).split()[0]
                xdotool("windowfocus", "--sync", window)
                time.sleep(1)  # the game sees the listeners
                # By the arrows: lift, over Gulpo from anywhere the fish swims, let go.
                xdotool("key", "Right")
                time.sleep(0.8)
                xdotool("key", "--delay", "30", *["Right"] * 25, *["Down"] * 3)
                xdotool("key", "Return")
                time.sleep(4.5)  # the meal, and the fish back
                # By one switch: lift, let go on the way.
                xdotool("key", "space")
                time.sleep(0.8)
                xdotool("key", "space")
                time.sleep(0.8)
                # The parent's hold, let go after a second.
                xdotool("mousemove", *map(str, end))
                xdotool("mousedown", "1")
                time.sleep(1)
                xdotool("mouseup", "1")
                time.sleep(1.5)
            except Exception as error:  # noqa: BLE001 - reported below
                failure.append(repr(error))
            finally:
                GLib.idle_add(pyatspi.Registry.stop)

        threading.Thread(target=play, daemon=True).start()
        pyatspi.Registry.start()
        xserver.stop(game)

    if failure:
        print("driving the game failed:", failure[0], file=sys.stderr)
        return 1
    if heard != EXPECTED:
        print("heard:   ", heard, file=sys.stderr)
        print("expected:", EXPECTED, file=sys.stderr)
        return 1
    print("heard:", " / ".join(heard))
    return 0


if __name__ == "__main__":
    sys.exit(main())
