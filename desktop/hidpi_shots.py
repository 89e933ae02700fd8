#!/usr/bin/env python3
"""Both programs on a dense screen: screenshots at scale 1 and 2 in a real X server.

    python3 desktop/hidpi_shots.py BUILD_DIR [--shots DIR]

Runs Tenro and Gulpo with QT_SCALE_FACTOR=1 and =2 in its own Xvfb (the
e2e suite's server helper) and checks what a user would see:

- the window's client area is the designed size times the scale;
- Gulpo's face is its bitmap with every pixel a whole scale x scale block:
  pixel art scaled without smoothing;
- a fish dragged over the window lands where the placement rule puts it in
  logical pixels, drawn as whole blocks of one of the fish pictures;
- in every month grid of Tenro, each day's number lies wholly inside its cell.

The screenshots are kept in --shots (default: the working folder) as
<program>-x<scale>.png. Every check polls until it holds or a deadline passes.
"""

import argparse
import collections
import pathlib
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "e2e"))
import xserver  # noqa: E402

PICTURES = ROOT / "game" / "pictures"
SCREEN_W, SCREEN_H = 1600, 1200
DEADLINE_S = 10

# Client areas as designed, in logical pixels.
TENRO_CLIENT = (618, 450)
GULPO_CLIENT = (567, 378)
GULPO_FACE_AT = (399, 148)
FISH_ROW = (120, 152)     # the swimming fish's top and bottom
GRIDS = [(8, 32, 145, 121), (160, 32, 145, 120), (312, 32, 145, 120), (464, 32, 145, 120),
         (8, 176, 145, 120), (160, 176, 145, 120), (312, 176, 145, 120), (464, 176, 145, 120),
         (8, 320, 145, 120), (160, 320, 145, 120), (312, 320, 145, 120), (464, 320, 145, 120)]


class Failure(Exception):
    pass


def poll(probe, what, timeout=DEADLINE_S):
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        ok, last = probe()
        if ok:
            return last
        time.sleep(0.1)
    raise Failure(f"timed out waiting for {what}: {last}")


class Picture:
    """An RGB image as rows of (r, g, b), read through ImageMagick."""

    def __init__(self, data, width, height):
        self.data, self.width, self.height = data, width, height

    @classmethod
    def load(cls, path):
        size = subprocess.run(["identify", "-format", "%w %h\n", str(path)],
                              capture_output=True, text=True, check=True).stdout.split()
        width, height = int(size[0]), int(size[1])
        data = subprocess.run(["convert", str(path), "-background", "white", "-flatten",
                               "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        return cls(data, width, height)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])


class Screen:
    def __init__(self, env):
        self.env = env

    def shot(self):
        data = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "rgb:-"],
                              env=self.env, capture_output=True, check=True).stdout
        return Picture(data, SCREEN_W, SCREEN_H)

    def save(self, path):
        subprocess.run(["import", "-silent", "-window", "root", str(path)], env=self.env, check=True)

    def run(self, *args):
        return subprocess.run([str(a) for a in args], env=self.env, capture_output=True,
                              text=True, check=True).stdout


def client_rect(screen, process, name):
    """The client area of the program's visible window, in device pixels."""
    def probe():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                              "--name", f"^{name}$"], env=screen.env, capture_output=True, text=True)
        ids = out.stdout.split()
        if not ids:
            return False, "no window yet"
        info = screen.run("xwininfo", "-id", ids[0])
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        rect = tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                               "Width", "Height"))
        return True, rect
    return poll(probe, f"{name}'s window")


def matches_blocks(shot, left, top, picture, scale):
    """Whether the screen shows picture at (left, top), each pixel a scale x scale block."""
    for y in range(picture.height * scale):
        for x in range(picture.width * scale):
            if shot.pixel(left + x, top + y) != picture.pixel(x // scale, y // scale):
                return False, f"device pixel {x},{y} of the picture differs"
    return True, "matches"


def check_size(rect, client, scale, name):
    if (rect[2], rect[3]) != (client[0] * scale, client[1] * scale):
        raise Failure(f"{name} at scale {scale}: client area {rect[2]}x{rect[3]}, "
                      f"expected {client[0] * scale}x{client[1] * scale}")


def desktop_dpi(screen, dpi):
    """Sets the desktop's text resolution as a desktop's settings do: Xft.dpi on the root window."""
    if dpi:
        screen.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                   f"Xft.dpi:\t{dpi}\n")
    else:
        screen.run("xprop", "-root", "-remove", "RESOURCE_MANAGER")


