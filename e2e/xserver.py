"""A private X server for one run of the end-to-end suite or the bench.

Xvfb picks a free display number itself (-displayfd) so that parallel runs
never collide; every process started here dies with its parent (PR_SET_PDEATHSIG)
and is ended on leaving the `with` block, also on failure or on SIGTERM.
"""

import ctypes
import os
import signal
import shutil
import subprocess
import tempfile
import time

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def _raise_on_term(signum, frame):
    raise SystemExit(128 + signum)


def spawn(args, env=None, **kwargs):
    """Starts a process that is killed if this script dies first."""
    return subprocess.Popen(args, env=env, preexec_fn=_die_with_parent, **kwargs)


def stop(process, timeout=5):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Display:
    """Xvfb on a free display, optionally with a window manager."""

    def __init__(self, screen="1024x768x24", window_manager=None):
        self.screen = screen
        self.window_manager = window_manager
        self.processes = []
        self.env = None

    @property
    def size(self):
        """(width, height) of the screen in pixels."""
        width, height = self.screen.split("x")[:2]
        return int(width), int(height)

    def __enter__(self):
        signal.signal(signal.SIGTERM, _raise_on_term)
        read_end, write_end = os.pipe()
        xvfb = spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                      "-nolisten", "tcp", "-noreset"],
                     pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        try:
            number = b""
            with os.fdopen(read_end, "rb") as pipe:
                while not number.endswith(b"\n"):
                    chunk = pipe.read(1)
                    if not chunk:
                        raise RuntimeError("Xvfb did not start")
                    number += chunk
        except BaseException:
            self.__exit__(None, None, None)
            raise
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ)
        self.env["DISPLAY"] = self.name
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.env.pop("XAUTHORITY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.runtime_dir = tempfile.mkdtemp(prefix="xdg-")
        self.env["XDG_RUNTIME_DIR"] = self.runtime_dir
        if self.window_manager:
            self._start_window_manager()
        return self

    def _start_window_manager(self):
        wm = spawn([self.window_manager], env=self.env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        self.processes.append(wm)
        # The manager announces itself on the root window before it manages
        # windows: one mapped in between may never be managed, nor shown (seen
        # with openbox on a busy machine). So a probe window is shown, again
        # if it was lost, until the manager has framed one; the programs start
        # after that.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if wm.poll() is not None:
                raise RuntimeError(f"{self.window_manager} ended with {wm.returncode}")
            probe = spawn(["xev", "-name", "wm-probe"], env=self.env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                lost = time.monotonic() + 2
                while time.monotonic() < lost:
                    if self._framed("wm-probe"):
                        return
                    time.sleep(0.05)
            finally:
                stop(probe)
        raise RuntimeError(f"{self.window_manager} did not come up")

    def _framed(self, name):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                               env=self.env, capture_output=True, text=True).stdout.split()
        return found and "_NET_FRAME_EXTENTS(CARDINAL)" in subprocess.run(
            ["xprop", "-id", found[0], "_NET_FRAME_EXTENTS"], env=self.env, capture_output=True, text=True).stdout

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            stop(process)
        self.processes.clear()
        if getattr(self, "runtime_dir", None):
            shutil.rmtree(self.runtime_dir, ignore_errors=True)
        return False
