"""Building blocks for writing an area's topology file.

An area is described in Python (see q7.py): track sections are placed on horizontal levels,
points and crossovers are made from the numbered point shapes, and the builder derives the
neighbour slots, point ends, signal links and segment chains from that geometry. The module
also rasterises the diagram with the drawing rules of the panel (shapes, signals, marks,
labels) so that the result can be checked pixel by pixel and looked at as a picture before
the program's own renderer exists.

Conventions the route search relies on (the neighbour slots of a track section):
  slots 1, 2 = the left side, slots 3, 4 = the right side;
  where the right side branches, slot 3 holds the upper leg and slot 4 the lower one;
  where the left side branches, slot 1 holds the lower leg and slot 2 the upper one;
  a section beside a station track (or at the end of a line) holds the station track (or the
  line track) in the free slot of that side, next to the track body (or the block section).
Main and shunting signals are not part of the section chains: they only point at the
sections and tracks beside them.
"""

from __future__ import annotations

import zlib
import struct

# ---------------------------------------------------------------------------
# element kinds and records

KIND_MAIN, KIND_SHUNT, KIND_BLOCK, KIND_SECTION = 1, 2, 3, 4
KIND_STATION_TRACK, KIND_LINE_TRACK, KIND_BOUNDARY, KIND_VIA, KIND_STATION = 5, 6, 7, 8, 9

# speed classes of track sections (flag bits), by km/h
SPEED = {40: 0, 60: 1, 80: 2, 100: 4, 120: 8, 140: 16, 160: 32}


def code_of(e):
    """Element code of an element object, or 0 for None."""
    if e is None:
        return 0
    if isinstance(e, int):
        return e
    return e.kind * 1000 + e.idx


class Element:
    kind = 0

    def __init__(self, area):
        self.area = area
        lst = area.lists[self.kind_key()]
        lst.append(self)
        self.idx = len(lst)
        self.comment = None

    def kind_key(self):
        return self.kind

    @property
    def code(self):
        return self.kind * 1000 + self.idx


class Section(Element):
    kind = KIND_SECTION

    def __init__(self, area, x, y, shape, L=0, R=0, code="", length=5, speed=40, flags=0, tend=0):
        super().__init__(area)
        self.x, self.y, self.shape, self.L, self.R = x, y, shape, L, R
        self.name = code  # the section's Code text (station letter first)
        self.length = length
        self.speed = speed
        self.flags = flags
        self.tend = tend  # vertical tendency of a point leg: -1 up, 0 straight, +1 down
        self.left = []
        self.right = []
        self.lmark = None  # element in the free slot of the left side
        self.rmark = None
        self.end_a = 0
        self.end_b = 0
        self.chain = []  # (x1, y1, x2, y2) segments drawn with the section
        self.nb = [0, 0, 0, 0, 0]

    def shape_number(self):
        if self.shape[0] in "DRSU":
            return 0
        return int(self.shape)


class Block(Element):
    kind = KIND_BLOCK

    def __init__(self, area, x, y, length, speed, gradient=0, flags=0):
        super().__init__(area)
        self.x, self.y = x, y
        self.length, self.speed, self.gradient, self.flags = length, speed, gradient, flags
        self.line = None
        self.left = None
        self.right = None
        self.chain = []
        self.draw_next = 0


class MainSignal(Element):
    kind = KIND_MAIN

    def __init__(self, area, x, y, faces, name, rear_track, rear_section, forward, mark="---", aspects=0):
        super().__init__(area)
        self.x, self.y, self.faces, self.name = x, y, faces, name
        self.rear_track, self.rear_section, self.forward = rear_track, rear_section, forward
        self.mark, self.aspects = mark, aspects


class ShuntSignal(Element):
    kind = KIND_SHUNT

    def __init__(self, area, x, y, faces, name, rear_track, rear_section, forward, ground=True):
        super().__init__(area)
        self.x, self.y, self.faces, self.name = x, y, faces, name
        self.rear_track, self.rear_section, self.forward = rear_track, rear_section, forward
        self.ground = ground


