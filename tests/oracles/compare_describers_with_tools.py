#!/usr/bin/env python3
"""Compares our PDF and executable descriptions with pdfinfo and exiftool.

    compare_describers_with_tools.py BUILD_DIR FILE_OR_FOLDER...

PDF: title, author and page count against pdfinfo (both write UTF-8; the
whole comparison on a corpus of Debian's documents is tests/oracles/compare_pdfinfo.py).
Executables: the twelve version strings against exiftool.
"""
import os
import subprocess
import sys

EXE_TAGS = [("CompanyName", "CompanyName"), ("FileDescription", "FileDescription"),
            ("FileVersion", "FileVersion"), ("InternalName", "InternalName"),
            ("LegalCopyright", "LegalCopyright"), ("LegalTrademarks", "LegalTrademarks"),
            ("OriginalFilename", "OriginalFileName"), ("ProductName", "ProductName"),
            ("ProductVersion", "ProductVersion"), ("PrivateBuild", "PrivateBuild"),
            ("SpecialBuild", "SpecialBuild"), ("Comments", "Comments")]


def fields(text):
    out = {}
    for line in text.splitlines():
        if ":" in line:
            key, value = line.split(":", 1)
            out[key] = value.strip(" ")
    return out


def ours(tool, kind, path):
    raw = subprocess.run([tool, kind, path], capture_output=True).stdout
    text = raw.decode("utf-8", "replace")
    return text.split("\n", 1)[1].rstrip("\n")


def compare_pdf(tool, path, tally):
    mine = ours(tool, "pdf", path)
    theirs = fields(subprocess.run(["pdfinfo", path], capture_output=True).stdout.decode("utf-8", "replace"))
    got = fields(mine)
    wanted = {"Title": theirs.get("Title", ""), "Author": theirs.get("Author", ""),
              "Number of pages": theirs.get("Pages", "")}
    differences = [f"{k}: ours {got.get(k, '')!r}, pdfinfo {v!r}" for k, v in wanted.items()
                   if got.get(k, "") != v and not (k == "Number of pages" and v == "0")]
    tally["pdf, same" if not differences else "pdf, different"] += 1
    for d in differences:
        print(f"{path}: {d}")


def compare_exe(tool, path, tally):
    mine = ours(tool, "exe", path)
    tags = fields(subprocess.run(["exiftool", "-s2", "-EXE:all", path], capture_output=True)
                  .stdout.decode("utf-8", "replace"))
    expected = "".join(f"{ours_}: {tags[theirs]}\n" for ours_, theirs in EXE_TAGS if tags.get(theirs))
    if mine == "(no description)" and not expected:
        tally["exe, no version strings (both)"] += 1
    elif mine == "(no description)" and "LanguageCode" in tags:
        tally["exe, no translation table (ours empty, exiftool guesses)"] += 1
    elif mine + "\n" == expected or mine == expected:
        tally["exe, same"] += 1
    else:
        tally["exe, different"] += 1
        print(f"{path}:\n  ours:     {mine!r}\n  exiftool: {expected!r}")


def main():
    tool = os.path.join(sys.argv[1], "bin", "describe_tool")
    tally = {k: 0 for k in ["pdf, same", "pdf, different", "exe, same", "exe, different", "exe, no version strings (both)",
                            "exe, no translation table (ours empty, exiftool guesses)"]}
    paths = []
    for arg in sys.argv[2:]:
        if os.path.isdir(arg):
            for root, _, files in os.walk(arg):
                paths += [os.path.join(root, f) for f in sorted(files)]
        else:
            paths.append(arg)
    for path in paths:
        lower = path.lower()
        if lower.endswith(".pdf"):
            compare_pdf(tool, path, tally)
        elif lower.endswith((".exe", ".dll", ".sys", ".ocx")):
            compare_exe(tool, path, tally)
    for key, count in tally.items():
        print(f"{count:5d}  {key}")


if __name__ == "__main__":
    main()
