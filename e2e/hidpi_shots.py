#!/usr/bin/env python3
"""Both programs on a dense screen: screenshots at scale 1 and 2 in a real X server.

    python3 e2e/hidpi_shots.py BUILD_DIR [--shots DIR]

Runs Tenro and Gulpo with QT_SCALE_FACTOR=1 and =2, and Gulpo also at the
desktop's Xft.dpi 120, 144 and 192 (shown at 1, 2 and 2), in its own Xvfb and
checks what a user would see:

- the window's client area is the designed size times the scale;
- Gulpo's face is its bitmap with every pixel a whole scale x scale block:
  pixel art scaled without smoothing;
- a fish dragged over the window lands where the placement rule puts it in
  logical pixels, drawn as whole blocks of one of the fish pictures;
- every month grid of Tenro shows its month's days, each day's number wholly
  inside its cell.

The screenshots are kept in --shots (default: the working folder) as
<program>-x<scale>.png. Every check polls until it holds or a deadline passes.
"""

import calendar
import collections
import datetime
import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import gulpo_scene  # noqa: E402
import screen  # noqa: E402
import tenro_scene  # noqa: E402
import xserver  # noqa: E402
from gulpo_scene import FISH_ROW  # noqa: E402
from screen import (DEADLINE_S, Failure, Miss, Picture, Shot, poll, run,  # noqa: E402
                    wait_for_window, xdotool)

ROOT = pathlib.Path(__file__).resolve().parent.parent
PICTURES = ROOT / "game" / "pictures"
SCREEN_W, SCREEN_H = 1600, 1200
WHITE = b"\xff\xff\xff"

# Client areas as designed, in logical pixels.
TENRO_CLIENT = tenro_scene.CLIENT
GULPO_CLIENT = gulpo_scene.CLIENT
GULPO_FACE_AT = gulpo_scene.GULPO[:2]
GRIDS = tenro_scene.GRIDS


def check_size(rect, client, scale, name):
    if (rect[2], rect[3]) != (client[0] * scale, client[1] * scale):
        raise Failure(f"{name} at scale {scale}: client area {rect[2]}x{rect[3]}, "
                      f"expected {client[0] * scale}x{client[1] * scale}")


