#!/usr/bin/env python3
"""Compares our PDF descriptions with pdfinfo on a corpus of real documents.

    tests/oracles/compare_pdfinfo.py [BUILD_DIR] [CORPUS_DIR]

The corpus (default $TMPDIR/quarnel-pdf-corpus) is made once from the Debian
packages named in PACKAGES: each is fetched with apt-get download and unpacked
with dpkg-deb -x into the corpus folder (nothing is installed system-wide), and
every PDF it ships (.pdf.gz unpacked) is copied to original/. Each of them is
then rewritten by qpdf --object-streams=generate into objstm/, so that the
second set has cross-reference streams and its information dictionaries,
catalogs and page trees inside object streams.

For both sets, title, author, subject, keywords, creator, producer and the page
count given by BUILD_DIR/bin/describe_tool are compared with pdfinfo's; a file
agrees when all seven do. Every difference is printed with its file, followed
by the tally per set. Exits 1 when fewer than 95% of a set's files agree.
"""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

# Documentation packages that ship PDFs written by many producers: pdfTeX and
# LuaTeX (with and without object streams), XeTeX/xdvipdfmx, dvipdfmx,
# Ghostscript, Acrobat Distiller, DBLaTeX, cairo, iText.
PACKAGES = [
    "texlive-latex-recommended-doc",
    "texlive-fonts-recommended-doc",
    "r-doc-pdf",
    "lilypond-doc-pdf",
    "asymptote-doc",
    "gnuplot-doc",
    "debian-refcard",
]
FIELDS = ["Title", "Author", "Subject", "Keywords", "Creator", "Producer"]
THRESHOLD = 0.95


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, **kwargs).stdout


def build_corpus(corpus):
    original = os.path.join(corpus, "original")
    objstm = os.path.join(corpus, "objstm")
    if os.path.exists(os.path.join(corpus, "done")):
        return original, objstm
    debs = os.path.join(corpus, "debs")
    unpacked = os.path.join(corpus, "unpacked")
    for folder in (debs, unpacked, original, objstm):
        os.makedirs(folder, exist_ok=True)
    print(f"fetching {' '.join(PACKAGES)}", flush=True)
    # apt-get download writes into the current folder.
    subprocess.run(["apt-get", "download", *PACKAGES], cwd=debs, check=True,
                   stdout=subprocess.DEVNULL)
    for deb in sorted(os.listdir(debs)):
        target = os.path.join(unpacked, deb.split("_")[0])
        run(["dpkg-deb", "-x", os.path.join(debs, deb), target])
    for root, _, files in sorted(os.walk(unpacked)):
        for name in sorted(files):
            path = os.path.join(root, name)
            if os.path.islink(path) or not name.lower().endswith((".pdf", ".pdf.gz")):
                continue
            flat = os.path.relpath(path, unpacked).replace(os.sep, "__")
            if flat.lower().endswith(".gz"):
                flat = flat[:-3]
                with gzip.open(path, "rb") as source, open(os.path.join(original, flat), "wb") as out:
                    shutil.copyfileobj(source, out)
            else:
                shutil.copyfile(path, os.path.join(original, flat))
    for name in sorted(os.listdir(original)):
        # Exit code 3 means "written, with warnings"; 2 "not written".
        result = subprocess.run(["qpdf", "--object-streams=generate",
                                 os.path.join(original, name), os.path.join(objstm, name)],
                                capture_output=True)
        if result.returncode not in (0, 3):
            print(f"qpdf could not rewrite {name}: {result.stderr.decode(errors='replace').strip()}")
    shutil.rmtree(unpacked)
    open(os.path.join(corpus, "done"), "w").close()
    return original, objstm


def ours(tool, paths):
    """Our descriptions by path: {field: value}, or None when not described."""
    out = {}
    for start in range(0, len(paths), 100):
        chunk = paths[start:start + 100]
        text = run([tool, "pdf", *chunk]).decode("utf-8", "surrogateescape")
        for block in text.split("== ")[1:]:
            path, _, body = block.partition("\n")
            body = body[:-1] if body.endswith("\n") else body
            if body.startswith("(no description)") or body.startswith("(error)"):
                out[path] = None
                continue
            fields = {}
            for line in body.split("\n"):
                key, sep, value = line.partition(": ")
                if sep:
                    fields[key] = value
            out[path] = fields
    return out


def theirs(path):
    """pdfinfo's fields; a value may run over several lines."""
    result = subprocess.run(["pdfinfo", "-enc", "UTF-8", path], capture_output=True)
    text = result.stdout.decode("utf-8", "surrogateescape")
    known = FIELDS + ["Pages", "CreationDate", "ModDate", "Custom Metadata", "Metadata Stream",
                      "Tagged", "UserProperties", "Suspects", "Form", "JavaScript", "Encrypted",
                      "Page size", "Page rot", "File size", "Optimized", "PDF version"]
    fields = {}
    current = None
    for line in text.split("\n"):
        key = next((k for k in known if line.startswith(k + ":")), None)
        if key is not None:
            current = key
            fields[key] = line[17:]  # values start in column 17
        elif current is not None and line:
            fields[current] += "\n" + line
    return fields, result.returncode


def compare(tool, folder):
    paths = [os.path.join(folder, name) for name in sorted(os.listdir(folder))]
    mine = ours(tool, paths)
    agree = 0
    for path in paths:
        tool_fields, code = theirs(path)
        got = mine.get(path)
        if got is None:
            print(f"{path}: not described by us (pdfinfo exit {code})")
            continue
        wanted = {f: tool_fields.get(f, "") for f in FIELDS}
        wanted["Number of pages"] = tool_fields.get("Pages", "")
        differences = []
        for key, value in wanted.items():
            ours_value = got.get(key, "")
            if key == "Number of pages" and value == "0":
                value = ""  # we print no page line for a count of 0
            if ours_value != value:
                differences.append(f"{key}: ours {ours_value!r}, pdfinfo {value!r}")
        if differences:
            encrypted = tool_fields.get("Encrypted", "no").startswith("yes")
            print(f"{path}:{' (encrypted)' if encrypted else ''}")
            for d in differences:
                print(f"    {d}")
        else:
            agree += 1
    return agree, len(paths)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    corpus = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        os.environ.get("TMPDIR", tempfile.gettempdir()), "quarnel-pdf-corpus")
    tool = os.path.join(build, "bin", "describe_tool")
    original, objstm = build_corpus(corpus)
    ok = True
    summary = []
    for name, folder in (("original", original), ("qpdf --object-streams=generate", objstm)):
        print(f"--- {name}")
        agree, total = compare(tool, folder)
        share = agree / total if total else 0.0
        summary.append(f"{name}: {agree} of {total} files agree ({100 * share:.1f}%)")
        ok = ok and total >= 200 and share >= THRESHOLD
    print("\n".join(summary))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
