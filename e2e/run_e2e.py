#!/usr/bin/env python3
"""End-to-end suite: Tenro and Gulpo in a real X server, driven with real input.

    python3 e2e/run_e2e.py BUILD_DIR [--wm openbox] [--only NAME]

Starts its own Xvfb (a free display, torn down even on failure), optionally a
window manager, then runs each case against a freshly started program: xdotool
moves the pointer, presses and releases buttons and types keys; what a user
sees is read back from the X server (window names, geometry, frame extents)
and from screenshots compared pixel for pixel with what must be there: Gulpo's
faces and fish converted from game/pictures, the selected cell of each grid.

Nothing here waits a fixed time for something to happen: every check polls the
screen until it holds or a deadline passes.
"""

import argparse
import calendar
import datetime
import pathlib
import re
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import screen  # noqa: E402
import xserver  # noqa: E402
from gulpo_scene import BTN_END, BUTTONS, CLIENT, FISH_START, GULPO  # noqa: E402
from screen import (DEADLINE_S, Failure, Miss, Picture, Shot, check, focus, poll, run,  # noqa: E402
                    wait_for_window, windows_of, xdotool)

ROOT = pathlib.Path(__file__).resolve().parent.parent
PICTURES = ROOT / "game" / "pictures"
SCREEN_W, SCREEN_H = 1024, 768

programs = []   # processes the current case started; the runner stops them


class Skip(Exception):
    pass


FACES = {}
FISH = {}


def load_pictures():
    for face in ("Sleep", "Happy", "Weep", "Angry", "Gaoh", "Kutta"):
        FACES[face] = Picture(PICTURES / f"{face}.bmp", 97, 113)
    for side in "LR":
        for kind in range(1, 6):
            FISH[f"{side}{kind}"] = Picture(PICTURES / f"Fish{side}{kind}.ico", 32, 32)


# --- Gulpo ---------------------------------------------------------------------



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

# Where the window has no frame of its own (full screen), the fish keeps the
# offset of the frame the window was designed with: 4 pixels and a 19-pixel caption.
DESIGNED_FRAME = (4, 4 + 19)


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
        # The parent's hold on 終了 ends it as 終了 does.
        xdotool("mousemove", *end, "mousedown", 1)
        check_ends_with_status_0(game.process, "holding 終了 for three seconds")
        xdotool("mouseup", 1)
        check(not pathlib.Path(config, "tenro-gulpo", "gulpo.ini").exists() or
              "child" not in pathlib.Path(config, "tenro-gulpo", "gulpo.ini").read_text(),
              "gulpo --child kept child mode in the settings")


# --- Tenro ---------------------------------------------------------------------

# Tenro's layout is read off the window as it shows, not copied from the
# design (tst_calmain holds the designed numbers against the window): the
# twelve grids are the four wide runs across the olive background in each of
# three bands, the year box the one run along the top row.
OLIVE = bytes((128, 128, 0))
BORDER = 2           # the grid's sunken edge
LINE = 1             # the grid lines


def olive_gaps(shot, origin, y, width):
    """The [start, end) client runs along client row y that are not the background."""
    row = shot.region(origin[0], origin[1] + y, width, 1)
    runs, start = [], None
    for x in range(width + 1):
        inside = x < width and row[3 * x:3 * x + 3] != OLIVE
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            runs.append((start, x))
            start = None
    return runs


