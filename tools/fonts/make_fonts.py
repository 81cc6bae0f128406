#!/usr/bin/env python3
"""Make the panel's bitmap fonts (BDF, Windows-1250) from the X11 misc-fixed fonts.

Writes spec8.bdf, fixedsys.bdf and terminal.bdf. Each glyph's ENCODING is the
Windows-1250 byte (32..255); its picture is the misc-fixed glyph of the Unicode
character that byte stands for. In spec8 the codes 0x7F..0x85 and 249..253 carry
the panel's own symbols, drawn below.

The sources are the public-domain misc-fixed PCF fonts of Debian's xfonts-base,
read through pcf2bdf. Standard library only; the output depends on nothing but
the sources, so running the script twice gives identical files.

    tools/fonts/make_fonts.py [--source-dir DIR] [--out-dir DIR]
"""

import argparse
import os
import subprocess
import sys

DEFAULT_SOURCE_DIR = "/usr/share/fonts/X11/misc"
DEFAULT_OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "fonts")

FIRST_CODE = 32
LAST_CODE = 255

# The panel's own symbols in spec8, 6 x 9 cells: rows 0..6 are above the base line,
# rows 7..8 below it. A station track's base line (drawn through its name) meets row 4.
SPEC8_SYMBOLS = {
    # Rising gradient, left and right half of one 12-pixel line from bottom left to top right.
    0x7F: ("rise-left", [
        "......",
        "......",
        "......",
        "......",
        "....##",
        "..##..",
        "##....",
        "......",
        "......",
    ]),
    0x80: ("rise-right", [
        "......",
        "....##",
        "..##..",
        "##....",
        "......",
        "......",
        "......",
        "......",
        "......",
    ]),
    # Falling gradient, the mirror image.
    0x81: ("fall-left", [
        "......",
        "##....",
        "..##..",
        "....##",
        "......",
        "......",
        "......",
        "......",
        "......",
    ]),
    0x82: ("fall-right", [
        "......",
        "......",
        "......",
        "......",
        "##....",
        "..##..",
        "....##",
        "......",
        "......",
    ]),
    # Written after a station track's name: the track is used towards the right.
    0x83: ("dir-right", [
        "......",
        "......",
        ".#....",
        ".##...",
        ".###..",
        ".##...",
        ".#....",
        "......",
        "......",
    ]),
    # Written before a station track's name: the track is used towards the left.
    0x84: ("dir-left", [
        "......",
        "......",
        "...#..",
        "..##..",
        ".###..",
        "..##..",
        "...#..",
        "......",
        "......",
    ]),
    # Level: a bar across the whole cell, so that two of them join; alone it is the
    # colour sample of the legend.
    0x85: ("level", [
        "......",
        "......",
        "......",
        "######",
        "######",
        "######",
        "......",
        "......",
        "......",
    ]),
    # Markers of the information board.
    249: ("mark-square", [
        "......",
        "......",
        "#####.",
        "#####.",
        "#####.",
        "#####.",
        "#####.",
        "......",
        "......",
    ]),
    250: ("mark-up", [
        "......",
        "......",
        "..#...",
        "..#...",
        ".###..",
        ".###..",
        "#####.",
        "......",
        "......",
    ]),
    251: ("mark-down", [
        "......",
        "......",
        "#####.",
        ".###..",
        ".###..",
        "..#...",
        "..#...",
        "......",
        "......",
    ]),
    252: ("mark-diamond", [
        "......",
        "......",
        "..#...",
        ".###..",
        "#####.",
        ".###..",
        "..#...",
        "......",
        "......",
    ]),
    253: ("mark-dot", [
        "......",
        "......",
        "......",
        ".##...",
        "####..",
        "####..",
        ".##...",
        "......",
        "......",
    ]),
}

# (output file, family name, source PCF, cell width, symbols)
FACES = [
    ("spec8.bdf", "spec8", "6x9.pcf.gz", 6, SPEC8_SYMBOLS),
    ("fixedsys.bdf", "Fixedsys", "8x13.pcf.gz", 8, {}),
    ("terminal.bdf", "Terminal", "5x8.pcf.gz", 5, {}),
]


class SourceFont:
    """The parts of a BDF font used here: properties and glyphs by encoding."""

    def __init__(self):
        self.name = ""
        self.properties = {}
        self.glyphs = {}  # encoding -> (dwidth, (w, h, xoff, yoff), [hex rows])


