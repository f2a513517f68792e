#!/usr/bin/env python3
"""The keeper's whole-desktop tests on a display of their own.

    desktop_test.py [--screen WxH] WIN32_BUILD_DIR TEST_PROGRAM.exe [gtest arguments...]

A Wine session keeps the display it started on, and the suite's tests run on a 1024x768 one: this
starts a private Xvfb (1920x1080x24 unless --screen says otherwise) on a free display number and a
prefix of its own for that size (<build>/wine/keeper-prefix-WxH), runs the test program there through tools/wine-run, and ends that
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
    args = sys.argv[1:]
    screen = "1920x1080"
    if args[:1] == ["--screen"]:
        screen, args = args[1], args[2:]
    build, program, rest = os.path.abspath(args[0]), args[1], args[2:]
    n = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", f"{screen}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    prefix = os.path.join(build, "wine", "keeper-prefix" + ("" if screen == "1920x1080" else "-" + screen))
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
