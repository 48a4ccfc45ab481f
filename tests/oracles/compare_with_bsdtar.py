#!/usr/bin/env python3
"""Lists archives with our readers (archive_lister) and with bsdtar -tv and
compares names, counts and sizes, entry for entry.

    compare_with_bsdtar.py [--lister PATH] [--corpus DIR] [--no-make] [--no-system]
                           [--details N] [--verbose] [PATH ...]

Without --no-make it first makes a corpus of archives with the tools in
Debian (GNU tar in every format and compression, Python's tarfile and
zipfile, bsdtar, zip, git archive, xorriso, 7-Zip, cpio) in DIR (default: a
temporary folder). Without --no-system it adds the real archives found on
this machine: Java archives, Python wheels and test archives, Debian packages
in apt's cache, static libraries, libarchive's test archives in
../shared/fixtures and tests/fixtures. PATH adds files or folders of your own.

Known differences are counted apart, not reported as faults:
- implied: folders our readers add for names whose folder has no entry;
- link size: a symbolic link in a ZIP or RAR archive keeps its target as
  data, and a RAR 5 hard link the size of its target: the size the header
  gives is listed; bsdtar shows 0.
- ISO 9660: our reader reads primary or Joliet names and no Rock Ridge, so the
  images made with Rock Ridge differ by name wherever the two kinds of name
  do; the root (".") is not listed.
- root: bsdtar's "./name" is our "name", and its "./" (the root) our
  readers leave out; these are made equal before comparing.
- other: a Debian package is compared with bsdtar's listing of its data
  archive, and the symbol and name tables of ar files ("/", "//") are not
  members (ar t does not list them either).
Everything else is listed per archive. Exit status 1 when anything differs.
"""

import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KINDS = [
    ("tar", (".tar", ".tar.gz", ".tgz", ".tar.bz2", ".tbz2", ".tbz", ".tb2", ".tar.xz", ".txz",
             ".tar.lzma", ".tlz", ".tar.lz", ".tar.zst", ".tzst", ".tar.lz4", ".tlz4")),
    ("zip", (".zip", ".jar", ".whl", ".egg")),
    ("rar", (".rar",)),
    ("iso", (".iso",)),
    ("other", (".7z", ".cpio", ".a", ".deb", ".udeb", ".rpm", ".cab", ".lzh", ".lha", ".xar")),
]
ENV = dict(os.environ, LC_ALL="C.UTF-8", TZ="UTC")


def kind_of(path):
    lower = os.path.basename(path).lower()
    for kind, endings in KINDS:
        if lower.endswith(endings):
            return kind
    return None