def unquote(value):
    value = value.strip()
    if len(value) >= 2 and value[0] == '"' and value[-1] == '"':
        return value[1:-1].replace('""', '"')
    return value


def parse_bdf(text):
    font = SourceFont()
    lines = text.splitlines()
    i = 0
    in_properties = False
    encoding = dwidth = bbx = None
    while i < len(lines):
        line = lines[i].rstrip()
        keyword, _, rest = line.partition(" ")
        if keyword == "FONT":
            font.name = rest.strip()
        elif keyword == "STARTPROPERTIES":
            in_properties = True
        elif keyword == "ENDPROPERTIES":
            in_properties = False
        elif in_properties and keyword:
            font.properties[keyword] = unquote(rest)
        elif keyword == "STARTCHAR":
            encoding = dwidth = bbx = None
        elif keyword == "ENCODING":
            encoding = int(rest.split()[0])
        elif keyword == "DWIDTH":
            dwidth = int(rest.split()[0])
        elif keyword == "BBX":
            bbx = tuple(int(v) for v in rest.split()[:4])
        elif keyword == "BITMAP":
            rows = []
            i += 1
            while lines[i].strip() != "ENDCHAR":
                rows.append(lines[i].strip())
                i += 1
            if encoding is not None and encoding >= 0 and bbx is not None:
                font.glyphs[encoding] = (dwidth, bbx, rows)
        i += 1
    return font


def read_pcf(path):
    """The PCF font at path as a SourceFont, converted by pcf2bdf."""
    try:
        result = subprocess.run(["pcf2bdf", path], check=True, capture_output=True)
    except FileNotFoundError:
        sys.exit("make_fonts: pcf2bdf is missing (Debian package pcf2bdf)")
    except subprocess.CalledProcessError as error:
        sys.exit("make_fonts: pcf2bdf failed on %s: %s" % (path, error.stderr.decode(errors="replace")))
    return parse_bdf(result.stdout.decode("latin-1"))


def glyph_cell(glyph, width, ascent, descent):
    """A source glyph as rows of '#' and '.' of the full cell; fails on pixels outside it."""
    _, (w, h, xoff, yoff), rows = glyph
    cell = [["."] * width for _ in range(ascent + descent)]
    top = ascent - (yoff + h)
    for r, hexrow in enumerate(rows[:h]):
        bits = int(hexrow, 16) if hexrow else 0
        nbits = len(hexrow) * 4
        for c in range(w):
            if bits >> (nbits - 1 - c) & 1:
                y, x = top + r, xoff + c
                if not (0 <= y < ascent + descent and 0 <= x < width):
                    raise ValueError("pixel outside the cell")
                cell[y][x] = "#"
    return ["".join(row) for row in cell]


def cp1250_char(code):
    """The Unicode character of a Windows-1250 byte, or None where the code page has none."""
    try:
        return bytes([code]).decode("cp1250")
    except UnicodeDecodeError:
        return None


def hex_row(row):
    value = 0
    for ch in row:
        value = value << 1 | (ch == "#")
    nbytes = (len(row) + 7) // 8
    value <<= nbytes * 8 - len(row)
    return "%0*X" % (nbytes * 2, value)


