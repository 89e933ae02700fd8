#!/usr/bin/env python3
"""Gulpo's child mode under a window manager, driven as a determined child would.

    python3 e2e/child_e2e.py BUILD_DIR [--wm openbox] [--only NAME] [--shots DIR]
                             [--mash-seconds 75] [--seed 29]

Each case starts `gulpo --child` in its own Xvfb session under openbox, with a
settings folder of its own, and tries a way out: the right-click menu, the Menu
key and Shift+F10; a right click or the Menu key while 終了 is held; the window
manager's own keys (Super+D, Alt+Space, Ctrl+Alt+Right); minimising and
unmapping the window from outside. None of them may end the game, leave full
screen or change gulpo.ini. Then a seeded random masher of keys, clicks, holds
and drags plays for a bounded time, and the parent's hold on 終了 opens the
parent's choice, through which the parent ends the game. The pointer moves in
steps of several pixels at a hand's speed; every wait is a poll with a deadline.
"""

import argparse
import pathlib
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import screen  # noqa: E402
import xserver  # noqa: E402
from gulpo_scene import BTN_END, CLIENT, GULPO  # noqa: E402
from screen import DEADLINE_S, Failure, Shot, check, poll, run, windows_of, xdotool  # noqa: E402

SCREEN_W, SCREEN_H = 1024, 768
HAND_STEP = 8            # pixels the pointer moves from one event to the next
HOLD_S = 3.0             # the parent's hold on 終了
GREEN = bytes((0x00, 0x80, 0x00))  # the frame of the parent's choice, and the hold's ring

programs = []


