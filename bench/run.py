#!/usr/bin/env python3
"""The bench: start-to-first-paint and peak memory of Tenro, Gulpo and the floor
under Xvfb, Gulpo's CPU use while left alone, and the QBENCHMARK micro-benchmarks.

    python3 bench/run.py BUILD_DIR [--rounds N] [--idle SECONDS] [--locales L,...]

Start-up is measured in each locale (C.UTF-8 and ja_JP.UTF-8 unless told):
fontconfig names the fonts, and Qt reads its texts, by the locale. Runs are
interleaved (the order turns every round) so that a slow spell of the
machine hits every program alike. The first paint is seen from outside the
programs by the preloaded libfirstpaint.so; peak memory is the kernel's VmHWM
once the program has settled.
"""

import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "e2e"))
import xserver  # noqa: E402

SETTLE_S = 1.0


def in_locale(display, locale):
    """The display's environment with the locale set for every category."""
    return dict(display.env, LANG=locale, LC_ALL=locale, LANGUAGE="")


def first_paint(base_env, program, preload, log, settle=SETTLE_S):
    """Seconds from the start to the first paint, and VmHWM in kB settle seconds later."""
    log.unlink(missing_ok=True)
    env = dict(base_env, LD_PRELOAD=str(preload), BENCH_PAINT_LOG=str(log))
    started = time.monotonic()
    process = xserver.spawn(program, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        deadline = started + 30
        while not (log.exists() and log.read_text().endswith("\n")):
            if process.poll() is not None:
                raise RuntimeError(f"{program[0]} ended with {process.returncode} before painting")
            if time.monotonic() > deadline:
                raise RuntimeError(f"{program[0]} painted nothing in 30 s")
            time.sleep(0.01)
        painted = float(log.read_text())
        time.sleep(settle)
        return painted - started, vm_hwm_kb(process.pid)
    finally:
        xserver.stop(process)


def vm_hwm_kb(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    raise RuntimeError("no VmHWM")


def cpu_ns(pid):
    """CPU time of all the process's threads, in nanoseconds."""
    total = 0
    for task in pathlib.Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total


def idle_cpu(display, commands, preload, log, seconds):
    """Share of one core, in %, that each program takes over the same stretch of
    time once it has painted and settled; all run side by side."""
    processes = []
    try:
        for i, cmd in enumerate(commands):
            paint_log = log.with_suffix(f".{i}")
            paint_log.unlink(missing_ok=True)
            env = dict(display.env, LD_PRELOAD=str(preload), BENCH_PAINT_LOG=str(paint_log))
            processes.append(xserver.spawn(cmd, env=env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
            while not paint_log.exists():
                time.sleep(0.05)
        time.sleep(5)
        before, t0 = [cpu_ns(p.pid) for p in processes], time.monotonic()
        time.sleep(seconds)
        after, t1 = [cpu_ns(p.pid) for p in processes], time.monotonic()
        return [(a - b) / ((t1 - t0) * 1e9) * 100 for a, b in zip(after, before)]
    finally:
        for p in processes:
            xserver.stop(p)


def instructions_to_first_paint(base_env, program, preload, tmp):
    """Instructions (callgrind) from the start to the first paint: a figure that,
    unlike time, does not move with what else the machine is doing."""
    out = pathlib.Path(tmp) / "callgrind"
    out.mkdir(exist_ok=True)
    env = dict(base_env, LD_PRELOAD=str(preload), BENCH_EXIT_AT_PAINT="1",
               BENCH_PAINT_LOG=str(out / "paint"))
    process = xserver.spawn(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}/cg.%p",
                             *program], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    process.wait(300)
    # Children forked on the way (D-Bus's launcher) leave files of their own.
    profile = (out / f"cg.{process.pid}").read_text()
    for f in out.glob("cg.*"):
        f.unlink()
    for line in profile.splitlines():
        if line.startswith("summary:") or line.startswith("totals:"):
            return int(line.split()[1])
    raise RuntimeError("no instruction count in the profile")


def own_days(count):
    """A days.ics of all-day events, the i-th on day i of 2000 (round the year),
    each every year: as Tenro writes them (bench_tenro.cpp's ownDays)."""
    lines = ["BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n"]
    for i in range(count):
        day = time.strftime("%Y%m%d", time.gmtime(946684800 + (i % 366) * 86400))
        lines.append(f"BEGIN:VEVENT\r\nUID:day{i}@bench\r\nDTSTAMP:20260101T000000Z\r\n"
                     f"DTSTART;VALUE=DATE:{day}\r\nSUMMARY:記念日 {i}\r\nRRULE:FREQ=YEARLY\r\nEND:VEVENT\r\n")
    lines.append("END:VCALENDAR\r\n")
    return "".join(lines).encode()


def own_days_memory(env, tenro, preload, log, tmp, rounds):
    """Peak RSS of Tenro once a days.ics of 100,000 events is read (it is read
    beside the first paint: 5 s are given), against Tenro without one."""
    config = pathlib.Path(tmp) / "config"
    (config / "tenro-gulpo").mkdir(parents=True, exist_ok=True)
    days = config / "tenro-gulpo" / "days.ics"
    size = 0
    rss = {"without": [], "with": []}
    for _ in range(rounds):
        for case in rss:
            if case == "with":
                days.write_bytes(own_days(100000))
                size = days.stat().st_size
            else:
                days.unlink(missing_ok=True)
            _, kb = first_paint(dict(env, XDG_CONFIG_HOME=str(config)), tenro, preload, log, settle=5)
            rss[case].append(kb / 1024)
    without, with_ = statistics.median(rss["without"]), statistics.median(rss["with"])
    mb = size / 1024 / 1024
    print(f"own days of 100,000 events ({mb:.1f} MB): peak RSS {with_:.1f} MB against {without:.1f} MB "
          f"without; the file adds {with_ - without:.1f} MB, {(with_ - without) / mb:.2f} x its size "
          f"(target <= 4), {with_ / mb:.2f} x with the program's own")


def summary(values):
    return statistics.median(values), min(values), max(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--idle", type=float, default=60)
    parser.add_argument("--locales", default="C.UTF-8,ja_JP.UTF-8")
    args = parser.parse_args()
    build = pathlib.Path(args.build).resolve()
    preload = build / "bench" / "libfirstpaint.so"
    floor = build / "bench" / "floor"
    # Each program against a floor window of its own size and font height.
    programs = {
        "tenro": [str(build / "calendar" / "tenro")],
        "floor 626x477": [str(floor), "626", "477", "13"],
        "gulpo": [str(build / "game" / "gulpo")],
        "floor 575x405": [str(floor), "575", "405", "14"],
    }
    floors = {"tenro": "floor 626x477", "gulpo": "floor 575x405"}
    programs = {name: cmd for name, cmd in programs.items() if pathlib.Path(cmd[0]).exists()}

    with tempfile.TemporaryDirectory() as tmp, xserver.Display() as display:
        log = pathlib.Path(tmp) / "paint"
        for locale in args.locales.split(","):
            env = in_locale(display, locale)
            print(f"{locale}: Xvfb {display.name}, {args.rounds} interleaved rounds, "
                  f"{SETTLE_S:g} s settle before reading peak memory")
            for cmd in programs.values():  # warm the font and file caches
                first_paint(env, cmd, preload, log)
            times = {name: [] for name in programs}
            rss = {name: [] for name in programs}
            names = list(programs)
            for round_ in range(args.rounds):
                shift = round_ % len(names)
                for name in names[shift:] + names[:shift]:
                    t, kb = first_paint(env, programs[name], preload, log)
                    times[name].append(t * 1000)
                    rss[name].append(kb / 1024)

            print()
            print(f"{'program':16} {'first paint ms (median, min-max)':34} {'peak RSS MB (median, min-max)':30}")
            for name in names:
                tm, tlo, thi = summary(times[name])
                rm, rlo, rhi = summary(rss[name])
                print(f"{name:16} {tm:7.1f}  ({tlo:6.1f} - {thi:6.1f}){'':13} "
                      f"{rm:6.2f}  ({rlo:6.2f} - {rhi:6.2f})")
            print()
            for name, floor_name in floors.items():
                if name in programs and floor_name in programs:
                    ratio = statistics.median(times[name]) / statistics.median(times[floor_name])
                    extra = statistics.median(rss[name]) - statistics.median(rss[floor_name])
                    print(f"{locale} {name}: first paint {ratio:.3f} x floor (target <= 1.10), "
                          f"peak RSS floor {extra:+.2f} MB (target <= +3)")

            if shutil.which("valgrind"):
                counts = {name: instructions_to_first_paint(env, cmd, preload, tmp)
                          for name, cmd in programs.items()}
                print()
                for name, floor_name in floors.items():
                    if name in counts and floor_name in counts:
                        print(f"{locale} {name}: {counts[name] / 1e6:.1f} M instructions to first paint, "
                              f"{counts[name] / counts[floor_name]:.2f} x floor "
                              f"({counts[floor_name] / 1e6:.1f} M)")
            print()

        if "tenro" in programs:
            own_days_memory(in_locale(display, "C.UTF-8"), programs["tenro"], preload, log, tmp, 3)

        if "gulpo" in programs and args.idle > 0:
            ticking_floor = [str(floor), "575", "405", "14", "tick"]
            gulpo, ticking = idle_cpu(display, [programs["gulpo"], ticking_floor], preload, log,
                                      args.idle)
            print(f"left alone for {args.idle:g} s: gulpo {gulpo:.4f} % of one core "
                  f"(target <= 0.05); floor with the same two 1 s timers and moving picture "
                  f"{ticking:.4f} %")

    micro = sorted((build / "bench").glob("bench_*"))
    for exe in micro:
        if os.access(exe, os.X_OK) and exe.is_file():
            print(f"\n{exe.name}:")
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            out = subprocess.run([str(exe), "-median", "9"], env=env, capture_output=True, text=True)
            lines = out.stdout.splitlines()
            for i, line in enumerate(lines):
                if line.startswith("RESULT"):
                    print(f"  {line.split(':', 1)[1].strip()} {lines[i + 1].strip()}")
            if out.returncode != 0:
                print(out.stdout + out.stderr)
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
