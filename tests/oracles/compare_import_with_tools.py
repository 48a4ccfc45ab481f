#!/usr/bin/env python3
"""Imports a folder of real mixed files with quarnel-cli and checks what the
catalog holds for every file against the standard tools on the same files.

    compare_import_with_tools.py BUILD_DIR [FOLDER]

Without FOLDER, scripts/make_mixed_folder.sh makes one. Every description is
read back from the catalog (zlib, text up to its zero byte) and compared:
pictures with exiftool (size, maker and model; the thumbnail's longer side),
audio and video with mediainfo (format, duration, picture size; the movie
strip's size), PDF documents with pdfinfo, executables with exiftool's version
fields, text files with their own first lines, HTML pages with their title,
ZIP and JAR archives with `unzip -Z` and `unzip -z`, TAR archives with
`tar -tv` (names, sizes, times to the minute), ISO images with xorriso and RAR
archives with bsdtar. Prints each difference, then a table per class; exits 1
when a described file disagrees with its tool (a file left undescribed that a
tool reads is printed, but does not fail).
"""
import datetime
import html.parser
import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CLASSES = {1: "picture", 2: "media", 3: "executable", 4: "html", 5: "text", 6: "archive", 7: "pdf"}
LISTS = [("KnownImageExt", "picture"), ("KnownMediaExt", "media"), ("KnownAppExt", "executable"),
         ("KnownHtmlExt", "html"), ("KnownTextExt", "text"), ("KnownPdfExt", "pdf"),
         ("KnownRarExt", "rar"), ("KnownZipExt", "zip"), ("KnownIsoExt", "iso"), ("KnownTarExt", "tar")]


def run(*command):
    return subprocess.run(command, capture_output=True).stdout.decode("utf-8", "replace")


def inflate(blob):
    return zlib.decompress(blob) if blob is not None else None


def text_of(blob):
    data = inflate(blob)
    return None if data is None else data.split(b"\0", 1)[0].decode("utf-8", "replace")


def fields(text, indent=""):
    """The "Key: value" lines of a description at one indentation, first block only when indent is empty."""
    out = {}
    for line in text.split("\n"):
        if indent == "" and line == "" and out:
            break
        if line.startswith(indent) and not line[len(indent):].startswith(" ") and ": " in line:
            key, value = line[len(indent):].split(": ", 1)
            out.setdefault(key, value.strip())
    return out


def section(text, heading):
    lines, inside = [], False
    for line in text.split("\n"):
        if line and not line.startswith(" "):
            inside = line == heading
        elif inside:
            lines.append(line)
    return "\n".join(lines)


def jpeg_size(data):
    if not data or data[:2] != b"\xff\xd8":
        return None
    at = 2
    while at + 9 < len(data) and data[at] == 0xFF:
        marker, length = data[at + 1], (data[at + 2] << 8) | data[at + 3]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            return (data[at + 7] << 8) | data[at + 8], (data[at + 5] << 8) | data[at + 6]
        at += 2 + length
    return None


def picture_size(data, kind):
    if kind == 2:
        return jpeg_size(data)
    if kind == 1 and data and data[:2] == b"BM":
        return int.from_bytes(data[18:22], "little"), abs(int.from_bytes(data[22:26], "little", signed=True))
    return None


def value_date(value):
    day = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=value)
    return (day + datetime.timedelta(seconds=0.5)).strftime("%Y-%m-%d %H:%M")


class BodyText(html.parser.HTMLParser):
    """The visible words of a page's body, scripts and styles left out."""

    def __init__(self):
        super().__init__()
        self.words, self.skip, self.body = [], 0, False

    def handle_starttag(self, tag, attrs):
        self.body = self.body or tag == "body"
        self.skip += tag in ("script", "style", "title")

    def handle_endtag(self, tag):
        self.skip -= tag in ("script", "style", "title") and self.skip > 0

    def handle_data(self, data):
        if self.body and not self.skip:
            self.words += data.split()


