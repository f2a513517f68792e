#!/usr/bin/env python3
"""The setup program as a Windows user meets it, in a Wine prefix made afresh.

    setup_test.py WIN32_BUILD_DIR

1. The copy rule of the script (program_file.nsh) over the table of names the keeper's rule agrees with.
2. The setup's own version record and manifest (asInvoker).
3. A setup of a lower version (one more file, another hourhand.exe) installed silently with the sign-in
   start; the keeper started with /tray keeps every program; a renamed copy runs beside them.
4. This version's setup over it: the keeper and the copy ended by their exit commands (exit code 0),
   one entry of the new version, the dropped file gone, the copy refreshed, the Run value and settings
   kept, the keeper back in the notification area keeping every program; files equal to the zip's,
   the shortcuts read back through the shell.
5. The lower version's setup again: refused, nothing changed.
6. Silent uninstall with every program and the copy running: the prefix's files and registry equal
   their snapshot from before the first install, but for what Wine itself writes.
7. Installed with the screen saver and without the sign-in start; the keeper started from its
   shortcut brings up the desktop; removed again: the snapshot again. Then installed with the saver,
   another saver chosen later, removed: that later choice is kept; chosen under its short path, removed:
   no saver is left chosen.
"""
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOLS = os.path.join(ROOT, "tools")
sys.path.insert(0, TOOLS)
import package  # noqa: E402

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VELDARION"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
DESKTOP_KEY = r"HKCU\Control Panel\Desktop"
KEEPER_CLASS = "VELDARION Desktop"

# What Wine writes by itself between two snapshots (its audio and display drivers' records, its shell's
# state, fonts and environment), as key prefixes, seen in a run of this test.
WINE_KEYS = (
    "Software\\Wine",
    "Software\\Microsoft\\Windows\\CurrentVersion\\MMDevices",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer",
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
    "System\\CurrentControlSet\\Control\\Class",
    "System\\CurrentControlSet\\Control\\Session Manager\\Environment",
)

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def wait_for(condition, seconds):
    end = time.time() + seconds
    while True:
        value = condition()
        if value or time.time() > end:
            return value
        time.sleep(0.5)


