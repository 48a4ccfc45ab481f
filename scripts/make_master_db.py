#!/usr/bin/env python3
"""Builds the settings database master.db3 that ships beside the programs.

    make_master_db.py --output FILE [--mime-types /etc/mime.types] [--icons DIR]
    make_master_db.py --install SOURCE TARGET

The first form writes a fresh database (through a temporary file, so a failed
run leaves nothing half-written). The second copies SOURCE to TARGET only when
TARGET does not exist yet: the copy beside the program holds the user's
settings and catalog register and must never be replaced by a build.

The icons of the file lists are 16 x 16 bitmap files with a separate 1-bit
mask, made from the Adwaita icon theme's pictures in resources/pictures (PNG,
decoded here with zlib alone) or, for the two sort marks, drawn by this script.
"""

import argparse
import os
import shutil
import sqlite3
import struct
import sys
import tempfile
import zlib

VERSION = 108
ICON_SIZE = 16

# Icon 0 to 7 have fixed meanings: sort marks, the four volume types, folder,
# file of unknown type. From 8 on: file types.
FIXED_ICONS = [
    ("sort-ascending", None),
    ("sort-descending", None),
    ("removable", "devices/drive-removable-media.png"),
    ("fixed", "devices/drive-harddisk.png"),
    ("network", "places/network-server.png"),
    ("optical", "devices/media-optical.png"),
    ("folder", "places/folder.png"),
    ("unknown", "mimetypes/application-x-generic.png"),
]

TYPE_ICONS = [
    ("image", "mimetypes/image-x-generic.png"),
    ("audio", "mimetypes/audio-x-generic.png"),
    ("video", "mimetypes/video-x-generic.png"),
    ("text", "mimetypes/text-x-generic.png"),
    ("html", "mimetypes/text-html.png"),
    ("script", "mimetypes/text-x-script.png"),
    ("executable", "mimetypes/application-x-executable.png"),
    ("library", "mimetypes/application-x-sharedlib.png"),
    ("archive", "mimetypes/package-x-generic.png"),
    ("disc", "devices/media-optical.png"),
    ("document", "mimetypes/x-office-document.png"),
    ("spreadsheet", "mimetypes/x-office-spreadsheet.png"),
    ("presentation", "mimetypes/x-office-presentation.png"),
    ("drawing", "mimetypes/x-office-drawing.png"),
    ("font", "mimetypes/font-x-generic.png"),
    ("certificate", "mimetypes/application-certificate.png"),
    ("calendar", "mimetypes/x-office-calendar.png"),
    ("contact", "mimetypes/x-office-address-book.png"),
    ("package", "mimetypes/x-package-repository.png"),
    ("firmware", "mimetypes/application-x-firmware.png"),
]

ICON_ID = {name: index for index, (name, _) in enumerate(FIXED_ICONS + TYPE_ICONS)}