def check_picture(path, row, thumbnail):
    tags = json.loads(run("exiftool", "-j", "-n", "-G", path) or "[{}]")[0]
    width = next((v for k, v in tags.items() if k.endswith(":ImageWidth")), None)
    height = next((v for k, v in tags.items() if k.endswith(":ImageHeight")), None)
    if row["text"] is None:
        return ["not described (exiftool reads a %sx%s picture)" % (width, height)]
    ours = fields(row["text"])
    problems = []
    if (ours.get("Width"), ours.get("Height")) != (str(width), str(height)):
        problems.append("size %sx%s, exiftool %sx%s" % (ours.get("Width"), ours.get("Height"), width, height))
    for tag in ("Make", "Model"):
        theirs = tags.get("EXIF:" + tag)
        if theirs and str(theirs).strip() not in row["text"]:
            problems.append("%s %r missing" % (tag, theirs))
    size = picture_size(*thumbnail) if thumbnail else None
    if size is None:
        problems.append("no thumbnail")
    elif max(size) != min(128, max(width, height)):
        problems.append("thumbnail %dx%d for a limit of 128" % size)
    return problems


def check_media(path, row, thumbnail):
    general = run("mediainfo", "--Inform=General;%Format%|%Duration/String1%|%VideoCount%", path).strip()
    if row["text"] is None:
        return ["not described (mediainfo: %s)" % general]
    theirs = dict(zip(["Format", "Duration", "Video streams"], general.split("|")))
    ours = fields(row["text"])
    problems = ["%s %r, mediainfo %r" % (k, ours.get(k, ""), v) for k, v in theirs.items()
                if v and ours.get(k, "") != v]
    if theirs.get("Video streams"):
        video = run("mediainfo", "--Inform=Video;%Width%|%Height%", path).strip().split("|")
        mine = fields(section(row["text"], "Video"), "    ")
        if mine.get("Width", "").split(" ")[0].replace(" ", "") != video[0]:
            problems.append("video width %r, mediainfo %s" % (mine.get("Width"), video[0]))
        size = picture_size(*thumbnail) if thumbnail else None
        strip = 5 * int(video[0]) + 4 * 4
        if size is None:
            problems.append("no strip of frames")
        elif size[0] != min(640, strip):
            problems.append("strip %dx%d, expected width %d" % (size[0], size[1], min(640, strip)))
    elif thumbnail:
        problems.append("a strip for a file without video")
    return problems


def check_pdf(path, row, thumbnail):
    info = dict(line.split(":", 1) for line in run("pdfinfo", path).splitlines() if ":" in line)
    info = {k: v.strip() for k, v in info.items()}
    if row["text"] is None:
        return ["not described (pdfinfo: %d fields)" % len(info)]
    ours = fields(row["text"])
    pairs = [("Title", "Title"), ("Author", "Author"), ("Subject", "Subject"), ("Keywords", "Keywords"),
             ("Creator", "Creator"), ("Producer", "Producer"), ("Pages", "Number of pages")]
    problems = ["%s %r, pdfinfo %r" % (mine, ours.get(mine), info[theirs]) for theirs, mine in pairs
                if info.get(theirs) and ours.get(mine) != info[theirs]]
    if info.get("PDF version") and not ours.get("Pdf version", "").startswith(info["PDF version"]):
        problems.append("version %r, pdfinfo %r" % (ours.get("Pdf version"), info["PDF version"]))
    return problems


def check_executable(path, row, thumbnail):
    tags = json.loads(run("exiftool", "-j", "-FileVersion", "-ProductName", "-CompanyName",
                          "-FileDescription", "-ProductVersion", path) or "[{}]")[0]
    tags = {k: str(v) for k, v in tags.items() if k != "SourceFile"}
    if row["text"] is None:
        return ["not described, exiftool finds %s" % tags] if tags else []
    ours = fields(row["text"])
    return ["%s %r, exiftool %r" % (k, ours.get(k), v) for k, v in tags.items() if ours.get(k) != v.strip()]


