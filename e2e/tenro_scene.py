"""Tenro's window as the program lays it out, read from its sources
(calendar/CALMain.h and calendar/CALMain.cpp): the client area and the twelve
grids. The suites look where the window puts things without a copy of the
numbers of their own; the window's own suite checks them against what it shows.
"""

import pathlib
import re

CALENDAR = pathlib.Path(__file__).resolve().parent.parent / "calendar"


def _number(text, pattern):
    found = re.search(pattern, text)
    if not found:
        raise RuntimeError(f"calendar sources: no match for {pattern!r}")
    return tuple(int(n) for n in found.groups())


_header = (CALENDAR / "CALMain.h").read_text(encoding="utf-8")
_outer = _number(_header, r"DesignedOuterSize\{(\d+),\s*(\d+)\}")
(_frame,) = _number(_header, r"FrameWidth\s*=\s*(\d+)")
(_caption,) = _number(_header, r"CaptionHeight\s*=\s*(\d+)")
CLIENT = (_outer[0] - 2 * _frame, _outer[1] - 2 * _frame - _caption)

_table = re.search(r"GridPlaces\[12\]\s*=\s*\{(.*?)\};", (CALENDAR / "CALMain.cpp").read_text(encoding="utf-8"),
                   re.S)
if not _table:
    raise RuntimeError("calendar sources: no GridPlaces table in CALMain.cpp")
GRIDS = [tuple(int(n) for n in row)
         for row in re.findall(r"\{(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\}", _table.group(1))]
if len(GRIDS) != 12:
    raise RuntimeError(f"calendar sources: {len(GRIDS)} grids in GridPlaces, not 12")