# The extension lists that pick a describer during an import. Stored form:
# lower case, comma-separated, no dots, no blanks. Matching uses the last
# extension only, so archive.tar.gz is found through "gz" and archive.tar.xz
# through "xz" (the TAR reader refuses a plain .gz or .xz file itself).
# core/TalSettingsUpgrade adds what later versions added here to an
# existing master.db3.
KNOWN_EXTENSIONS = {
    "KnownImageExt": (
        "bmp,dib,ico,cur,jpg,jpeg,jpe,jif,jfif,jng,koa,iff,lbm,mng,pbm,pcd,pcx,pgm,png,"
        "ppm,pnm,ras,tga,targa,tif,tiff,wbmp,psd,cut,xbm,xpm,dds,gif,hdr,g3,sgi,rgb,rgba,"
        "bw,exr,j2k,j2c,jp2,pfm,pct,pict,pic,webp,jxr,wdp,hdp,"
        "3fr,arw,bay,bmq,cap,cine,cr2,crw,cs1,dc2,dcr,dng,drf,dsc,erf,fff,iiq,k25,kc2,kdc,"
        "mdc,mef,mos,mrw,nef,nrw,orf,pef,ptx,pxn,qtk,raf,raw,rdc,rw2,rwl,rwz,sr2,srf,srw,sti"
    ),
    "KnownMediaExt": (
        "mp3,mp2,mpa,wav,wma,ogg,oga,opus,spx,flac,aac,m4a,m4b,ac3,eac3,dts,ape,wv,mka,mpc,"
        "aif,aiff,aifc,au,snd,amr,mid,midi,ra,tta,"
        "avi,mpg,mpeg,mpe,m1v,m2v,vob,mp4,m4v,mov,qt,wmv,asf,mkv,webm,flv,f4v,3gp,3g2,ogv,"
        "m2ts,mts,rm,rmvb,divx,dv,mxf,nut,y4m"
    ),
    "KnownAppExt": "exe,dll,ocx,sys,cpl,efi,scr,drv,mui,ax,acm",
    "KnownHtmlExt": "htm,html,xhtml,shtml,xht",
    "KnownTextExt": (
        "txt,text,log,md,markdown,rst,nfo,diz,asc,ini,cfg,conf,config,properties,csv,tsv,"
        "c,cc,cpp,cxx,h,hh,hpp,hxx,inl,java,cs,js,ts,json,xml,xsl,yml,yaml,toml,py,pl,pm,"
        "rb,php,go,rs,pas,dpr,lua,tcl,sh,bash,zsh,bat,cmd,ps1,sql,tex,bib,css,cmake,mk,"
        "diff,patch,srt,sub,lst,desktop,service,m3u,pls,cue"
    ),
    "KnownZipExt": (
        "zip,jar,war,ear,apk,aar,epub,odt,ods,odp,odg,odf,ott,ots,otp,docx,docm,xlsx,xlsm,"
        "pptx,pptm,xpi,oxt,cbz,kmz,ipa,nupkg,vsix,whl,3mf"
    ),
    "KnownRarExt": "rar,cbr",
    "KnownPdfExt": "pdf",
    "KnownIsoExt": "iso",
    "KnownTarExt": "tar,tgz,gz,tbz,tbz2,tb2,bz2,txz,xz,tlz,lzma,lz,tzst,zst,tlz4,lz4",
    # Ours: the kinds that libarchive lists and no reader above does.
    "KnownOtherArchiveExt": "7z,cb7,cpio,ar,a,deb,udeb,ddeb,rpm,cab,lha,lzh,xar",
}

