#!/usr/bin/env python3
"""The keeper's whole-desktop tests on a display of their own.

    desktop_test.py WIN32_BUILD_DIR TEST_PROGRAM.exe [gtest arguments...]

A Wine session keeps the display it started on, and the suite's tests run on a 1024x768 one: this
starts a private 1920x1080x24 Xvfb on a free display number and a prefix of its own
(<build>/wine/keeper-prefix), runs the test program there through tools/wine-run, and ends that
prefix's wineserver and the display afterwards, whatever happened.
"""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))


def free_display():
    for n in range(150, 250):
        if not os.path.exists(f"/tmp/.X{n}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{n}"):
            return n
    raise SystemExit("no free display number")


def main():
    build, program, rest = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    n = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    prefix = os.path.join(build, "wine", "keeper-prefix")
    env = dict(os.environ, DISPLAY=f":{n}", VELDARION_BUILD=build, VELDARION_WINEPREFIX=prefix,
               LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
    try:
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                break
            time.sleep(0.1)
        result = subprocess.run([os.path.join(ROOT, "tools", "wine-run"), program] + rest, env=env, timeout=1200)
        return result.returncode
    finally:
        subprocess.run(["wineserver", "-k"], env=dict(env, WINEPREFIX=prefix), capture_output=True)
        xvfb.terminate()
        try:
            xvfb.wait(10)
        except subprocess.TimeoutExpired:
            xvfb.kill()


if __name__ == "__main__":
    sys.exit(main())
