#!/usr/bin/env python3
"""Compares our picture and media descriptions with exiftool and the mediainfo command.

    compare_media_with_tools.py BUILD_DIR FILE_OR_FOLDER...

Pictures: width and height against exiftool's, and every EXIF, GPS and IPTC tag
we list against the tags exiftool finds in the same group (names mapped where
FreeImage and exiftool name a tag differently). Media: format, duration and the
video, audio and text stream counts, and each stream's format, against
`mediainfo --Inform`. Prints each difference and a tally.
Pictures that FreeImage cannot load (the EXIF-only samples of goexif have no
image data) are counted as not described.
"""
import json
import os
import subprocess
import sys

PICTURES = (".jpg", ".jpeg", ".png", ".tif", ".tiff", ".gif", ".bmp", ".tga", ".webp")
MEDIA = (".wav", ".oga", ".ogg", ".mp3", ".flac", ".avi", ".mp4", ".mkv", ".webm", ".mov", ".mpg")

# FreeImage key -> exiftool tag name, where they differ.
ALIASES = {"DateTime": "ModifyDate", "PixelXDimension": "ExifImageWidth", "PixelYDimension": "ExifImageHeight",
           "FileSrc": "FileSource", "ExposureBiasValue": "ExposureCompensation", "ExifVersion": "ExifVersion",
           "FocalLengthIn35mmFilm": "FocalLengthIn35mmFormat", "ISOSpeedRatings": "ISO",
           "SubjectDistanceRange": "SubjectDistanceRange", "CFAPattern": "CFAPattern2",
           "CompressedBitsPerPixel": "CompressedBitsPerPixel", "InteroperabilityIndex": "InteropIndex",
           "InteroperabilityVersion": "InteropVersion", "SpectralSensitivity": "SpectralSensitivity",
           "ExposureIndex": "ExposureIndex", "RelatedSoundFile": "RelatedSoundFile",
           "JPEGInterchangeFormat": "ThumbnailOffset", "JPEGInterchangeFormatLength": "ThumbnailLength",
           "BrightnessValue": "BrightnessValue", "ShutterSpeedValue": "ShutterSpeedValue",
           "ApertureValue": "ApertureValue", "MaxApertureValue": "MaxApertureValue",
           "SceneType": "SceneType", "GPSVersionID": "GPSVersionID", "UserComment": "UserComment",
           "DateTimeDigitized": "CreateDate", "FlashPixVersion": "FlashpixVersion", "LensSpecification": "LensInfo",
           "DateTimeOriginal": "DateTimeOriginal"}
SECTIONS = {"EXIF - Main info": ("IFD0", "IFD1"), "EXIF - Advanced info": ("ExifIFD",), "EXIF - GPS": ("GPS",),
            "EXIF - Interoperability": ("InteropIFD",), "IPTC info": ("IPTC",)}


def ours(tool, kind, path):
    raw = subprocess.run([tool, kind, path], capture_output=True).stdout.decode("utf-8", "replace")
    return raw.split("\n", 1)[1] if "\n" in raw else ""


def sections(text):
    out, current = {}, None
    for line in text.split("\n"):
        if line and not line.startswith(" "):
            current = line
            out.setdefault(current, {})
        elif line.startswith("    ") and current and ": " in line:
            key, value = line[4:].split(": ", 1)
            out[current][key] = value
    return out


def compare_picture(tool, path, tally):
    mine = ours(tool, "image", path)
    if mine.startswith("(no description)"):
        tally["picture, not described"] += 1
        return
    tags = json.loads(subprocess.run(["exiftool", "-j", "-G1", "-n", path], capture_output=True).stdout or b"[{}]")[0]
    head = dict(line.split(": ", 1) for line in mine.split("\n\n", 1)[0].split("\n") if ": " in line)
    width = next((tags[k] for k in tags if k.endswith(":ImageWidth")), None)
    height = next((tags[k] for k in tags if k.endswith(":ImageHeight")), None)
    problems = []
    if str(width) != head.get("Width") or str(height) != head.get("Height"):
        problems.append(f"size ours {head.get('Width')}x{head.get('Height')}, exiftool {width}x{height}")
    found = sections(mine.split("\n\n", 1)[1] if "\n\n" in mine else "")
    for heading, groups in SECTIONS.items():
        theirs = {k.split(":", 1)[1] for k in tags if k.split(":", 1)[0] in groups}
        for key in found.get(heading, {}):
            name = ALIASES.get(key, key)
            tally["tags compared"] += 1
            if name not in theirs and not key.startswith("Tag 0x"):
                problems.append(f"{heading}: {key} not found by exiftool")
    tally["picture, same" if not problems else "picture, different"] += 1
    for p in problems:
        print(f"{path}: {p}")


def compare_media(tool, path, tally):
    mine = ours(tool, "media", path)
    form = "General;%Format%|%Duration/String1%|%VideoCount%|%AudioCount%|%TextCount%"
    theirs = subprocess.run(["mediainfo", f"--Inform={form}", path], capture_output=True).stdout.decode().strip()
    if mine.startswith("(no description)"):
        counts = theirs.split("|")[2:4] if theirs else []
        tally["media, refused (mediainfo: no audio or video)" if not any(counts) else "media, refused wrongly"] += 1
        return
    general = dict(line.split(": ", 1) for line in mine.split("\n\n", 1)[0].split("\n") if ": " in line)
    wanted = dict(zip(["Format", "Duration", "Video streams", "Audio streams", "Text streams"], theirs.split("|")))
    problems = [f"{k}: ours {general.get(k, '')!r}, mediainfo {v!r}" for k, v in wanted.items() if general.get(k, "") != v]
    for kind, count_key in (("Video", "Video streams"), ("Audio", "Audio streams")):
        formats = subprocess.run(["mediainfo", f"--Inform={kind};%Format%|", path],
                                 capture_output=True).stdout.decode().strip().strip("|").split("|")
        got, inside = [], False
        for line in mine.split("\n"):
            if line and not line.startswith(" "):
                inside = line == kind
            elif inside and line.strip().startswith("Format: "):
                got.append(line.split(": ", 1)[1])
        if wanted.get(count_key) and got != [f for f in formats if f]:
            problems.append(f"{kind} formats: ours {got}, mediainfo {formats}")
    tally["media, same" if not problems else "media, different"] += 1
    for p in problems:
        print(f"{path}: {p}")


def main():
    tool = os.path.join(sys.argv[1], "bin", "describe_tool")
    tally = {k: 0 for k in ["picture, same", "picture, different", "picture, not described", "tags compared",
                            "media, same", "media, different", "media, refused (mediainfo: no audio or video)",
                            "media, refused wrongly"]}
    paths = []
    for arg in sys.argv[2:]:
        if os.path.isdir(arg):
            for root, _, files in os.walk(arg):
                paths += [os.path.join(root, f) for f in sorted(files)]
        else:
            paths.append(arg)
    for path in paths:
        lower = path.lower()
        if lower.endswith(PICTURES):
            compare_picture(tool, path, tally)
        elif lower.endswith(MEDIA):
            compare_media(tool, path, tally)
    for key, count in tally.items():
        print(f"{count:5d}  {key}")


if __name__ == "__main__":
    main()