# Extensions of the lists above that Debian's mime.types does not name, with
# the type the file lists show for them.
EXTRA_MIME_TYPES = {
    "log": "text/plain", "nfo": "text/plain", "diz": "text/plain", "ini": "text/plain",
    "cfg": "text/plain", "conf": "text/plain", "config": "text/plain",
    "properties": "text/plain", "lst": "text/plain", "inl": "text/x-c++hdr",
    "hh": "text/x-c++hdr", "yml": "application/yaml", "yaml": "application/yaml",
    "toml": "application/toml", "rs": "text/rust", "go": "text/x-go",
    "ps1": "text/x-powershell", "cmd": "application/x-msdos-program",
    "cmake": "text/x-cmake", "mk": "text/x-makefile", "service": "text/plain",
    "desktop": "application/x-desktop", "cue": "application/x-cue",
    "ocx": "application/x-msdos-program", "sys": "application/x-msdos-program",
    "scr": "application/x-msdos-program", "drv": "application/x-msdos-program",
    "mui": "application/x-msdos-program", "ax": "application/x-msdos-program",
    "acm": "application/x-msdos-program", "war": "application/java-archive",
    "ear": "application/java-archive", "aar": "application/java-archive",
    "whl": "application/zip", "nupkg": "application/zip", "vsix": "application/zip",
    "ipa": "application/zip", "docm": "application/vnd.ms-word.document.macroEnabled.12",
    "xlsm": "application/vnd.ms-excel.sheet.macroEnabled.12",
    "pptm": "application/vnd.ms-powerpoint.presentation.macroEnabled.12",
    "tbz": "application/x-bzip-compressed-tar", "tbz2": "application/x-bzip-compressed-tar",
    "tb2": "application/x-bzip-compressed-tar", "bz2": "application/x-bzip2",
    "xz": "application/x-xz", "zst": "application/zstd",
    "txz": "application/x-xz-compressed-tar", "tlz": "application/x-lzma-compressed-tar",
    "lzma": "application/x-lzma", "lz": "application/x-lzip",
    "tzst": "application/x-zstd-compressed-tar", "tlz4": "application/x-lz4-compressed-tar",
    "lz4": "application/x-lz4", "cb7": "application/x-cb7", "ar": "application/x-archive",
    "a": "application/x-archive", "xar": "application/x-xar",
    "m4b": "audio/mp4", "eac3": "audio/eac3", "dts": "audio/vnd.dts", "wv": "audio/x-wavpack",
    "tta": "audio/x-tta", "m2ts": "video/mp2t", "mts": "video/mp2t", "ts": "video/mp2t",
    "divx": "video/x-msvideo", "f4v": "video/mp4", "mxf": "application/mxf",
    "nut": "video/x-nut", "y4m": "video/x-raw-yuv", "rmvb": "application/vnd.rn-realmedia-vbr",
    "targa": "image/x-tga", "tga": "image/x-tga", "dds": "image/vnd-ms.dds",
    "hdr": "image/vnd.radiance", "exr": "image/x-exr", "pfm": "image/x-portable-floatmap",
    "koa": "image/x-koala", "iff": "image/x-iff", "lbm": "image/x-iff",
    "g3": "image/g3fax", "sgi": "image/x-sgi", "rgb": "image/x-rgb", "rgba": "image/x-sgi",
    "bw": "image/x-sgi", "j2k": "image/jp2", "j2c": "image/jp2", "cut": "image/x-dr-halo",
    "wdp": "image/jxr", "hdp": "image/jxr", "jif": "image/jpeg", "jfif": "image/jpeg",
    "dib": "image/bmp", "cur": "image/x-win-bitmap", "pic": "image/x-pict",
    "3fr": "image/x-hasselblad-3fr", "arw": "image/x-sony-arw", "bay": "image/x-casio-bay",
    "bmq": "image/x-raw", "cap": "image/x-phaseone-cap", "cine": "image/x-raw",
    "cs1": "image/x-raw", "dc2": "image/x-kodak-dc2", "drf": "image/x-kodak-drf",
    "dsc": "image/x-raw", "fff": "image/x-hasselblad-fff", "iiq": "image/x-phaseone-iiq",
    "k25": "image/x-kodak-k25", "kc2": "image/x-kodak-kc2", "mdc": "image/x-minolta-mdc",
    "mef": "image/x-mamiya-mef", "mos": "image/x-leaf-mos", "mrw": "image/x-minolta-mrw",
    "nrw": "image/x-nikon-nrw", "ptx": "image/x-pentax-raw", "pxn": "image/x-logitech-pxn",
    "qtk": "image/x-apple-qtk", "raf": "image/x-fuji-raf", "raw": "image/x-panasonic-raw",
    "rdc": "image/x-raw", "rw2": "image/x-panasonic-rw2", "rwl": "image/x-leica-rwl",
    "rwz": "image/x-rawzor", "sr2": "image/x-sony-sr2", "srf": "image/x-sony-srf",
    "srw": "image/x-samsung-srw", "sti": "image/x-sinar-sti",
}

# Where Debian's mime.types names another kind of file than the one a Linux
# disk holds under that extension: static libraries, XAR archives.
MIME_OVERRIDES = {"a": "application/x-archive", "xar": "application/x-xar"}

ARCHIVE_TYPES = {
    "application/zip", "application/x-zip-compressed", "application/java-archive",
    "application/vnd.rar", "application/x-rar-compressed", "application/x-7z-compressed",
    "application/x-tar", "application/x-gtar", "application/x-gtar-compressed",
    "application/gzip", "application/x-gzip", "application/x-bzip2",
    "application/x-bzip-compressed-tar", "application/x-xz", "application/zstd",
    "application/x-lzh", "application/x-lha", "application/x-arj", "application/x-cpio",
    "application/x-archive", "application/x-stuffit", "application/x-compress",
    "application/vnd.android.package-archive", "application/epub+zip",
    "application/vnd.comicbook+zip", "application/vnd.comicbook-rar",
    "application/x-lzma", "application/x-lzip", "application/x-lzop", "application/x-ace",
    "application/x-shar", "application/x-xpinstall", "application/x-cab",
    "application/vnd.ms-cab-compressed", "application/x-xz-compressed-tar",
    "application/x-lzma-compressed-tar", "application/x-zstd-compressed-tar",
    "application/x-lz4-compressed-tar", "application/x-lz4", "application/x-cb7",
    "application/x-xar",
}
PACKAGE_TYPES = {
    "application/vnd.debian.binary-package", "application/x-debian-package",
    "application/x-redhat-package-manager", "application/x-rpm", "application/x-apple-diskimage",
}
DISC_TYPES = {"application/x-iso9660-image", "application/x-cd-image", "application/x-cue"}
EXECUTABLE_TYPES = {
    "application/x-msdos-program", "application/x-msdownload", "application/x-msi",
    "application/x-executable", "application/vnd.microsoft.portable-executable",
    "application/x-ms-application", "application/x-dosexec", "application/efi",
}
SCRIPT_TYPES = {
    "application/x-sh", "application/x-csh", "application/x-perl", "application/x-python",
    "application/x-ruby", "application/x-tcl", "application/javascript",
    "application/x-javascript", "application/x-httpd-php", "application/x-php",
    "application/json", "application/xml", "application/yaml", "application/toml",
    "application/x-desktop",
}
HTML_TYPES = {"text/html", "application/xhtml+xml"}
CERTIFICATE_TYPES = {
    "application/x-x509-ca-cert", "application/pkix-cert", "application/pkcs7-mime",
    "application/pkcs10", "application/x-pkcs12", "application/pgp-keys",
    "application/pgp-signature",
}


