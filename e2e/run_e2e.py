#!/usr/bin/env python3
"""End-to-end suite of both programs: Tenro's cases (tenro_e2e.py), then
Gulpo's (gulpo_e2e.py), in one X server, under the shared runner
(e2e_runner.py).

    python3 e2e/run_e2e.py BUILD_DIR [--wm openbox] [--only NAME] [--shots DIR]
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import e2e_runner  # noqa: E402
import gulpo_e2e  # noqa: E402
import tenro_e2e  # noqa: E402

if __name__ == "__main__":
    sys.exit(e2e_runner.main(tenro_e2e.CASES + gulpo_e2e.CASES, setup=gulpo_e2e.load_pictures))