class StationTrack(Element):
    kind = KIND_STATION_TRACK

    def __init__(self, area, x, y, name, platform_flags, marks, body, text1="", text2=""):
        super().__init__(area)
        self.x, self.y, self.name = x, y, name
        self.platform_flags, self.marks, self.body = platform_flags, marks, body
        self.text1, self.text2 = text1, text2


class LineTrack(Element):
    kind = KIND_LINE_TRACK

    def __init__(self, area, x, y, draw_flags, track_code, direction, rows=0, list_dx=0):
        super().__init__(area)
        self.x, self.y, self.draw_flags, self.track_code = x, y, draw_flags, track_code
        self.direction, self.rows, self.list_dx = direction, rows, list_dx
        self.blocks = []


class BoundaryTrack(Element):
    kind = KIND_BOUNDARY

    def __init__(self, area, x, y, name, body):
        super().__init__(area)
        self.x, self.y, self.name, self.body = x, y, name, body


class ViaPoint(Element):
    kind = KIND_VIA

    def __init__(self, area, x, y, vkind, name):
        super().__init__(area)
        self.x, self.y, self.vkind, self.name = x, y, vkind, name
        self.left = []
        self.right = []
        self.tend = 0
        self.lmark = self.rmark = None
        self.nb = [0, 0, 0, 0, 0]


class Station:
    def __init__(self, letter, x, y, short, flags_text, code, number, platforms, full_name):
        self.letter, self.x, self.y = letter, x, y
        self.short, self.flags_text, self.code = short, flags_text, code
        self.number, self.platforms, self.full_name = number, platforms, full_name


class Point:
    def __init__(self, area, name, ends):
        area.points.append(self)
        self.idx = len(area.points)
        self.name = name
        self.ends = ends  # list of PointEnd (one or two)


class PointEnd:
    def __init__(self, area, section, end_type):
        area.point_ends.append(self)
        self.idx = len(area.point_ends)
        self.section, self.end_type = section, end_type


class Switch:
    """One set of points: its straight leg (odd shape, position '+') and its diverging leg."""

    def __init__(self, straight, diverging, end_type):
        self.straight, self.diverging, self.end_type = straight, diverging, end_type