def icon_for_type(media_type, ext):
    """The file-type icon of a MIME type; 7 (unknown) when nothing fits."""
    major, _, minor = media_type.partition("/")
    if ext in ("dll", "so", "ocx", "drv", "sys", "mui", "ax", "acm"):
        return ICON_ID["library"]
    if media_type in HTML_TYPES:
        return ICON_ID["html"]
    if media_type in EXECUTABLE_TYPES:
        return ICON_ID["executable"]
    if media_type in DISC_TYPES:
        return ICON_ID["disc"]
    if media_type in PACKAGE_TYPES:
        return ICON_ID["package"]
    if media_type in ARCHIVE_TYPES or minor.endswith("+zip") or "compressed" in minor:
        return ICON_ID["archive"]
    if media_type in SCRIPT_TYPES:
        return ICON_ID["script"]
    if media_type in CERTIFICATE_TYPES:
        return ICON_ID["certificate"]
    if media_type == "text/calendar":
        return ICON_ID["calendar"]
    if media_type in ("text/vcard", "text/x-vcard", "text/directory"):
        return ICON_ID["contact"]
    if major in ("image", "audio", "video", "font"):
        return ICON_ID[major]
    if major == "text":
        if minor.startswith("x-") and minor not in ("x-vcalendar",):
            return ICON_ID["script"]
        return ICON_ID["text"]
    if "spreadsheet" in minor or "excel" in minor or "sheet" in minor:
        return ICON_ID["spreadsheet"]
    if "presentation" in minor or "powerpoint" in minor or "slide" in minor:
        return ICON_ID["presentation"]
    if "drawing" in minor or "graphics" in minor or minor in ("postscript", "illustrator"):
        return ICON_ID["drawing"]
    if (minor in ("pdf", "msword", "rtf", "x-abiword", "x-tex", "x-latex")
            or "document" in minor or "wordprocessing" in minor or "text" in minor):
        return ICON_ID["document"]
    if minor.startswith("x-font") or "font" in minor:
        return ICON_ID["font"]
    if media_type in ("application/octet-stream", "application/x-firmware"):
        return ICON_ID["firmware"]
    return ICON_ID["unknown"]


def read_mime_types(path):
    """(extension, type) pairs of a mime.types file; the first type of an extension wins."""
    rows = {}
    with open(path, encoding="utf-8", errors="replace") as source:
        for line in source:
            line = line.split("#", 1)[0].strip()
            fields = line.split()
            if len(fields) < 2 or "/" not in fields[0]:
                continue
            for ext in fields[1:]:
                ext = ext.lower()
                if ext not in rows:
                    rows[ext] = fields[0]
    for key in KNOWN_EXTENSIONS.values():
        for ext in key.split(","):
            if ext not in rows and ext in EXTRA_MIME_TYPES:
                rows[ext] = EXTRA_MIME_TYPES[ext]
    rows.update(MIME_OVERRIDES)
    return rows


