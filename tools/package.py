#!/usr/bin/env python3
"""Writes the release zip and the setup program of a Windows build tree, reproducibly.

    package.py WIN32_BUILD_DIR OUT_DIR

Every program the build declares (programs.tsv), stripped of its debug information, with README.txt,
LICENSE and SHA256SUMS, in one folder veldarion-<version>-win32/ inside
OUT_DIR/veldarion-<version>-win32.zip. The same sources give the same bytes wherever the tree lies and
whenever it is built: entries sorted, one fixed time stamp (UTC; SOURCE_DATE_EPOCH overrides it), fixed
permissions, no extra fields.

Beside it OUT_DIR/veldarion-<version>-setup.exe (installer/veldarion.nsi, built by makensis) installs the
same files; their times are the same fixed time and the compressor's settings are fixed in the script.
"""
import hashlib
import os
import subprocess
import sys
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STRIP = os.environ.get("VELDARION_STRIP", "i686-w64-mingw32-strip")
MAKENSIS = os.environ.get("VELDARION_MAKENSIS", "makensis")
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


def keeper_programs(build):
    """(name, file) of the programs the keeper keeps: the declared .exe programs but the keeper."""
    return [(n, f) for n, f, _ in programs(build) if f.endswith(".exe") and n != "veldarion"]


def windows(build):
    """(window class, exit command, file) of every program but the keeper and the screen saver."""
    rows = []
    with open(os.path.join(build, "programs.tsv"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("|")
            if len(fields) >= 8 and fields[0] and fields[2].endswith(".exe") and fields[0] != "veldarion":
                rows.append((fields[1], int(fields[5]), fields[2]))
    return rows


def q(text):
    """text as a double-quoted NSIS string; the names and texts of the build hold nothing to escape."""
    if any(c in text for c in '"$`\r\n'):
        raise ValueError(f"not a plain NSIS string: {text!r}")
    return f'"{text}"'


def shortcut_names(build):
    """file -> the Start-menu shortcut's name (without .lnk) of each program but the keeper and the saver."""
    return {f: d for _, f, d in programs(build) if f.endswith(".exe") and f != "veldarion.exe"}


def release_nsh(build, stage, names, version_text, icon):
    """The generated part of the setup script: version, files, programs, shortcuts."""
    lines = [f"!define VERSION {q(version_text)}", f"!define SETUP_ICON {q(icon)}", ""]
    lines += ["!macro SHIPPED_FILES"] + [f"  File {q(os.path.join(stage, n))}" for n in names]
    lines += ["!macroend", "", "!macro WRITE_SHIPPED HANDLE"]
    lines += [f"  FileWrite ${{HANDLE}} {q(n)[:-1]}$\\r$\\n\"" for n in names]
    lines += ["!macroend", "", "!macro IS_SHIPPED NAME OUT"]
    for n in names:
        lines += [f"  StrCmp ${{NAME}} {q(n)} 0 +2", "  StrCpy ${OUT} 1"]
    lines += ["!macroend", "", "!macro FOR_EACH_PROGRAM M"]
    lines += [f"  !insertmacro ${{M}} {n} {n.upper()}" for n, _ in keeper_programs(build)]
    lines += ["!macroend", "", "!macro FOR_EACH_WINDOW M"]
    lines += [f"  !insertmacro ${{M}} {q(c)} {e} {q(f)}" for c, e, f in windows(build)]
    shortcuts = shortcut_names(build)
    lines += ["!macroend", "", "!macro PROGRAM_SHORTCUTS"]
    for f in sorted(shortcuts):
        q(shortcuts[f]), q(f)
        target = f'"$INSTDIR\\{f}"'
        lines.append(f'  CreateShortcut "$SMPROGRAMS\\VELDARION\\{shortcuts[f]}.lnk" {target} "" {target} 0')
    lines += ["!macroend", "", "!macro REMOVE_SHORTCUTS"]
    lines += [f'  Delete "$SMPROGRAMS\\VELDARION\\{shortcuts[f]}.lnk"' for f in sorted(shortcuts)]
    lines += ["!macroend", ""]
    return "\n".join(lines)


def write_setup(build, out, files, epoch, version_text=None, stage_root=None):
    """Builds OUT/veldarion-<version>-setup.exe holding files (name -> bytes), staged under stage_root
    (BUILD/release-stage unless told); returns its path."""
    version_text = version_text or version()
    build = os.path.abspath(build)
    stage_root = os.path.abspath(stage_root or os.path.join(build, "release-stage"))
    stage = os.path.join(stage_root, version_text)
    if os.path.isdir(stage):
        for old in os.listdir(stage):
            os.remove(os.path.join(stage, old))
    os.makedirs(stage, exist_ok=True)
    names = sorted(files)
    for name in names:
        path = os.path.join(stage, name)
        with open(path, "wb") as f:
            f.write(files[name])
        os.utime(path, (epoch, epoch))  # the installed files' times
    nsh = os.path.join(stage_root, f"release-{version_text}.nsh")
    icon = os.path.join(build, "art", "installer", "setup.ico")
    with open(nsh, "w", encoding="utf-8") as f:
        f.write(release_nsh(build, stage, names, version_text, icon))
    os.makedirs(out, exist_ok=True)
    path = os.path.join(os.path.abspath(out), f"veldarion-{version_text}-setup.exe")
    tmp = path + ".part"
    result = subprocess.run([MAKENSIS, "-V2", "-INPUTCHARSET", "UTF8", f"-DRELEASE_NSH={nsh}", f"-DOUTFILE={tmp}",
                             os.path.join(ROOT, "installer", "veldarion.nsi")], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"makensis failed:\n{result.stdout}\n{result.stderr}")
    os.replace(tmp, path)
    return path


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, out = sys.argv[1], sys.argv[2]
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", DEFAULT_EPOCH))
    folder = f"veldarion-{version()}-win32"
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, folder + ".zip")
    files = release_files(build)
    write_zip(path, folder, files, epoch)
    print(path)
    print(write_setup(build, out, files, epoch))


if __name__ == "__main__":
    main()
