"""Gulpo's scene as the game itself lays it out, read from its sources: the
control table of the window (game/GulpoMain.cpp), the window's designed size and
where the fish swims from (game/GameRules.h). The suites aim where the window
puts things without a copy of the numbers of their own; the window's own suite
checks them against what it shows.
"""

import pathlib
import re

GAME = pathlib.Path(__file__).resolve().parent.parent / "game"


def _read(name):
    return (GAME / name).read_text(encoding="utf-8")


def _number(text, pattern):
    found = re.search(pattern, text)
    if not found:
        raise RuntimeError(f"game sources: no match for {pattern!r}")
    return tuple(int(n) for n in found.groups())


def _controls(text):
    """{name: (left, top, width, height)} of every row of the control table."""
    rows = re.findall(r'\{"(\w+)",\s*&TfrmMain::\w+,\s*(-?\d+),\s*(-?\d+),\s*(\d+),\s*(\d+),', text)
    if not rows:
        raise RuntimeError("game sources: no control table in GulpoMain.cpp")
    return {name: tuple(int(n) for n in numbers) for name, *numbers in rows}


_window = _read("GulpoMain.cpp")
CONTROLS = _controls(_window)
_outer = _number(_window, r"DesignedOuterSize\((\d+),\s*(\d+)\)")
(_frame,) = _number(_window, r"DesignedFrame\s*=\s*(\d+)")
(_caption,) = _number(_window, r"DesignedCaption\s*=\s*(\d+)")
CLIENT = (_outer[0] - 2 * _frame, _outer[1] - 2 * _frame - _caption)  # the client area, as designed
FISH_START = _number(_read("GameRules.h"), r"FishStart\((\d+),\s*(\d+)\)")

GULPO = CONTROLS["imgGulpo"]     # imgGulpo in the client area
BTN_END = CONTROLS["btnEnd"]
# Both buttons, one above the other, and the gap between them.
_top = CONTROLS["btnDisplay"]
BUTTONS = (_top[0], _top[1], _top[2], BTN_END[1] + BTN_END[3] - _top[1])
FISH_ROW = (FISH_START[1], FISH_START[1] + CONTROLS["imgFish"][3])  # the swimming fish's top and bottom