def run(command, cwd=None, check=True):
    result = subprocess.run(command, cwd=cwd, env=ENV, shell=isinstance(command, str),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if check and result.returncode != 0:
        raise RuntimeError("%s failed: %s" % (command, result.stderr.decode(errors="replace")))
    return result


# ---------------------------------------------------------------- the corpus

def write(path, data=b"", mtime=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if mtime is not None:
        os.utime(path, (mtime, mtime))


def make_edge_tree(root):
    """Files that stress the formats: long, non-ASCII and odd names, links,
    a FIFO, an empty folder, a sparse file, sizes at block edges."""
    write(os.path.join(root, "plain.txt"), b"plain\n")
    write(os.path.join(root, "empty"))
    write(os.path.join(root, "exact512.bin"), b"5" * 512)
    write(os.path.join(root, "big.bin"), os.urandom(300000))
    write(os.path.join(root, "caf\u00e9 \u00fc\u00df \u65e5\u672c.txt"), b"utf-8 name")
    write(os.path.join(root, "with space", "and more.txt"), b"spaces")
    write(os.path.join(root, "g" * 146 + ".txt"), b"150")
    long_folder = os.path.join(root, "d" * 120, "e" * 120)
    write(os.path.join(long_folder, "f" * 54 + ".txt"), b"300")
    write(os.path.join(root, "deep", "a", "b", "c", "d", "leaf.c"), b"int x;\n")
    write(os.path.join(root, "old.txt"), b"before 1970", mtime=-315619200)
    os.makedirs(os.path.join(root, "empty folder"), exist_ok=True)
    os.symlink("plain.txt", os.path.join(root, "link"))
    os.symlink(os.path.join("d" * 120, "e" * 120), os.path.join(root, "long link"))
    os.link(os.path.join(root, "plain.txt"), os.path.join(root, "hard"))
    os.mkfifo(os.path.join(root, "fifo"))
    with open(os.path.join(root, "holes.bin"), "wb") as f:
        for i in range(30):
            f.seek(i * 65536)
            f.write(b"x" * 100)
        f.truncate(30 * 65536 + 4096)


def make_corpus(out):
    """Archives made by Debian's tools over the edge tree and real folders."""
    edge = os.path.join(out, "src", "edge")
    make_edge_tree(edge)
    real = "/usr/include/linux" if os.path.isdir("/usr/include/linux") else "/usr/share/doc"
    made = []

    def tar(name, options, folder, members=".", ok=(0,)):
        path = os.path.join(out, name)
        result = run("tar %s -cf %s %s" % (options, quote(path), members), cwd=folder, check=False)
        if result.returncode in ok or (result.returncode == 2 and os.path.exists(path)):
            made.append(path)

    for fmt in ("gnu", "oldgnu", "posix", "ustar", "v7"):
        tar("gnutar-%s.tar" % fmt, "--format=%s" % fmt, edge)
        tar("gnutar-%s-sparse.tar" % fmt, "--sparse --format=%s" % fmt, edge)
    for version in ("0.0", "0.1", "1.0"):
        tar("gnutar-posix-sparse-%s.tar" % version,
            "--sparse --format=posix --sparse-version=%s" % version, edge)
    tar("gnutar-gnu.tar.gz", "-z --format=gnu", edge)
    tar("gnutar-posix.tgz", "-z --format=posix", edge)
    tar("gnutar-oldgnu-sparse.tar.bz2", "-j --sparse --format=oldgnu", edge)
    tar("real-gnu.tar.gz", "-z --format=gnu", real)
    tar("real-posix.tar.bz2", "-j --format=posix", real)
    for name, compression in (("gnutar-posix.tar.xz", "-J"), ("gnutar-gnu.tar.zst", "--zstd"),
                              ("gnutar-posix.tar.lz4", "-I lz4"), ("gnutar-gnu.tar.lzma", "--lzma"),
                              ("gnutar-gnu.tar.lz", "--lzip"), ("real-posix.tar.xz", "-J")):
        tar(name, "%s --format=%s" % (compression, "gnu" if "gnu" in name else "posix"),
            real if name.startswith("real") else edge)

    seven = shutil.which("7zz") or shutil.which("7z")
    for name, folder in (("7zip-edge.7z", edge), ("7zip-real.7z", real)):
        path = os.path.join(out, name)
        if seven and run([seven, "a", "-bd", "-bso0", "-snl", path, "."], cwd=folder,
                         check=False).returncode == 0:
            made.append(path)
    for fmt in ("newc", "odc"):
        path = os.path.join(out, "cpio-%s.cpio" % fmt)
        if run("find . | cpio --quiet -o -H %s > %s" % (fmt, quote(path)), cwd=edge,
               check=False).returncode == 0:
            made.append(path)
    path = os.path.join(out, "bsdtar.xar")
    if run("bsdtar --format=xar -cf %s ." % quote(path), cwd=edge, check=False).returncode == 0:
        made.append(path)

    for fmt in ("pax", "ustar", "gnutar", "v7"):
        path = os.path.join(out, "bsdtar-%s.tar" % fmt)
        run("bsdtar --format=%s -cf %s ." % (fmt, quote(path)), cwd=edge, check=False)
        if os.path.exists(path):
            made.append(path)
    path = os.path.join(out, "bsdtar.zip")
    run("bsdtar --format=zip -cf %s ." % quote(path), cwd=edge, check=False)
    made.append(path)

    script = r"""
import sys, tarfile, zipfile, os
edge, out = sys.argv[1], sys.argv[2]
for name, fmt in (('python-pax.tar', tarfile.PAX_FORMAT), ('python-gnu.tar', tarfile.GNU_FORMAT),
                  ('python-ustar.tar', tarfile.USTAR_FORMAT)):
    try:
        with tarfile.open(os.path.join(out, name), 'w', format=fmt) as t:
            t.add(edge, arcname='edge')
    except ValueError:
        os.remove(os.path.join(out, name))
with tarfile.open(os.path.join(out, 'python-pax-global.tar.gz'), 'w:gz', format=tarfile.PAX_FORMAT,
                  pax_headers={'comment': 'made for the comparison'}) as t:
    t.add(edge, arcname='edge')
for name, method, z64 in (('python-deflate.zip', zipfile.ZIP_DEFLATED, False),
                          ('python-stored.zip', zipfile.ZIP_STORED, False),
                          ('python-zip64.zip', zipfile.ZIP_DEFLATED, True)):
    with zipfile.ZipFile(os.path.join(out, name), 'w', method, allowZip64=True) as z:
        for folder, dirs, files in os.walk(edge):
            for d in dirs:
                z.write(os.path.join(folder, d), os.path.relpath(os.path.join(folder, d), edge))
            for f in files:
                p = os.path.join(folder, f)
                if not os.path.isfile(p):
                    continue
                with z.open(os.path.relpath(p, edge), 'w', force_zip64=z64) as w, open(p, 'rb') as r:
                    w.write(r.read())
"""
    run([sys.executable, "-c", script, edge, out])
    made += [os.path.join(out, n) for n in sorted(os.listdir(out)) if n.startswith("python-")]

    for name, options in (("zip-deflate.zip", "-r -q"), ("zip-stored.zip", "-r -q -0"),
                          ("zip-symlinks.zip", "-r -q -y")):
        path = os.path.join(out, name)
        run("zip %s %s ." % (options, quote(path)), cwd=edge, check=False)
        made.append(path)
    path = os.path.join(out, "zip-real.zip")
    run("zip -r -q %s ." % quote(path), cwd=real, check=False)
    made.append(path)

    if os.path.isdir(os.path.join(ROOT, ".git")) or os.path.isfile(os.path.join(ROOT, ".git")):
        for name, fmt in (("git-archive.tar", "tar"), ("git-archive.tar.gz", "tar.gz"),
                          ("git-archive.zip", "zip")):
            path = os.path.join(out, name)
            if run(["git", "-C", ROOT, "archive", "--format=" + fmt, "-o", path, "HEAD"],
                   check=False).returncode == 0:
                made.append(path)

    # ISO: the edge tree without what ISO 9660 cannot hold (FIFO, links).
    iso_tree = os.path.join(out, "src", "iso")
    shutil.copytree(edge, iso_tree, symlinks=True,
                    ignore=lambda d, names: [n for n in names if n in ("fifo", "link", "long link")])
    for name, options in (("xorriso-level1.iso", "-iso-level 1 --norock"),
                          ("xorriso-level3.iso", "-iso-level 3 --norock"),
                          ("xorriso-joliet.iso", "-J --norock"),
                          ("xorriso-joliet-long.iso", "-J -joliet-long --norock"),
                          ("xorriso-rockridge-joliet.iso", "-R -J")):
        path = os.path.join(out, name)
        if run("xorriso -as mkisofs -quiet %s -o %s %s" % (options, quote(path), quote(iso_tree)),
               check=False).returncode == 0:
            made.append(path)
    return [p for p in made if os.path.exists(p)]


def system_archives():
    found = []
    fixtures = [os.path.join(ROOT, "tests", "fixtures"),
                os.path.join(os.path.dirname(ROOT), "shared", "fixtures"),
                "/work/shared/fixtures"]
    for folder in fixtures:
        found += find_archives(folder)
    java = "/usr/share/java"
    if os.path.isdir(java):
        jars = sorted(os.path.join(java, n) for n in os.listdir(java)
                      if n.endswith(".jar") and not os.path.islink(os.path.join(java, n)))
        found += jars[:60]
    for base in ("/usr/lib", os.path.expanduser("~/.pyenv/versions")):
        for folder, dirs, files in os.walk(base):
            dirs[:] = [d for d in dirs if d not in ("site-packages", "dist-packages", "__pycache__")]
            for f in files:
                if ("test" in folder or "ensurepip" in folder) and kind_of(f):
                    found.append(os.path.join(folder, f))
    # Real packages and static libraries, a sample of each.
    for folder, ending, count in (("/var/cache/apt/archives", ".deb", 60),
                                  ("/usr/lib/x86_64-linux-gnu", ".a", 30)):
        if os.path.isdir(folder):
            found += sorted(os.path.join(folder, n) for n in os.listdir(folder)
                            if n.endswith(ending))[:count]
    for folder in ("/usr/share/doc",):
        for dirpath, dirs, files in os.walk(folder):
            found += [os.path.join(dirpath, f) for f in files if kind_of(f)]
    unique = {}
    for path in found:
        real = os.path.realpath(path)
        key = (os.path.getsize(real), os.path.basename(real))
        unique.setdefault(key, path)
    return sorted(unique.values())


def find_archives(path):
    if os.path.isfile(path):
        return [path] if kind_of(path) else []
    found = []
    for dirpath, dirs, files in os.walk(path):
        found += [os.path.join(dirpath, f) for f in sorted(files) if kind_of(f)]
    return found


def quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


# ---------------------------------------------------------------- listings

Entry = collections.namedtuple("Entry", "name folder size link", defaults=(False,))


def ours(lister, kind, path):
    result = run([lister, kind, path], check=False)
    if result.returncode == 2:
        return None, "refused"
    if result.returncode != 0:
        return None, "error: " + result.stderr.decode(errors="replace").strip()
    entries = []
    for line in result.stdout.split(b"\n"):
        if not line:
            continue
        flag, size, name = line.split(b"\t", 2)
        name = re.sub(rb"\\(.)", lambda m: {b"t": b"\t", b"n": b"\n"}.get(m.group(1), m.group(1)),
                      name)
        entries.append(Entry(name, flag == b"D", int(size)))
    return entries, None


# The mode may end in "+" (the entry has ACLs).
LINE = re.compile(rb"^(\S{10})\+?\s+\d+\s+\S+\s+\S+\s+(\S+)\s+\w{3}\s+\d+\s+\S+ (.*)$")


def bsdtar(kind, path):
    lower = path.lower()
    if lower.endswith((".deb", ".udeb")):
        # What we list of a Debian package: its data archive.
        result = run("ar p %s $(ar t %s | grep '^data.tar') | bsdtar -tvf -" % (
            quote(path), quote(path)), check=False)
    else:
        result = run(["bsdtar", "-tvf", path], check=False)
    entries = []
    for line in result.stdout.split(b"\n"):
        match = LINE.match(line)
        if not match:
            continue
        mode, size, name = match.groups()
        link = mode[:1] == b"l"
        if link:
            name = name.rsplit(b" -> ", 1)[0]
        elif b" link to " in name:
            name = name.rsplit(b" link to ", 1)[0]
            link = True
        name = re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), name)
        name = name.replace(b"\\\\", b"\\")
        if lower.endswith(".a") and name in (b"/", b"//", b"/SYM64/", b"__.SYMDEF"):
            continue  # the symbol and name tables of an ar file
        folder = mode[:1] == b"d"
        if name.endswith(b"/"):
            name = name.rstrip(b"/")
        if kind == "iso" and name == b".":
            continue  # the root, which our reader keeps as entry 0 and does not list
        # A leading "./" names the archive's root, which our readers do not list.
        while name.startswith(b"./"):
            name = name[2:].lstrip(b"/")
        if name in (b"", b"."):
            continue
        entries.append(Entry(name, folder, 0 if (folder or b"," in size) else int(size), link))
    error = result.stderr.decode(errors="replace").strip()
    return entries, error if result.returncode != 0 else ""


