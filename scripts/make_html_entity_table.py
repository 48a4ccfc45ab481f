#!/usr/bin/python3
"""Writes describers/TalHtmlEntityTable.cpp: the named character references
of HTML (the table of the HTML standard, as Debian's Python keeps it in
html.entities.html5, package libpython3-stdlib), names with their ";", sorted
byte-wise for a binary search.

    scripts/make_html_entity_table.py > describers/TalHtmlEntityTable.cpp
"""
import html.entities


def literal(text):
    # Octal escapes have at most three digits: no following character can join them.
    out = []
    for byte in text.encode("utf-8"):
        if byte < 0x20 or byte >= 0x7F or byte in (ord('"'), ord("\\"), ord("?")):
            out.append("\\%03o" % byte)
        else:
            out.append(chr(byte))
    return '"' + "".join(out) + '"'


names = sorted((name for name in html.entities.html5 if name.endswith(";")),
               key=lambda name: name.encode("ascii"))
print("// Made by scripts/make_html_entity_table.py from Python's html.entities.html5")
print("// (Debian package libpython3-stdlib); do not edit by hand.")
print('#include "describers/TalHtmlEntities.h"')
print()
print("namespace TALHTMLRULES")
print("{")
print()
print("const TalHtmlEntities::Named TalHtmlEntities::Table[] = {")
for name in names:
    print("    {%s, %s}," % (literal(name[:-1]), literal(html.entities.html5[name])))
print("};")
print()
print("const std::size_t TalHtmlEntities::TableSize = sizeof Table / sizeof Table[0];")
print()
print("} // namespace TALHTMLRULES")