def make_face(out_path, family, source_path, width, symbols):
    source = read_pcf(source_path)
    props = source.properties
    ascent = int(props["FONT_ASCENT"])
    descent = int(props["FONT_DESCENT"])
    height = ascent + descent
    if props.get("CHARSET_REGISTRY", "").upper() != "ISO10646":
        sys.exit("make_fonts: %s is not an ISO10646 font" % source_path)

    glyphs = []  # (code, name, rows)
    for code in range(FIRST_CODE, LAST_CODE + 1):
        if code in symbols:
            name, rows = symbols[code]
            if len(rows) != height or any(len(row) != width for row in rows):
                sys.exit("make_fonts: symbol 0x%02X of %s is not %d x %d" % (code, family, width, height))
            glyphs.append((code, name, rows))
            continue
        ch = cp1250_char(code)
        if ch is None or ord(ch) not in source.glyphs:
            continue
        glyph = source.glyphs[ord(ch)]
        if glyph[0] != width:
            sys.exit("make_fonts: U+%04X of %s is %d wide, not %d" % (ord(ch), source_path, glyph[0], width))
        try:
            rows = glyph_cell(glyph, width, ascent, descent)
        except ValueError:
            sys.exit("make_fonts: U+%04X of %s does not fit the cell" % (ord(ch), source_path))
        glyphs.append((code, "uni%04X" % ord(ch), rows))

    pixel_size = height
    point_size = pixel_size * 10  # decipoints at 75 dpi, as the misc-fixed fonts give them
    swidth = round(width * 72000 / (pixel_size * 75))
    source_file = os.path.basename(source_path)
    xlfd = "-Verno-%s-Medium-R-Normal--%d-%d-75-75-C-%d-microsoft-cp1250" % (
        family, pixel_size, point_size, width * 10)

    out = []
    out.append("STARTFONT 2.1")
    out.append("COMMENT Made by tools/fonts/make_fonts.py from the X11 misc-fixed font %s" % source_file)
    out.append("COMMENT (%s), which is in the public domain." % source.name)
    out.append("COMMENT Glyph codes are Windows-1250 bytes.")
    if symbols:
        out.append("COMMENT Codes %s carry the panel's own symbols." % ", ".join(
            "0x%02X" % code for code in sorted(symbols)))
    out.append("FONT " + xlfd)
    out.append("SIZE %d 75 75" % pixel_size)
    out.append("FONTBOUNDINGBOX %d %d 0 %d" % (width, height, -descent))
    properties = [
        ("FONTNAME_REGISTRY", '""'),
        ("FOUNDRY", '"Verno"'),
        ("FAMILY_NAME", '"%s"' % family),
        ("WEIGHT_NAME", '"Medium"'),
        ("SLANT", '"R"'),
        ("SETWIDTH_NAME", '"Normal"'),
        ("ADD_STYLE_NAME", '""'),
        ("PIXEL_SIZE", str(pixel_size)),
        ("POINT_SIZE", str(point_size)),
        ("RESOLUTION_X", "75"),
        ("RESOLUTION_Y", "75"),
        ("SPACING", '"C"'),
        ("AVERAGE_WIDTH", str(width * 10)),
        ("CHARSET_REGISTRY", '"microsoft"'),
        ("CHARSET_ENCODING", '"cp1250"'),
        ("CAP_HEIGHT", props.get("CAP_HEIGHT", str(ascent))),
        ("X_HEIGHT", props.get("X_HEIGHT", str(ascent))),
        ("FONT_ASCENT", str(ascent)),
        ("FONT_DESCENT", str(descent)),
        ("DEFAULT_CHAR", "32"),
        ("COPYRIGHT", '"Public domain"'),
    ]
    out.append("STARTPROPERTIES %d" % len(properties))
    out.extend("%s %s" % item for item in properties)
    out.append("ENDPROPERTIES")
    out.append("CHARS %d" % len(glyphs))
    for code, name, rows in glyphs:
        out.append("STARTCHAR " + name)
        out.append("ENCODING %d" % code)
        out.append("SWIDTH %d 0" % swidth)
        out.append("DWIDTH %d 0" % width)
        out.append("BBX %d %d 0 %d" % (width, height, -descent))
        out.append("BITMAP")
        out.extend(hex_row(row) for row in rows)
        out.append("ENDCHAR")
    out.append("ENDFONT")

    with open(out_path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    return len(glyphs), width, ascent, descent


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source-dir", default=DEFAULT_SOURCE_DIR, help="folder of the misc-fixed PCF fonts")
    parser.add_argument("--out-dir", default=DEFAULT_OUT_DIR, help="folder the BDF files are written to")
    args = parser.parse_args()

    os.makedirs(args.out_dir, exist_ok=True)
    for out_name, family, source_name, width, symbols in FACES:
        source_path = os.path.join(args.source_dir, source_name)
        if not os.path.exists(source_path):
            sys.exit("make_fonts: %s is missing (Debian package xfonts-base)" % source_path)
        out_path = os.path.join(args.out_dir, out_name)
        count, width, ascent, descent = make_face(out_path, family, source_path, width, symbols)
        print("%s: %s from %s, %d glyphs, cell %d x %d (ascent %d, descent %d)" % (
            os.path.normpath(out_path), family, source_name, count, width, ascent + descent, ascent, descent))


if __name__ == "__main__":
    main()