class Area:
    def __init__(self, area_code):
        self.area_code = area_code
        self.lists = {k: [] for k in range(1, 9)}
        self.stations = {}
        self.points, self.point_ends = [], []
        self.ticks, self.boxes, self.bars = [], [], []
        self.request_boxes, self.decorations, self.spots = [], [], []
        self.help, self.legend, self.labels, self.map_labels = [], [], [], []
        self.posts, self.crossings, self.segments = [], [], []
        self.area_locos = []  # (name, boundary track, section) of the area's shunting locomotives
        self.extra_lines = []  # (title, rows) of further area data written after the legend

    # lists by kind
    @property
    def sections(self):
        return self.lists[KIND_SECTION]

    @property
    def blocks(self):
        return self.lists[KIND_BLOCK]

    @property
    def main_signals(self):
        return self.lists[KIND_MAIN]

    @property
    def shunt_signals(self):
        return self.lists[KIND_SHUNT]

    @property
    def station_tracks(self):
        return self.lists[KIND_STATION_TRACK]

    @property
    def line_tracks(self):
        return self.lists[KIND_LINE_TRACK]

    @property
    def boundary_tracks(self):
        return self.lists[KIND_BOUNDARY]

    @property
    def vias(self):
        return self.lists[KIND_VIA]

    # -- sections

    def run(self, x1, x2, y, code, length, speed=40, flags=0):
        """A straight horizontal section covering x1..x2 (a segment carries what an R99 cannot)."""
        n = x2 - x1 + 1
        if n < 1:
            raise ValueError("empty run %d..%d at %d" % (x1, x2, y))
        s = Section(self, x1, y, "R%02d" % min(n, 99), code=code, length=length, speed=speed, flags=flags)
        s.x2 = x2
        if n > 99:
            s.chain.append((x1 + 99, y, x2, y))
        return s

    def switch(self, x, y, kind, code, length=(4, 4), speed=(100, 40), rs=0, rd=1, ls=0, ld=1):
        """A set of points at (x, y). kind: UR/DR (stem on the left, branch up or down to the
        right) or UL/DL (stem on the right, branch up or down to the left)."""
        shapes = {"UR": (1, 2, 1), "DR": (3, 4, 4), "UL": (5, 6, 2), "DL": (7, 8, 3)}
        s_shape, d_shape, end_type = shapes[kind]
        tend = -1 if kind[0] == "U" else 1
        if kind[1] == "R":
            st = Section(self, x, y, "%03d" % s_shape, L=0, R=rs, code=code, length=length[0], speed=speed[0])
            dv = Section(self, x, y, "%03d" % d_shape, L=0, R=rd, code=code, length=length[1], speed=speed[1],
                         tend=tend)
        else:
            st = Section(self, x, y, "%03d" % s_shape, L=ls, R=0, code=code, length=length[0], speed=speed[0])
            dv = Section(self, x, y, "%03d" % d_shape, L=ld, R=0, code=code, length=length[1], speed=speed[1],
                         tend=tend)
        sw = Switch(st, dv, end_type)
        sw.kind, sw.x, sw.y = kind, x, y
        return sw

    def bend_from(self, sw, code, lb=1, rb=0, length=3, speed=40):
        """The bend that takes a UR/DR diverging leg onto the next level (shape 25 or 27)."""
        dv = sw.diverging
        if sw.kind == "UR":
            b = Section(self, dv.x + dv.R + 3 + lb, dv.y - 3 * dv.R - 6 - 3 * lb, "025", L=lb, R=rb, code=code,
                        length=length, speed=speed, tend=-1)
        elif sw.kind == "DR":
            b = Section(self, dv.x + dv.R + 3 + lb, dv.y + 3 * dv.R + 6 + 3 * lb, "027", L=lb, R=rb, code=code,
                        length=length, speed=speed, tend=1)
        else:
            raise ValueError("bend_from needs a UR or DR switch")
        self.connect(dv, b)
        return b

    def bend_to(self, sw, code, rb=1, lb=0, length=3, speed=40):
        """The bend that brings a level down or up into a UL/DL diverging leg (shape 26 or 28)."""
        dv = sw.diverging
        if sw.kind == "UL":
            b = Section(self, dv.x - dv.L - rb - 3, dv.y - 3 * (dv.L + rb) - 6, "026", L=lb, R=rb, code=code,
                        length=length, speed=speed, tend=-1)
        elif sw.kind == "DL":
            b = Section(self, dv.x - dv.L - rb - 3, dv.y + 3 * (dv.L + rb) + 6, "028", L=lb, R=rb, code=code,
                        length=length, speed=speed, tend=1)
        else:
            raise ValueError("bend_to needs a UL or DL switch")
        self.connect(b, dv)
        return b

    def crossover(self, x, y_upper, kind, code_upper, code_lower, speed=(100, 40), length=(4, 4)):
        """Two points joined by their diverging legs between a level and the one 17 below.
        kind "up": from the lower level up to the right (lower UR at x, upper DL at x + 7);
        kind "down": from the upper level down to the right (upper DR at x, lower UL at x + 7)."""
        y_lower = y_upper + 17
        if kind == "up":
            lo = self.switch(x, y_lower, "UR", code_lower, speed=speed, length=length)
            up = self.switch(x + 7, y_upper, "DL", code_upper, speed=speed, length=length)
            self.connect(lo.diverging, up.diverging)
        else:
            up = self.switch(x, y_upper, "DR", code_upper, speed=speed, length=length)
            lo = self.switch(x + 7, y_lower, "UL", code_lower, speed=speed, length=length)
            self.connect(up.diverging, lo.diverging)
        return up, lo

    def connect(self, a, b):
        """a's right side to b's left side."""
        a.right.append(b)
        b.left.append(a)

    def point(self, name, *switches):
        """A point record for one switch, or two switches thrown together (a crossover)."""
        ends = []
        for sw in switches:
            ends.append(PointEnd(self, sw.straight, sw.end_type))
        p = Point(self, name, ends)
        for sw in switches:
            sw.straight.end_a = p.idx
            sw.diverging.end_a = -p.idx
        return p

    # -- finishing

    def finish(self):
        for e in self.sections + self.vias:
            nb = [0, 0, 0, 0, 0]
            nb[1], nb[2] = self._pair(e.left, e.lmark, left=True)
            nb[3], nb[4] = self._pair(e.right, e.rmark, left=False)
            e.nb = nb

    @staticmethod
    def _pair(conns, mark, left):
        if len(conns) > 2:
            raise ValueError("more than two neighbours on one side")
        if len(conns) == 2:
            if mark is not None:
                raise ValueError("a branching side has no room for a marker")
            a, b = sorted(conns, key=lambda s: s.tend)  # a upper, b lower
            if a.tend == b.tend:
                raise ValueError("two legs with the same tendency")
            return (code_of(b), code_of(a)) if left else (code_of(a), code_of(b))
        if len(conns) == 1:
            return code_of(conns[0]), code_of(mark)
        return code_of(mark), 0


