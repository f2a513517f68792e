#!/usr/bin/env python3
"""Writes the release zip of a Windows build tree, reproducibly.

    package.py WIN32_BUILD_DIR OUT_DIR

Every program the build declares (programs.tsv), stripped of its debug information, with README.txt,
LICENSE and SHA256SUMS, in one folder veldarion-<version>-win32/ inside
OUT_DIR/veldarion-<version>-win32.zip. The same sources give the same bytes wherever the tree lies and
whenever it is built: entries sorted, one fixed time stamp (UTC; SOURCE_DATE_EPOCH overrides it), fixed
permissions, no extra fields.
"""
import hashlib
import os
import subprocess
import sys
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STRIP = os.environ.get("VELDARION_STRIP", "i686-w64-mingw32-strip")
# 1.0.0's release day; a later release may move it, it never depends on the build.
DEFAULT_EPOCH = 1797811200  # 2026-12-21 00:00:00 UTC


def version():
    with open(os.path.join(ROOT, "VERSION"), encoding="ascii") as f:
        return f.readline().strip()


def programs(build):
    """(name, file, description) of every declared program, in the list's order."""
    rows = []
    with open(os.path.join(build, "programs.tsv"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("|")
            if len(fields) >= 8 and fields[0]:
                rows.append((fields[0], fields[2], fields[7]))
    return rows


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def release_files(build):
    """name -> bytes of every file of the release, SHA256SUMS included."""
    v = version()
    files = {}
    for _, name, _ in programs(build):
        stripped = os.path.join(build, "release-strip", name)
        os.makedirs(os.path.dirname(stripped), exist_ok=True)
        # strip writes the time of day into the PE header unless told a time: the link's own, 0.
        subprocess.run([STRIP, "--strip-all", "-o", stripped, os.path.join(build, "bin", name)], check=True,
                       env=dict(os.environ, SOURCE_DATE_EPOCH="0"))
        with open(stripped, "rb") as f:
            files[name] = f.read()
    with open(os.path.join(ROOT, "docs", "release", "README.txt"), encoding="utf-8") as f:
        files["README.txt"] = crlf(f.read().replace("@VERSION@", v))
    with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
        files["LICENSE"] = crlf(f.read())
    sums = "".join(f"{hashlib.sha256(files[n]).hexdigest()}  {n}\n" for n in sorted(files))
    files["SHA256SUMS"] = sums.encode("ascii")
    return files


def write_zip(path, folder, files, epoch):
    stamp = time.gmtime(epoch)[:6]
    tmp = path + ".part"
    with zipfile.ZipFile(tmp, "w") as z:
        for name in sorted(files):
            info = zipfile.ZipInfo(f"{folder}/{name}", date_time=stamp)
            info.create_system = 3  # the permissions below are Unix ones
            executable = name.endswith((".exe", ".scr"))
            info.external_attr = (0o100755 if executable else 0o100644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, files[name], compresslevel=9)
    os.replace(tmp, path)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, out = sys.argv[1], sys.argv[2]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", DEFAULT_EPOCH))
    folder = f"veldarion-{version()}-win32"
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, folder + ".zip")
    write_zip(path, folder, release_files(build), epoch)
    print(path)


if __name__ == "__main__":
    main()