def start(program, scale, dpi=None):
    """The program at QT_SCALE_FACTOR=scale, or, given dpi, at the desktop's Xft.dpi."""
    env = dict(screen.display.env) if dpi else dict(screen.display.env, QT_SCALE_FACTOR=str(scale))
    return xserver.spawn([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def desktop_dpi(dpi):
    """Sets the desktop's text resolution as a desktop's settings do: Xft.dpi on the root window."""
    if dpi:
        run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
            f"Xft.dpi:\t{dpi}\n")
    else:
        run("xprop", "-root", "-remove", "RESOURCE_MANAGER")


def gulpo(build, scale, shots, dpi=None):
    """Gulpo at QT_SCALE_FACTOR=scale, or, given dpi, at the desktop's Xft.dpi, rounded to scale."""
    desktop_dpi(dpi)
    process = start(build / "game" / "gulpo", scale, dpi)
    shots = shots / f"dpi{dpi}" if dpi else shots
    shots.mkdir(parents=True, exist_ok=True)
    try:
        rect = wait_for_window(process, "Gulpo").client()
        check_size(rect, GULPO_CLIENT, scale, "Gulpo")
        left, top = rect[0], rect[1]

        sleep = Picture(PICTURES / "Sleep.bmp", 97, 113)
        face = poll(lambda: (lambda s: s if sleep.matches(s, left + GULPO_FACE_AT[0] * scale,
                                                          top + GULPO_FACE_AT[1] * scale,
                                                          scale=scale) else None)(Shot()),
                    f"Gulpo's asleep face in whole {scale}x{scale} blocks")
        face.save(shots / f"gulpo-x{scale}.png")

        # Press on the swimming fish and drag it to the background; hold it there.
        def find_fish():
            shot = Shot()
            # The fish's rows above Gulpo's picture, left of it.
            xs = [x for y in range(FISH_ROW[0] * scale, GULPO_FACE_AT[1] * scale, scale)
                  for x in range(0, GULPO_FACE_AT[0] * scale)
                  if shot.pixel(left + x, top + y) != WHITE]
            return (min(xs) + max(xs)) // 2 if xs else None
        target = (150, 250)  # logical client pixels: window background
        # Without a window manager the frame is the client area's edge, so the
        # rule puts the fish's right and bottom edges 5 logical pixels short of
        # the cursor.
        fish_left = left + (target[0] - 32 - 5) * scale
        fish_top = top + (target[1] - 32 - 5) * scale
        fishes = [Picture(PICTURES / f"Fish{side}{kind}.ico", 32, 32)
                  for side in "LR" for kind in range(1, 6)]
        last = None

        def fish_in_place():
            nonlocal last
            last = Shot()
            if any(fish.matches(last, fish_left, fish_top, scale=scale, ground=WHITE)
                   for fish in fishes):
                return True
            return Miss("no fish picture in whole blocks there")
        # On a loaded machine the fish may swim on between the screenshot and
        # the press, which then misses it: a player tries again, and so do we.
        attempts = 3
        for attempt in range(1, attempts + 1):
            fish_x = poll(find_fish, "the swimming fish")
            xdotool("mousemove", left + fish_x, top + (FISH_ROW[0] + 16) * scale)
            xdotool("mousedown", "1")
            try:
                for step in range(1, 9):
                    xdotool("mousemove",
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
                    if last:
                        last.save(shots / f"gulpo-drag-x{scale}.png")
            finally:
                xdotool("mouseup", "1")
    finally:
        xserver.stop(process)
        desktop_dpi(None)


def tenro(build, scale, shots):
    process = start(build / "calendar" / "tenro", scale)
    try:
        rect = wait_for_window(process, "Tenro").client()
        check_size(rect, TENRO_CLIENT, scale, "Tenro")
        # Tenro opens on this year.
        year = datetime.date.today().year

        def texts_fit():
            shot = Shot()
            for g, (gx, gy, gw, gh) in enumerate(GRIDS, start=1):
                # The grid's cells: inside a 2-pixel border, one-pixel grid lines.
                col_w, row_h = (gw - 4 - 6) // 7, (gh - 4 - 6) // 7
                numbers = 0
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
                        numbers += 1
                        xs = [x for x, _ in ink]
                        ys = [y for _, y in ink]
                        if min(xs) == 0 or min(ys) == 0 or max(xs) == w - 1 or max(ys) == h - 1:
                            return Miss(f"Calendar{g} cell {col},{row}: the text touches "
                                        f"the cell's edge")
                days = calendar.monthrange(year, g)[1]
                if numbers != days:
                    return Miss(f"Calendar{g} shows {numbers} numbers, not its {days} days")
            return shot
        shot = poll(texts_fit, "the grids' numbers inside their cells")
        shot.save(shots / f"tenro-x{scale}.png")
    finally:
        xserver.stop(process)


def main():
    build, shots = screen.shots_arguments()
    tally = screen.Tally()
    with xserver.Display(screen=f"{SCREEN_W}x{SCREEN_H}x24") as display:
        screen.display = display
        # Gulpo also at the desktop's own settings, in whole steps: 120 dpi shows at 1, 144 and 192 at 2.
        runs = [(case, scale, None) for case in (tenro, gulpo) for scale in (1, 2)]
        runs += [(gulpo, 1, 120), (gulpo, 2, 144), (gulpo, 2, 192)]
        for case, scale, dpi in runs:
            name = f"{case.__name__} at scale {scale}" + (f" from Xft.dpi {dpi}" if dpi else "")
            tally.run(name, case, build, scale, shots, *([dpi] if dpi else []))
    return tally.status()


if __name__ == "__main__":
    sys.exit(main())