# ---------------------------------------------------------------------------
# levels: a horizontal track at one y, built from items in x order with fillers between


class Level:
    """Items on one horizontal level. Each item is (x_left, x_right, kind, obj):
    kind "run" (a section), "sw" (a switch, its straight leg on the level),
    "bend_in" (bend 25/27 that starts the level), "bend_out" (bend 26/28 that ends it)."""

    def __init__(self, area, y, code, length=2, speed=40):
        self.area, self.y, self.code, self.length, self.speed = area, y, code, length, speed
        self.items = []

    def add_run(self, x1, x2, code=None, length=None, speed=None, flags=0):
        s = self.area.run(x1, x2, self.y, code or self.code, length or self.length, speed or self.speed, flags)
        self.items.append((x1, x2, "run", s))
        return s

    def add_section(self, s, x1, x2):
        self.items.append((x1, x2, "run", s))
        return s

    def add_gap(self, x):
        """A one-pixel joint between two sections (drawn as a gap; the sections stay linked)."""
        self.items.append((x, x, "gap", None))

    def add_via(self, via):
        """A via point in a one-pixel joint of the level."""
        via.y = self.y
        self.items.append((via.x, via.x, "via", via))
        return via

    def add_switch(self, sw):
        st = sw.straight
        if sw.kind in ("UR", "DR"):
            x1, x2 = st.x - st.L, st.x + 3 + st.R
        else:
            x1, x2 = st.x - 3 - st.L, st.x + st.R
        if st.y != self.y:
            raise ValueError("switch not on level %d" % self.y)
        self.items.append((x1, x2, "sw", sw))
        return sw

    def add_bend(self, b):
        n = int(b.shape)
        if n in (25, 27):
            yh = b.y - 5 if n == 25 else b.y + 5
            self.items.append((b.x + 2, b.x + 2 + b.R, "bend_in", b))
        else:
            yh = b.y - 5 if n == 26 else b.y + 5
            self.items.append((b.x - b.L - 2, b.x - 2, "bend_out", b))
        if yh != self.y:
            raise ValueError("bend %s ends at %d, not on level %d" % (b.shape, yh, self.y))
        return b

    def build(self, filler_length=None, absorb=True):
        """Adds fillers between the items and connects them; returns the items in order.
        A gap between a set of points and a plain item is taken up by the legs of the points
        (their L and R lengths) instead of a filler section, which keeps routes short."""
        self.items.sort(key=lambda it: it[0])
        out = []
        for i, it in enumerate(self.items):
            if out:
                prev = out[-1]
                if it[0] <= prev[1]:
                    raise ValueError("level %d: items overlap at x %d..%d and %d..%d"
                                     % (self.y, prev[0], prev[1], it[0], it[1]))
                if it[0] > prev[1] + 1:
                    n = it[0] - prev[1] - 1
                    into_points = absorb and it[2] == "sw" and prev[2] in ("run", "bend_in", "gap")
                    out_of_points = absorb and prev[2] == "sw" and it[2] in ("run", "bend_out", "gap")
                    if into_points and it[3].kind in ("UR", "DR"):
                        for leg in (it[3].straight, it[3].diverging):
                            leg.L += n
                        it = (it[0] - n, it[1], it[2], it[3])
                    elif out_of_points and prev[3].kind in ("UL", "DL"):
                        for leg in (prev[3].straight, prev[3].diverging):
                            leg.R += n
                        out[-1] = (prev[0], prev[1] + n, prev[2], prev[3])
                    elif out_of_points and prev[3].kind in ("UR", "DR"):
                        prev[3].straight.R += n
                        out[-1] = (prev[0], prev[1] + n, prev[2], prev[3])
                    elif into_points and it[3].kind in ("UL", "DL"):
                        it[3].straight.L += n
                        it = (it[0] - n, it[1], it[2], it[3])
                    else:
                        f = self.area.run(prev[1] + 1, it[0] - 1, self.y, self.code, filler_length or self.length,
                                          self.speed)
                        out.append((prev[1] + 1, it[0] - 1, "run", f))
            out.append(it)
        linked = [it for it in out if it[2] != "gap"]
        for a, b in zip(linked, linked[1:]):
            self._join(a, b)
        self.built = linked
        return linked

    def _join(self, a, b):
        if a[2] == "via" or b[2] == "via":
            if a[2] == "sw" or b[2] == "sw":
                raise ValueError("a via point needs plain sections on both sides")
        ar = [a[3].straight, a[3].diverging] if a[2] == "sw" and a[3].kind in ("UL", "DL") else \
            [a[3].straight] if a[2] == "sw" else [a[3]]
        bl = [b[3].straight, b[3].diverging] if b[2] == "sw" and b[3].kind in ("UR", "DR") else \
            [b[3].straight] if b[2] == "sw" else [b[3]]
        for x in ar:
            for y in bl:
                self.area.connect(x, y)

    def first(self):
        it = self.built[0]
        return it[3].straight if it[2] == "sw" else it[3]

    def last(self):
        it = self.built[-1]
        return it[3].straight if it[2] == "sw" else it[3]

    def section_at(self, x):
        """The section whose level pixels hold x."""
        for it in self.built:
            if it[0] <= x <= it[1]:
                return it[3].straight if it[2] == "sw" else it[3]
        raise KeyError("no section at x %d on level %d" % (x, self.y))

    def neighbours_of(self, s):
        """(left item section, right item section) of section s on this level."""
        for i, it in enumerate(self.built):
            obj = it[3].straight if it[2] == "sw" else it[3]
            if obj is s:
                left = self.built[i - 1] if i > 0 else None
                right = self.built[i + 1] if i + 1 < len(self.built) else None
                return left, right
        raise KeyError("section not on level")


