"""The private X server's screen as the end-to-end checks see and drive it.

Windows are found and measured through xdotool, xwininfo and xprop, the screen
is read back in one screenshot at a time, pictures are compared pixel for pixel,
and every wait is a poll for a condition with a deadline. The runner that owns
the server sets `display` (an xserver.Display) before anything here is used.
"""

import argparse
import pathlib
import re
import subprocess
import time

DEADLINE_S = 10

display = None  # the xserver.Display of this run


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(*args, check_rc=True):
    out = subprocess.run([str(a) for a in args], env=display.env, capture_output=True, text=True)
    if check_rc and out.returncode != 0:
        raise Failure(f"{args[0]} {' '.join(map(str, args[1:]))} failed: {out.stderr.strip()}")
    return out.stdout


def xdotool(*args):
    return run("xdotool", *args)


class Miss:
    """A probe's false answer with the reason, shown if the poll runs out of time."""

    def __init__(self, reason):
        self.reason = reason

    def __bool__(self):
        return False


def poll(probe, what, timeout=DEADLINE_S, interval=0.05):
    """Calls probe until it returns something true; that value is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            reason = f": {value.reason}" if isinstance(value, Miss) else ""
            raise Failure(f"timed out waiting for {what}{reason}")
        time.sleep(interval)


# --- What the X server says ------------------------------------------------------

class Window:
    def __init__(self, wid):
        self.wid = wid

    def name(self):
        return xdotool("getwindowname", self.wid).strip()

    def client(self):
        """(x, y, width, height) of the client area on the screen."""
        info = run("xwininfo", "-id", self.wid)
        field = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def frame_extents(self):
        """(left, right, top, bottom) of the window manager's frame; zeros without one."""
        out = run("xprop", "-id", self.wid, "_NET_FRAME_EXTENTS", check_rc=False)
        match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in match.groups()) if match else (0, 0, 0, 0)

    def outer(self):
        """(x, y, width, height) of the outer frame, as the window's own Left and Top see it."""
        x, y, w, h = self.client()
        left, right, top, bottom = self.frame_extents()
        return x - left, y - top, w + left + right, h + top + bottom

    def to_screen(self, cx, cy):
        x, y, _, _ = self.client()
        return x + cx, y + cy

    def exists(self):
        return subprocess.run(["xwininfo", "-id", self.wid], env=display.env,
                              capture_output=True).returncode == 0 and \
            "IsViewable" in run("xwininfo", "-id", self.wid, check_rc=False)


def windows_of(process, name=None):
    args = ["search", "--onlyvisible", "--pid", str(process.pid)]
    if name:
        args += ["--name", f"^{re.escape(name)}$"]
    out = subprocess.run(["xdotool", *args], env=display.env, capture_output=True, text=True)
    return [Window(w) for w in out.stdout.split()]


def wait_for_window(process, name):
    def probe():
        if process.poll() is not None:
            raise Failure(f"the program ended with {process.returncode}")
        found = windows_of(process, name)
        # A managed window is ready once its frame extents are known.
        if found and (not display.window_manager or any(found[0].frame_extents())):
            return found[0]
        shown = [(w.wid, w.name(), w.frame_extents()) for w in windows_of(process)]
        return Miss(f"the program shows {shown or 'no window'}")
    return poll(probe, f"a window named {name}", timeout=30)


def focus(window):
    """Gives the window the keyboard focus (with or without a window manager)."""
    if display.window_manager:
        xdotool("windowactivate", window.wid)
    else:
        xdotool("windowfocus", window.wid)
    poll(lambda: xdotool("getwindowfocus").strip() == window.wid, "the keyboard focus")


# --- Screenshots ----------------------------------------------------------------

class Shot:
    """The whole screen as 8-bit RGB, read in one go."""

    def __init__(self):
        self.width, self.height = display.size
        data = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "rgb:-"],
                              env=display.env, capture_output=True, check=True).stdout
        check(len(data) == self.width * self.height * 3, "a screenshot of unexpected size")
        self.data = data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i:i + 3]

    def region(self, x, y, w, h):
        rows = []
        for row in range(y, y + h):
            i = (row * self.width + x) * 3
            rows.append(self.data[i:i + w * 3])
        return b"".join(rows)

    def save(self, path):
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-",
                        str(path)], input=self.data, check=True)


class Picture:
    """A picture file as RGB pixels, with the mask of an icon."""

    def __init__(self, path, width, height):
        self.name = path.stem
        self.width, self.height = width, height
        rgba = subprocess.run(["convert", str(path), "-depth", "8", "rgba:-"],
                              capture_output=True, check=True).stdout
        check(len(rgba) == width * height * 4, f"{path.name} is not {width}x{height}")
        self.rgb = bytes(b for i, b in enumerate(rgba) if i % 4 != 3)
        self.opaque = [rgba[i + 3] == 255 for i in range(0, len(rgba), 4)]

    def matches(self, shot, x, y, skip=None, scale=1, ground=None):
        """Every opaque pixel of the picture is on the screen at x, y, as a scale x scale
        block of device pixels. Pixels that lie in the screen rectangle `skip` (something
        drawn above the picture) are not looked at. With `ground`, a colour, the
        transparent pixels must show it."""
        width = self.width * scale
        region = shot.region(x, y, width, self.height * scale)
        for i, solid in enumerate(self.opaque):
            colour = self.rgb[i * 3:i * 3 + 3] if solid else ground
            if colour is None:
                continue
            if scale == 1:  # the common case, kept quick: one screen pixel each
                if skip and skip[0] <= x + i % self.width < skip[0] + skip[2] \
                        and skip[1] <= y + i // self.width < skip[1] + skip[3]:
                    continue
                if region[i * 3:i * 3 + 3] != colour:
                    return False
                continue
            left, top = i % self.width * scale, i // self.width * scale
            for py in range(top, top + scale):
                for px in range(left, left + scale):
                    if skip and skip[0] <= x + px < skip[0] + skip[2] \
                            and skip[1] <= y + py < skip[1] + skip[3]:
                        continue
                    j = (py * width + px) * 3
                    if region[j:j + 3] != colour:
                        return False
        return True


# --- The screenshot scripts' frame ------------------------------------------------

def shots_arguments():
    """BUILD_DIR and --shots DIR (default: the working folder, made if missing)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--shots", type=pathlib.Path, default=pathlib.Path.cwd())
    args = parser.parse_args()
    args.shots.mkdir(parents=True, exist_ok=True)
    return args.build.resolve(), args.shots


class Tally:
    """Runs cases one after another, each told PASS or FAIL with its reason."""

    def __init__(self):
        self.passed = self.failed = 0

    def run(self, name, case, *args):
        try:
            case(*args)
            print(f"PASS {name}", flush=True)
            self.passed += 1
        except Failure as failure:
            print(f"FAIL {name}: {failure}", flush=True)
            self.failed += 1

    def status(self):
        """Prints the count and gives the exit status: 1 if any case failed."""
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed else 0
