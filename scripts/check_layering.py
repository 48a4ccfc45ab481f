#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder its layer may not see.

Every include of the form #include "folder/..." is checked against the table
below: a folder may include its own headers and those of lower layers, never
a folder of its own layer or of a higher one. Run by CTest; prints each
forbidden include as file:line: folder -> folder.
"""
import pathlib
import re
import sys

# Lowest first. A folder is named by its path; the longest matching one counts.
LAYERS = [
    ["platform", "storage"],
    ["core"],
    ["catalog", "archives", "describers"],
    ["import", "browse", "search", "export", "options", "chrome"],
    # The catalog actions that the windows and the command line both drive.
    ["actions"],
    ["app", "cli"],
    ["tests/support"],
    ["tests", "bench", "tools"],
]

LEVEL = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c")


def folder_of(relative: str):
    best = None
    for folder in LEVEL:
        if relative == folder or relative.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def check(root: pathlib.Path):
    faults = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        if relative.startswith(("build", ".")) or "/build" in relative.split("/", 1)[0]:
            continue
        own = folder_of(relative)
        if own is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            target = folder_of(match.group(1))
            if target is None or target == own:
                continue
            if LEVEL[target] >= LEVEL[own]:
                faults.append(f"{relative}:{number}: {own} -> {target}")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layering", file=sys.stderr)
        return 1
    print("layering kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