def gulpo(build, screen, scale, shots, dpi=None):
    """Gulpo at QT_SCALE_FACTOR=scale, or, given dpi, at the desktop's Xft.dpi, rounded to scale."""
    env = dict(screen.env) if dpi else dict(screen.env, QT_SCALE_FACTOR=str(scale))
    desktop_dpi(screen, dpi)
    process = xserver.spawn([build / "game" / "gulpo"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shots = shots / f"dpi{dpi}" if dpi else shots
    shots.mkdir(parents=True, exist_ok=True)
    try:
        rect = client_rect(screen, process, "Gulpo")
        check_size(rect, GULPO_CLIENT, scale, "Gulpo")
        left, top = rect[0], rect[1]

        sleep = Picture.load(PICTURES / "Sleep.bmp")
        poll(lambda: matches_blocks(screen.shot(), left + GULPO_FACE_AT[0] * scale,
                                    top + GULPO_FACE_AT[1] * scale, sleep, scale),
             f"Gulpo's asleep face in whole {scale}x{scale} blocks")
        screen.save(shots / f"gulpo-x{scale}.png")

        # Press on the swimming fish and drag it to the background; hold it there.
        def find_fish():
            shot = screen.shot()
            # The fish's rows above Gulpo's picture, left of it.
            xs = [x for y in range(FISH_ROW[0] * scale, GULPO_FACE_AT[1] * scale, scale)
                  for x in range(0, GULPO_FACE_AT[0] * scale)
                  if shot.pixel(left + x, top + y) != (255, 255, 255)]
            return bool(xs), (min(xs) + max(xs)) // 2 if xs else None
        target = (150, 250)  # logical client pixels: window background
        # Without a window manager the frame is the client area's edge, so the
        # rule puts the fish's right and bottom edges 5 logical pixels short of
        # the cursor.
        fish_left = left + (target[0] - 32 - 5) * scale
        fish_top = top + (target[1] - 32 - 5) * scale
        fishes = [Picture.load(PICTURES / f"Fish{side}{kind}.ico")
                  for side in "LR" for kind in range(1, 6)]

        def fish_in_place():
            shot = screen.shot()
            for fish in fishes:
                ok, _ = matches_blocks(shot, fish_left, fish_top, fish, scale)
                if ok:
                    return True, "matches"
            return False, "no fish picture in whole blocks there"
        # On a loaded machine the fish may swim on between the screenshot and
        # the press, which then misses it: a player tries again, and so do we.
        attempts = 3
        for attempt in range(1, attempts + 1):
            fish_x = poll(find_fish, "the swimming fish")
            screen.run("xdotool", "mousemove", left + fish_x, top + (FISH_ROW[0] + 16) * scale)
            screen.run("xdotool", "mousedown", "1")
            try:
                for step in range(1, 9):
                    screen.run("xdotool", "mousemove",
                               left + fish_x + (target[0] * scale - fish_x) * step // 8,
                               top + (FISH_ROW[0] + 16) * scale
                               + (target[1] * scale - (FISH_ROW[0] + 16) * scale) * step // 8)
                try:
                    poll(fish_in_place, f"the dragged fish at logical {target[0] - 37},{target[1] - 37}",
                         timeout=DEADLINE_S if attempt == attempts else 3)
                    break
                except Failure:
                    if attempt == attempts:
                        raise
                finally:
                    screen.save(shots / f"gulpo-drag-x{scale}.png")
            finally:
                screen.run("xdotool", "mouseup", "1")
    finally:
        xserver.stop(process)
        desktop_dpi(screen, None)


def tenro(build, screen, scale, shots):
    env = dict(screen.env, QT_SCALE_FACTOR=str(scale))
    process = xserver.spawn([build / "calendar" / "tenro"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        rect = client_rect(screen, process, "Tenro")
        check_size(rect, TENRO_CLIENT, scale, "Tenro")
        time.sleep(0.5)
        screen.save(shots / f"tenro-x{scale}.png")

        def texts_fit():
            shot = screen.shot()
            for g, (gx, gy, gw, gh) in enumerate(GRIDS, start=1):
                # The grid's cells: inside a 2-pixel border, one-pixel grid lines.
                col_w, row_h = (gw - 4 - 6) // 7, (gh - 4 - 6) // 7
                for row in range(1, 7):
                    for col in range(7):
                        x0 = rect[0] + (gx + 2 + col * (col_w + 1)) * scale
                        y0 = rect[1] + (gy + 2 + row * (row_h + 1)) * scale
                        w, h = col_w * scale, row_h * scale
                        # The cell's own colour is the one most of it shows.
                        counts = collections.Counter(shot.pixel(x0 + x, y0 + y)
                                                     for y in range(h) for x in range(w))
                        ground = counts.most_common(1)[0][0]
                        ink = [(x, y) for y in range(h) for x in range(w)
                               if sum(abs(a - b) for a, b in
                                      zip(shot.pixel(x0 + x, y0 + y), ground)) > 150]
                        if not ink:
                            continue
                        xs = [x for x, _ in ink]
                        ys = [y for _, y in ink]
                        if min(xs) == 0 or min(ys) == 0 or max(xs) == w - 1 or max(ys) == h - 1:
                            return False, (f"Calendar{g} cell {col},{row}: the text touches "
                                           f"the cell's edge")
            return True, "every number inside its cell"
        poll(texts_fit, "the grids' numbers inside their cells")
    finally:
        xserver.stop(process)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--shots", type=pathlib.Path, default=pathlib.Path.cwd())
    args = parser.parse_args()
    args.shots.mkdir(parents=True, exist_ok=True)
    build = args.build.resolve()

    passed = failed = 0
    with xserver.Display(screen=f"{SCREEN_W}x{SCREEN_H}x24") as display:
        screen = Screen(display.env)
        # Gulpo also at the desktop's own settings, in whole steps: 120 dpi shows at 1, 144 and 192 at 2.
        runs = [(case, scale, None) for case in (tenro, gulpo) for scale in (1, 2)]
        runs += [(gulpo, 1, 120), (gulpo, 2, 144), (gulpo, 2, 192)]
        for case, scale, dpi in runs:
            name = f"{case.__name__} at scale {scale}" + (f" from Xft.dpi {dpi}" if dpi else "")
            try:
                case(build, screen, scale, args.shots, *([dpi] if dpi else []))
                print(f"PASS {name}")
                passed += 1
            except Failure as failure:
                print(f"FAIL {name}: {failure}")
                failed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