def compare(kind, ours_entries, tool_entries):
    """Returns (implied, link size, differences) where differences are text lines."""
    tool_names = collections.Counter(e.name for e in tool_entries)
    our_names = collections.Counter(e.name for e in ours_entries)
    parents = set()
    for e in ours_entries:
        parts = e.name.split(b"/")
        for i in range(1, len(parts)):
            parents.add(b"/".join(parts[:i]))
    implied = 0
    lines = []
    for name, count in sorted(our_names.items()):
        extra = count - tool_names.get(name, 0)
        if extra <= 0:
            continue
        folder = all(e.folder for e in ours_entries if e.name == name)
        if folder and name in parents and tool_names.get(name, 0) == 0:
            implied += 1
        else:
            lines.append("only ours (%d): %s" % (extra, show(name)))
    for name, count in sorted(tool_names.items()):
        missing = count - our_names.get(name, 0)
        if missing > 0:
            lines.append("only bsdtar (%d): %s" % (missing, show(name)))
    link_sizes = 0
    by_name_ours = collections.defaultdict(list)
    for e in ours_entries:
        by_name_ours[e.name].append(e)
    by_name_tool = collections.defaultdict(list)
    for e in tool_entries:
        by_name_tool[e.name].append(e)
    for name, tool_list in sorted(by_name_tool.items()):
        our_list = by_name_ours.get(name, [])
        is_link = any(x.link for x in tool_list)
        for a, b in zip(sorted(x.size for x in our_list), sorted(x.size for x in tool_list)):
            if a != b:
                if is_link and b == 0:
                    link_sizes += 1
                else:
                    lines.append("size %s: ours %d, bsdtar %d" % (show(name), a, b))
    return implied, link_sizes, lines