# ---------------------------------------------------------------------------
# texts


def cp1250(text):
    """Windows-1250 bytes of a text; code points 0x80..0x9F stand for those bytes themselves, so
    that the panel font's own symbols (0x83, 0x84, 0x85, ...) can be written as "\\x83"."""
    return b"".join(bytes([ord(c)]) if 0x80 <= ord(c) <= 0x9F else c.encode("cp1250") for c in text)


def _signal_nb(s):
    if s.faces == "L":
        return code_of(s.forward), 0, code_of(s.rear_track), code_of(s.rear_section)
    return code_of(s.rear_track), code_of(s.rear_section), code_of(s.forward), 0


def assign_chains(area):
    """Numbers the segments of all chains (sections and blocks) and extra drawings."""
    segs = []
    for owner in area.sections + area.blocks:
        if not owner.chain:
            owner.chain_start = 0
            continue
        owner.chain_start = len(segs) + 1
        for j, (x1, y1, x2, y2) in enumerate(owner.chain):
            nxt = len(segs) + 2 if j + 1 < len(owner.chain) else 0
            segs.append((x1, y1, x2, y2, 8, nxt))
    area.segments = segs


# ---------------------------------------------------------------------------
# rasterising with the panel's drawing rules


def shape_pixels(s):
    """Pixels of a track section's shape: (drawn set, cut set)."""
    X, Y, L, R = s.x, s.y, s.L, s.R
    on, cut = [], []

    def H(x, y, n):
        on.extend((x + i, y) for i in range(n))

    def Dd(x, y, n):
        for i in range(n):
            on.extend(((x + i, y + 3 * i), (x + i, y + 3 * i + 1), (x + i, y + 3 * i + 2)))

    def Du(x, y, n):
        for i in range(n):
            on.extend(((x + i, y - 3 * i), (x + i, y - 3 * i - 1), (x + i, y - 3 * i - 2)))

    def P(x, y, c):
        (on if c else cut).append((x, y))

    c0 = s.shape[0]
    if c0 in "DRSU":
        n = int(s.shape[1:])
        if c0 == "R":
            H(X, Y, n)
        elif c0 == "S":
            on.extend((X, Y + i) for i in range(n))
        elif c0 == "D":
            Dd(X, Y, n)
        else:
            Du(X, Y, n)
    else:
        k = int(s.shape)
        if k not in POINT_STROKES:
            raise ValueError("shape %s not supported by the checker" % s.shape)
        strokes = {"H": H, "Du": Du, "Dd": Dd, "P": P}
        for stroke, x, y, n in POINT_STROKES[k](X, Y, L, R):
            strokes[stroke](x, y, n)
    return on, cut


