#!/usr/bin/env python3
"""What describing costs the import.

    import_described_bench.py [BUILD_DIR] [--small N] [--repeat R] [--copies K] [--skip-mixed]

1. The folder of real mixed files of scripts/make_mixed_folder.sh (K copies of
   it side by side, default 10, so that each class weighs), imported with
   quarnel-cli once with every description off and once per class with only that
   class on: the class's cost is the difference. Against it, the sum of the times
   of the standard tools doing the same for each file of the class, one process
   per file as a script would: exiftool and ImageMagick's thumbnail for pictures,
   mediainfo and one ffmpeg frame grab per movie frame for audio and video,
   pdfinfo, exiftool's version fields for executables, head for text, a tag
   strip for HTML, and unzip -Z / tar -tv / xorriso / bsdtar for archives. Then
   the whole folder with every description on.
2. N small files (default 200,000: text, C sources, a real little JPEG, data)
   imported with descriptions on and off.
Times are the median of R runs (default 3) of wall clock and of processor time
(this program's children, so the helper processes are counted).
"""
import os
import resource
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CLASSES = [("pictures", "images", "KnownImageExt"), ("media", "media", "KnownMediaExt"),
           ("executables", "executables", "KnownAppExt"), ("html", "html", "KnownHtmlExt"),
           ("text", "text", "KnownTextExt"), ("pdf", "pdf", "KnownPdfExt"),
           ("archives", "archives", None)]
ARCHIVE_LISTS = {"KnownZipExt": "zip", "KnownRarExt": "rar", "KnownIsoExt": "iso", "KnownTarExt": "tar"}


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command, check=True):
    """Wall and processor seconds of one command (its children included)."""
    cpu, wall = children_cpu(), time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=check)
    return time.perf_counter() - wall, children_cpu() - cpu


class Importer:
    def __init__(self, build, work):
        self.cli = os.path.join(build, "bin", "quarnel-cli")
        self.program = os.path.join(work, "program")
        os.makedirs(self.program, exist_ok=True)
        shutil.copy(os.path.join(build, "generated", "master.db3"), self.program)
        self.catalog = os.path.join(work, "bench.qnc")
        self.runs = 0

    def run(self, folder, switches):
        if os.path.exists(self.catalog):
            os.remove(self.catalog)
        self.runs += 1
        subprocess.run([self.cli, "new", self.catalog, "Bench %d" % self.runs, "--program-folder",
                        self.program], check=True, stdout=subprocess.DEVNULL)
        return timed([self.cli, "import", self.catalog, folder, "--name", "V%d" % self.runs,
                      "--program-folder", self.program] + switches)

    def median(self, folder, switches, repeat):
        runs = [self.run(folder, switches) for _ in range(repeat)]
        return statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs)

    def lists(self):
        master = sqlite3.connect(os.path.join(self.program, "master.db3"))
        return {key: "," + (value or "") + "," for key, value in
                master.execute("select Key, Value from Configuration where Key like 'Known%Ext'")}


def duration(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                          path], capture_output=True, text=True).stdout.strip()
    try:
        return float(out)
    except ValueError:
        return 0.0


def tool_commands(kind, path, scratch):
    """The commands a script would run to learn what the import stores about the file."""
    if kind == "pictures":
        return [["exiftool", "-j", path], ["convert", path + "[0]", "-thumbnail", "128x128",
                                          os.path.join(scratch, "thumb.jpg")]]
    if kind == "media":
        commands = [["mediainfo", path]]
        seconds = duration(path)
        video = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                                "stream=index", "-of", "csv=p=0", path], capture_output=True,
                               text=True).stdout.strip()
        if video:
            for k in range(1, 6):
                commands.append(["ffmpeg", "-v", "error", "-y", "-ss", "%.3f" % (seconds * k / 6), "-i", path,
                                 "-frames:v", "1", os.path.join(scratch, "frame%d.bmp" % k)])
        return commands
    if kind == "executables":
        return [["exiftool", "-FileVersion", "-ProductName", "-CompanyName", "-FileDescription", path]]
    if kind == "html":
        return [["sh", "-c", "head -c 16384 \"$1\" | sed -e 's/<[^>]*>//g' | head -n 15", "-", path]]
    if kind == "text":
        return [["head", "-n", "10", path]]
    if kind == "pdf":
        return [["pdfinfo", path]]
    archive = {"zip": [["unzip", "-Z", path], ["unzip", "-z", path]], "tar": [["tar", "-tvf", path]],
               "iso": [["xorriso", "-indev", path, "-pvd_info", "-find", "/", "-exec", "lsdl"]],
               "rar": [["bsdtar", "-tvf", path]]}
    return archive[kind]


def files_by_class(folder, lists):
    found = {kind: [] for kind, _, _ in CLASSES}
    for top, _, names in os.walk(folder):
        for name in sorted(names):
            stem, dot, ext = name.rpartition(".")
            if not dot or not stem:
                continue
            key = "," + ext.lower() + ","
            for kind, _, list_key in CLASSES:
                if list_key and key in lists.get(list_key, ""):
                    found[kind].append((kind, os.path.join(top, name)))
                    break
            else:
                for list_key, archive in ARCHIVE_LISTS.items():
                    if key in lists.get(list_key, ""):
                        found["archives"].append((archive, os.path.join(top, name)))
                        break
    return found


