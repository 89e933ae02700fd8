#!/usr/bin/env python3
"""Gulpo's end-to-end cases, in a real X server with real input.

    python3 e2e/gulpo_e2e.py BUILD_DIR [--wm openbox] [--only NAME] [--shots DIR]

xdotool moves the pointer, presses and releases buttons and types keys; what
a user sees is read back from the X server (window names, geometry, frame
extents) and from screenshots compared pixel for pixel with Gulpo's faces
and fish converted from game/pictures. Nothing waits a fixed time for
something to happen: every check polls the screen until it holds or a
deadline passes.
"""

import pathlib
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import e2e_runner  # noqa: E402
import screen  # noqa: E402
import xserver  # noqa: E402
from e2e_runner import DESIGNED_FRAME, SCREEN_H, SCREEN_W, Skip, programs  # noqa: E402
from gulpo_scene import BTN_END, BUTTONS, CLIENT, FISH_START, GULPO  # noqa: E402
from screen import (DEADLINE_S, Failure, Picture, Shot, check, focus, poll, run,  # noqa: E402
                    wait_for_window, windows_of, xdotool)

ROOT = pathlib.Path(__file__).resolve().parent.parent
PICTURES = ROOT / "game" / "pictures"

FACES = {}
FISH = {}


def load_pictures():
    for face in ("Sleep", "Happy", "Weep", "Angry", "Gaoh", "Kutta"):
        FACES[face] = Picture(PICTURES / f"{face}.bmp", 97, 113)
    for side in "LR":
        for kind in range(1, 6):
            FISH[f"{side}{kind}"] = Picture(PICTURES / f"Fish{side}{kind}.ico", 32, 32)


