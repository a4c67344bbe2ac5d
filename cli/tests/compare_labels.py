"""Compares where the labels of a figure's SVG land, as rsvg-convert draws
it, with the figure's PNG export: each glyph's ink in one image must sit
within a pixel or two of the same glyph's ink in the other.

Usage: compare_labels.py RSVG_CONVERT FIGURE.svg FIGURE.png"""
import re
import struct
import subprocess
import sys
import tempfile
import zlib


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "8-bit RGB(A) only"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) if channels == 3 or line[x * channels + 3] else
                     (255, 255, 255) for x in range(width)])
        previous = line
    return width, height, rows


def glyphs(width, height, rows, ratio):
    """Bounding boxes (x0, y0, x1, y1) of the dark connected blobs that are
    glyph-sized (ratio pixels to the figure's pixel): not axes, curves or
    grid lines."""
    # Ink of text is grey to black; curves are coloured and grid lines pale.
    dark = [[sum(p) < 480 and max(p) - min(p) < 48 for p in row] for row in rows]
    seen = [[False] * width for _ in range(height)]
    boxes = []
    for y in range(height):
        for x in range(width):
            if not dark[y][x] or seen[y][x]:
                continue
            stack, box = [(x, y)], [x, y, x, y]
            seen[y][x] = True
            while stack:
                cx, cy = stack.pop()
                box = [min(box[0], cx), min(box[1], cy), max(box[2], cx), max(box[3], cy)]
                for nx, ny in ((cx + 1, cy), (cx - 1, cy), (cx, cy + 1), (cx, cy - 1)):
                    if 0 <= nx < width and 0 <= ny < height and dark[ny][nx] and not seen[ny][nx]:
                        seen[ny][nx] = True
                        stack.append((nx, ny))
            w, h = box[2] - box[0] + 1, box[3] - box[1] + 1
            if 3 * ratio <= h <= 20 * ratio and w <= 14 * ratio:
                boxes.append(box)
    return boxes


def main():
    rsvg, svg, png = sys.argv[1:4]
    a = read_png(png)
    svg_width = float(re.search(r'<svg[^>]* width="([0-9.]+)"', open(svg, encoding="utf-8").read()).group(1))
    ratio = a[0] / svg_width  # the PNG is drawn at a pixel ratio
    with tempfile.TemporaryDirectory() as tmp:
        rendered = tmp + "/svg.png"
        subprocess.run([rsvg, "-w", str(a[0]), "-h", str(a[1]), "-o", rendered, svg], check=True)
        b = read_png(rendered)
    if a[:2] != b[:2]:
        sys.exit("sizes differ: %sx%s and %sx%s" % (a[0], a[1], b[0], b[1]))
    from_png, from_svg = glyphs(*a, ratio), glyphs(*b, ratio)
    if len(from_png) < 10:
        sys.exit("too few glyphs in the PNG (%d) to compare" % len(from_png))
    shifts = []
    for box in from_png:
        cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
        near = min(from_svg, key=lambda o: ((o[0] + o[2]) / 2 - cx) ** 2 + ((o[1] + o[3]) / 2 - cy) ** 2)
        # Glyph bottoms sit on the baseline whatever the font.
        shifts.append((abs(near[3] - box[3]) / ratio, abs((near[0] + near[2]) / 2 - cx) / ratio))
    vertical = sorted(s[0] for s in shifts)
    horizontal = sorted(s[1] for s in shifts)
    median_v, worst_v = vertical[len(vertical) // 2], vertical[int(len(vertical) * 0.9)]
    median_h = horizontal[len(horizontal) // 2]
    print("glyphs %d, vertical median %.1f, 90th %.1f, horizontal median %.1f" %
          (len(shifts), median_v, worst_v, median_h))
    # Within a pixel or so: a viewer without the figure's font draws with
    # another of slightly other proportions.
    if median_v > 1.5 or worst_v > 2 or median_h > 2:
        sys.exit("the SVG's labels are placed unlike the PNG's")


if __name__ == "__main__":
    main()
