#!/usr/bin/env python3
"""The release as a Windows user gets it, checked end to end.

    release_test.py WIN32_BUILD_DIR

1. The zip of this build: its file list, sums, order, time stamps and permissions.
2. Unpacked under a path with a space and checked in a Wine prefix made afresh (tools/release_check.cpp:
   version records, manifests, every program started, its dialog opened, ended with 0).
3. A second copy of the tree, in another folder, built and packaged: the two zips, and the two setup
   programs, are equal byte for byte (installer/tests/setup_test.py checks what the setup does).
"""
import hashlib
import os
import shutil
import subprocess
import sys
import time
import zipfile

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(TOOLS)
sys.path.insert(0, TOOLS)
import package  # noqa: E402

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def make_package(build, out, root=ROOT):
    """The paths of the zip and of the setup program."""
    result = subprocess.run([sys.executable, os.path.join(root, "tools", "package.py"), build, out],
                            check=True, capture_output=True, text=True)
    zip_path, setup_path = result.stdout.split()
    return zip_path, setup_path


def check_zip(zip_path, build):
    version = package.version()
    folder = f"veldarion-{version}-win32"
    programs = package.programs(build)
    with zipfile.ZipFile(zip_path) as z:
        infos = z.infolist()
        names = [i.filename for i in infos]
        expected = sorted(f"{folder}/{n}" for n in [f for _, f, _ in programs] + ["README.txt", "LICENSE", "SHA256SUMS"])
        check(names == expected, f"the zip holds exactly {len(expected)} files in sorted order: {names}")
        stamp = time.gmtime(package.DEFAULT_EPOCH)[:6]
        check(all(i.date_time == stamp for i in infos), "every entry has the one fixed time stamp")
        check(all(i.extra == b"" for i in infos), "no entry has extra fields (local times, owners)")
        modes = {i.filename: i.external_attr >> 16 for i in infos}
        check(all(m == (0o100755 if n.endswith((".exe", ".scr")) else 0o100644) for n, m in modes.items()),
              "programs 0755, the other files 0644")
        content = {i.filename[len(folder) + 1:]: z.read(i) for i in infos}
    sums = {}
    for line in content.get("SHA256SUMS", b"").decode("ascii").splitlines():
        digest, name = line.split("  ", 1)
        sums[name] = digest
    others = sorted(n for n in content if n != "SHA256SUMS")
    check(sorted(sums) == others, "SHA256SUMS lists every other file")
    check(all(hashlib.sha256(content[n]).hexdigest() == sums.get(n) for n in others), "every sum matches its file")
    readme = content.get("README.txt", b"").decode("utf-8")
    check("\r\n" in readme and "\n" not in readme.replace("\r\n", ""), "README.txt has Windows line ends")
    check(all(f in readme for _, f, _ in programs), "README.txt names every program")
    check(f"VELDARION {version}" in readme and "@VERSION@" not in readme, "README.txt carries the version")
    check(f"veldarion-{version}-setup.exe" in readme and "Extract All" in readme and "Uninstall" in readme,
          "README.txt tells both ways to install and to remove: the setup and the zip")
    check("The VELDARION authors" in content.get("LICENSE", b"").decode("utf-8"), "LICENSE names the authors")
    for _, f, _ in programs:
        body = content.get(f, b"")
        check(ROOT.encode() not in body and os.path.abspath(build).encode() not in body,
              f"{f} holds no build path")
    return content


def check_on_wine(zip_path, build, out):
    place = os.path.join(out, "Program Files")
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(place)
    folder = os.path.join(place, f"veldarion-{package.version()}-win32")
    listing = os.path.join(out, "programs.txt")
    with open(build + "/programs.tsv", encoding="utf-8") as f, open(listing, "w", encoding="utf-8") as w:
        for line in f:
            fields = line.rstrip("\n").split("|")
            if len(fields) >= 9 and fields[0]:
                # file|class|exit|dialog|description|arguments
                w.write("|".join([fields[2], fields[1], fields[5], fields[6], fields[7], fields[8]]) + "\n")
    prefix = os.path.join(out, "prefix")
    env = dict(os.environ, VELDARION_WINEPREFIX=prefix)
    checker = os.path.join(build, "bin", "tools", "release_check.exe")
    try:
        result = subprocess.run([os.path.join(TOOLS, "wine-run"), checker, windows_path(folder),
                                 windows_path(listing), package.version()],
                                env=env, capture_output=True, text=True, timeout=900)
        print(result.stdout, end="")
        print(result.stderr, end="", file=sys.stderr)
        check(result.returncode == 0, f"every program runs from '{folder}' in a new prefix")
    finally:
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix), capture_output=True)


def source_files():
    """The tree's own files (tracked and new ones), without build/ and what git ignores."""
    try:
        listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-co", "--exclude-standard", "-z"],
                                check=True, capture_output=True).stdout.decode().split("\0")
        return [n for n in listed if n]
    except (OSError, subprocess.CalledProcessError):  # not a git checkout
        names = []
        for folder, dirs, files in os.walk(ROOT):
            dirs[:] = [d for d in dirs if not (folder == ROOT and d in ("build", ".git"))]
            names += [os.path.relpath(os.path.join(folder, f), ROOT) for f in files]
        return names


def copy_tree(destination):
    listed = source_files()
    for name in listed:
        source = os.path.join(ROOT, name)
        if not os.path.isfile(source):
            continue  # deleted in the work tree
        target = os.path.join(destination, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(source, target)


def check_reproducible(zip_path, setup_path, build, out):
    copy = os.path.join(out, "second-copy", "veldarion")
    copy_tree(copy)
    copy_build = os.path.join(out, "second-copy", "build")
    subprocess.run(["cmake", "-S", copy, "-B", copy_build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(copy, "cmake", "mingw-i686.cmake")],
                   check=True, capture_output=True)
    targets = [name for name, _, _ in package.programs(build)] + ["setup_art"]
    built = subprocess.run(["cmake", "--build", copy_build, "-j", str(os.cpu_count() or 2), "--target", *targets],
                           capture_output=True, text=True)
    if built.returncode != 0:
        print(built.stdout[-4000:], built.stderr[-4000:])
    check(built.returncode == 0, "the second copy builds")
    second, second_setup = make_package(copy_build, os.path.join(out, "second-copy", "release"), root=copy)
    with open(setup_path, "rb") as a, open(second_setup, "rb") as b:
        check(a.read() == b.read(), f"the two copies give the same {os.path.basename(setup_path)}, byte for byte "
                                    f"({os.path.getsize(setup_path)} bytes)")
    with open(zip_path, "rb") as a, open(second, "rb") as b:
        same = a.read() == b.read()
    if not same:
        with zipfile.ZipFile(zip_path) as za, zipfile.ZipFile(second) as zb:
            for i in za.infolist():
                if i.filename not in zb.namelist() or za.read(i) != zb.read(i.filename):
                    print("differs:", i.filename)
    check(same, "two copies of the tree in two folders give the same zip, byte for byte")


def main():
    build = os.path.abspath(sys.argv[1])
    out = os.path.join(build, "release-test")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    zip_path, setup_path = make_package(build, os.path.join(out, "release"))
    check(os.path.basename(setup_path) == f"veldarion-{package.version()}-setup.exe" and
          os.path.dirname(setup_path) == os.path.dirname(zip_path), f"the setup program lies beside the zip: {setup_path}")
    check_zip(zip_path, build)
    check_on_wine(zip_path, build, out)
    check_reproducible(zip_path, setup_path, build, out)
    print(f"{len(failures)} failed" if failures else "release: every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
