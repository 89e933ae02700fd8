#!/usr/bin/env python3
"""Tenro's end-to-end cases, in a real X server with real input.

    python3 e2e/tenro_e2e.py BUILD_DIR [--wm openbox] [--only NAME] [--shots DIR]

xdotool moves the pointer, presses buttons and types keys; what a user sees is
read back from the X server (window names, geometry) and from screenshots:
the grids and the year box found on the olive background, the selected cell
of each grid. Nothing waits a fixed time for something to happen: every check
polls the screen until it holds or a deadline passes.
"""

import calendar
import datetime
import pathlib
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import e2e_runner  # noqa: E402
import screen  # noqa: E402
import xserver  # noqa: E402
from e2e_runner import DESIGNED_FRAME, SCREEN_H, SCREEN_W, Skip, programs  # noqa: E402
from screen import (DEADLINE_S, Failure, Miss, Shot, check, focus, poll,  # noqa: E402
                    wait_for_window, windows_of, xdotool)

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
    # By its title: under load the menu may still be on the screen a moment.
    dialog = poll(lambda: [w for w in windows_of(app.process) if w.name() == "記念日を追加"] or None,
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

        # The dialog leaves the screen before the window writes: a loaded
        # machine may show the file a moment before the second day is in.
        def all_in_file():
            text = path.read_text(encoding="utf-8")
            lost = [n for n in ("first", "second", "script") if f"SUMMARY:{n}" not in text]
            if not lost:
                return True
            boxes = [w.name() for w in windows_of(second.process) if w.wid != second.window.wid]
            return Miss(f"{', '.join(lost)} not in days.ics (the second window shows {boxes}):\n{text}")
        poll(all_in_file, "every day in days.ics")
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
]


if __name__ == "__main__":
    sys.exit(e2e_runner.main(CASES))
