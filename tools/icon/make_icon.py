#!/usr/bin/env python3
"""Makes the program's icon from the panel drawing.

Reads the panel as `areatool render` writes it (a 24-bit BMP of the bundled area), cuts out the
fan of station tracks of Bělokamen, and writes it as square RGBA PNGs of the sizes a desktop
asks for, on a dark tile with round corners: OUTDIR/NxN/apps/verno7.png, the layout of the
hicolor icon theme.

    make_icon.py PANEL.bmp OUTDIR
"""

import struct
import sys
import zlib
from pathlib import Path

# The part of the 800 x 600 panel the icon shows: left, top and side of a square.
CROP_LEFT, CROP_TOP, CROP_SIDE = 552, 136, 176
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICON_NAME = "verno7.png"
# The tile: the panel's background and the radius of its corners, as a share of the side.
TILE_COLOUR = (0, 0, 0)
CORNER_SHARE = 0.18
# A pixel brighter than this in any channel is part of the drawing, not of the background.
DRAWN_LEVEL = 24

BMP_HEADER = struct.Struct("<2sIHHI")
BMP_INFO = struct.Struct("<IiiHHI")


def read_bmp(path):
    """The pixels of an uncompressed 24-bit BMP as rows of (r, g, b), top row first."""
    data = Path(path).read_bytes()
    magic, _, _, _, offset = BMP_HEADER.unpack_from(data, 0)
    _, width, height, _, bits, compression = BMP_INFO.unpack_from(data, BMP_HEADER.size)
    if magic != b"BM" or bits != 24 or compression != 0:
        raise ValueError(f"{path}: not an uncompressed 24-bit BMP")
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(abs(height)):
        start = offset + y * stride
        row = data[start:start + width * 3]
        rows.append([(row[x + 2], row[x + 1], row[x]) for x in range(0, width * 3, 3)])
    return rows if height < 0 else rows[::-1]


def crop(rows, left, top, side):
    return [row[left:left + side] for row in rows[top:top + side]]


def scaled(square, size):
    """square (side x side) at size x size: nearest pixel when enlarged; when made smaller, the
    brightest pixel of each box, so that one-pixel lines stay visible."""
    side = len(square)
    out = []
    for y in range(size):
        y0, y1 = y * side // size, max(y * side // size + 1, (y + 1) * side // size)
        line = []
        for x in range(size):
            x0, x1 = x * side // size, max(x * side // size + 1, (x + 1) * side // size)
            box = [square[j][i] for j in range(y0, y1) for i in range(x0, x1)]
            line.append(max(box, key=sum))
        out.append(line)
    return out


def inside_tile(x, y, size):
    """Whether pixel (x, y) lies on the tile of side size with round corners."""
    radius = CORNER_SHARE * size
    cx = min(max(x + 0.5, radius), size - radius)
    cy = min(max(y + 0.5, radius), size - radius)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius ** 2


def tile(pixels):
    size = len(pixels)
    rows = []
    for y, line in enumerate(pixels):
        row = []
        for x, rgb in enumerate(line):
            if not inside_tile(x, y, size):
                row.append((0, 0, 0, 0))
            else:
                row.append((*(rgb if max(rgb) > DRAWN_LEVEL else TILE_COLOUR), 255))
        rows.append(row)
    return rows


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(rows):
    """8-bit RGBA PNG of rows, every row unfiltered."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    square = crop(read_bmp(argv[1]), CROP_LEFT, CROP_TOP, CROP_SIDE)
    for size in SIZES:
        target = Path(argv[2]) / f"{size}x{size}" / "apps" / ICON_NAME
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(png(tile(scaled(square, size))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