def decode_png(data):
    """RGBA rows of an 8-bit, non-interlaced RGB or RGBA PNG (what the icon theme holds)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    position = 8
    width = height = color_type = None
    compressed = bytearray()
    while position + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if len(body) != length:
            raise ValueError("truncated PNG chunk")
        position += 12 + length
        if kind == b"IHDR":
            width, height, depth, color_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or color_type not in (2, 6) or interlace != 0:
                raise ValueError("unsupported PNG layout")
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if width is None:
        raise ValueError("PNG without header")
    channels = 4 if color_type == 6 else 3
    raw = zlib.decompress(bytes(compressed))
    stride = width * channels
    if len(raw) < height * (stride + 1):
        raise ValueError("short PNG image data")
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            upper_left = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - upper_left
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - upper_left)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else upper_left)
                line[x] = (line[x] + predictor) & 0xFF
            elif kind != 0:
                raise ValueError("bad PNG filter")
        previous = line
        pixels = []
        for x in range(width):
            pixel = line[x * channels:(x + 1) * channels]
            pixels.append(tuple(pixel) if channels == 4 else tuple(pixel) + (255,))
        rows.append(pixels)
    return width, height, rows


def draw_sort_mark(ascending):
    """A dark triangle pointing up (ascending) or down, centred in 16 x 16."""
    clear = (0, 0, 0, 0)
    rows = [[clear] * ICON_SIZE for _ in range(ICON_SIZE)]
    for step in range(5):
        y = 5 + step if ascending else 10 - step
        for x in range(8 - step, 9 + step):
            rows[y][x] = (0x55, 0x57, 0x53, 255)
    return rows


def bitmap_pair(rows):
    """The 24-bit image and the 1-bit mask (white = transparent) as complete BMP files.

    A one-bit mask cannot hold soft edges: pixels at least half opaque are kept,
    blended over white (the list background); the rest become transparent.
    """
    size = ICON_SIZE
    image = bytearray()
    mask = bytearray()
    for y in range(size - 1, -1, -1):  # bottom-up, as BMP stores rows
        bits = 0
        for x in range(size):
            red, green, blue, alpha = rows[y][x]
            if alpha >= 128:
                blend = lambda c: (c * alpha + 255 * (255 - alpha)) // 255
                image += bytes((blend(blue), blend(green), blend(red)))
            else:
                image += b"\x00\x00\x00"
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    return bmp_file(size, 24, b"", bytes(image)), bmp_file(size, 1, b"\x00\x00\x00\x00\xff\xff\xff\x00", bytes(mask))


def bmp_file(size, depth, palette, pixels):
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, depth, 0, len(pixels), 2835, 2835,
                       len(palette) // 4, 0)
    return header + info + palette + pixels


def load_icon(icon_dir, name, source):
    if source is None:
        return draw_sort_mark(name == "sort-ascending")
    path = os.path.join(icon_dir, source)
    with open(path, "rb") as png:
        width, height, rows = decode_png(png.read())
    if (width, height) != (ICON_SIZE, ICON_SIZE):
        raise ValueError("%s is %d x %d, not 16 x 16" % (path, width, height))
    return rows


def comma_text(items):
    def quote(item):
        if any(c in item for c in ' ,"') or any(ord(c) < 32 for c in item):
            return '"' + item.replace('"', '""') + '"'
        return item
    return ",".join(quote(item) for item in items)


def configuration_rows():
    import_options = comma_text([
        "ImageDescription=1", "ImageThumbnail=1", "ImageThumbnailSize=128",
        "MediaDescription=1", "MediaThumbnail=1", "MediaThumbnailCount=5",
        "MediaThumbnailSize=128", "TextDescription=1", "TextLines=10", "PdfDescription=1",
        "AppVersion=1", "HtmlDescription=1", "HtmlLines=15", "ArchiveComment=1",
        "ZipArchive=1", "RarArchive=1", "IsoArchive=1", "TarArchive=1"])
    # Options of ours beside the eighteen above.
    import_options_extra = comma_text(["OtherArchive=1"])
    export_options = comma_text([
        "FilePath=0", "LastWriteTime=1", "Size=1", "Attributes=1", "Comment=0",
        "CreationTime=0", "LastAccessTime=0", "ExportOnlyFolders=0", "ConvertCommentCRLF=0",
        "CommentCRLF=0", "CommentCRLFChar=00", "HtmlImages=1", "HtmlArchiveFilesList=1",
        "CsvColumnDelimiter=0", "CsvColumnDelimiterChar=00", "CsvRowDelimiter=0",
        "CsvRowDelimiterChar=00", "CsvStringDelimiter=22", "XmlEscape=1",
        "XmlEscapeComment=1", "ExportAs=Csv", "FileName="])
    rows = [
        ("Version", VERSION),
        ("ViewStyle", 3),
        # Relative to the program folder, as the register and the settings allow.
        ("NewCatalogDefaultPath", "./Catalogs/"),
        ("DateFormat", "yyyy/mm/dd"),
        ("DateSeparator", "."),
        ("ShowItemsHint", 1),
        ("SizeFormat", 0),
        ("EnableMenuTranslucency", 1),
        ("EnableHintTranslucency", 1),
        ("SaveImportOptions", 1),
        ("SaveExportOptions", 1),
        ("ImportOptions", import_options),
        ("ImportOptionsExtra", import_options_extra),
        ("ExportOptions", export_options),
    ]
    rows += list(KNOWN_EXTENSIONS.items())
    return rows


def check_lists():
    for key, value in KNOWN_EXTENSIONS.items():
        items = value.split(",")
        if any(not item or item != item.lower() or "." in item or " " in item for item in items):
            raise ValueError("%s is not in the stored form" % key)
        if len(set(items)) != len(items):
            raise ValueError("%s names an extension twice" % key)
    # An extension in two lists would only ever reach the first describer.
    seen = {}
    for key, value in KNOWN_EXTENSIONS.items():
        for item in value.split(","):
            if item in seen:
                raise ValueError("%s is in both %s and %s" % (item, seen[item], key))
            seen[item] = key


def build(output, mime_types_path, icon_dir):
    check_lists()
    folder = os.path.dirname(os.path.abspath(output))
    os.makedirs(folder, exist_ok=True)
    handle, temporary = tempfile.mkstemp(prefix=".master-", suffix=".db3", dir=folder)
    os.close(handle)
    try:
        connection = sqlite3.connect(temporary)
        connection.executescript("""
            create table Configuration (Key text primary key not null, Value);
            create table MimeTypes (Ext text primary key not null collate nocase,
                                    MediaType text not null, IconId integer not null);
            create table MimeIcons (Id integer primary key not null,
                                    Icon blob not null, Mask blob not null);
            create table Catalogs (Id integer primary key autoincrement,
                                   Name text not null, Path text not null);
        """)
        connection.executemany("insert into Configuration (Key, Value) values (?, ?)",
                               configuration_rows())
        for index, (name, source) in enumerate(FIXED_ICONS + TYPE_ICONS):
            icon, mask = bitmap_pair(load_icon(icon_dir, name, source))
            connection.execute("insert into MimeIcons (Id, Icon, Mask) values (?, ?, ?)",
                               (index, icon, mask))
        for ext, media_type in sorted(read_mime_types(mime_types_path).items()):
            connection.execute("insert into MimeTypes (Ext, MediaType, IconId) values (?, ?, ?)",
                               (ext, media_type, icon_for_type(media_type, ext)))
        connection.commit()
        connection.close()
        os.replace(temporary, output)
    except BaseException:
        os.unlink(temporary)
        raise


def install(source, target):
    if os.path.exists(target):
        return
    folder = os.path.dirname(os.path.abspath(target))
    handle, temporary = tempfile.mkstemp(prefix=".master-", suffix=".db3", dir=folder)
    os.close(handle)
    shutil.copyfile(source, temporary)
    try:
        # link() refuses to replace a file that appeared meanwhile.
        os.link(temporary, target)
    except FileExistsError:
        pass
    finally:
        os.unlink(temporary)
    os.makedirs(os.path.join(folder, "Catalogs"), exist_ok=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output")
    parser.add_argument("--mime-types", default="/etc/mime.types")
    parser.add_argument("--icons", default=os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources", "pictures", "adwaita",
        "16x16"))
    parser.add_argument("--install", nargs=2, metavar=("SOURCE", "TARGET"))
    arguments = parser.parse_args()
    try:
        if arguments.install:
            install(*arguments.install)
        elif arguments.output:
            build(arguments.output, arguments.mime_types, arguments.icons)
        else:
            parser.error("give --output or --install")
    except (OSError, ValueError, sqlite3.Error) as error:
        print("make_master_db.py: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