class Prefix:
    """A Wine prefix of its own, on the display the test runs on."""

    def __init__(self, path, build):
        self.path = path
        self.build = build
        self.env = dict(os.environ, VELDARION_WINEPREFIX=path, WINEPREFIX=path, WINEARCH="win32", WINEDEBUG="-all",
                        HOME=os.path.join(os.path.dirname(path), "home"))
        self.run(["cmd", "/c", "exit", "0"])
        self.wait_idle()
        users = [u for u in os.listdir(os.path.join(path, "drive_c", "users")) if u != "Public"]
        self.user = users[0]
        self.user_dir = os.path.join(path, "drive_c", "users", self.user)
        self.instdir_win = f"C:\\users\\{self.user}\\AppData\\Local\\Programs\\VELDARION"
        self.instdir = self.unix(self.instdir_win)
        self.start_menu_win = f"C:\\users\\{self.user}\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\VELDARION"

    def unix(self, windows_path):
        assert windows_path[:3].upper() == "C:\\"
        return os.path.join(self.path, "drive_c", *windows_path[3:].split("\\"))

    def run(self, args, timeout=300):
        # Output through files, not pipes: what the program starts (the keeper) inherits them and would
        # hold a pipe open long after the program itself has ended.
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run([os.path.join(TOOLS, "wine-run"), *args], env=self.env, stdout=out, stderr=err,
                                    timeout=timeout)
            out.seek(0)
            result.stdout = out.read()
            return result

    def start(self, args):
        return subprocess.Popen([os.path.join(TOOLS, "wine-run"), *args], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def wait_idle(self, timeout=120):
        """Until every process of the prefix has ended and the registry is saved to its files."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=timeout)

    def kill(self):
        subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)

    def probe(self, *args):
        result = self.run([os.path.join(self.build, "bin", "tools", "setup_probe.exe"), *args])
        return result.stdout.decode("utf-8", "replace")

    def windows(self):
        """(class, visible, file) of every top-level window of a process in the install folder."""
        rows = []
        for line in self.probe("windows", self.instdir_win).splitlines():
            cls, visible, file = line.split("|")
            rows.append((cls, visible == "1", file))
        return rows

    def reg_value(self, key, name):
        """A value read live through reg.exe, or None."""
        result = self.run(["reg", "query", key, "/v", name])
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            parts = re.split(r" {4}", line.strip(), maxsplit=2)
            if len(parts) == 3 and parts[0] == name:
                return parts[2]
        return None

    def reg_set(self, key, name, value):
        self.run(["reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", value, "/f"])

    def snapshot(self):
        """The prefix's files (relative path -> sum) and registry (key -> {value: data}), at rest."""
        self.wait_idle()
        files = {}
        drive = os.path.join(self.path, "drive_c")
        for folder, dirs, names in os.walk(drive):
            rel = os.path.relpath(folder, drive).replace("/", "\\")
            files[rel + "\\"] = "folder"
            for n in names:
                p = os.path.join(folder, n)
                if os.path.islink(p):
                    files[rel + "\\" + n] = "link " + os.readlink(p)
                else:
                    with open(p, "rb") as f:
                        files[rel + "\\" + n] = hashlib.sha256(f.read()).hexdigest()
        registry = {}
        for hive in ("user.reg", "system.reg"):
            registry.update(read_reg(os.path.join(self.path, hive), hive))
        return files, registry


def read_reg(path, hive):
    keys = {}
    current = None
    pending = ""
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if pending:
                line = pending + line.strip()
                pending = ""
            if line.endswith("\\") and current is not None and not line.startswith("["):
                pending = line[:-1]
                continue
            if line.startswith("["):
                name = line[1:line.rindex("]")].replace("\\\\", "\\")
                current = keys.setdefault(hive + ":" + name, {})
            elif line.startswith("#") or not line or current is None:
                continue
            else:
                m = re.match(r'^(@|"(?:[^"\\]|\\.)*")=(.*)$', line)
                if m:
                    current[m.group(1)] = m.group(2)
    return keys


matched = set()


def wine_written(path, prefixes):
    hits = [p for p in prefixes if path.lower().startswith(p.lower())]
    matched.update(hits)
    return bool(hits)


def compare_snapshots(before, after, allowed_values=()):
    """Differences between two snapshots that Wine did not write itself; allowed_values holds
    (key, value) pairs that may differ."""
    files_before, reg_before = before
    files_after, reg_after = after
    diffs = []
    for name in sorted(set(files_before) | set(files_after)):
        if files_before.get(name) != files_after.get(name):
            diffs.append(f"file {name}: {files_before.get(name, 'absent')} -> {files_after.get(name, 'absent')}")
    for key in sorted(set(reg_before) | set(reg_after)):
        bare = key.split(":", 1)[1]
        if wine_written(bare, WINE_KEYS):
            continue
        a, b = reg_before.get(key), reg_after.get(key)
        if a is None or b is None:
            diffs.append(f"key {key}: {'absent' if a is None else 'present'} -> {'absent' if b is None else 'present'}")
            continue
        for value in sorted(set(a) | set(b)):
            if a.get(value) != b.get(value) and (bare, value) not in allowed_values:
                diffs.append(f"value {key} {value}: {a.get(value)} -> {b.get(value)}")
    return diffs


# ---- the pieces ----------------------------------------------------------------------------------

def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            e = text[i + 1]
            if e == "t":
                out.append("\t")
                i += 2
            elif e == "x":
                out.append(chr(int(text[i + 2:i + 4], 16)))
                i += 4
            else:
                out.append(e)
                i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def check_copy_rule(prefix, build, out):
    """The script's copy rule over the table that the keeper's rule is checked against (host test)."""
    rows = []
    with open(os.path.join(HERE, "program_files.tsv"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                name, program = line.rsplit("|", 1)
                rows.append((unescape(name), program))
    nsh = os.path.join(out, "programs.nsh")
    with open(nsh, "w", encoding="utf-8") as f:
        f.write(package.release_nsh(build, out, [], "0.0.0", ""))
    exe = os.path.join(out, "rule_test.exe")
    made = subprocess.run(["makensis", "-V2", "-INPUTCHARSET", "UTF8", f"-DPROGRAMS_NSH={nsh}", f"-DOUTFILE={exe}",
                           os.path.join(HERE, "rule_test.nsi")], capture_output=True, text=True)
    if not check(made.returncode == 0, "the copy rule's test script builds"):
        print(made.stdout, made.stderr)
        return
    names, results = os.path.join(out, "names.txt"), os.path.join(out, "programs.txt")
    with open(names, "wb") as f:
        f.write("".join(n + "\r\n" for n, _ in rows).encode("utf-16-le"))
    prefix.run([exe, windows_path(names), windows_path(results)])
    with open(results, "rb") as f:
        got = f.read().decode("utf-16-le").split("\r\n")[:len(rows)]
    wrong = [(n, p, g) for (n, p), g in zip(rows, got + [None] * len(rows)) if p != g]
    check(not wrong, f"the setup's copy rule takes each of {len(rows)} names for the keeper's program: {wrong}")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def check_setup_file(prefix, setup, version):
    lines = prefix.probe("version", windows_path(setup)).split("\n", 1)
    fields = lines[0].split("|")
    expected = ["VELDARION", "VELDARION Setup", version, version, f"veldarion-{version}-setup.exe",
                "The VELDARION authors"]
    check(fields[:6] == expected and "The VELDARION authors" in fields[6],
          f"the setup's version record: {fields}")
    manifest = lines[1] if len(lines) > 1 else ""
    check('level="asInvoker"' in manifest, "the setup's manifest asks for no administrator rights (asInvoker)")
    sizes = sorted(int(n) for n in prefix.probe("icons", windows_path(setup)).split())
    check(sizes == [16, 32, 48, 256], f"the setup carries its own icon, at 16, 32, 48 and 256 pixels: {sizes}")


def installed_files(prefix):
    return sorted(os.listdir(prefix.instdir)) if os.path.isdir(prefix.instdir) else []


def read(path):
    with open(path, "rb") as f:
        return f.read()


def keeper_programs_running(prefix, keeper_classes):
    running = {c for c, _, _ in prefix.windows()}
    return all(c in running for c in keeper_classes)


def keeper_window(prefix, visible):
    """[visible] of the keeper's window once it is there as expected (a window is made hidden and shown
    after): waits up to 30 s for it, then 2 s more for a hidden one to stay hidden."""
    def states():
        return [v for c, v, _ in prefix.windows() if c == KEEPER_CLASS]
    found = wait_for(lambda: states() == [visible], 30)
    if found and not visible:
        time.sleep(2)
    return states()


def check_desktop(prefix, keeper_classes, what, seconds=60):
    ok = wait_for(lambda: keeper_programs_running(prefix, keeper_classes), seconds)
    if not ok:
        print("windows:", prefix.windows())
    return check(ok, what)


def run_setup(prefix, setup, *switches):
    started = time.time()
    result = prefix.run([setup, "/S", *switches], timeout=240)
    return result.returncode, time.time() - started


def uninstall(prefix):
    """The quiet uninstall string, as Apps & features runs it; waits for its copy in the temp folder."""
    started = time.time()
    prefix.run([prefix.instdir_win + "\\uninstall.exe", "/S"])
    wait_for(lambda: not os.path.exists(prefix.instdir), 120)
    prefix.wait_idle()
    took = time.time() - started
    # The uninstaller ran from a copy of itself in the temp folder, which Windows deletes at the next
    # start (PendingFileRenameOperations): a restart of the prefix, as that start.
    prefix.run(["wineboot", "-r"])
    prefix.wait_idle()
    return took


def check_shortcuts(prefix, build):
    folder = prefix.unix(prefix.start_menu_win)
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    inst = prefix.instdir_win
    expected = {"VELDARION Desktop.lnk": (inst + "\\veldarion.exe", ""),
                "Screen saver settings.lnk": (inst + "\\idleveil.scr", "/c"),
                "README.lnk": (inst + "\\README.txt", ""),
                "Uninstall VELDARION.lnk": (inst + "\\uninstall.exe", "")}
    for f, d in package.shortcut_names(build).items():
        expected[d + ".lnk"] = (inst + "\\" + f, "")
    check(names == sorted(expected), f"the Start menu's VELDARION folder holds {len(expected)} shortcuts: {names}")
    for name, (target, arguments) in sorted(expected.items()):
        line = prefix.probe("lnk", prefix.start_menu_win + "\\" + name).strip()
        fields = line.split("|")
        icon_ok = name == "README.lnk" or (len(fields) == 5 and fields[3].lower() == target.lower() and fields[4] == "0")
        check(len(fields) == 5 and fields[0].lower() == target.lower() and fields[1] == arguments and
              fields[2].lower() == inst.lower() and icon_ok,
              f"{name}: target, arguments, working folder, icon {fields}")


def check_entry(prefix, version):
    values = {n: prefix.reg_value(UNINSTALL_KEY, n) for n in
              ("DisplayName", "DisplayVersion", "Publisher", "DisplayIcon", "InstallLocation", "UninstallString",
               "QuietUninstallString", "EstimatedSize")}
    inst = prefix.instdir_win
    size = int(values["EstimatedSize"] or "0", 16) if (values["EstimatedSize"] or "").startswith("0x") else 0
    total = sum(os.path.getsize(os.path.join(prefix.instdir, f)) for f in installed_files(prefix)) // 1024
    check(values["DisplayName"] == "VELDARION" and values["DisplayVersion"] == version and
          values["Publisher"] == "The VELDARION authors" and values["DisplayIcon"] == inst + "\\veldarion.exe,0" and
          values["InstallLocation"] == inst and values["UninstallString"] == f'"{inst}\\uninstall.exe"' and
          values["QuietUninstallString"] == f'"{inst}\\uninstall.exe" /S' and abs(size - total) <= 2,
          f"the Apps & features entry of {version} ({size} KB for {total} KB): {values}")
    entries = prefix.run(["reg", "query", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall", "/s"])
    count = entries.stdout.decode("utf-8", "replace").count("REG_SZ    VELDARION\r")
    check(count == 1, f"one entry named VELDARION in Apps & features (found {count})")


# ---- the scenario -------------------------------------------------------------------------------

def main():
    build = os.path.abspath(sys.argv[1])
    out = os.path.join(build, "setup-test")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    xvfb = None
    if not os.environ.get("DISPLAY"):
        xvfb = subprocess.Popen(["Xvfb", ":97", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ["DISPLAY"] = ":97"
        time.sleep(1)
    epoch = package.DEFAULT_EPOCH
    version = package.version()
    files = package.release_files(build)
    started = time.time()
    new_setup = package.write_setup(build, os.path.join(out, "new"), files, epoch, stage_root=os.path.join(out, "stage"))
    print(f"setup of {version}: {os.path.getsize(new_setup)} bytes, built in {time.time() - started:.1f} s")
    old_files = dict(files)
    old_files["hourhand.exe"] = files["hourhand.exe"] + b"\0an older build"
    old_files["NOTES.txt"] = b"shipped by the older version only\r\n"
    old_setup = package.write_setup(build, os.path.join(out, "old"), old_files, epoch, version_text="0.9.0",
                                    stage_root=os.path.join(out, "stage"))
    keeper_classes = [c for c, _, f in package.windows(build)] + [KEEPER_CLASS]
    prefix = Prefix(os.path.join(out, "prefix"), build)
    jobs = []
    try:
        check_copy_rule(prefix, build, out)
        check_setup_file(prefix, new_setup, version)
        before = prefix.snapshot()

        # The older version, with the sign-in start and without the saver.
        rc, took = run_setup(prefix, old_setup, "/SIGNIN=1")
        check(rc == 0, f"the 0.9.0 setup installs silently with /SIGNIN=1 (exit {rc}, {took:.1f} s)")
        check(installed_files(prefix) == sorted(list(old_files) + ["uninstall.exe", "uninstall.lst"]),
              f"0.9.0 installed its files into {prefix.instdir_win}: {installed_files(prefix)}")
        run_value = f'"{prefix.instdir_win}\\veldarion.exe" /tray'
        check(prefix.reg_value(RUN_KEY, "VELDARION Desktop") == run_value, "/SIGNIN=1 writes the keeper's own Run value")
        check(prefix.reg_value(DESKTOP_KEY, "SCRNSAVE.EXE") is None, "without /SAVER the screen saver is not chosen")
        keeper = prefix.start([prefix.instdir_win + "\\veldarion.exe", "/tray"])
        jobs.append(keeper)
        check_desktop(prefix, keeper_classes, "the keeper of 0.9.0 (/tray) starts and keeps every program")
        shutil.copyfile(os.path.join(prefix.instdir, "hourhand.exe"), os.path.join(prefix.instdir, "hourhand2.exe"))
        copy = prefix.start([prefix.instdir_win + "\\hourhand2.exe"])
        jobs.append(copy)
        wait_for(lambda: sum(f == "hourhand2.exe" for _, _, f in prefix.windows()) > 0, 30)
        settings = os.path.join(prefix.user_dir, "AppData", "Roaming", "VELDARION", "desktop.ini")
        wait_for(lambda: os.path.exists(settings), 30)
        check(os.path.exists(settings), "the keeper saved its settings")

        # The upgrade.
        rc, took = run_setup(prefix, new_setup)
        check(rc == 0, f"the {version} setup upgrades silently (exit {rc}, {took:.1f} s)")
        check(wait_for(lambda: keeper.poll() is not None, 5) and keeper.returncode == 0,
              f"the running keeper was ended by its exit command (exit {keeper.poll()})")
        check(wait_for(lambda: copy.poll() is not None, 5) and copy.returncode == 0,
              f"the running copy hourhand2.exe was ended by its exit command (exit {copy.poll()})")
        expected = sorted(list(files) + ["hourhand2.exe", "uninstall.exe", "uninstall.lst"])
        check(installed_files(prefix) == expected, f"the upgrade leaves exactly the new files: {installed_files(prefix)}")
        check(not os.path.exists(os.path.join(prefix.instdir, "NOTES.txt")), "the file 1.0 no longer ships is removed")
        same = [n for n in files if os.path.exists(os.path.join(prefix.instdir, n)) and read(os.path.join(prefix.instdir, n)) == files[n]]
        check(sorted(same) == sorted(files), f"every installed file has the zip's bytes (differ: {sorted(set(files) - set(same))})")
        check(read(os.path.join(prefix.instdir, "hourhand2.exe")) == files["hourhand.exe"],
              "the renamed copy hourhand2.exe is refreshed from the new hourhand.exe")
        check(prefix.reg_value(RUN_KEY, "VELDARION Desktop") == run_value, "the Run value is kept")
        check(os.path.exists(settings), "the keeper's settings are kept")
        check_entry(prefix, version)
        check_shortcuts(prefix, build)
        keeper_back = keeper_window(prefix, False)
        check(keeper_back == [False], f"the keeper is started again in the notification area, as it ran: {keeper_back}")
        check_desktop(prefix, keeper_classes, "the keeper started again keeps every program")

        # A lower version is refused.
        rc, _ = run_setup(prefix, old_setup)
        check(rc == 3, f"the 0.9.0 setup over {version} says so and stops (exit {rc})")
        check(prefix.reg_value(UNINSTALL_KEY, "DisplayVersion") == version and
              read(os.path.join(prefix.instdir, "hourhand.exe")) == files["hourhand.exe"], "and changes nothing")

        # The saver's settings where the saver keeps them, then the silent uninstall with everything running.
        for ini in ("C:\\windows\\idleveil.ini", f"C:\\users\\{prefix.user}\\AppData\\Local\\VirtualStore\\Windows\\idleveil.ini"):
            os.makedirs(os.path.dirname(prefix.unix(ini)), exist_ok=True)
            with open(prefix.unix(ini), "w") as f:
                f.write("[idleveil]\r\nSeconds=5\r\n")
        jobs.append(prefix.start([prefix.instdir_win + "\\hourhand2.exe"]))
        wait_for(lambda: sum(f == "hourhand2.exe" for _, _, f in prefix.windows()) > 0, 30)
        took = uninstall(prefix)
        diffs = compare_snapshots(before, prefix.snapshot(), allowed_values=())
        virtual_store = f"users\\{prefix.user}\\AppData\\Local\\VirtualStore\\"
        diffs = [d for d in diffs if not d.startswith(f"file {virtual_store}")]  # made by this test
        check(not diffs, f"after the uninstall ({took:.1f} s) the prefix is as before the install: {diffs}")
        check(not os.path.exists(prefix.unix(f"C:\\users\\{prefix.user}\\AppData\\Local\\VirtualStore\\Windows\\idleveil.ini")),
              "the saver's redirected settings file is removed")

        # With the saver, without the sign-in start; the keeper from its shortcut brings up the desktop.
        before = prefix.snapshot()
        rc, took = run_setup(prefix, new_setup, "/SAVER=1", "/SIGNIN=0")
        check(rc == 0, f"the setup installs silently with /SAVER=1 /SIGNIN=0 (exit {rc}, {took:.1f} s)")
        check(prefix.reg_value(DESKTOP_KEY, "SCRNSAVE.EXE") == prefix.instdir_win + "\\idleveil.scr" and
              prefix.reg_value(DESKTOP_KEY, "ScreenSaveActive") == "1", "/SAVER=1 chooses idleveil as the screen saver")
        check(prefix.reg_value(RUN_KEY, "VELDARION Desktop") is None, "/SIGNIN=0 writes no Run value")
        jobs.append(prefix.start(["start", prefix.start_menu_win + "\\VELDARION Desktop.lnk"]))
        shown = keeper_window(prefix, True)
        check(shown == [True], f"the keeper's shortcut shows its window: {shown}")
        check_desktop(prefix, keeper_classes, "the keeper started from its shortcut brings up every program")
        # A program that does not end when asked stops the setup, which changes nothing.
        stubborn = os.path.join(prefix.instdir, "stubborn.exe")
        shutil.copyfile(os.path.join(build, "bin", "tools", "setup_probe.exe"), stubborn)
        jobs.append(prefix.start([prefix.instdir_win + "\\stubborn.exe", "stubborn", "QUILN RAM Meter", "25"]))
        wait_for(lambda: "stubborn.exe" in [f for _, _, f in prefix.windows()], 30)
        rc, took = run_setup(prefix, new_setup)
        check(rc == 2 and 10 <= took < 25, f"a program that stays gives up the silent setup after 10 s (exit {rc}, {took:.1f} s)")
        shown = keeper_window(prefix, True)
        check(shown == [True], f"and the keeper it ended is started again as it ran: {shown}")
        wait_for(lambda: "stubborn.exe" not in [f for _, _, f in prefix.windows()], 30)
        os.remove(stubborn)
        took = uninstall(prefix)
        diffs = compare_snapshots(before, prefix.snapshot())
        check(not diffs, f"removed with the desktop running ({took:.1f} s), the earlier saver choice is back: {diffs}")

        # A saver chosen after the install is the user's: the uninstall leaves it.
        before = prefix.snapshot()
        run_setup(prefix, new_setup, "/SAVER=1")
        later = "C:\\windows\\system32\\scrnsave.scr"
        prefix.reg_set(DESKTOP_KEY, "SCRNSAVE.EXE", later)
        uninstall(prefix)
        check(prefix.reg_value(DESKTOP_KEY, "SCRNSAVE.EXE") == later, "a saver chosen later is kept by the uninstall")
        diffs = compare_snapshots(before, prefix.snapshot(),
                                  allowed_values={("Control Panel\\Desktop", '"SCRNSAVE.EXE"'),
                                                  ("Control Panel\\Desktop", '"ScreenSaveActive"')})
        check(not diffs, f"and nothing else of the suite is left: {diffs}")

        # Chosen by the system's Install (right button on idleveil.scr), which may write short names: the
        # uninstall takes it for this suite's saver all the same.
        run_setup(prefix, new_setup)
        short = prefix.probe("short", prefix.instdir_win + "\\idleveil.scr").strip()
        prefix.reg_set(DESKTOP_KEY, "SCRNSAVE.EXE", short)
        uninstall(prefix)
        check(prefix.reg_value(DESKTOP_KEY, "SCRNSAVE.EXE") is None,
              f"idleveil chosen by its short path ({short}) is no longer the screen saver after the uninstall")
    finally:
        prefix.kill()
        for job in jobs:
            if job.poll() is None:
                job.kill()
        if xvfb:
            xvfb.kill()
    print("what Wine wrote by itself:", sorted(matched))
    print(f"{len(failures)} failed" if failures else "setup: every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
