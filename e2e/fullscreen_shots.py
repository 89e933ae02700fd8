#!/usr/bin/env python3
"""Gulpo full screen on real screens: 1024 x 768 (the scene at its own size) and
1920 x 1080 (twice its size), each in its own Xvfb under openbox.

    python3 e2e/fullscreen_shots.py BUILD_DIR [--shots DIR]

F11 makes the window cover the screen; the scene lies centred on white, Gulpo's
face its bitmap with every pixel a whole factor x factor block, the fish swimming
in its row, the margins white. Escape gives back the window as it was. The
screenshots are kept in --shots (default: the working folder) as
gulpo-fullscreen-<width>x<height>.png.
"""

import pathlib
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import gulpo_scene  # noqa: E402
import screen  # noqa: E402
import xserver  # noqa: E402
from gulpo_scene import FISH_ROW  # noqa: E402
from screen import Miss, Picture, Shot, focus, poll, wait_for_window, xdotool  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent
PICTURES = ROOT / "game" / "pictures"
WHITE = b"\xff\xff\xff"
SCENE = gulpo_scene.CLIENT
FACE_AT = gulpo_scene.GULPO[:2]


def gulpo_full_screen(build, size, factor, shots):
    width, height = size
    origin = ((width - SCENE[0] * factor) // 2, (height - SCENE[1] * factor) // 2)
    process = xserver.spawn([str(build / "game" / "gulpo")], env=screen.display.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = wait_for_window(process, "Gulpo")
        windowed = window.client()
        focus(window)
        xdotool("key", "F11")
        poll(lambda: window.client() == (0, 0, width, height) or Miss(f"client {window.client()}"),
             "the window covering the screen")

        sleep = Picture(PICTURES / "Sleep.bmp", 97, 113)
        fishes = [Picture(PICTURES / f"Fish{side}{kind}.ico", 32, 32)
                  for side in "LR" for kind in range(1, 6)]

        def scene_as_designed():
            shot = Shot()
            if not sleep.matches(shot, origin[0] + FACE_AT[0] * factor,
                                 origin[1] + FACE_AT[1] * factor, scale=factor):
                return Miss(f"no asleep face in whole {factor}x{factor} blocks")
            # The margins and the scene's own background are white all round.
            for x, y in ((0, 0), (width - 1, height - 1), (origin[0] - 1, height // 2),
                         (origin[0] + SCENE[0] * factor, height // 2),
                         (origin[0] + 2 * factor, origin[1] + SCENE[1] * factor - 2 * factor)):
                if 0 <= x < width and 0 <= y < height and shot.pixel(x, y) != WHITE:
                    return Miss(f"{x},{y} is not white")
            # A fish in its row, drawn in whole blocks: its leftmost opaque pixel
            # starts a fish picture that swims on whole scene pixels.
            top = origin[1] + FISH_ROW[0] * factor
            xs = [x for x in range(origin[0], origin[0] + FACE_AT[0] * factor)
                  if shot.pixel(x, top + 16 * factor) != WHITE]
            if not xs:
                return Miss("no fish in its row")
            for left in range(min(xs) - 32 * factor, min(xs) + 1):
                if (left - origin[0]) % factor == 0 and any(
                        fish.matches(shot, left, top, scale=factor, ground=WHITE) for fish in fishes):
                    return shot
            return Miss("the fish is not one of the fish pictures in whole blocks")
        shot = poll(scene_as_designed, f"the scene at factor {factor}, centred")
        shot.save(shots / f"gulpo-fullscreen-{width}x{height}.png")

        xdotool("key", "Escape")
        poll(lambda: window.client()[2:] == windowed[2:] or Miss(f"client {window.client()}"),
             "the window at its designed size again")
    finally:
        xserver.stop(process)


def main():
    build, shots = screen.shots_arguments()
    tally = screen.Tally()
    for size, factor in (((1024, 768), 1), ((1920, 1080), 2)):
        with xserver.Display(screen=f"{size[0]}x{size[1]}x24", window_manager="openbox") as display:
            screen.display = display
            tally.run(f"Gulpo full screen at {size[0]}x{size[1]}, factor {factor}",
                      gulpo_full_screen, build, size, factor, shots)
    return tally.status()


if __name__ == "__main__":
    sys.exit(main())