def show(name):
    text = name.decode("utf-8", errors="backslashreplace")
    return text if len(text) <= 90 else text[:40] + "..." + text[-40:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("paths", nargs="*")
    parser.add_argument("--lister", default=os.path.join(ROOT, "build", "bin", "archive_lister"))
    parser.add_argument("--corpus")
    parser.add_argument("--no-make", action="store_true")
    parser.add_argument("--no-system", action="store_true")
    parser.add_argument("--details", type=int, default=8, help="lines shown per archive")
    parser.add_argument("--verbose", action="store_true", help="name the archives that agree too")
    args = parser.parse_args()
    if not os.access(args.lister, os.X_OK):
        sys.exit("no lister at %s: cmake --build build --target archive_lister" % args.lister)

    temporary = None
    archives = []
    if not args.no_make:
        corpus = args.corpus
        if corpus is None:
            temporary = tempfile.mkdtemp(prefix="quarnel-corpus-")
            corpus = temporary
        elif os.path.exists(corpus):
            shutil.rmtree(corpus)
        os.makedirs(corpus, exist_ok=True)
        archives += make_corpus(corpus)
    if not args.no_system:
        archives += system_archives()
    for path in args.paths:
        archives += find_archives(path)

    totals = collections.defaultdict(collections.Counter)
    failed = False
    try:
        for path in archives:
            kind = kind_of(path)
            total = totals[kind]
            total["archives"] += 1
            our_entries, our_error = ours(args.lister, kind, path)
            tool_entries, tool_error = bsdtar(kind, path)
            total["bsdtar entries"] += len(tool_entries)
            if our_entries is None:
                if tool_entries:
                    failed = True
                    total["differ"] += 1
                    print("%s [%s]: ours %s; bsdtar lists %d" % (path, kind, our_error,
                                                                 len(tool_entries)))
                else:
                    total["both refuse"] += 1
                    if args.verbose:
                        print("%s [%s]: both refuse (ours %s; bsdtar: %s)" % (
                            path, kind, our_error, tool_error.splitlines()[-1:]))
                continue
            implied, link_sizes, lines = compare(kind, our_entries, tool_entries)
            total["our entries"] += len(our_entries)
            total["implied folders"] += implied
            total["link sizes"] += link_sizes
            if lines:
                failed = True
                total["differ"] += 1
                print("%s [%s]: ours %d (%d implied), bsdtar %d%s" % (
                    path, kind, len(our_entries), implied, len(tool_entries),
                    "; bsdtar: " + tool_error.splitlines()[-1] if tool_error else ""))
                for line in lines[:args.details]:
                    print("    " + line)
                if len(lines) > args.details:
                    print("    ... %d more" % (len(lines) - args.details))
            else:
                total["same"] += 1
                if args.verbose:
                    print("%s [%s]: same, %d entries (%d implied)" % (
                        path, kind, len(our_entries), implied))
    finally:
        if temporary:
            shutil.rmtree(temporary, ignore_errors=True)

    print()
    columns = ["archives", "same", "differ", "both refuse", "our entries", "bsdtar entries",
               "implied folders", "link sizes"]
    print("| kind | " + " | ".join(columns) + " |")
    print("|---" * (len(columns) + 1) + "|")
    for kind, _ in KINDS:
        if kind in totals:
            print("| %s | " % kind + " | ".join(str(totals[kind][c]) for c in columns) + " |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