def check_text(path, row, thumbnail):
    # The head of a text file: a run of line breaks counts as one break (blank
    # lines do not count), reading stops at the tenth break or 1024 characters.
    with open(path, "rb") as f:
        data = f.read(4096)
    head, breaks, previous = bytearray(), 0, 0
    for byte in data:
        if byte in (10, 13) and previous not in (10, 13):
            breaks += 1
        head.append(byte)
        previous = byte
        if len(head) >= 1024 or breaks >= 10:
            break
    expected = head.decode("utf-8", "replace")
    if not expected:
        return [] if row["text"] is None else ["an empty file described"]
    if row["text"] is None:
        return ["not described"]
    return [] if row["text"] == expected else ["head %r, file %r" % (row["text"][-60:], expected[-60:])]


def check_html(path, row, thumbnail):
    parser = BodyText()
    with open(path, "r", encoding="utf-8", errors="replace") as f:
        parser.feed(f.read())
    words = [w for w in parser.words if w.isalpha()][:5]
    if row["text"] is None:
        return ["not described"]
    text = " ".join(row["text"].split()).lower()
    missing = [w for w in words if w.lower() not in text]
    return ["first words %s not in the text" % missing] if missing else []


def entries_of(db, volume, archive_id):
    """Full names of the stored entries: {name: (is_folder, size, FileTime)}."""
    rows = db.execute("select Id, ParentId, Type, Path, Name, Ext, FileTime, Size from Archives%d "
                      "where ArchiveId = ?" % volume, (archive_id,)).fetchall()
    folders = {r[0]: (r[3] or "") + r[4] for r in rows if r[2] == 0}
    out = {}
    for entry_id, parent, kind, path, name, ext, time, size in rows:
        full = name + ("." + ext if ext else "")
        if kind == 0:
            full = (path or "") + name
        elif parent:
            full = folders.get(parent, "?") + "/" + full
        out[full] = (kind == 0, size, time)
    return out


def listing(path, kind):
    """What the tool lists: {name: (is_folder, size, "YYYY-MM-DD HH:MM" or None)}."""
    out = {}
    if kind == "zip":
        for line in run("unzip", "-Zl", path).splitlines()[2:]:
            parts = line.split(None, 9)
            if len(parts) == 10 and parts[0][0] in "d-l":
                name = parts[9]
                out[name.rstrip("/")] = (name.endswith("/") or parts[0][0] == "d", int(parts[3]), None)
    elif kind == "tar":
        for line in run("tar", "-tvf", path).splitlines():
            parts = line.split(None, 5)
            if len(parts) == 6:
                name = parts[5].split(" -> ")[0].split(" link to ")[0]
                out[name.rstrip("/")] = (parts[0][0] == "d", int(parts[2]), parts[3] + " " + parts[4])
    elif kind == "iso":
        for line in run("xorriso", "-indev", path, "-find", "/", "-exec", "lsdl").splitlines():
            match = re.match(r"(\S+)\s+\d+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\S+\s+\S+\s+'(.*)'$", line)
            if match and match.group(3) != "/":
                out[match.group(3).lstrip("/")] = (match.group(1)[0] == "d", int(match.group(2)), None)
    elif kind == "rar":
        for line in run("bsdtar", "-tvf", path).splitlines():
            parts = line.split(None, 8)
            if len(parts) == 9:
                name = parts[8].split(" -> ")[0]
                # libarchive lists a link with size 0; the RAR header's size is its target's length.
                size = None if parts[0][0] == "l" else int(parts[4])
                out[name.rstrip("/")] = (parts[0][0] == "d", size, None)
    return out


