#!/usr/bin/env python3
"""Draw every glyph 32..255 of the bundled BDF fonts into one PNG, for looking at them.

Each face is a table of 16 columns (low hex digit) by 14 rows (high digit 2..F),
glyphs at scale 4. Cell backgrounds: grey above the base line, darker below it,
dark red where the font has no glyph for the code.

    tools/fonts/preview_fonts.py [--fonts-dir DIR] [--out FILE]
"""

import argparse
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # leave no __pycache__ in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_fonts import DEFAULT_OUT_DIR, FACES, glyph_cell, parse_bdf  # noqa: E402

SCALE = 4
GAP = 4
LABEL_SCALE = 2
INK = (255, 255, 255)
ABOVE = (70, 70, 80)
BELOW = (45, 45, 55)
MISSING = (90, 20, 20)
PAPER = (16, 16, 24)
LABEL = (160, 200, 255)
SAMPLE_INK = (0, 192, 192)

# Lines drawn under each table as running text, glyph against glyph (Windows-1250 bytes).
SAMPLES = [
    "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY".encode("cp1250"),
    "příliš žluťoučký kůň úpěl ďábelské ódy".encode("cp1250"),
    "VÝLUKA NOUZOVĚ ZKRÁCEN VL. 12:34:56".encode("cp1250"),
]
SPEC8_SAMPLES = [
    b"1200 m, \x7f\x80 5%.  \x81\x82 3%.  \x85\x85 0%.  \x84" + "3K".encode("cp1250") + b"\x83 "
    + b"\xf9 \xfa \xfb \xfc \xfd",
]


def load_face(path):
    with open(path, encoding="ascii") as f:
        font = parse_bdf(f.read())
    ascent = int(font.properties["FONT_ASCENT"])
    descent = int(font.properties["FONT_DESCENT"])
    width = int(font.properties["AVERAGE_WIDTH"]) // 10
    cells = {code: glyph_cell(glyph, width, ascent, descent) for code, glyph in font.glyphs.items()}
    return font.properties["FAMILY_NAME"], width, ascent, descent, cells


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [bytearray(PAPER * width) for _ in range(height)]

    def box(self, x, y, w, h, colour):
        for yy in range(max(y, 0), min(y + h, self.height)):
            row = self.pixels[yy]
            for xx in range(max(x, 0), min(x + w, self.width)):
                row[3 * xx:3 * xx + 3] = bytes(colour)

    def glyph(self, x, y, rows, scale, colour):
        for r, row in enumerate(rows):
            for c, ch in enumerate(row):
                if ch == "#":
                    self.box(x + c * scale, y + r * scale, scale, scale, colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(row) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts-dir", default=DEFAULT_OUT_DIR)
    parser.add_argument("--out", default="/tmp/fonts-preview.png")
    parser.add_argument("--face", action="append", help="only this family (may be repeated)")
    args = parser.parse_args()

    faces = [load_face(os.path.join(args.fonts_dir, entry[0])) for entry in FACES
             if not args.face or entry[1] in args.face]
    if not faces:
        sys.exit("preview_fonts: no such face")
    label_face = min(faces, key=lambda face: face[1])  # the narrowest face draws the labels
    _, lw, la, ld, label_cells = label_face

    def label_width(text):
        return len(text) * lw * LABEL_SCALE

    margin = label_width("F0 ") + GAP
    title_h = 2 * (la + ld) * LABEL_SCALE + 3 * GAP
    width = margin + max(16 * (w * SCALE + GAP) for _, w, _, _, _ in faces) + GAP

    def samples(family):
        return SAMPLES + (SPEC8_SAMPLES if family == "spec8" else [])

    width = max([width] + [margin + len(line) * w * SCALE // 2 + GAP for family, w, _, _, _ in faces
                           for line in samples(family)])
    height = sum(title_h + 14 * ((a + d) * SCALE + GAP) + 2 * GAP
                 + len(samples(family)) * ((a + d) * SCALE // 2 + GAP) for family, _, a, d, _ in faces)
    canvas = Canvas(width, height)

    def label(x, y, text):
        for i, ch in enumerate(text):
            rows = label_cells.get(ord(ch))
            if rows:
                canvas.glyph(x + i * lw * LABEL_SCALE, y, rows, LABEL_SCALE, LABEL)

    y = GAP
    for family, w, a, d, cells in faces:
        label(GAP, y, "%s  %dx%d  ascent %d descent %d" % (family, w, a + d, a, d))
        y += title_h
        cw, ch = w * SCALE + GAP, (a + d) * SCALE + GAP
        for c in range(16):
            label(margin + c * cw, y - (la + ld) * LABEL_SCALE - 2, "%X" % c)
        for r in range(14):
            label(GAP, y + r * ch, "%X0" % (r + 2))
            for c in range(16):
                code = (r + 2) * 16 + c
                x0, y0 = margin + c * cw, y + r * ch
                if code in cells:
                    canvas.box(x0, y0, w * SCALE, a * SCALE, ABOVE)
                    canvas.box(x0, y0 + a * SCALE, w * SCALE, d * SCALE, BELOW)
                    canvas.glyph(x0, y0, cells[code], SCALE, INK)
                else:
                    canvas.box(x0, y0, w * SCALE, (a + d) * SCALE, MISSING)
        y += 14 * ch + 2 * GAP
        half = SCALE // 2  # running text at half the table's scale
        for line in samples(family):
            for i, code in enumerate(line):
                if code in cells:
                    canvas.glyph(margin + i * w * half, y, cells[code], half, SAMPLE_INK)
            y += (a + d) * half + GAP

    with open(args.out, "wb") as f:
        f.write(canvas.png())
    print(args.out)


if __name__ == "__main__":
    main()