class ChildGame:
    """gulpo --child with a settings folder of its own, full screen under the window manager."""

    def __init__(self, build, config):
        self.config = pathlib.Path(config)
        env = dict(screen.display.env, XDG_CONFIG_HOME=str(self.config))
        self.process = xserver.spawn([str(build / "game" / "gulpo"), "--child"], env=env)
        programs.append(self.process)
        self.window = poll(lambda: next(iter(windows_of(self.process, "Gulpo")), None), "a window named Gulpo")
        poll(lambda: self.full_screen(), "the window covering the screen")
        # The scene at its own size, centred.
        self.origin = ((SCREEN_W - CLIENT[0]) // 2, (SCREEN_H - CLIENT[1]) // 2)
        screen.focus(self.window)
        # Child mode takes the keyboard once the window is up: give it the
        # time, and let the case tell what it takes where it never comes.
        try:
            poll(self.holds_keyboard, "the game holding the keyboard", timeout=3)
        except Failure:
            pass

    def screen(self, cx, cy):
        return self.origin[0] + cx, self.origin[1] + cy

    def end_button(self):
        return self.screen(BTN_END[0] + BTN_END[2] // 2, BTN_END[1] + BTN_END[3] // 2)

    def full_screen(self):
        return self.window.exists() and self.window.client() == (0, 0, SCREEN_W, SCREEN_H)

    def holds_keyboard(self):
        # While a client holds the keyboard, no other client can take it.
        probe = subprocess.run(["python3", "-c", GRAB_PROBE], env=screen.display.env,
                               capture_output=True, text=True)
        return probe.stdout.strip() == "grabbed"

    def settings(self):
        path = self.config / "tenro-gulpo" / "gulpo.ini"
        return path.read_bytes() if path.exists() else None

    def still_playing(self, after):
        check(self.process.poll() is None, f"the game ended after {after}")
        poll(self.full_screen, f"the game full screen and seen after {after}", timeout=3)


# Asks for the keyboard from a client of its own: refused while the game holds it.
GRAB_PROBE = r"""
import ctypes, ctypes.util
x = ctypes.CDLL(ctypes.util.find_library("X11"))
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
status = x.XGrabKeyboard(d, x.XDefaultRootWindow(d), 0, 1, 1, 0)
if status == 0:
    x.XUngrabKeyboard(d, 0)
print("grabbed" if status == 1 else "free" if status == 0 else status)
x.XCloseDisplay(d)
"""


def move_hand(start, end):
    """Moves the pointer from start to end in steps of HAND_STEP pixels, at a hand's speed."""
    steps = max(1, -(-max(abs(end[0] - start[0]), abs(end[1] - start[1])) // HAND_STEP))
    chain = []
    for i in range(1, steps + 1):
        chain += ["mousemove", start[0] + (end[0] - start[0]) * i // steps,
                  start[1] + (end[1] - start[1]) * i // steps, "sleep", "0.01"]
    xdotool(*chain)


def choice_shown():
    """Whether the parent's choice is on the screen: its green frame, a run
    wider than any fish, across the middle of the screen."""
    shot = Shot()
    for y in range(0, SCREEN_H, 1):
        row = shot.region(SCREEN_W // 2 - 60, y, 120, 1)
        if row == GREEN * 120:
            return True
    return False


def test_no_menu_in_child_mode(build):
    with tempfile.TemporaryDirectory() as config:
        game = ChildGame(build, config)
        before = game.settings()
        background = game.screen(150, 300)
        xdotool("mousemove", *background)
        # Two right clicks, then the keys that would pick the child-mode entry.
        xdotool("click", "--delay", "200", "--repeat", "2", "3")
        xdotool("key", "--delay", "100", "Up", "Return")
        xdotool("key", "--delay", "100", "Menu", "Up", "Return")
        xdotool("key", "--delay", "100", "shift+F10", "Up", "Up", "Return")
        game.still_playing("a right click, Menu and Shift+F10")
        check(game.settings() == before, "the settings changed")
        check(len(windows_of(game.process)) == 1, "a menu stays open")


def held_end_then(game, other):
    end = game.end_button()
    move_hand(game.screen(200, 300), end)
    xdotool("mousedown", "1")
    time.sleep(0.5)
    other()
    # Held on well past the hold's time, then let go on 終了.
    time.sleep(HOLD_S + 0.5)
    xdotool("mousemove", *end, "mouseup", "1")
    time.sleep(0.5)


def test_hold_cancelled(build):
    """Anything else the hand does while 終了 is held cuts the hold short."""
    def leave_and_come_back(game):
        end = game.end_button()
        away = (end[0], end[1] + BTN_END[3])
        move_hand(end, away)
        move_hand(away, end)
    interruptions = [
        ("a right click", lambda game: xdotool("click", "3")),
        ("the Menu key", lambda game: xdotool("key", "Menu")),
        ("leaving 終了", leave_and_come_back),
    ]
    for what, interrupt in interruptions:
        with tempfile.TemporaryDirectory() as config:
            game = ChildGame(build, config)
            held_end_then(game, lambda: interrupt(game))
            game.still_playing(f"{what} while 終了 was held")
            check(not choice_shown(), f"the parent's choice opened after {what}")
            while programs:
                xserver.stop(programs.pop())


def test_window_manager_keys_do_not_reach_the_manager(build):
    with tempfile.TemporaryDirectory() as config:
        game = ChildGame(build, config)
        desktop = run("xdotool", "get_desktop").strip()
        for keys in ("super+d", "alt+space", "ctrl+alt+Right", "alt+Tab", "alt+F4"):
            xdotool("key", keys)
            time.sleep(0.3)
            game.still_playing(keys)
            check(run("xdotool", "get_desktop").strip() == desktop, f"{keys} moved to another desktop")
            check(xdotool("getwindowfocus").strip() == game.window.wid, f"{keys} took the focus away")
        # The window manager's menu of Alt+Space would have taken these; the game
        # keeps them: an arrow lifts the fish, Escape puts it down.
        check(game.holds_keyboard(), "the game no longer holds the keyboard")


def test_minimised_or_unmapped_comes_back(build):
    with tempfile.TemporaryDirectory() as config:
        game = ChildGame(build, config)
        xdotool("windowminimize", game.window.wid)
        game.still_playing("being minimised")
        xdotool("windowunmap", game.window.wid)
        poll(lambda: game.window.exists(), "the window mapped again after being unmapped")
        game.still_playing("being unmapped")
        poll(game.holds_keyboard, "the keyboard held again")


def mash(game, seconds, seed, shots):
    """Random keys, clicks, holds and drags, as a child's hands give them."""
    rng = random.Random(seed)
    keys = ["space", "Return", "Escape", "F11", "alt+F4", "ctrl+q", "ctrl+w", "Menu", "shift+F10",
            "super+d", "alt+space", "ctrl+alt+Right", "ctrl+alt+Left", "alt+Tab", "super", "Tab",
            "Left", "Right", "Up", "Down", "a", "z", "1", "F1", "F10", "ctrl+alt+Delete", "BackSpace",
            "ctrl+Escape", "alt+F2", "shift+Tab", "KP_Enter", "Delete", "Home", "End", "Prior", "Next"]
    pointer = game.screen(280, 200)
    xdotool("mousemove", *pointer)
    end = game.end_button()
    deadline = time.monotonic() + seconds
    count = 0
    while time.monotonic() < deadline:
        count += 1
        what = rng.random()
        if what < 0.45:
            xdotool("key", "--delay", str(rng.randint(10, 120)),
                    *[rng.choice(keys) for _ in range(rng.randint(1, 4))])
        elif what < 0.7:
            target = (rng.randrange(SCREEN_W), rng.randrange(SCREEN_H))
            move_hand(pointer, target)
            pointer = target
            xdotool("click", str(rng.choice([1, 1, 1, 2, 3])))
        elif what < 0.8:
            # A press on 終了, held a while, with whatever else the hands do meanwhile.
            move_hand(pointer, end)
            pointer = end
            xdotool("mousedown", "1")
            time.sleep(rng.uniform(0.2, 2.4))
            if rng.random() < 0.5:
                xdotool("key", rng.choice(keys))
            else:
                xdotool("click", str(rng.choice([2, 3])))
            time.sleep(rng.uniform(0.0, 1.0))
            xdotool("mouseup", "1")
        else:
            # A drag from somewhere to somewhere, the fish perhaps in it.
            start = game.screen(rng.randrange(CLIENT[0]), rng.randrange(CLIENT[1]))
            target = (rng.randrange(SCREEN_W), rng.randrange(SCREEN_H))
            move_hand(pointer, start)
            xdotool("mousedown", "1")
            move_hand(start, target)
            xdotool("mouseup", "1")
            pointer = target
        if game.process.poll() is not None:
            raise Failure(f"the game ended at the masher's step {count} (seed {seed})")
    return count


def test_masher_neither_ends_nor_changes_settings(build, seconds, seed, shots):
    with tempfile.TemporaryDirectory() as config:
        game = ChildGame(build, config)
        before = game.settings()
        steps = mash(game, seconds, seed, shots)
        xdotool("mouseup", "1")
        game.still_playing(f"{steps} random steps (seed {seed})")
        check(game.settings() == before, f"the settings changed (seed {seed})")
        check(not choice_shown(), f"the parent's choice opened (seed {seed})")
        print(f"  {steps} random steps in {seconds} s, seed {seed}", flush=True)


def test_parent_hold_opens_the_choice_and_ends(build, shots):
    with tempfile.TemporaryDirectory() as config:
        game = ChildGame(build, config)
        end = game.end_button()
        move_hand(game.screen(200, 300), end)
        xdotool("mousedown", "1")
        poll(choice_shown, "the parent's choice after the hold", timeout=HOLD_S + DEADLINE_S)
        xdotool("mouseup", "1")
        check(game.process.poll() is None, "the hold ended the game")
        if shots:
            Shot().save(shots / "parent-choice.png")
        # つづける has the focus: Escape goes on, and the choice is gone.
        xdotool("key", "Escape")
        poll(lambda: not choice_shown(), "the parent's choice gone after Escape")
        game.still_playing("going on")
        # Again, and 「ゲームを終わる」, two Tabs from つづける.
        xdotool("mousedown", "1")
        poll(choice_shown, "the parent's choice after the second hold", timeout=HOLD_S + DEADLINE_S)
        xdotool("mouseup", "1")
        xdotool("key", "--delay", "100", "Tab", "Tab", "Return")
        try:
            status = game.process.wait(DEADLINE_S)
        except subprocess.TimeoutExpired:
            raise Failure("the game still runs after 「ゲームを終わる」")
        check(status == 0, f"the game ended with status {status}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--wm", default="openbox", help="window manager to run")
    parser.add_argument("--only", default=None, help="run the cases whose name holds this")
    parser.add_argument("--shots", default=None, help="folder for screenshots of failures and of the choice")
    parser.add_argument("--mash-seconds", type=float, default=75, help="how long the masher plays")
    parser.add_argument("--seed", type=int, default=29, help="the masher's seed")
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    shots = pathlib.Path(args.shots) if args.shots else None
    if shots:
        shots.mkdir(parents=True, exist_ok=True)
    cases = [
        (test_no_menu_in_child_mode, ()),
        (test_hold_cancelled, ()),
        (test_window_manager_keys_do_not_reach_the_manager, ()),
        (test_minimised_or_unmapped_comes_back, ()),
        (test_masher_neither_ends_nor_changes_settings, (args.mash_seconds, args.seed, shots)),
        (test_parent_hold_opens_the_choice_and_ends, (shots,)),
    ]
    passed = failed = 0
    with xserver.Display(screen=f"{SCREEN_W}x{SCREEN_H}x24", window_manager=args.wm) as d:
        screen.display = d
        print(f"Xvfb {d.name}, window manager: {args.wm}", flush=True)
        for case, extra in cases:
            if args.only and args.only not in case.__name__:
                continue
            started = time.monotonic()
            try:
                case(build, *extra)
                passed += 1
                print(f"PASS {case.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
            except Exception as e:  # noqa: BLE001 - every failure is reported, then the next case runs
                failed += 1
                print(f"FAIL {case.__name__}: {e}", flush=True)
                if shots:
                    Shot().save(shots / f"{case.__name__}.png")
            finally:
                subprocess.run(["xdotool", "mouseup", "1"], env=d.env, capture_output=True)
                while programs:
                    xserver.stop(programs.pop())
    print(f"{passed} passed, {failed} failed")
    # A run that ran nothing is no pass.
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