class TenroLayout:
    def __init__(self, shot, origin, size):
        width, height = size
        bands = []   # [top, bottom, the four runs]
        for y in range(height):
            wide = [run for run in olive_gaps(shot, origin, y, width) if run[1] - run[0] >= 100]
            if len(wide) != 4:
                continue
            if bands and bands[-1][1] == y:
                bands[-1][1] = y + 1
            else:
                bands.append([y, y + 1, wide])
        check(len(bands) == 3, f"{len(bands)} bands of grids, not 3")
        self.grid_lefts = tuple(start for start, _ in bands[0][2])
        self.grid_tops = tuple(top for top, _, _ in bands)
        grid_w = bands[0][2][0][1] - bands[0][2][0][0]
        grid_h = min(bottom - top for top, bottom, _ in bands)
        # Seven columns and seven rows share the grid's inside, less the lines.
        self.cell_w = (grid_w - 2 * BORDER - 6 * LINE) // 7
        self.cell_h = (grid_h - 2 * BORDER - 6 * LINE) // 7
        self.grids_area = (0, self.grid_tops[0], width, height - self.grid_tops[0])
        top = olive_gaps(shot, origin, 1, width)
        check(len(top) == 1, f"{len(top)} controls along the top row, not the year box alone")
        x0, x1 = top[0]
        box_h = next(y for y in range(height)
                     if shot.pixel(origin[0] + (x0 + x1) // 2, origin[1] + y) == OLIVE)
        self.year_box = (x0, 0, x1 - x0, box_h)


class Tenro:
    def __init__(self, build, program=None):
        self.process = xserver.spawn([str(program or build / "calendar" / "tenro")], env=screen.display.env)
        programs.append(self.process)
        self.window = wait_for_window(self.process, "Tenro")
        self.origin = self.window.client()[:2]
        size = self.window.client()[2:]
        self.layout = poll(lambda: self._layout(size), "the grids and the year box on the screen")

    def _layout(self, size):
        try:
            return TenroLayout(Shot(), self.origin, size)
        except Failure:
            return None

    def screen(self, cx, cy):
        return self.origin[0] + cx, self.origin[1] + cy

    def selected_cells(self, shot):
        """For each month, the (column, row) of the cell painted in a colour of its own."""
        cells = []
        for month in range(1, 13):
            layout = self.layout
            gx = layout.grid_lefts[(month - 1) % 4] + BORDER
            gy = layout.grid_tops[(month - 1) // 4] + BORDER
            backgrounds = {}
            for r in range(1, 7):
                for c in range(7):
                    x, y = self.screen(gx + c * (layout.cell_w + LINE), gy + r * (layout.cell_h + LINE))
                    pixels = shot.region(x, y, layout.cell_w, layout.cell_h)
                    counts = {}
                    for i in range(0, len(pixels), 3):
                        counts[pixels[i:i + 3]] = counts.get(pixels[i:i + 3], 0) + 1
                    backgrounds[(c, r)] = max(counts, key=counts.get)
            usual = max(set(backgrounds.values()), key=list(backgrounds.values()).count)
            odd = [cell for cell, colour in backgrounds.items() if colour != usual]
            cells.append(odd[0] if len(odd) == 1 else None)
        return cells

    def grids(self, shot):
        area = self.layout.grids_area
        return shot.region(*self.screen(*area[:2]), *area[2:])

    def year_text_end(self, shot):
        """The client x of the rightmost dark pixel inside the year box: the end of its
        text, or the cursor just after it (which blinks, moving this by a pixel or two)."""
        x0, y0, w, h = self.layout.year_box
        dark = [x for x in range(x0 + 3, x0 + w - 3) for y in range(y0 + 3, y0 + h - 3)
                if sum(shot.pixel(*self.screen(x, y))) < 300]
        return max(dark, default=x0)

    def enter_year(self, text):
        focus(self.window)
        xdotool("key", "--clearmodifiers", "ctrl+a")
        if text:
            xdotool("type", "--delay", "20", "--", text)
        else:
            xdotool("key", "BackSpace")
        xdotool("key", "Return")


def expected_cell(year, month, day):
    """Where a grid with StartOfWeek 0 puts the day, as a wall calendar does with its
    weeks from Sunday: (column, row) below the weekday names; None past the month's end."""
    weeks = calendar.Calendar(firstweekday=calendar.SUNDAY).monthdayscalendar(year, month)
    return next(((week.index(day), row) for row, week in enumerate(weeks, start=1)
                 if day in week), None)


def expected_cells(year, day):
    return [expected_cell(year, m, day) for m in range(1, 13)]


def same_cells(seen, expected):
    return all(e is None or s == e for s, e in zip(seen, expected))


def test_tenro_starts_centred_with_title(build):
    app = Tenro(build)
    check(app.window.name() == "Tenro", f"title {app.window.name()!r}")
    # Centred by the designed outer size: the client area (tst_calmain checks
    # it) in the frame both windows were designed with, whatever frame the
    # window manager really draws.
    x, y, _, _ = app.window.outer()
    _, _, w, h = app.window.client()
    frame_left, frame_top = DESIGNED_FRAME
    outer_w, outer_h = w + 2 * frame_left, h + frame_top + frame_left
    centred = ((SCREEN_W - outer_w) // 2, (SCREEN_H - outer_h) // 2)
    check((x, y) == centred, f"outer frame at {x},{y}, not centred at {centred[0]},{centred[1]}")
    today = datetime.date.today()
    poll(lambda: same_cells(app.selected_cells(Shot()), expected_cells(today.year, today.day)),
         f"the grids on {today.year} with day {today.day} selected")


def test_tenro_year_and_enter_moves_grids(build):
    app = Tenro(build)
    day = datetime.date.today().day
    seen = {}
    # 2001 and 2007 share every month's layout, 2002 does not.
    for year in ("2001", "2002", "2007", "$7D1"):
        value = int(year.replace("$", "0x"), 0)
        app.enter_year(year)
        shot = poll(lambda: (lambda s: s if same_cells(app.selected_cells(s),
                                                       expected_cells(value, day)) else None)(Shot()),
                    f"the grids on {year}")
        seen[year] = app.grids(shot)
    check(seen["2001"] == seen["2007"], "2001 and 2007 look different")
    check(seen["2001"] != seen["2002"], "2001 and 2002 look the same")
    check(seen["2001"] == seen["$7D1"], "$7D1 does not show 2001")
    # Out of range: nothing changes and nothing is shown. One more key after the
    # Enter shows in the year box once the program has handled the Enter too.
    for text in ("9999", "0", "-5"):
        app.enter_year(text)
        before = app.year_text_end(Shot())
        xdotool("key", "End", "0")
        poll(lambda: len(windows_of(app.process)) > 1 or app.year_text_end(Shot()) > before + 3,
             f"the key after {text} and Enter")
        check(len(windows_of(app.process)) == 1, f"{text} opened a window")
        check(app.grids(Shot()) == seen["2001"], f"{text} changed the grids")
    app.enter_year("9998")
    poll(lambda: same_cells(app.selected_cells(Shot()), expected_cells(9998, day)),
         "the grids on 9998")


def test_tenro_invalid_text_shows_error_box(build):
    app = Tenro(build)
    app.enter_year("2001")
    day = datetime.date.today().day
    shot = poll(lambda: (lambda s: s if same_cells(app.selected_cells(s),
                                                   expected_cells(2001, day)) else None)(Shot()),
                "the grids on 2001")
    before = app.grids(shot)
    app.enter_year("20x1")
    box = poll(lambda: next((w for w in windows_of(app.process)
                             if w.wid != app.window.wid), None), "the error box")
    check(box.name() == "Tenro", f"the error box is captioned {box.name()!r}")
    focus(box)
    xdotool("key", "Return")
    poll(lambda: not any(w.wid == box.wid for w in windows_of(app.process)),
         "the error box to close")
    check(app.process.poll() is None, "the program ended")
    # Where the box was, the window repaints in its own time once the box is gone.
    poll(lambda: app.grids(Shot()) == before, "the grids as they were before the box")


def wait_for_error_box(app):
    return poll(lambda: next((w for w in windows_of(app.process)
                              if w.wid != app.window.wid), None), "the error box")


def wait_for_grids(app, year):
    day = datetime.date.today().day
    poll(lambda: same_cells(app.selected_cells(Shot()), expected_cells(year, day)),
         f"the grids on {year}")


def test_tenro_typing_after_error_box_replaces_year(build):
    app = Tenro(build)
    app.enter_year("20x1")
    box = wait_for_error_box(app)
    focus(box)
    xdotool("key", "Return")
    poll(lambda: not any(w.wid == box.wid for w in windows_of(app.process)),
         "the error box to close")
    # Back in the year box, the whole text is selected: typing replaces it.
    poll(lambda: xdotool("getwindowfocus").strip() == app.window.wid, "the focus back in Tenro")
    xdotool("type", "--delay", "20", "1999")
    xdotool("key", "Return")
    wait_for_grids(app, 1999)
    check(len(windows_of(app.process)) == 1, "typing after the error box brought another box")


def test_tenro_middle_press_selects_year(build):
    app = Tenro(build)
    focus(app.window)
    # Away to a grid, then back with the middle button: the whole year is
    # selected, nothing pasted, and typing replaces it.
    layout = app.layout
    xdotool("mousemove", *app.screen(layout.grid_lefts[0] + 30, layout.grid_tops[0] + 10), "click", 1)
    box_x, box_y, box_w, box_h = layout.year_box
    xdotool("mousemove", *app.screen(box_x + box_w // 2, box_y + box_h // 2), "click", 2)
    xdotool("type", "--delay", "20", "1999")
    xdotool("key", "Return")
    wait_for_grids(app, 1999)
    check(len(windows_of(app.process)) == 1, "the year box held more than the typed year")


def test_tenro_wheel_and_page_keys_move_years(build):
    app = Tenro(build)
    app.enter_year("2001")
    wait_for_grids(app, 2001)
    # A wheel notch down over a grid shows the next year, up the one before.
    layout = app.layout
    xdotool("mousemove", *app.screen(layout.grid_lefts[1] + 70, layout.grid_tops[1] + 60), "click", "5")
    wait_for_grids(app, 2002)
    xdotool("click", "--repeat", "2", "--delay", "50", "4")
    wait_for_grids(app, 2000)
    # Page Down in the year box, which still has the focus; Ctrl+Page Up anywhere.
    focus(app.window)
    xdotool("key", "Next")
    wait_for_grids(app, 2001)
    xdotool("key", "ctrl+Prior")
    wait_for_grids(app, 2000)
    check(len(windows_of(app.process)) == 1, "moving through the years opened a window")


def test_tenro_renamed_copy_keeps_its_caption(build):
    # The caption is the window's own; the program file's name titles the boxes.
    copy = pathlib.Path(tempfile.mkdtemp(prefix="e2e-renamed-")) / "kalender"
    copy.write_bytes((build / "calendar" / "tenro").read_bytes())
    copy.chmod(0o755)
    app = Tenro(build, program=copy)
    check(app.window.name() == "Tenro", f"the window is captioned {app.window.name()!r}")
    app.enter_year("20x1")
    box = wait_for_error_box(app)
    check(box.name() == "Kalender", f"the error box is captioned {box.name()!r}")


def test_tenro_closed_by_window_manager_ends_with_status_0(build):
    if not screen.display.window_manager:
        raise Skip("only a window manager can ask a window to close")
    app = Tenro(build)
    focus(app.window)
    xdotool("key", "alt+F4")
    try:
        status = app.process.wait(DEADLINE_S)
    except subprocess.TimeoutExpired:
        raise Failure("the program still runs after the window was closed")
    check(status == 0, f"the program ended with status {status}")


OWN_DAY = bytes((255, 228, 160))   # DayColours::OwnDay, a day's mark in the grids


def days_file():
    config = screen.display.env.get("XDG_CONFIG_HOME") or str(pathlib.Path.home() / ".config")
    return pathlib.Path(config) / "tenro-gulpo" / "days.ics"


def raise_window(app):
    """The window on top of the other, which stands in the same place, and with the focus."""
    xdotool("windowraise", app.window.wid)
    focus(app.window)


def marked(app, shot, year, month, day):
    """Whether the grid marks the day as an own day."""
    layout = app.layout
    c, r = expected_cell(year, month, day)
    gx = layout.grid_lefts[(month - 1) % 4] + BORDER
    gy = layout.grid_tops[(month - 1) // 4] + BORDER
    x, y = app.screen(gx + c * (layout.cell_w + LINE), gy + r * (layout.cell_h + LINE))
    pixels = shot.region(x, y, layout.cell_w, layout.cell_h)
    return any(pixels[i:i + 3] == OWN_DAY for i in range(0, len(pixels), 3))


def add_day_by_menu(app, year, month, day, name):
    """Right-click on the day, 「記念日を追加...」 from the keyboard, the name typed into the dialog."""
    layout = app.layout
    c, r = expected_cell(year, month, day)
    gx = layout.grid_lefts[(month - 1) % 4] + BORDER
    gy = layout.grid_tops[(month - 1) // 4] + BORDER
    x, y = app.screen(gx + c * (layout.cell_w + LINE) + layout.cell_w // 2,
                      gy + r * (layout.cell_h + LINE) + layout.cell_h // 2)
    raise_window(app)
    xdotool("mousemove", x, y)
    xdotool("click", "3")
    menu = poll(lambda: [w for w in windows_of(app.process) if w.wid != app.window.wid] or None,
                "the context menu")[0]
    # The menu ends with 「記念日を追加...」 and 「カレンダーを読み込む (.ics)...」 (a
    # window's first change: no 「元に戻す」 yet). Up lights the last entry once
    # the menu takes the keys, and Up again the one above it.
    mx, my, mw, mh = menu.client()
    column = mx + 6

    def lit():
        """The (top, bottom) of the entry lit up, or None."""
        shot = Shot()
        background = shot.pixel(column, my + 3)
        y, band = my + 3, None
        while y < my + mh - 1:
            if shot.pixel(column, y) != background:
                top = y
                while y < my + mh - 1 and shot.pixel(column, y) != background:
                    y += 1
                if y - top >= 10:
                    band = (top, y)
            y += 1
        return band

    def press_until(check_band):
        def probe():
            band = lit()
            if band and check_band(band):
                return band
            return None
        for _ in range(20):
            xdotool("key", "Up")
            try:
                return poll(probe, "an entry lit up", timeout=1)
            except Failure:
                continue
        raise Failure("no entry of the menu lit up")
    last = press_until(lambda band: band[1] >= my + mh - 12)
    press_until(lambda band: band[1] <= last[0] + 2)
    xdotool("key", "Return")
    dialog = poll(lambda: [w for w in windows_of(app.process) if w.wid != app.window.wid] or None,
                  "the day's dialog")[0]
    poll(lambda: xdotool("getwindowfocus").strip() == dialog.wid or None, "the dialog's keyboard focus")
    xdotool("type", "--delay", "20", "--", name)
    xdotool("key", "Return")
    poll(lambda: not dialog.exists() or None, "the dialog closed")


def test_tenro_two_windows_and_a_script_share_own_days(build):
    """Two Tenro processes on one days.ics, each adding a day by its menu, and a
    script writing the file between them: no day is lost, and each window shows
    every day, the other's and the script's, without being asked."""
    if not screen.display.window_manager:
        raise Skip("only a window manager puts the two windows side by side")
    path = days_file()
    if path.exists():
        path.unlink()
    year = 2026
    first = Tenro(build)
    second = Tenro(build)

    def other_window():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tenro$"], env=screen.display.env,
                             capture_output=True, text=True).stdout.split()
        others = [w for w in out if w != first.window.wid]
        return screen.Window(others[0]) if others else None
    second.window = poll(other_window, "the second window")
    xdotool("windowmove", second.window.wid, 0, 0)
    xdotool("windowmove", first.window.wid, 400, 300)
    poll(lambda: first.window.client()[0] >= 380 or Miss(f"first at {first.window.client()}"),
         "the first window moved")
    poll(lambda: second.window.client()[0] < 20 or Miss(f"second {second.window.wid} at {second.window.client()}, first {first.window.wid}"),
         "the second window moved")
    for app in (first, second):
        app.origin = app.window.client()[:2]
        app.enter_year(str(year))
        wait_for_grids(app, year)
    try:
        add_day_by_menu(first, year, 3, 3, "first")
        poll(lambda: marked(first, Shot(), year, 3, 3) or None, "the first window's day in the first window")
        raise_window(second)
        poll(lambda: marked(second, Shot(), year, 3, 3) or None, "the first window's day in the second window")
        # A script adds an event the way a plain program writes: in place.
        text = path.read_text(encoding="utf-8")
        check("first" in text, "the first window's day is not in days.ics")
        event = (f"BEGIN:VEVENT\r\nUID:script@example.org\r\nDTSTAMP:20260101T000000Z\r\n"
                 f"DTSTART;VALUE=DATE:{year}0305\r\nSUMMARY:script\r\nEND:VEVENT\r\n")
        path.write_text(text.replace("END:VCALENDAR", event + "END:VCALENDAR"), encoding="utf-8", newline="")
        add_day_by_menu(second, year, 3, 4, "second")

        text = path.read_text(encoding="utf-8")
        for name in ("first", "second", "script"):
            check(f"SUMMARY:{name}" in text, f"{name}'s day was lost from days.ics:\n{text}")
        started = time.monotonic()
        for app in (second, first):
            raise_window(app)
            poll(lambda: all(marked(app, Shot(), year, 3, d) for d in (3, 4, 5)) or None,
                 "all three days in the window")
        print(f"  both windows showed all three days {time.monotonic() - started:.2f} s after the last write",
              flush=True)
    finally:
        path.unlink(missing_ok=True)   # the cases after this one start without own days


CASES = [
    test_tenro_starts_centred_with_title,
    test_tenro_year_and_enter_moves_grids,
    test_tenro_invalid_text_shows_error_box,
    test_tenro_typing_after_error_box_replaces_year,
    test_tenro_middle_press_selects_year,
    test_tenro_wheel_and_page_keys_move_years,
    test_tenro_renamed_copy_keeps_its_caption,
    test_tenro_closed_by_window_manager_ends_with_status_0,
    test_tenro_two_windows_and_a_script_share_own_days,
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--wm", default=None, help="window manager to run, e.g. openbox")
    parser.add_argument("--only", default=None, help="run the cases whose name holds this")
    parser.add_argument("--shots", default=None, help="folder for a screenshot of each failure")
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    load_pictures()
    passed = failed = 0
    with xserver.Display(screen=f"{SCREEN_W}x{SCREEN_H}x24", window_manager=args.wm) as d:
        screen.display = d
        print(f"Xvfb {d.name}, window manager: {args.wm or 'none'}", flush=True)
        for case in CASES:
            if args.only and args.only not in case.__name__:
                continue
            program = "tenro" if "tenro" in case.__name__ else "gulpo"
            exe = build / ("calendar" if program == "tenro" else "game") / program
            if not exe.exists():
                print(f"SKIP {case.__name__}: {exe} is not built", flush=True)
                continue
            started = time.monotonic()
            try:
                case(build)
                passed += 1
                print(f"PASS {case.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
            except Skip as e:
                print(f"SKIP {case.__name__}: {e}", flush=True)
            except Exception as e:  # noqa: BLE001 - every failure is reported, then the next case runs
                failed += 1
                print(f"FAIL {case.__name__}: {e}", flush=True)
                if not isinstance(e, Failure):
                    traceback.print_exc()
                if args.shots:
                    pathlib.Path(args.shots).mkdir(parents=True, exist_ok=True)
                    Shot().save(pathlib.Path(args.shots) / f"{case.__name__}.png")
            finally:
                subprocess.run(["xdotool", "mouseup", "1"], env=d.env, capture_output=True)
                while programs:
                    xserver.stop(programs.pop())
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
