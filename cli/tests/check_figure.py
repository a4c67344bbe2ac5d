"""Checks an exported figure's structure: a PNG must be complete; an SVG must
be well-formed XML with an <svg> root; a PDF's cross-reference offsets must point at their objects,
startxref at the table, and each stream's Length must match its bytes."""
import re
import sys
import xml.etree.ElementTree as ET


def check_svg(path):
    root = ET.parse(path).getroot()
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        sys.exit(f"root element is {root.tag}, not svg")


def check_pdf(path):
    data = open(path, "rb").read()
    if not data.startswith(b"%PDF-1.4\n"):
        sys.exit("no %PDF-1.4 header")
    start = int(re.search(rb"startxref\n(\d+)\n%%EOF\n$", data).group(1))
    if data[start:start + 5] != b"xref\n":
        sys.exit("startxref does not point at the cross-reference table")
    head = re.match(rb"xref\n0 (\d+)\n", data[start:])
    count = int(head.group(1))
    entries = data[start + head.end():].split(b"\n")[:count]
    for number, entry in enumerate(entries[1:], start=1):
        offset = int(entry[:10])
        if not data[offset:].startswith(b"%d 0 obj" % number):
            sys.exit(f"object {number} is not at offset {offset}")
    for m in re.finditer(rb"/Length (\d+)[^>]*>>\nstream\n", data):
        length = int(m.group(1))
        if data[m.end() + length:m.end() + length + 10] != b"\nendstream":
            sys.exit("a stream's Length does not match its bytes")


def check_png(path):
    data = open(path, "rb").read()
    if not data.startswith(b"\x89PNG\r\n\x1a\n") or b"IEND" not in data[-12:]:
        sys.exit("not a complete PNG file")


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    {"svg": check_svg, "pdf": check_pdf, "png": check_png}[kind](path)