def mixed(importer, work, repeat, copies):
    folder = os.path.join(work, "Mixed")
    made = os.path.join(work, "Made")
    subprocess.run([os.path.join(ROOT, "scripts", "make_mixed_folder.sh"), made], check=True,
                   stdout=subprocess.DEVNULL)
    # Copies side by side, so that each class costs more than the noise of a run.
    for k in range(copies):
        shutil.copytree(made, os.path.join(folder, "copy%02d" % k))
    subprocess.run(["cat"] + [os.path.join(t, n) for t, _, ns in os.walk(folder) for n in ns],
                   stdout=subprocess.DEVNULL)  # the same warm cache for everyone
    scratch = os.path.join(work, "scratch")
    os.makedirs(scratch, exist_ok=True)
    groups = files_by_class(folder, importer.lists())
    base_wall, base_cpu = importer.median(folder, ["--no-descriptions"], repeat)
    print("Mixed folder, %d copies: %d described files; import with every description off: "
          "%.3f s wall, %.3f s cpu" % (copies, sum(len(v) for v in groups.values()), base_wall, base_cpu))
    print("%-12s %5s %12s %12s %12s %12s %7s" % ("class", "files", "ours wall", "tools wall", "ours cpu",
                                                  "tools cpu", "ratio"))
    total = [0.0, 0.0, 0.0, 0.0]
    for kind, switch, _ in CLASSES:
        extra = {"archives": ["--zip", "--rar", "--iso", "--tar"], "pictures": ["--image-thumbnails"],
                 "media": ["--movie-frames"]}.get(kind, [])
        wall, cpu = importer.median(folder, ["--no-descriptions", "--" + switch] + extra, repeat)
        tools = []
        for _ in range(repeat):
            spent = [0.0, 0.0]
            for sub_kind, path in groups[kind]:
                for command in tool_commands(sub_kind, path, scratch):
                    # A tool's complaint about a file costs its time all the same.
                    w, c = timed(command, check=False)
                    spent[0] += w
                    spent[1] += c
            tools.append(spent)
        tool_wall = statistics.median(t[0] for t in tools)
        tool_cpu = statistics.median(t[1] for t in tools)
        ours = (max(wall - base_wall, 0.0), max(cpu - base_cpu, 0.0))
        for i, value in enumerate((ours[0], tool_wall, ours[1], tool_cpu)):
            total[i] += value
        print("%-12s %5d %12.3f %12.3f %12.3f %12.3f %7.2f" % (kind, len(groups[kind]), ours[0], tool_wall,
                                                              ours[1], tool_cpu,
                                                              ours[0] / tool_wall if tool_wall else 0))
    print("%-12s %5s %12.3f %12.3f %12.3f %12.3f %7.2f" % ("sum", "", total[0], total[1], total[2], total[3],
                                                          total[0] / total[1] if total[1] else 0))
    wall, cpu = importer.median(folder, [], repeat)
    print("Every description on: %.3f s wall, %.3f s cpu (descriptions %.3f s wall)\n"
          % (wall, cpu, wall - base_wall))


def small_files(importer, work, count, repeat):
    folder = os.path.join(work, "Small")
    with open(os.path.join(ROOT, "README.md"), "rb") as f:
        text = f.read(600)
    jpeg = os.path.join(work, "little.jpg")
    subprocess.run(["convert", "rose:", jpeg], check=True)
    with open(jpeg, "rb") as f:
        picture = f.read()
    kinds = [("txt", text), ("c", b"#include <stdio.h>\nint main(void) { return 0; }\n"),
             ("jpg", picture), ("dat", b"\0" * 100)]
    for i in range(count):
        sub = os.path.join(folder, "d%03d" % (i // 2000 % 100), "s%03d" % (i // 20 % 100))
        if i % 20 == 0:
            os.makedirs(sub, exist_ok=True)
        ext, content = kinds[i % 4]
        with open(os.path.join(sub, "file%06d.%s" % (i, ext)), "wb") as f:
            f.write(content)
    subprocess.run(["find", folder], stdout=subprocess.DEVNULL)
    off = importer.median(folder, ["--no-descriptions"], repeat)
    on = importer.median(folder, [], repeat)
    db = sqlite3.connect(importer.catalog)
    described = db.execute("select FileType, count(*) from Files1 group by FileType").fetchall()
    print("%d small files (text, C, JPEG of %d bytes, data): descriptions off %.2f s wall, %.2f s cpu;"
          " on %.2f s wall, %.2f s cpu (x%.1f wall); stored FileType counts %s"
          % (count, len(picture), off[0], off[1], on[0], on[1], on[0] / off[0], dict(described)))


def main():
    args = sys.argv[1:]
    build = os.path.abspath(args.pop(0) if args and not args[0].startswith("--") else os.path.join(ROOT, "build"))
    count = int(args[args.index("--small") + 1]) if "--small" in args else 200000
    copies = int(args[args.index("--copies") + 1]) if "--copies" in args else 10
    repeat = int(args[args.index("--repeat") + 1]) if "--repeat" in args else 3
    base = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
    work = tempfile.mkdtemp(prefix="quarnel-bench-", dir=base)
    try:
        importer = Importer(build, work)
        if "--skip-mixed" not in args:
            mixed(importer, work, repeat, copies)
        if count > 0:
            small_files(importer, work, count, repeat)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
