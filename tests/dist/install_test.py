#!/usr/bin/env python3
"""Installs the build into a temporary root (DESTDIR) and uses it as a user would.

The installed quarnel-cli runs with an empty HOME and a temporary XDG_DATA_HOME:
its first start copies the pristine settings there, then new, import and list
work on a catalog placed there by a "./" path. Nothing may be written anywhere
else: every file system call that writes is traced (strace) and the temporary
folders around are compared before and after. The installed desktop entry,
AppStream component, MIME type and icons are checked with Debian's validators.

usage: install_test.py BUILD_DIR [--desktop]
"""

import filecmp
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
import zlib

APP_ID = "org.quarnel.Quarnel"
CLI_FILES = [
    "usr/bin/quarnel-cli",
    "usr/libexec/quarnel/quarnel-describe-helper",
    "usr/share/quarnel/master.db3",
    "usr/share/man/man1/quarnel-cli.1.gz",
    "usr/share/doc/quarnel/copyright",
    "usr/share/doc/quarnel/changelog.Debian.gz",
]
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
DESKTOP_FILES = [
    "usr/bin/quarnel",
    "usr/share/man/man1/quarnel.1.gz",
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    "usr/share/mime/packages/quarnel.xml",
] + [f"usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def snapshot(top, skip):
    """Every entry below top (but skip) with what a write would change."""
    seen = {}
    for folder, folders, files in os.walk(top):
        if os.path.abspath(folder) == skip:
            folders[:] = []
            continue
        folders[:] = [f for f in folders if os.path.join(folder, f) != skip]
        for name in folders + files:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            seen[os.path.relpath(path, top)] = (info.st_mode, info.st_size, info.st_mtime_ns)
    return seen


# Calls that change the file system, and which of their arguments name what they change.
WRITING_CALLS = {
    "mkdir", "mkdirat", "rmdir", "unlink", "unlinkat", "rename", "renameat", "renameat2",
    "link", "linkat", "symlink", "symlinkat", "truncate", "chmod", "fchmodat", "chown",
    "lchown", "fchownat", "utimensat", "utimes", "mknod", "mknodat", "creat",
}
OPEN_CALLS = {"open", "openat", "openat2"}
LINE = re.compile(r"^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")


def written_paths(log, cwd):
    """The paths that traced calls wrote to, made absolute."""
    paths = []
    for line in log.splitlines():
        match = LINE.match(line)
        if not match or int(match.group(3)) < 0:
            continue
        call, arguments = match.group(1), match.group(2)
        if call in OPEN_CALLS:
            if not re.search(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC", arguments):
                continue
        elif call not in WRITING_CALLS:
            continue
        for folder_fd, folder, name in re.findall(r'(?:(\d+)<([^>]*)>,\s*)?"((?:[^"\\]|\\.)*)"',
                                                  arguments):
            name = name.encode().decode("unicode_escape")
            base = folder if folder_fd else cwd
            paths.append(os.path.normpath(os.path.join(base, name)))
    return paths


def strace_works():
    try:
        return run(["strace", "-f", "-qq", "-o", os.devnull, "true"]).returncode == 0
    except FileNotFoundError:
        return False


def png_size(path):
    with open(path, "rb") as picture:
        header = picture.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def write_png(path, width, height):
    """A plain red RGB picture."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + b"\xff\0\0" * width for _ in range(height))
    with open(path, "wb") as picture:
        picture.write(b"\x89PNG\r\n\x1a\n" +
                      chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def check_desktop_files(root):
    share = os.path.join(root, "usr/share")
    desktop = os.path.join(share, f"applications/{APP_ID}.desktop")
    result = run(["desktop-file-validate", desktop])
    check(result.returncode == 0 and not result.stdout.strip(),
          f"desktop-file-validate: {result.stdout}{result.stderr}")
    result = run(["appstreamcli", "validate", "--no-net", "--explain",
                  os.path.join(share, f"metainfo/{APP_ID}.metainfo.xml")])
    check(result.returncode == 0, f"appstreamcli validate: {result.stdout}{result.stderr}")

    entry = dict(line.rstrip("\n").split("=", 1) for line in open(desktop, encoding="utf-8")
                 if "=" in line)
    check(entry.get("Exec", "").split()[0] == "quarnel", "desktop entry runs quarnel")
    check(entry.get("Icon") == APP_ID, "desktop entry names the installed icon")
    for size in ICON_SIZES:
        icon = os.path.join(share, f"icons/hicolor/{size}x{size}/apps/{APP_ID}.png")
        check(png_size(icon) == (size, size), f"icon {icon} is {size} x {size}: {png_size(icon)}")

    # The catalog type: valid for update-mime-database, the extension and the
    # SQLite magic, and the type the desktop entry says it opens.
    mime_xml = os.path.join(share, "mime/packages/quarnel.xml")
    namespace = "{http://www.freedesktop.org/standards/shared-mime-info}"
    kind = ElementTree.parse(mime_xml).getroot().find(namespace + "mime-type").get("type")
    check(entry.get("MimeType") == kind + ";", f"desktop entry opens {kind}")
    with tempfile.TemporaryDirectory() as mime:
        os.makedirs(os.path.join(mime, "packages"))
        shutil.copy(mime_xml, os.path.join(mime, "packages"))
        result = run(["update-mime-database", "-V", mime])
        check(result.returncode == 0 and "error" not in result.stderr.lower(),
              f"update-mime-database: {result.stderr}")
        globs = open(os.path.join(mime, "globs2"), encoding="utf-8").read()
        check(f":{kind}:*.qnc" in globs, f"globs2 maps *.qnc to {kind}: {globs}")
        magic = open(os.path.join(mime, "magic"), "rb").read()
        check(kind.encode() in magic and b"SQLite format 3" in magic, "magic of the catalog type")


def main():
    build = os.path.abspath(sys.argv[1])
    desktop = "--desktop" in sys.argv[2:]
    top = os.path.realpath(tempfile.mkdtemp(prefix="quarnel-install-"))
    try:
        root, data, home, work = (os.path.join(top, name) for name in ("root", "data", "home", "work"))
        for folder in (home, work):
            os.mkdir(folder)
        environment = dict(os.environ, DESTDIR=root)
        result = run(["cmake", "--install", build, "--prefix", "/usr"], env=environment)
        if not check(result.returncode == 0, f"cmake --install: {result.stdout}{result.stderr}"):
            return 1
        for name in CLI_FILES + (DESKTOP_FILES if desktop else []):
            check(os.path.isfile(os.path.join(root, name)), f"installed: {name}")
        if desktop:
            check_desktop_files(root)

        # A small tree to import, made before the snapshot.
        tree = os.path.join(top, "tree")
        os.makedirs(os.path.join(tree, "docs"))
        with open(os.path.join(tree, "docs", "notes.txt"), "w") as notes:
            notes.write("first line\n")
        with open(os.path.join(tree, "readme"), "w") as readme:
            readme.write("x" * 1000)
        # Described by the helper process, which only the installed layout can find.
        write_png(os.path.join(tree, "red.png"), 40, 30)

        bin_folder = os.path.join(root, "usr/bin")
        cli = os.path.join(bin_folder, "quarnel-cli")
        user = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                "XDG_DATA_HOME": data, "LANG": "C.UTF-8", "TZ": "UTC"}
        traced = strace_works()
        if not traced:
            print("note: strace cannot trace here; only the folders around are compared")
        before = snapshot(top, data)
        written = []

        def cli_run(*arguments):
            command = [cli, *arguments]
            if traced:
                log = os.path.join(top, "strace.log")
                command = ["strace", "-f", "-qq", "-y", "-s", "4096", "-o", log] + command
            result = run(command, cwd=work, env=user)
            if traced:
                written.extend(written_paths(open(log, encoding="utf-8", errors="replace").read(),
                                             work))
                os.remove(log)
            return result

        programs = [cli] + ([os.path.join(bin_folder, "quarnel")] if desktop else [])
        for program in programs:
            for option in ("--version", "--help"):
                result = run([program, option], env=user)
                check(result.returncode == 0 and result.stdout.strip() and not result.stderr,
                      f"{program} {option} prints to standard output and exits 0: {result}")
        check(run([cli, "--version"]).stdout.strip() == "quarnel-cli 1.08", "quarnel-cli --version")

        # First start: the settings appear in XDG_DATA_HOME, copied from the pristine one.
        result = cli_run("catalogs")
        check(result.returncode == 0 and result.stdout == "", f"first start: {result}")
        settings = os.path.join(data, "quarnel", "master.db3")
        check(os.path.isfile(settings) and filecmp.cmp(
            settings, os.path.join(root, "usr/share/quarnel/master.db3"), shallow=False),
            "first start copies the pristine settings into XDG_DATA_HOME/quarnel")
        check(os.path.isdir(os.path.join(data, "quarnel", "Catalogs")),
              "first start makes the default catalog folder")

        result = cli_run("new", "./Disks.qnc", "Disks", "--comment", "test")
        check(result.returncode == 0, f"new: {result}")
        catalog = os.path.join(data, "quarnel", "Disks.qnc")
        check(os.path.isfile(catalog), "a ./ catalog path starts from the settings folder")
        result = cli_run("catalogs")
        check(result.stdout == "Disks\t./Disks.qnc\n", f"catalogs after new: {result}")

        result = cli_run("import", catalog, tree, "--name", "Tree")
        check(result.returncode == 0, f"import: {result}")
        result = cli_run("list", catalog)
        check(result.returncode == 0 and result.stdout.startswith("Tree\t<VOL>"),
              f"list of volumes: {result}")
        result = cli_run("list", catalog, "Tree")
        names = [line.split("\t")[0] for line in result.stdout.splitlines()]
        check(result.returncode == 0 and names == ["docs", "readme", "red"],
              f"list of the root: {result}")
        with sqlite3.connect(f"file:{catalog}?mode=ro", uri=True) as database:
            described = database.execute(
                "select count(*) from Files1 join FilesData1 on FileId = Id "
                "where Name = 'red' and Ext = 'png'").fetchone()[0]
        check(described == 1, "the picture is described by the installed helper")
        result = cli_run("list", catalog, "Tree", "docs")
        check(result.stdout.startswith("notes\ttxt\t11\t"), f"list of a folder: {result}")

        # The other commands that read the settings find the same folder.
        result = cli_run("update", catalog, "Tree")
        check(result.returncode == 0, f"update: {result}")
        exported = os.path.join(data, "quarnel", "Tree.csv")
        result = cli_run("export", catalog, "Tree", "--format", "csv", "--output", exported)
        check(result.returncode == 0 and "notes" in open(exported, encoding="utf-8").read(),
              f"export: {result}")

        # A second start keeps the settings it finds.
        check(not filecmp.cmp(settings, os.path.join(root, "usr/share/quarnel/master.db3"),
                              shallow=False), "the register holds the new catalog")

        after = snapshot(top, data)
        changed = sorted(set(before.items()) ^ set(after.items()))
        check(not changed, f"written outside XDG_DATA_HOME: {changed}")
        outside = sorted({path for path in written if path != data and
                          not path.startswith(data + "/") and not path.startswith("/dev/")})
        check(not outside, f"traced writes outside XDG_DATA_HOME: {outside}")
        if traced:
            check(any(path.startswith(data + "/") for path in written), "the tracing saw writes")
    finally:
        shutil.rmtree(top, ignore_errors=True)
    print("install test:", "FAILED" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