# The strokes of the point shapes, from the section's position X, Y and its leg lengths L and R:
# H horizontal, Du and Dd diagonals up and down (n columns), P a joint pixel (1) or a cut (0).
POINT_STROKES = {
    1: lambda X, Y, L, R: (("H", X, Y, 4), ("H", X - L, Y, L), ("H", X + 4, Y, R), ("P", X + 1, Y - 1, 0)),
    2: lambda X, Y, L, R: (("Du", X + 1, Y, R + 2), ("P", X, Y, 1), ("H", X - L, Y, L), ("P", X + 2, Y, 0)),
    3: lambda X, Y, L, R: (("H", X, Y, 4), ("H", X - L, Y, L), ("H", X + 4, Y, R), ("P", X + 1, Y + 1, 0)),
    4: lambda X, Y, L, R: (("Dd", X + 1, Y, R + 2), ("P", X, Y, 1), ("H", X - L, Y, L), ("P", X + 2, Y, 0)),
    5: lambda X, Y, L, R: (("H", X - 3, Y, 4), ("H", X - 3 - L, Y, L), ("H", X + 1, Y, R),
                           ("P", X - 1, Y - 1, 0)),
    6: lambda X, Y, L, R: (("Dd", X - L - 2, Y - 3 * L - 5, L + 2), ("P", X, Y, 1), ("H", X + 1, Y, R),
                           ("P", X - 2, Y, 0)),
    7: lambda X, Y, L, R: (("H", X - 3, Y, 4), ("H", X - 3 - L, Y, L), ("H", X + 1, Y, R),
                           ("P", X - 1, Y + 1, 0)),
    8: lambda X, Y, L, R: (("Du", X - L - 2, Y + 3 * L + 5, L + 2), ("P", X, Y, 1), ("H", X + 1, Y, R),
                           ("P", X - 2, Y, 0)),
    25: lambda X, Y, L, R: (("Du", X - L, Y + 3 * L, L + 2), ("P", X + 2, Y - 5, 1), ("H", X + 3, Y - 5, R)),
    26: lambda X, Y, L, R: (("Dd", X - 1, Y - 5, R + 2), ("P", X - 2, Y - 5, 1), ("H", X - L - 2, Y - 5, L)),
    27: lambda X, Y, L, R: (("Dd", X - L, Y - 3 * L, L + 2), ("P", X + 2, Y + 5, 1), ("H", X + 3, Y + 5, R)),
    28: lambda X, Y, L, R: (("Du", X - 1, Y + 5, R + 2), ("P", X - 2, Y + 5, 1), ("H", X - L - 2, Y + 5, L)),
}


