#!/usr/bin/env python3
"""Stores descriptions, thumbnails and archive entry lists into an imported
sample volume, in the catalog's own encoding (zlib level 9, text + one zero
byte), for the browsing screenshots while the import does not describe files
yet. Usage: describe_sample.py CATALOG VOLUME-NAME"""

import datetime
import os
import sqlite3
import subprocess
import sys
import tarfile
import time
import zipfile
import zlib

TEXT = {"txt": 5, "md": 5, "sh": 5, "py": 5, "c": 5, "h": 5, "html": 4}
IMAGES = {"jpg", "jpeg", "png", "gif", "bmp"}
MEDIA = {"ogg", "mkv", "mp4", "wav", "flac"}


def blob(data):
    return zlib.compress(data, 9)


def description(text):
    return blob(text.encode("utf-8") + b"\0")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True).stdout


def date_value(seconds):
    # Days since 1899-12-30 in local time, as the catalog stores times.
    t = time.localtime(seconds)
    moment = datetime.datetime(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec)
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


def split_name(name):
    dot = name.rfind(".")
    if dot <= 0:
        return name, None
    return name[:dot], name[dot + 1:]


class Entries:
    """Archive entries with folder ids, parents first, as the readers list them."""

    def __init__(self):
        self.rows = []
        self.folders = {"": 0}

    def folder(self, path, stamp):
        path = path.strip("/")
        if path in self.folders:
            return self.folders[path]
        parent = self.folder(os.path.dirname(path), stamp) if "/" in path else 0
        ident = len(self.rows) + 1
        self.folders[path] = ident
        # Path is the folder part, as the archive readers store it ("docs/" for docs/img).
        folder_part = os.path.dirname(path) + "/" if "/" in path else ""
        self.rows.append((ident, parent, 0, folder_part, os.path.basename(path), None, stamp,
                          10000, 0))
        return ident

    def file(self, path, stamp, size):
        path = path.strip("/")
        parent = self.folder(os.path.dirname(path), stamp) if "/" in path else 0
        name, ext = split_name(os.path.basename(path))
        self.rows.append((len(self.rows) + 1, parent, 1, None, name, ext, stamp, 10000, size))


def archive_entries(path, ext):
    entries = Entries()
    if ext == "zip":
        with zipfile.ZipFile(path) as archive:
            for info in archive.infolist():
                moment = datetime.datetime(*info.date_time)
                delta = moment - datetime.datetime(1899, 12, 30)
                stamp = delta.days + delta.seconds / 86400.0
                if info.is_dir():
                    entries.folder(info.filename, stamp)
                else:
                    entries.file(info.filename, stamp, info.file_size)
    else:
        with tarfile.open(path) as archive:
            for member in archive.getmembers():
                stamp = date_value(member.mtime)
                if member.isdir():
                    entries.folder(member.name, stamp)
                else:
                    entries.file(member.name, stamp, member.size)
    return entries.rows


def main():
    catalog, volume_name = sys.argv[1], sys.argv[2]
    db = sqlite3.connect(catalog)
    # Names that are not UTF-8 (written on Windows, or any bytes on Linux) are read as they are.
    db.text_factory = lambda raw: raw.decode("utf-8", "surrogateescape")
    volume, root = db.execute("select Id, Path from Volumes where Name = ?",
                              (volume_name,)).fetchone()
    n = str(volume)
    folders = {row[0]: row[1] + row[2] + "/"
               for row in db.execute("select Id, Path, Name from Folders" + n)}
    files = db.execute("select Id, ParentId, Name, Ext from Files" + n).fetchall()
    for ident, parent, name, ext in files:
        full = (folders[parent] if parent > 0 else root) + name + ("." + ext if ext else "")
        kind = (ext or "").lower()
        if kind in TEXT:
            with open(full, encoding="utf-8", errors="replace") as text:
                head = "\r\n".join(line.rstrip("\n") for line in text.readlines()[:10])
            db.execute("update Files" + n + " set FileType = ?, Comment = ? where Id = ?",
                       (TEXT[kind], description(head), ident))
        elif kind in IMAGES:
            info = run("identify", "-format", "Format: %m\r\nWidth: %w\r\nHeight: %h\r\n"
                       "Colors: %k\r\nColor space: %[colorspace]", full + "[0]").decode()
            thumbnail = run("convert", full + "[0]", "-thumbnail", "128x128",
                            "-background", "white", "-flatten", "jpg:-")
            db.execute("update Files" + n + " set FileType = 1, Comment = ? where Id = ?",
                       (description(info), ident))
            db.execute("insert into FilesData" + n + " (FileId, DataType, Data) values (?, 2, ?)",
                       (ident, blob(thumbnail)))
        elif kind in MEDIA:
            info = run("ffprobe", "-v", "quiet", "-show_entries",
                       "format=format_long_name,duration,bit_rate:stream=codec_long_name,"
                       "width,height,sample_rate", "-of", "default=noprint_wrappers=1",
                       full).decode().replace("\n", "\r\n")
            db.execute("update Files" + n + " set FileType = 2, Comment = ? where Id = ?",
                       (description(info), ident))
            if kind in {"mkv", "mp4"}:
                strip = run("ffmpeg", "-v", "quiet", "-i", full, "-vf",
                            "fps=1,scale=128:-1,tile=5x1", "-frames:v", "1", "-f", "mjpeg", "-")
                db.execute("insert into FilesData" + n + " (FileId, DataType, Data) "
                           "values (?, 2, ?)", (ident, blob(strip)))
        elif kind in {"zip", "gz", "tar"}:
            rows = archive_entries(full, kind)
            db.executemany("insert into Archives" + n + " (Id, ParentId, ArchiveId, Type, Path, "
                           "Name, Ext, FileTime, Attributes, Size) "
                           "values (?, ?, " + str(ident) + ", ?, ?, ?, ?, ?, ?, ?)", rows)
            if kind == "zip":
                db.execute("update Files" + n + " set FileType = 6, Comment = ? where Id = ?",
                           (description("Backup of the documents, made with zip."), ident))
    db.commit()


if __name__ == "__main__":
    main()
