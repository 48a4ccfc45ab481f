#!/usr/bin/env python3
"""Exports one volume of a real catalog in every format and checks the outputs
with outside tools: the XML with xmllint, the CSV with Python's csv module and
the sqlite3 shell's .import (each must hold one row per folder and file of the
volume), every link and picture of the HTML pages, and, with --screenshots,
photographs of the root page, a folder page and an archive page taken by
headless Chromium.

usage: tests/oracles/check_export.py QUARNEL_CLI CATALOG VOLUME OUTDIR [--screenshots]
Exit status 0 when every check passed.
"""
import csv
import html.parser
import os
import pathlib
import sqlite3
import subprocess
import sys
import urllib.parse
import xml.etree.ElementTree as ElementTree


def run(*command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, **kwargs)


def catalog_rows(catalog, volume):
    db = sqlite3.connect(catalog)
    (vid,) = db.execute("select Id from Volumes where Name = ?", (volume,)).fetchone()
    folders = db.execute(f"select count(*) from Folders{vid}").fetchone()[0]
    files = db.execute(f"select count(*) from Files{vid}").fetchone()[0]
    described = db.execute(f"select count(*) from Files{vid} where Comment is not null").fetchone()[0]
    pictures = db.execute(f"select count(*) from FilesData{vid}").fetchone()[0]
    archives = db.execute(f"select count(distinct ArchiveId) from Archives{vid}").fetchone()[0]
    return folders, files, described, pictures, archives


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src") and value is not None:
                self.targets.append(value)


def broken_links(pages):
    broken, checked = [], 0
    for page in pages:
        parser = Links()
        parser.feed(page.read_text(encoding="utf-8"))
        for target in parser.targets:
            if target == "#nogo":
                continue
            checked += 1
            parts = urllib.parse.urlsplit(target)
            if parts.scheme or parts.netloc or target.startswith("/") or parts.query or parts.fragment:
                broken.append(f"{page.name}: {target} (not a relative file link)")
                continue
            file = page.parent / urllib.parse.unquote_to_bytes(parts.path).decode("utf-8", "surrogateescape")
            if not file.is_file():
                broken.append(f"{page.name}: {target}")
    return broken, checked


def screenshot(page, png):
    run("chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
        f"--screenshot={png}", "--window-size=1100,760", page.as_uri())


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    cli, catalog, volume, outdir = argv[1:5]
    out = pathlib.Path(outdir).resolve()
    out.mkdir(parents=True, exist_ok=True)
    columns = ["--file-path", "--creation-time", "--last-write-time", "--last-access-time",
               "--size", "--attributes", "--comment"]
    files = {"csv": out / "export.csv", "text": out / "export.txt", "xml": out / "export.xml",
             "html": out / "site.html"}
    for fmt, file in files.items():
        run(cli, "export", catalog, volume, "--format", fmt, "--output", str(file), *columns)

    folders, filecount, described, pictures, archives = catalog_rows(catalog, volume)
    expected = folders + filecount
    print(f"catalog: {folders} folders, {filecount} files, {described} described, "
          f"{pictures} thumbnails, {archives} archives with entry lists")
    failures = []

    run("xmllint", "--noout", str(files["xml"]))
    items = sum(1 for _ in ElementTree.parse(files["xml"]).getroot().iter("ITEM"))
    print(f"xml: well-formed (xmllint), {items} ITEM elements")
    if items != expected:
        failures.append(f"xml has {items} items, the catalog {expected} rows")

    with open(files["csv"], newline="", encoding="utf-8", errors="surrogateescape") as f:
        rows = list(csv.reader(f))
    widths = {len(row) for row in rows}
    print(f"csv: {len(rows) - 1} rows by Python's csv module, {widths} fields per row")
    if len(rows) - 1 != expected or len(widths) != 1:
        failures.append(f"csv module read {len(rows) - 1} rows of widths {widths}")
    shell = run("sqlite3", ":memory:", "-cmd", f".import --csv {files['csv']} t",
                "select count(*) from t").stdout.decode().strip()
    print(f"csv: {shell} rows by sqlite3 .import")
    if int(shell) != expected:
        failures.append(f"sqlite3 .import read {shell} rows")

    page_folder = out / "site"
    pages = [files["html"]] + sorted(page_folder.rglob("*.html"))
    broken, checked = broken_links(pages)
    print(f"html: {len(pages)} pages, {checked} links and pictures, {len(broken)} broken")
    failures += broken[:20]
    if len(pages) != folders + 1 + len(list((page_folder / "Htmls").glob("*.html"))):
        failures.append("not one page per folder")

    if "--screenshots" in argv:
        folder_pages = sorted((p for p in page_folder.glob("*.html")), key=lambda p: -p.stat().st_size)
        archive_pages = sorted(page_folder.glob("Htmls/*.html"), key=lambda p: -p.stat().st_size)
        shots = [("root", files["html"])]
        if folder_pages:
            shots.append(("folder", folder_pages[0]))
        if archive_pages:
            shots.append(("archive", archive_pages[0]))
        for name, page in shots:
            png = out / f"{name}.png"
            screenshot(page, png)
            print(f"screenshot: {png} of {page.relative_to(out)}")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
