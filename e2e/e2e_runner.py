#!/usr/bin/env python3
"""The runner the end-to-end suites share: its own Xvfb (a free display, torn
down even on failure), optionally a window manager, then each case against a
freshly started program, which the runner stops afterwards.

A case is a function of the build folder that raises screen.Failure (or any
exception) when what a user would see is not there, and Skip where the case
cannot apply (no window manager). A run in which no case ran to its end
checked nothing and fails.
"""

import argparse
import pathlib
import subprocess
import sys
import time
import traceback

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import screen  # noqa: E402
import xserver  # noqa: E402
from screen import Failure, Shot  # noqa: E402

SCREEN_W, SCREEN_H = 1024, 768
# The frame both programs' windows were designed with: 4 pixels and a
# 19-pixel caption. Where a window has no frame of its own (Gulpo full
# screen) the fish keeps its offset.
DESIGNED_FRAME = (4, 4 + 19)

programs = []   # processes the current case started; the runner stops them


class Skip(Exception):
    pass


def main(cases, setup=lambda: None):
    """Runs the cases (each named test_<program>_...) as the command line asks."""
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--wm", default=None, help="window manager to run, e.g. openbox")
    parser.add_argument("--only", default=None, help="run the cases whose name holds this")
    parser.add_argument("--shots", default=None, help="folder for a screenshot of each failure")
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    setup()
    passed = failed = skipped = 0
    with xserver.Display(screen=f"{SCREEN_W}x{SCREEN_H}x24", window_manager=args.wm) as d:
        screen.display = d
        print(f"Xvfb {d.name}, window manager: {args.wm or 'none'}", flush=True)
        for case in cases:
            if args.only and args.only not in case.__name__:
                continue
            program = "tenro" if "tenro" in case.__name__ else "gulpo"
            exe = build / ("calendar" if program == "tenro" else "game") / program
            if not exe.exists():
                failed += 1
                print(f"FAIL {case.__name__}: {exe} is not built", flush=True)
                continue
            started = time.monotonic()
            try:
                case(build)
                passed += 1
                print(f"PASS {case.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
            except Skip as e:
                skipped += 1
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
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    # A run that passed nothing checked nothing: no case matched --only, or
    # every one was skipped.
    if not passed and not failed:
        print("FAIL: no case ran to its end", flush=True)
        return 1
    return 1 if failed else 0