def line_pixels(x1, y1, x2, y2):
    """The panel's line: Bresenham along the major axis, rounding halves down."""
    pts = []
    dx, dy = abs(x2 - x1), abs(y2 - y1)
    if dx >= dy:
        a1, b1, a2, b2, swap = x1, y1, x2, y2, False
    else:
        a1, b1, a2, b2, swap = y1, x1, y2, x2, True
    if a2 < a1:
        a1, b1, a2, b2 = a2, b2, a1, b1
    length = a2 - a1
    rise = abs(b2 - b1)
    step = 1 if b2 >= b1 else -1
    if length == 0:
        pts.append((x1, y1))
        return pts
    den = 2 * length
    num = length - 1
    minor = b1 + step * (num // den)
    rem = num % den
    for i in range(length + 1):
        pts.append((minor, a1 + i) if swap else (a1 + i, minor))
        rem += 2 * rise
        if rem >= den:
            rem -= den
            minor += step
    return pts


def main_signal_pixels(s, mirrored=False):
    d = 1 if ((s.faces == "L") != mirrored) else -1
    X, Y = s.x, s.y
    px = []
    for (a, b, c, e) in ((X, Y, X + 3 * d, Y), (X, Y + 3, X + 3 * d, Y + 3), (X, Y - 3, X + 3 * d, Y - 3),
                         (X + 3 * d, Y - 2, X + 3 * d, Y + 2), (X + 2 * d, Y + 1, X + 3 * d, Y + 1),
                         (X + 2 * d, Y - 1, X + 3 * d, Y - 1)):
        px.extend(line_pixels(a, b, c, e))
    px.extend([(X + 3 * d, Y + 2), (X + 3 * d, Y - 2)])
    g = 3 if d == -1 else 0
    box = [(x, y) for x in range(X - g, X - g + 4) for y in range(Y - 3, Y + 4)]
    return px, box


def shunt_signal_pixels(s):
    c = 2 if s.faces == "L" else -2
    X, Y = s.x, s.y
    return line_pixels(X, Y, X + c, Y - 2) + line_pixels(X, Y, X + c, Y + 2)


class Canvas:
    """A palette-index picture of the panel with the owner of every pixel, for checks."""

    PALETTE = [(0, 0, 0), (8, 8, 64), (0, 160, 16), (0, 168, 168), (152, 0, 0), (160, 148, 136), (184, 96, 0),
               (84, 84, 88), (120, 120, 123), (72, 72, 240), (0, 192, 0), (0, 192, 192), (255, 5, 5),
               (170, 58, 170), (240, 192, 0), (224, 224, 226), (32, 32, 128), (255, 80, 64), (0, 64, 239),
               (208, 48, 40), (160, 160, 160), (68, 68, 68)]

    def __init__(self, w=800, h=600):
        self.w, self.h = w, h
        self.pix = bytearray(w * h)
        self.owner = [None] * (w * h)

    def put(self, x, y, c, owner=None):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.pix[y * self.w + x] = c
            if owner is not None:
                self.owner[y * self.w + x] = owner

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.pix[y * self.w + x]
        return 0

    def fill(self, x1, y1, x2, y2, c):
        for y in range(min(y1, y2), max(y1, y2) + 1):
            for x in range(min(x1, x2), max(x1, x2) + 1):
                self.put(x, y, c)

    def line(self, x1, y1, x2, y2, c, owner=None):
        for (x, y) in line_pixels(x1, y1, x2, y2):
            self.put(x, y, c, owner)

    def text(self, font, x, y, s, c):
        font.draw(self, x, y, s, c)

    def png(self, path, scale=1, crop=None, rgb_override=None):
        x0, y0, x1, y1 = crop or (0, 0, self.w, self.h)
        w, h = (x1 - x0) * scale, (y1 - y0) * scale
        pal = list(self.PALETTE)
        if rgb_override:
            pal = rgb_override
        raw = bytearray()
        for yy in range(y1 - y0):
            row = bytearray([0])
            for xx in range(x1 - x0):
                r, g, b = pal[self.pix[(y0 + yy) * self.w + x0 + xx]]
                row += bytes((r, g, b)) * scale
            for _ in range(scale):
                raw += row
        with open(path, "wb") as f:
            f.write(png_bytes(w, h, bytes(raw)))

    def ppm(self, path, crop=None):
        x0, y0, x1, y1 = crop or (0, 0, self.w, self.h)
        out = bytearray(b"P6\n%d %d\n255\n" % (x1 - x0, y1 - y0))
        for yy in range(y0, y1):
            for xx in range(x0, x1):
                out += bytes(self.PALETTE[self.pix[yy * self.w + xx]])
        with open(path, "wb") as f:
            f.write(out)


def read_png(path):
    """An 8-bit RGB or RGBA PNG (as areatool render writes it) as a palette Canvas."""
    d = open(path, "rb").read()
    if d[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is no PNG" % path)
    i, idat, w, h, bpp = 8, b"", 0, 0, 3
    while i < len(d):
        n = struct.unpack(">I", d[i:i + 4])[0]
        tag, chunk = d[i + 4:i + 8], d[i + 8:i + 8 + n]
        i += 12 + n
        if tag == b"IHDR":
            w, h, depth, kind = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or kind not in (2, 6):
                raise ValueError("%s: only 8-bit RGB and RGBA are read" % path)
            bpp = 3 if kind == 2 else 4
        elif tag == b"IDAT":
            idat += chunk
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    index = {c: k for k, c in enumerate(Canvas.PALETTE)}
    cv = Canvas(w, h)
    p = 0
    for y in range(h):
        f = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(w):
            rgb = tuple(line[x * bpp:x * bpp + 3])
            cv.pix[y * w + x] = index.get(rgb, 8 if rgb != (0, 0, 0) else 0)
        prev = line
    return cv


def png_bytes(w, h, raw):
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class BdfFont:
    """A BDF bitmap font whose ENCODING values are Windows-1250 bytes."""

    def __init__(self, path):
        self.glyphs = {}
        self.ascent = 7
        with open(path, encoding="latin-1") as f:
            lines = f.read().splitlines()
        i = 0
        while i < len(lines):
            ln = lines[i]
            if ln.startswith("FONT_ASCENT"):
                self.ascent = int(ln.split()[1])
            if ln.startswith("STARTCHAR"):
                enc = bbx = None
                dw = 6
                rows = []
                i += 1
                while not lines[i].startswith("ENDCHAR"):
                    p = lines[i].split()
                    if p[0] == "ENCODING":
                        enc = int(p[1])
                    elif p[0] == "DWIDTH":
                        dw = int(p[1])
                    elif p[0] == "BBX":
                        bbx = tuple(int(v) for v in p[1:5])
                    elif p[0] == "BITMAP":
                        i += 1
                        while not lines[i].startswith("ENDCHAR"):
                            rows.append(int(lines[i], 16))
                            i += 1
                        break
                    i += 1
                self.glyphs[enc] = (dw, bbx, rows)
            i += 1

    def width(self, data):
        return sum(self.glyphs.get(b, self.glyphs[32])[0] for b in data)

    def draw(self, canvas, x, y, text, c):
        data = cp1250(text) if isinstance(text, str) else text
        base = y + self.ascent
        for b in data:
            dw, (bw, bh, bx, by), rows = self.glyphs.get(b, self.glyphs[32])
            top = base - (bh + by)
            nbytes = (bw + 7) // 8
            for r, bits in enumerate(rows):
                for cx in range(bw):
                    if bits & (1 << (nbytes * 8 - 1 - cx)):
                        canvas.put(x + bx + cx, top + r, c)
            x += dw