def check_archive(path, row, kind, db, volume):
    theirs = listing(path, kind)
    ours = entries_of(db, volume, row["id"])
    problems = []
    for name, (folder, size, time) in theirs.items():
        mine = ours.get(name)
        if mine is None:
            problems.append("entry %s missing" % name)
        elif mine[0] != folder or (not folder and size is not None and mine[1] != size):
            problems.append("entry %s: ours %s, tool %s" % (name, mine[:2], (folder, size)))
        elif time and not folder and value_date(mine[2]) != time:
            problems.append("entry %s: time %s, tar %s" % (name, value_date(mine[2]), time))
    for name, (folder, _, _) in ours.items():
        if name not in theirs and not folder:
            problems.append("entry %s not listed by the tool" % name)
    if kind == "zip":
        comment = run("unzip", "-z", path).split("\n", 1)[1].rstrip("\n") if os.path.getsize(path) else ""
        mine = (row["text"] or "").rstrip("\n")
        if comment != mine:
            problems.append("comment %r, unzip %r" % (mine, comment))
    if kind == "iso":
        volume_id = run("xorriso", "-indev", path, "-pvd_info")
        match = re.search(r"Volume Id\s*:\s*(.*)", volume_id)
        if match and match.group(1).strip() not in (row["text"] or ""):
            problems.append("volume id %r missing from %r" % (match.group(1).strip(), row["text"]))
    return problems, len(theirs)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    work = tempfile.mkdtemp(prefix="quarnel-compare-")
    try:
        folder = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(work, "Mixed")
        if len(sys.argv) <= 2:
            subprocess.run([os.path.join(ROOT, "scripts", "make_mixed_folder.sh"), folder], check=True,
                           stdout=subprocess.DEVNULL)
        program = os.path.join(work, "program")
        os.makedirs(program)
        shutil.copy(os.path.join(build, "generated", "master.db3"), program)
        cli = os.path.join(build, "bin", "quarnel-cli")
        catalog = os.path.join(work, "mixed.qnc")
        subprocess.run([cli, "new", catalog, "Mixed", "--program-folder", program], check=True,
                       stdout=subprocess.DEVNULL)
        imported = subprocess.run([cli, "import", catalog, folder, "--name", "Mixed", "--program-folder",
                                   program], capture_output=True, text=True)
        print(imported.stdout.strip())
        if imported.returncode != 0:
            print(imported.stderr)
            return 1

        master = sqlite3.connect(os.path.join(program, "master.db3"))
        lists = {key: "," + (master.execute("select Value from Configuration where Key = ?", (key,))
                             .fetchone() or [""])[0] + "," for key, _ in LISTS}
        db = sqlite3.connect(catalog)
        volume = db.execute("select Id from Volumes").fetchone()[0]
        folders = {r[0]: r[1] + r[2] for r in db.execute("select Id, Path, Name from Folders%d" % volume)}
        root = db.execute("select Path from Volumes").fetchone()[0]
        thumbnails = {r[0]: (inflate(r[2]), r[1]) for r in
                      db.execute("select FileId, DataType, Data from FilesData%d" % volume)}
        table = {}
        failed = False
        for file_id, parent, name, ext, file_type, comment in db.execute(
                "select Id, ParentId, Name, Ext, FileType, Comment from Files%d order by Id" % volume):
            full = name + ("." + ext if ext else "")
            path = (folders[parent] + "/" if parent else root) + full
            key = "," + (ext or "").lower() + "," if ext else ""
            kind = next((cls for list_key, cls in LISTS if key and key in lists[list_key]), None)
            if kind is None:
                continue
            row = {"id": file_id, "text": text_of(comment), "type": file_type}
            entries = 0
            if kind in ("zip", "tar", "iso", "rar"):
                problems, entries = check_archive(path, row, kind, db, volume)
            else:
                checker = globals()["check_" + kind]
                problems = checker(path, row, thumbnails.get(file_id))
                expected_type = [k for k, v in CLASSES.items() if v == kind][0]
                if row["text"] is not None and file_type != expected_type:
                    problems.append("FileType %d" % file_type)
            counts = table.setdefault(kind, [0, 0, 0, 0])
            counts[0] += 1
            counts[1] += row["text"] is not None
            counts[2] += not problems
            counts[3] += entries
            for problem in problems:
                # A file the describer refuses is reported; a described file that disagrees fails.
                failed = failed or not problem.startswith("not described")
                print("%s: %s" % (os.path.relpath(path, folder), problem))
        print("\n%-12s %6s %10s %6s %8s" % ("class", "files", "described", "agree", "entries"))
        for kind, (files, described, agree, entries) in sorted(table.items()):
            print("%-12s %6d %10d %6d %8s" % (kind, files, described, agree, entries or ""))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