class Gulpo:
    def __init__(self, build, env=None, stderr=None, args=()):
        self.started_at = time.monotonic()
        self.process = xserver.spawn([str(build / "game" / "gulpo"), *args],
                                     env=dict(screen.display.env, **(env or {})), stderr=stderr)
        programs.append(self.process)
        if "--child" in args:
            # Full screen from the start: a window without a frame.
            self.window = poll(lambda: next(iter(windows_of(self.process, "Gulpo")), None), "a window named Gulpo")
            poll(lambda: self.window.client() == (0, 0, SCREEN_W, SCREEN_H), "the window covering the screen")
            # The scene at its own size, centred.
            self.origin = ((SCREEN_W - CLIENT[0]) // 2, (SCREEN_H - CLIENT[1]) // 2)
        else:
            self.window = wait_for_window(self.process, "Gulpo")
            self.origin = self.window.client()[:2]

    def screen(self, cx, cy):
        return self.origin[0] + cx, self.origin[1] + cy

    def face(self, shot, skip=None):
        """The name of the face Gulpo shows, with white around it, or None."""
        x, y = self.screen(*GULPO[:2])
        white = b"\xff\xff\xff"
        # The 9-pixel strip at the right and the 4-pixel one at the bottom show the window.
        for px in range(x + 97, x + GULPO[2]):
            for py in range(y, y + GULPO[3]):
                if not _skipped(px, py, skip) and shot.pixel(px, py) != white:
                    return None
        for px in range(x, x + 97):
            for py in range(y + 113, y + GULPO[3]):
                if not _skipped(px, py, skip) and shot.pixel(px, py) != white:
                    return None
        for name, picture in FACES.items():
            if picture.matches(shot, x, y, skip):
                return name
        return None

    def fish_at(self, shot, cx, cy):
        """Which fish picture stands at client (cx, cy), or None."""
        x, y = self.screen(cx, cy)
        for name, picture in FISH.items():
            if picture.matches(shot, x, y):
                return name
        return None

    def find_swimming_fish(self, shot):
        """The fish's client left on its line at top 120, or None."""
        for left in range(100, 400):
            if self.fish_at(shot, left, FISH_START[1]):
                return left
        return None

    def wait_face(self, names, what, skip=None, timeout=DEADLINE_S):
        return poll(lambda: (lambda f: f if f in names else None)(self.face(Shot(), skip)),
                    what, timeout)


def _skipped(px, py, rect):
    return rect is not None and rect[0] <= px < rect[0] + rect[2] and rect[1] <= py < rect[1] + rect[3]


def frame_offset(window):
    """How far the placement rule's origin (the outer frame) lies left of and above the client."""
    left, _, top, _ = window.frame_extents()
    return left, top


def grab_fish(game):
    """Presses the left button on the swimming fish; returns the screen point held."""
    left = poll(lambda: game.find_swimming_fish(Shot()), "the swimming fish")
    # The middle of the fish is still on it after one more swim tick either way.
    x, y = game.screen(left + 16, FISH_START[1] + 16)
    xdotool("mousemove", x, y)
    xdotool("mousedown", 1)
    return x, y


def drag_to(start, target, steps=8):
    """Moves the held pointer from start to target in small steps, as a hand does."""
    chain = []
    for i in range(1, steps + 1):
        chain += ["mousemove", start[0] + (target[0] - start[0]) * i // steps,
                  start[1] + (target[1] - start[1]) * i // steps, "sleep", "0.02"]
    xdotool(*chain)


def expected_fish_rect(game, cursor, frame=None):
    """Where the placement rule puts the 32 x 32 fish for a cursor at `cursor` (screen),
    measured from a frame `frame` (left, top) wide or else from the window's own."""
    f_left, f_top = frame or frame_offset(game.window)
    x = cursor[0] + f_left - 32 - 5
    y = cursor[1] + f_top - 32 - 5
    return (x, y, 32, 32)


def test_gulpo_starts_asleep_with_fish_at_start(build):
    game = Gulpo(build)
    shot = poll(lambda: (lambda s: s if game.face(s) else None)(Shot()), "Gulpo's first face")
    taken = time.monotonic() - game.started_at
    check(game.window.name() == "Gulpo", f"title {game.window.name()!r}")
    face = game.face(shot)
    check(face == "Sleep", f"Gulpo shows {face}, not the asleep face")
    # The first swim tick comes a second after the window is created; a shot taken
    # later than that after the program's start may see it.
    starts = [FISH_START[0]] if taken < 0.9 else [FISH_START[0], FISH_START[0] - 10]
    fish = [(left, game.fish_at(shot, left, FISH_START[1])) for left in starts]
    fish = [(left, name) for left, name in fish if name]
    check(fish, f"no fish at {starts} / {FISH_START[1]}")
    check(fish[0][1].startswith("L"), f"the fish faces right ({fish[0][1]})")


def test_gulpo_drag_onto_gulpo_eats(build):
    game = Gulpo(build)
    start = grab_fish(game)
    gx, gy = game.screen(GULPO[0] + 60, GULPO[1] + 70)
    drag_to(start, (gx, gy))
    fish_rect = expected_fish_rect(game, (gx, gy))

    # The open mouth, with the fish beside the cursor. Gulpo's own idle tick may show
    # another face for a moment; a small move over Gulpo shows the open mouth again.
    def open_mouth():
        xdotool("mousemove", gx + 1, gy, "mousemove", gx, gy)
        shot = Shot()
        return shot if game.face(shot, skip=fish_rect) == "Gaoh" else None
    shot = poll(open_mouth, "the open mouth while the fish is over Gulpo", interval=0.2)
    on_fish = [name for name, p in FISH.items() if p.matches(shot, fish_rect[0], fish_rect[1])]
    check(on_fish, f"no fish beside the cursor at {fish_rect[:2]}")

    xdotool("mouseup", 1)
    game.wait_face({"Happy"}, "the happy face right after the drop", timeout=3)
    shot = Shot()
    check(not any(p.matches(shot, fish_rect[0], fish_rect[1]) for p in FISH.values()),
          "the fish is still shown after the drop")
    game.wait_face({"Kutta"}, "the having-eaten face", timeout=5)
    shot = poll(lambda: (lambda s: s if game.face(s) == "Sleep" else None)(Shot()),
                "the asleep face after the meal", timeout=5)
    # The same tick puts the fish back at its start; it swims on a second later.
    check(any(game.fish_at(shot, FISH_START[0] + d, FISH_START[1]) for d in (0, -10, 10)),
          "no fish at 240, 120 after the meal")


# A mouse moved at a normal speed: this many pixels along each axis it moves
# from one pointer event to the next.
HAND_STEP = 8

# The last moves of a hand that brings the fish onto Gulpo: their direction and
# the client point on Gulpo where they end, APPROACH_MOVES steps from where they
# begin. From below, the hand comes across the buttons just under Gulpo.
APPROACHES = [
    ("from the right", (-1, 0), (480, 200)),
    ("from the upper right", (-1, 1), (480, 180)),
    ("from the lower right", (-1, -1), (480, 250)),
    ("from above", (0, 1), (450, 170)),
    ("from below", (0, -1), (450, 250)),
    ("from the left", (1, 0), (420, 200)),
    ("from the upper left", (1, 1), (420, 180)),
    ("from the lower left", (1, -1), (420, 250)),
]
APPROACH_MOVES = 6


def hand_path(start, end):
    """The pointer's places from start (left out) to end in steps of HAND_STEP pixels."""
    steps = max(1, -(-max(abs(end[0] - start[0]), abs(end[1] - start[1])) // HAND_STEP))
    return [(start[0] + (end[0] - start[0]) * i // steps, start[1] + (end[1] - start[1]) * i // steps)
            for i in range(1, steps + 1)]


def feed_from_every_side(game, frame=None):
    """Feeds Gulpo once from each side, the pointer moved as by a quick hand: the
    fish follows the cursor at every step over Gulpo and the background, and the
    release over Gulpo feeds him. Near Gulpo a check after each step waits for
    the program, so that a slow machine sees the same steps as a fast one."""
    buttons = (*game.screen(*BUTTONS[:2]), *BUTTONS[2:])

    def fish_at(rect):
        shot = Shot()
        # The buttons lie above the fish.
        return any(p.matches(shot, *rect[:2], skip=buttons) for p in FISH.values())

    for side, (dx, dy), on_gulpo in APPROACHES:
        held = grab_fish(game)
        end = game.screen(*on_gulpo)
        begin = (end[0] - dx * HAND_STEP * APPROACH_MOVES, end[1] - dy * HAND_STEP * APPROACH_MOVES)
        chain = []
        for at in hand_path(held, begin):
            chain += ["mousemove", *at, "sleep", "0.01"]
        xdotool(*chain)
        for at in [begin] + hand_path(begin, end):
            xdotool("mousemove", *at)
            if _skipped(*at, buttons):
                continue  # over the buttons the fish waits
            fish = expected_fish_rect(game, at, frame)
            poll(lambda: fish_at(fish), f"the fish beside the cursor at {at}, {side}", timeout=3)
        xdotool("mouseup", 1)
        # Only a meal brings this face; the fish swims again a second later.
        game.wait_face({"Kutta"}, f"the having-eaten face after a drop {side}", timeout=5)


def test_gulpo_fed_from_every_side(build):
    feed_from_every_side(Gulpo(build))


def test_gulpo_fed_from_every_side_in_full_screen(build):
    if not screen.display.window_manager:
        raise Skip("only a window manager makes a window cover the screen")
    game = Gulpo(build)
    focus(game.window)
    xdotool("key", "F11")
    poll(lambda: game.window.client() == (0, 0, SCREEN_W, SCREEN_H), "the window covering the screen")
    # The scene at its own size, centred.
    game.origin = ((SCREEN_W - CLIENT[0]) // 2, (SCREEN_H - CLIENT[1]) // 2)
    feed_from_every_side(game, DESIGNED_FRAME)


def test_gulpo_drop_on_background_reacts(build):
    game = Gulpo(build)
    # A drag that never comes near Gulpo: the happy face, the fish left where dropped.
    start = grab_fish(game)
    target = game.screen(180, 230)
    drag_to(start, target)
    xdotool("mouseup", 1)
    fish_rect = expected_fish_rect(game, target)
    shot = poll(lambda: (lambda s: s if game.face(s) == "Happy" else None)(Shot()),
                "the happy face after a drop away from Gulpo", timeout=3)
    # The fish stays where the last drag-over put it and swims on from there a second
    # later: on the screen it is at that top, at most a few swim steps away.
    lefts = [fish_rect[0] + 10 * k for k in range(-3, 4)]
    check(any(p.matches(shot, x, fish_rect[1]) for p in FISH.values() for x in lefts),
          f"the fish is not where it was dropped ({fish_rect[:2]})")

    # One that passes over Gulpo first: angry or tearful.
    xdotool("mousemove", target[0] + 100, target[1] + 100)
    fx, fy = fish_rect[0] - game.origin[0], fish_rect[1] - game.origin[1]
    # One screenshot per look: the fish moves between shots, and a scan that took
    # a new one for every column could step past it.
    def swimming_fish():
        shot = Shot()
        return next((x for x in range(fx - 70, fx + 71) if game.fish_at(shot, x, fy)), None)
    left = poll(lambda: (lambda x: None if x is None else (x,))(swimming_fish()),
                "the fish swimming on")[0]
    held = game.screen(left + 16, fy + 16)
    xdotool("mousemove", *held)
    xdotool("mousedown", 1)
    over = game.screen(GULPO[0] + 60, GULPO[1] + 70)
    drag_to(held, over)
    game.wait_face({"Gaoh"}, "the open mouth", skip=expected_fish_rect(game, over), timeout=3)
    away = game.screen(150, 330)
    drag_to(over, away)
    xdotool("mouseup", 1)
    game.wait_face({"Angry", "Weep"}, "the angry or the tearful face", timeout=3)


def test_gulpo_drop_on_button_shows_centred_dialog(build):
    game = Gulpo(build)
    start = grab_fish(game)
    target = game.screen(BTN_END[0] + BTN_END[2] // 2, BTN_END[1] + BTN_END[3] // 2)
    drag_to(start, game.screen(180, 230))
    drag_to(game.screen(180, 230), target)
    xdotool("mouseup", 1)
    box = poll(lambda: next((w for w in windows_of(game.process) if w.wid != game.window.wid), None),
               "the no-fishing box")
    check(box.name() == "Gulpo", f"the box is captioned {box.name()!r}")
    # A window manager frames it as it maps it. The box is placed by that very
    # frame before it shows, so it is centred from the first moment it is seen
    # framed, not moved there afterwards.
    if screen.display.window_manager:
        poll(lambda: any(box.frame_extents()), "the box's frame")
    x, y, w, h = box.outer()
    check(abs(2 * x + w - SCREEN_W) <= 2 and abs(2 * y + h - SCREEN_H) <= 2,
          f"the box's outer frame {(x, y, w, h)} is not centred on the {SCREEN_W}x{SCREEN_H} screen "
          f"(its frame {box.frame_extents()}, the game's {game.window.frame_extents()})")

    # A dialog of the game window that asks for neither a minimise nor a maximise
    # button or function (whether the window manager honours that is its own affair).
    props = run("xprop", "-id", box.wid, "WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE", "_MOTIF_WM_HINTS")
    check(f"window id # {int(game.window.wid):#x}" in props, f"the box is no dialog of the game: {props}")
    check("_NET_WM_WINDOW_TYPE_DIALOG" in props, f"the box is no dialog: {props}")
    motif = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (\S+), (\S+), (\S+)", props)
    check(motif, f"the box has no Motif hints: {props}")
    flags, functions, decorations = (int(v.rstrip(","), 16) for v in motif.groups())
    check(flags & 1 and not functions & (8 | 16), f"the box may be minimised or maximised: {props}")
    check(flags & 2 and not decorations & (0x20 | 0x40), f"the box asks for those buttons: {props}")

    focus(box)
    xdotool("key", "Return")
    poll(lambda: not any(w.wid == box.wid for w in windows_of(game.process)), "the box to close")
    # The fish is back where it was grabbed, in sight, and swims on.
    poll(lambda: game.find_swimming_fish(Shot()) is not None, "the fish back on its line")


def check_ends_with_status_0(process, after):
    try:
        status = process.wait(DEADLINE_S)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program still runs after {after}")
    check(status == 0, f"the program ended with status {status}")


def test_gulpo_enter_on_end_button_ends_with_status_0(build):
    # The end button has the focus at start; Enter clicks it, as Space does.
    game = Gulpo(build)
    focus(game.window)
    xdotool("key", "Return")
    check_ends_with_status_0(game.process, "Enter on the end button")


def test_gulpo_end_button_ends_with_status_0(build):
    game = Gulpo(build)
    x, y = game.screen(BTN_END[0] + BTN_END[2] // 2, BTN_END[1] + BTN_END[3] // 2)
    xdotool("mousemove", x, y, "click", 1)
    check_ends_with_status_0(game.process, "the end button")


def test_gulpo_plays_on_silently_without_audio_device(build):
    """Sounds on, no sound server to reach and, on a machine without a sound card
    as in CI, no device: every sound of the game is asked for, and the program
    plays on and says nothing on stderr."""
    with tempfile.TemporaryDirectory() as config, tempfile.TemporaryFile() as stderr:
        game = Gulpo(build, env={"XDG_CONFIG_HOME": config, "PULSE_SERVER": "unix:/nonexistent",
                                 "PIPEWIRE_REMOTE": "/nonexistent"}, stderr=stderr)
        # A meal: the gulp, the chirp after it, the snore as Gulpo dozes off again.
        start = grab_fish(game)
        over = game.screen(GULPO[0] + 60, GULPO[1] + 70)
        drag_to(start, over)
        xdotool("mouseup", 1)
        game.wait_face({"Kutta"}, "the having-eaten face", timeout=5)
        game.wait_face({"Sleep"}, "the asleep face after the meal", timeout=5)
        # Over Gulpo and away: the grumble or the sob.
        start = grab_fish(game)
        drag_to(start, over)
        away = game.screen(150, 330)
        drag_to(over, away)
        xdotool("mouseup", 1)
        game.wait_face({"Angry", "Weep"}, "the angry or the tearful face", timeout=3)
        x, y = game.screen(BTN_END[0] + BTN_END[2] // 2, BTN_END[1] + BTN_END[3] // 2)
        xdotool("mousemove", x, y, "click", 1)
        try:
            status = game.process.wait(DEADLINE_S)
        except subprocess.TimeoutExpired:
            raise Failure("the program still runs after the end button")
        check(status == 0, f"the program ended with status {status}")
        stderr.seek(0)
        said = stderr.read().decode(errors="replace")
        check(said == "", f"the program wrote on stderr: {said[:500]!r}")


def feed_by_keyboard(game):
    """Lifts the fish with an arrow key, brings it over Gulpo with the arrows (its
    centre to about 450,160, a swim tick either way still on him) and lets go
    with Enter: Gulpo eats it."""
    left = poll(lambda: game.find_swimming_fish(Shot()), "the swimming fish")
    xdotool("key", "--delay", "20", *(["Right"] * ((450 - left - 16) // 8) + ["Down"] * 3))
    # Gulpo's idle tick may show another face for a moment; a step over him shows the open mouth again.
    def open_mouth():
        if game.face(Shot(), skip=(*game.screen(380, 120), 120, 80)) == "Gaoh":
            return True
        xdotool("key", "shift+Down")
        return False
    poll(open_mouth, "the open mouth while the fish is over Gulpo", interval=0.2)
    xdotool("key", "Return")
    game.wait_face({"Kutta"}, "the having-eaten face after Enter", timeout=5)


def test_gulpo_fed_by_keyboard(build):
    game = Gulpo(build)
    focus(game.window)
    feed_by_keyboard(game)
    # Enter dropped the fish and clicked no button: the game goes on.
    check(game.process.poll() is None, "Enter on the held fish ended the game")


def test_gulpo_child_mode(build):
    if not screen.display.window_manager:
        raise Skip("only a window manager makes a window cover the screen and sends close requests")
    with tempfile.TemporaryDirectory() as config:
        game = Gulpo(build, env={"XDG_CONFIG_HOME": config}, args=["--child"])
        focus(game.window)
        # Nothing a child presses ends the game or leaves full screen; Alt+F4 is the
        # window manager's close request.
        xdotool("key", "--delay", "50", "space", "Return", "Escape", "F11", "alt+F4", "ctrl+q", "ctrl+w")
        end = game.screen(BTN_END[0] + BTN_END[2] // 2, BTN_END[1] + BTN_END[3] // 2)
        xdotool("mousemove", *end, "click", 1)
        game.wait_face({"Sleep", "Happy"}, "Gulpo still there")
        check(game.process.poll() is None, "a key or a click ended the game in child mode")
        check(game.window.client() == (0, 0, SCREEN_W, SCREEN_H), "child mode left full screen")
        # Fed by keyboard, full screen.
        focus(game.window)
        feed_by_keyboard(game)
        # The parent's hold on 終了 opens the parent's choice; 「ゲームを終わる」,
        # two Tabs from 「つづける」, ends the game. The hold itself takes three
        # seconds; the rest is room for a busy machine.
        xdotool("mousemove", *end, "mousedown", 1)
        time.sleep(4)
        xdotool("mouseup", 1)
        xdotool("key", "--delay", "100", "Tab", "Tab", "Return")
        check_ends_with_status_0(game.process, "holding 終了 for three seconds and 「ゲームを終わる」")
        check(not pathlib.Path(config, "tenro-gulpo", "gulpo.ini").exists() or
              "child" not in pathlib.Path(config, "tenro-gulpo", "gulpo.ini").read_text(),
              "gulpo --child kept child mode in the settings")


CASES = [
    test_gulpo_starts_asleep_with_fish_at_start,
    test_gulpo_drag_onto_gulpo_eats,
    test_gulpo_fed_from_every_side,
    test_gulpo_fed_from_every_side_in_full_screen,
    test_gulpo_drop_on_background_reacts,
    test_gulpo_drop_on_button_shows_centred_dialog,
    test_gulpo_end_button_ends_with_status_0,
    test_gulpo_enter_on_end_button_ends_with_status_0,
    test_gulpo_plays_on_silently_without_audio_device,
    test_gulpo_fed_by_keyboard,
    test_gulpo_child_mode,
]


if __name__ == "__main__":
    sys.exit(e2e_runner.main(CASES, setup=load_pictures))
