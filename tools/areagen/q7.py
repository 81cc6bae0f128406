"""The bundled area Q7: a fictional double-track main line with a single-track branch.

    F (Březí) == A Podlesí == B Rozcestí (junction) == C Bělokamen (large, depot) == G (Horka)
                                  \\
                                   branch -- D Lomná (loop) -- E Dubová -- H (Kamenec)

Coordinate plan (panel pixels): the main line runs on two levels, track 1 at y = 200 (trains of
direction L) and track 2 at y = 217 (direction S); station tracks lie 17 pixels apart (odd
numbers above track 1, even numbers below track 2), so that a point and a bend (or two points
of a crossover) join two levels with a diagonal of six columns. The branch leaves Rozcestí to the
lower left and runs along y = 460 (Lomná, Dubová). Everything stays inside y 84..560 and
clear of the fixed areas of the panel.
"""

from __future__ import annotations

import areagen as ag
from areagen import Level, MainSignal, ShuntSignal, StationTrack, BoundaryTrack, Block, LineTrack, ViaPoint

Y1, Y2 = 200, 217

# Platform flags of the station tracks: bits the program reads, and two marks of this area.
PLATFORM = 0x01      # the track has a platform
STOPS = 0x02         # trains stop here: the stop and length rules apply
FREIGHT = 0x04       # a track for freight trains (this area's mark)
SIDE = 0x10          # a loop or siding, not a main track (this area's mark)
BANKER_OFF_L = 0x40  # the banking locomotive of a train of direction L may come off here
MAIN = PLATFORM | STOPS
LOOP = SIDE | PLATFORM | STOPS
FREIGHT_LOOP = SIDE | FREIGHT | STOPS


def lvl(n):
    """Level of station track n: odd numbers above track 1, even numbers below track 2."""
    if n % 2:
        return Y1 - 17 * (n - 1) // 2
    return Y2 + 17 * (n - 2) // 2


class Kit:
    """Per-station helpers: levels, bodies of station tracks, signals, point numbering."""

    def __init__(self, area, letter):
        self.a, self.letter = area, letter
        self.bodies = []
        self.levels = []
        self.n_point = 0
        self.n_shunt = 0

    def level(self, y, speed=40, length=2):
        lv = Level(self.a, y, self.letter, length=length, speed=speed)
        self.levels.append(lv)
        return lv

    def code(self, suffix=""):
        return self.letter + suffix

    def sw(self, lv, x, kind, speed=(100, 40), rd=1):
        """A single set of points on level lv (rd: columns of its diverging leg beyond the shortest)."""
        self.n_point += 1
        n = self.n_point
        s = self.a.switch(x, lv.y, kind, self.code("v%d" % n), speed=speed, length=(4, 4), rd=rd)
        self.a.point(self.code(str(n)), s)
        lv.add_switch(s)
        return s

    def xover(self, x, lv_up, lv_lo, kind, speed=(100, 40)):
        """Two points thrown together joining lv_up and the level 17 below it."""
        n1, n2 = self.n_point + 1, self.n_point + 2
        self.n_point += 2
        up, lo = self.a.crossover(x, lv_up.y, kind, self.code("v%d" % n1), self.code("v%d" % n2), speed=speed)
        self.a.point(self.code("%d|%d" % (n1, n2)), up, lo)
        lv_up.add_switch(up)
        lv_lo.add_switch(lo)
        return up, lo

    def bend_from(self, sw, lv, lb=1):
        b = self.a.bend_from(sw, self.code(), lb=lb, length=3, speed=40)
        lv.add_bend(b)
        return b

    def bend_to(self, sw, lv):
        b = self.a.bend_to(sw, self.code(), length=3, speed=40)
        lv.add_bend(b)
        return b

    def body(self, lv, x1, x2, num, pflags, length, speed=40, text1="", text2=""):
        s = lv.add_run(x1, x2, code=self.code(str(num)), length=length, speed=speed)
        n = x2 - x1 + 1
        t = StationTrack(self.a, x1 + (n - 31) // 2, lv.y - 1, self.code(str(num)), pflags, self.letter, s,
                         text1, text2)
        self.bodies.append((lv, s, t))
        return s, t

    def boundary(self, lv, x1, x2, name, length, speed=40):
        s = lv.add_run(x1, x2, code=name, length=length, speed=speed)
        t = BoundaryTrack(self.a, x1, lv.y, name, s)
        self.bodies.append((lv, s, t))
        return s, t

    def link_bodies(self):
        """The sections beside a station track or boundary track hold that track in their free slot."""
        for lv, s, t in self.bodies:
            left, right = lv.neighbours_of(s)
            for it, side in ((left, "r"), (right, "l")):
                if it is None:
                    continue
                secs = [it[3]]
                if it[2] == "sw":
                    sw = it[3]
                    secs = [sw.straight]
                    if (side == "r" and sw.kind in ("UL", "DL")) or (side == "l" and sw.kind in ("UR", "DR")):
                        secs.append(sw.diverging)
                for sec in secs:
                    if side == "r":
                        sec.rmark = t
                    else:
                        sec.lmark = t

    def neighbour(self, lv, s, side):
        left, right = lv.neighbours_of(s)
        it = right if side == "S" else left
        return it[3].straight if it[2] == "sw" else it[3]

    def exit(self, body, side, name, mark="S--", aspects=1):
        """A main signal at one end of a station track: side S (right end, facing right) or L."""
        lv, s, t = [b for b in self.bodies if b[1] is body][0]
        fwd = self.neighbour(lv, s, side)
        if side == "S":
            x, y = s.x2, lv.y + 5
        else:
            x, y = s.x, lv.y - 5
        return MainSignal(self.a, x, y, side, self.code(name), t, s, fwd, mark=mark, aspects=aspects)

    def shunt(self, body, side, ground=True, dy=4):
        """A shunting signal at one end of a station track or boundary track."""
        lv, s, t = [b for b in self.bodies if b[1] is body][0]
        fwd = self.neighbour(lv, s, side)
        self.n_shunt += 1
        if side == "S":
            x, y = s.x2, lv.y + dy
        else:
            x, y = s.x, lv.y - dy
        return ShuntSignal(self.a, x, y, side, self.code(str(self.n_shunt)), t, s, fwd, ground=ground)


def level_crossing(a, **c):
    """A level crossing, and the road that meets it: a tick on the column between its bars just off
    each end, so that a closed crossing shows its bar ends cut where the road comes in."""
    a.crossings.append(c)
    bottom = c["y"] + 12 * (c["tracks"] - 1) + 11
    a.ticks.append((c["x"] + 1, c["y"] - 3))
    a.ticks.append((c["x"] + 1, bottom + 2))


def crossing_sections(lv, x1, x2, crossing_index, code, length=2, speed=100):
    s = lv.add_run(x1, x2, code=code, length=length, speed=speed)
    s.end_a, s.end_b = 0, crossing_index
    return s


# ---------------------------------------------------------------------------


def build():
    a = ag.Area("Q7")
    st = a.stations

    # ===================================================================== A Podlesí
    k = Kit(a, "A")
    l3, l1, l2, l4 = k.level(lvl(3), 60), k.level(Y1, 100), k.level(Y2, 100), k.level(lvl(4), 40)
    # west throat
    l1.add_run(40, 50, length=8)
    l2.add_run(40, 46, length=6)
    k.xover(47, l1, l2, "up")
    k.xover(57, l1, l2, "down")
    f3 = k.sw(l1, 68, "UR")
    f4 = k.sw(l2, 68, "DR")
    k.bend_from(f3, l3)
    k.bend_from(f4, l4)
    for lv in (l3, l1, l2, l4):
        lv.add_gap(81)
    l4.add_via(ViaPoint(a, 78, lvl(4), "V", "4K"))
    a3, a3t = k.body(l3, 82, 126, 3, LOOP | BANKER_OFF_L, 55, 60, "Předjízdná kolej")
    a1, a1t = k.body(l1, 82, 127, 1, MAIN | BANKER_OFF_L, 65, 100, "Hlavní kolej")
    a2, a2t = k.body(l2, 82, 127, 2, MAIN, 65, 100, "Hlavní kolej")
    a4, a4t = k.body(l4, 82, 126, 4, FREIGHT_LOOP | BANKER_OFF_L, 55, 40, "Předjízdná kolej")
    l3.add_gap(127)
    l4.add_gap(127)
    l1.add_gap(128)
    l2.add_gap(128)
    # east throat
    e3 = k.sw(l1, 135, "UL")
    e4 = k.sw(l2, 135, "DL")
    k.bend_to(e3, l3)
    k.bend_to(e4, l4)
    crossing_sections(l1, 137, 141, 1, "A")
    crossing_sections(l2, 137, 141, 1, "A")
    k.xover(143, l1, l2, "up")
    k.xover(152, l1, l2, "down")
    l1.add_run(156, 165, length=8)
    l2.add_run(160, 165, length=5)
    level_crossing(a, idx=1, x=138, y=197, name="A3415", tracks=2, time=35, type=4)
    for lv in k.levels:
        lv.build()
    k.link_bodies()
    A = dict(w1=l1.first(), w2=l2.first(), e1=l1.last(), e2=l2.last(), kit=k)
    for side in "LS":
        for track, number in ((a3, "3"), (a1, "1"), (a2, "2"), (a4, "4")):
            k.exit(track, side, side + number)
    st["A"] = ag.Station("A", 88, 150, "PDL", "", "33405", 100, "A" + "%02d%02d%02d" % (a2t.idx, a1t.idx, a3t.idx),
                         "Podlesí")
    a.boxes += [(100, 167)]
    a.bars += [(90, 208), (90, 176)]

    # ===================================================================== B Rozcestí (junction)
    k = Kit(a, "B")
    l3, l1, l2, l4, l6 = (k.level(lvl(3), 60), k.level(Y1, 100), k.level(Y2, 100), k.level(lvl(4), 60),
                          k.level(lvl(6), 40))
    # the branch comes up from the lower left onto level 4 with a long bend
    bp = ag.Section(a, 311, 239, "025", L=8, R=5, code="Bp", length=10, speed=60, tend=-1)
    l4.add_bend(bp)
    l1.add_run(330, 339, length=8)
    l2.add_run(330, 335, length=6)
    k.xover(336, l1, l2, "up")
    k.xover(346, l1, l2, "down")
    k.xover(357, l2, l4, "up", speed=(100, 60))
    f3 = k.sw(l1, 357, "UR")
    f6 = k.sw(l4, 368, "DR")
    k.bend_from(f3, l3)
    k.bend_from(f6, l6)
    for lv in (l3, l1, l2, l4, l6):
        lv.add_gap(380)
    b3, b3t = k.body(l3, 381, 423, 3, LOOP, 55, 60, "Dopravní kolej")
    b1, b1t = k.body(l1, 381, 424, 1, MAIN, 70, 100, "Hlavní kolej")
    b2, b2t = k.body(l2, 381, 424, 2, MAIN, 70, 100, "Hlavní kolej")
    b4, b4t = k.body(l4, 381, 424, 4, LOOP, 55, 60, "Kolej pro trať do Dubové")
    b6, b6t = k.body(l6, 381, 423, 6, LOOP, 45, 40, "Kolej pro trať do Dubové")
    for lv in (l3, l6):
        lv.add_gap(424)
    for lv in (l1, l2, l4):
        lv.add_gap(425)
    l4.add_via(ViaPoint(a, 427, lvl(4), "V", "4K"))
    e3 = k.sw(l1, 432, "UL")
    e6 = k.sw(l4, 432, "DL")
    k.bend_to(e3, l3)
    k.bend_to(e6, l6)
    e4 = k.sw(l2, 444, "DL", speed=(100, 60))
    k.bend_to(e4, l4)
    crossing_sections(l1, 433, 437, 2, "B")
    crossing_sections(l2, 433, 437, 2, "B")
    k.xover(446, l1, l2, "up")
    k.xover(456, l1, l2, "down")
    l1.add_run(460, 470, length=8)
    l2.add_run(464, 470, length=5)
    level_crossing(a, idx=2, x=434, y=197, name="B9870", tracks=2, time=40, type=4)
    for lv in k.levels:
        lv.build()
    k.link_bodies()
    B = dict(w1=l1.first(), w2=l2.first(), e1=l1.last(), e2=l2.last(), branch=bp, kit=k)
    for body, n in ((b3, 3), (b1, 1), (b2, 2), (b4, 4), (b6, 6)):
        k.exit(body, "L", "L%d" % n)
        k.exit(body, "S", "S%d" % n)
    st["B"] = ag.Station("B", 383, 150, "ROZ", "", "33410", 400,
                         "A" + "%02d%02d%02d%02d%02d" % (b6t.idx, b4t.idx, b2t.idx, b1t.idx, b3t.idx), "Rozcestí")
    a.boxes += [(398, 167)]
    a.bars += [(388, 176), (388, 208), (388, 242)]

    # ===================================================================== C Bělokamen (large station)
    k = Kit(a, "C")
    l5, l3, l1, l2, l4, l6, l8, l10, l12 = (k.level(lvl(5), 40), k.level(lvl(3), 60), k.level(Y1, 100),
                                            k.level(Y2, 100), k.level(lvl(4), 60), k.level(lvl(6), 40),
                                            k.level(lvl(8), 40), k.level(lvl(10), 40), k.level(lvl(12), 40))
    lneck = k.level(174, 40)
    lf2, lf3 = k.level(lvl(12) + 17, 40), k.level(lvl(12) + 34, 40)
    ldep1, ldep2 = k.level(165, 40), k.level(148, 40)
    # west throat: crossovers both ways, the shunting neck above track 1, the ladders
    l1.add_run(515, 524, length=8)
    l2.add_run(515, 520, length=6)
    k.xover(521, l1, l2, "up")
    neck_sw = k.sw(l1, 545, "UL")
    neck_sw.diverging.L = 3
    neck_bend = a.bend_to(neck_sw, "C", rb=2, length=3, speed=40)
    lneck.add_bend(neck_bend)
    neck, neckt = k.boundary(lneck, 512, 533, "CVÝTAH", 30)
    lneck.add_via(ViaPoint(a, 534, 174, "S", "VÝT"))
    k.xover(547, l1, l2, "down")
    f3 = k.sw(l1, 560, "UR")
    f5 = k.sw(l3, 571, "UR")
    k.bend_from(f3, l3)
    k.bend_from(f5, l5)
    f4 = k.sw(l2, 560, "DR")
    f6 = k.sw(l4, 571, "DR")
    f8 = k.sw(l6, 582, "DR")
    f10 = k.sw(l8, 593, "DR")
    f12 = k.sw(l10, 604, "DR")
    k.bend_from(f4, l4)
    k.bend_from(f6, l6)
    k.bend_from(f8, l8)
    k.bend_from(f10, l10)
    k.bend_from(f12, l12)
    for lv in (l5, l3, l1, l2, l4, l6, l8, l10):
        lv.add_gap(611)
    l12.add_gap(612)
    c5, c5t = k.body(l5, 612, 655, 5, LOOP, 45, 40, "Kolej u budovy")
    c3, c3t = k.body(l3, 612, 655, 3, LOOP, 65, 60, "Dopravní kolej")
    c1, c1t = k.body(l1, 612, 655, 1, MAIN, 75, 100, "Hlavní kolej")
    c2, c2t = k.body(l2, 612, 655, 2, MAIN, 75, 100, "Hlavní kolej")
    c4, c4t = k.body(l4, 612, 655, 4, LOOP, 65, 60, "Dopravní kolej")
    c6, c6t = k.body(l6, 612, 655, 6, LOOP, 45, 40, "Kolej pro trať do Dubové")
    c8, c8t = k.body(l8, 612, 655, 8, FREIGHT_LOOP, 70, 40, "Nákladní kolej")
    c10, c10t = k.body(l10, 612, 655, 10, FREIGHT | STOPS, 70, 40, "Nákladní kolej")
    # track 12 hands wagons over to the sugar factory's siding (local post) at its east end
    c12, c12t = k.body(l12, 613, 655, 12, 0, 40, 40, "Předávací kolej vlečky")
    for lv in (l5, l3, l1, l2, l4, l6, l8, l10, l12):
        lv.add_gap(656)
    siding = l12.add_run(657, 678, length=8)
    fs1 = k.sw(l12, 679, "DR", speed=(40, 40))
    factory1 = l12.add_run(683, 790, length=20)
    k.bend_from(fs1, lf2)
    fs2 = k.sw(lf2, 700, "DR", speed=(40, 40))
    lf2.add_run(704, 790, length=16)
    k.bend_from(fs2, lf3)
    lf3.add_run(708, 790, length=15)
    # east throat: the ladders bring every track back to the main tracks
    m8 = k.sw(l8, 673, "DL")
    m6 = k.sw(l6, 684, "DL")
    m4 = k.sw(l4, 695, "DL")
    m2 = k.sw(l2, 706, "DL")
    k.bend_to(m8, l10)
    k.bend_to(m6, l8)
    k.bend_to(m4, l6)
    k.bend_to(m2, l4)
    m3 = k.sw(l3, 694, "UL")
    m1 = k.sw(l1, 705, "UL")
    k.bend_to(m3, l5)
    k.bend_to(m1, l3)
    k.xover(709, l1, l2, "down")
    k.xover(718, l1, l2, "up")
    dep = k.sw(l1, 727, "UR", rd=4)
    k.bend_from(dep, ldep1, lb=4)
    l1.add_run(731, 740, length=8)
    l2.add_run(722, 740, length=12)
    # depot tracks beyond the area boundary (the depot itself is not part of the area)
    dep2 = k.sw(ldep1, 744, "UR", speed=(40, 40))
    k.bend_from(dep2, ldep2)
    ldep1.add_gap(748)
    ldep2.add_gap(752)
    d1, d1t = k.boundary(ldep1, 749, 790, "CDEPO1", 25)
    d2, d2t = k.boundary(ldep2, 753, 790, "CDEPO2", 25)
    for lv in k.levels:
        lv.build()
    k.link_bodies()
    C = dict(w1=l1.first(), w2=l2.first(), e1=l1.last(), e2=l2.last(), kit=k)
    for body, n in ((c5, 5), (c3, 3), (c1, 1), (c2, 2), (c4, 4), (c6, 6), (c8, 8), (c10, 10)):
        k.exit(body, "L", "L%d" % n)
        k.exit(body, "S", "S%d" % n)
    k.shunt(c12, "L", dy=4)
    post_signal = k.shunt(c12, "S", dy=4)
    k.shunt(neck, "S", dy=4)
    dep1_signal = k.shunt(d1, "L", dy=4)
    k.shunt(d2, "L", dy=4)
    st["C"] = ag.Station("C", 604, 121, "BĚL", "", "33420", 630,
                         "A" + "%02d%02d%02d%02d%02d%02d" % (c6t.idx, c4t.idx, c2t.idx, c1t.idx, c3t.idx, c5t.idx),
                         "Bělokamen")
    a.boxes += [(625, 150)]
    a.bars += [(619, 158), (619, 191), (619, 225), (619, 242)]
    # the local post of the sugar factory siding and the vehicle spot of the area locomotives
    # the post's signal first, then every section of the siding beyond it
    local_area = [post_signal, siding, fs1.straight, factory1, fs1.diverging]
    local_area += [s for s in a.sections if s.name.startswith("C") and s.x >= 657 and s.y >= lvl(12) - 5
                   and s not in local_area]
    a.posts.append(dict(x=663, y=326, spot=1, name="CCUKR", elements=local_area))
    a.spots.append(dict(x=612, y=311, size=40, section=d1, boundary=d1t))
    a.area_locos += [("Z1", d1t, d1), ("Z3", d2t, d2)]
    C.update(neck=neck, neckt=neckt, d1=d1, d2=d2, d1t=d1t, d2t=d2t, dep1_signal=dep1_signal, c12=c12)

    # ===================================================================== D Lomná (passing loop)
    k = Kit(a, "D")
    yb = 460
    l1, l2 = k.level(yb, 60), k.level(yb + 17, 40)
    l1.add_run(170, 177, length=6)
    wsw = k.sw(l1, 178, "DR", speed=(60, 40))
    k.bend_from(wsw, l2)
    l1.add_gap(185)
    l2.add_gap(186)
    d1_, d1t_ = k.body(l1, 186, 229, 1, MAIN, 55, 60, "Dopravní kolej")
    d2_, d2t_ = k.body(l2, 187, 229, 2, SIDE | STOPS, 50, 40, "Předjízdná kolej")
    l1.add_gap(230)
    l2.add_gap(230)
    esw = k.sw(l1, 238, "DL", speed=(60, 40))
    k.bend_to(esw, l2)
    crossing_sections(l1, 241, 246, 3, "D", speed=60)
    l1.add_run(247, 250, length=3)
    level_crossing(a, idx=3, x=243, y=455, name="D4120", tracks=1, time=30, type=0)
    for lv in k.levels:
        lv.build()
    k.link_bodies()
    D = dict(w=l1.first(), e=l1.last(), kit=k)
    for side in "LS":
        for track, number in ((d1_, "1"), (d2_, "2")):
            k.exit(track, side, side + number)
    st["D"] = ag.Station("D", 193, 420, "LOM", "N", "33431", 210, "A%02d" % d1t_.idx, "Lomná")
    a.boxes += [(205, 438)]
    a.bars += [(193, 451)]

    # ===================================================================== E Dubová
    k = Kit(a, "E")
    l3, l1, l2 = k.level(yb - 17, 40), k.level(yb, 60), k.level(yb + 17, 40)
    l1.add_run(20, 21, length=2)
    crossing_sections(l1, 22, 29, 4, "E", speed=60)
    wsw2 = k.sw(l1, 32, "DR", speed=(60, 40))
    wsw3 = k.sw(l1, 39, "UR", speed=(60, 40))
    k.bend_from(wsw2, l2)
    k.bend_from(wsw3, l3)
    l1.add_gap(47)
    l2.add_gap(47)
    l3.add_gap(47)
    e3_, e3t_ = k.body(l3, 48, 91, 3, LOOP, 40, 40, "Dopravní kolej")
    e1_, e1t_ = k.body(l1, 48, 92, 1, MAIN, 50, 60, "Dopravní kolej")
    e2_, e2t_ = k.body(l2, 48, 98, 2, FREIGHT_LOOP, 45, 40, "Manipulační kolej")
    l3.add_gap(92)
    l1.add_gap(93)
    l2.add_gap(99)
    usw = k.sw(l1, 100, "UL", speed=(60, 40))
    dsw = k.sw(l1, 107, "DL", speed=(60, 40))
    k.bend_to(usw, l3)
    k.bend_to(dsw, l2)
    l1.add_run(108, 114, length=5)
    level_crossing(a, idx=4, x=24, y=455, name="E1285", tracks=1, time=25, type=0)
    for lv in k.levels:
        lv.build()
    k.link_bodies()
    E = dict(w=l1.first(), e=l1.last(), kit=k)
    for body, n in ((e3_, 3), (e1_, 1), (e2_, 2)):
        k.exit(body, "L", "L%d" % n)
        k.exit(body, "S", "S%d" % n)
    st["E"] = ag.Station("E", 54, 405, "DUB", "", "33435", 70, "A%02d%02d" % (e1t_.idx, e3t_.idx),
                         "Dubová")
    a.boxes += [(64, 424)]
    a.bars += [(55, 434)]

    # ===================================================================== lines
    lines = {}

    def line(name, code, y, spans, left_sec, right_sec, speed, lengths, gradients, direction, arrow, draw_flags=0,
             rows=0, list_dx=0, halt=None):
        lt = LineTrack(a, arrow[0], arrow[1], draw_flags, code, direction, rows=rows, list_dx=list_dx)
        prev = left_sec
        for i, (x1, x2) in enumerate(spans):
            b = Block(a, x1, y, lengths[i], speed, gradients[i], flags=0)
            if x2 > x1 + 4:
                b.chain.append((x1 + 5, y, x2, y))
            b.line = lt
            b.left = prev
            if isinstance(prev, Block):
                prev.right = b
                a.ticks.append((x1 - 1, y))
            lt.blocks.append(b)
            prev = b
        prev.right = right_sec
        if left_sec is not None:
            left_sec.right.append(lt.blocks[0])
            left_sec.rmark = lt
        if right_sec is not None:
            right_sec.left.append(lt.blocks[-1])
            right_sec.lmark = lt
        if halt is not None:
            lt.blocks[halt].flags |= 0x01
        lines[name] = lt
        return lt

    # left_sec: the last section of the station left of the line, right_sec: the first one right of it
    fa1 = line("F1A", "F1A", Y1, [(0, 18), (20, 38)], None, A["w1"], 33, [18, 15], [0, 2], 1, (6, 194), 0x01, 2)
    fa2 = line("F2A", "F2A", Y2, [(0, 18), (20, 38)], None, A["w2"], 33, [18, 15], [0, 2], 0, (6, 223), 0x08, 2)
    ab1 = line("A1B", "A1B", Y1, [(167, 205), (207, 245), (247, 287), (289, 328)], A["e1"], B["w1"], 33,
               [14, 16, 15, 13], [4, 6, 2, -3], 1, (176, 194), 0x01, 3, halt=2)
    ab2 = line("A2B", "A2B", Y2, [(167, 205), (207, 245), (247, 287), (289, 328)], A["e2"], B["w2"], 33,
               [14, 16, 15, 13], [4, 6, 2, -3], 0, (176, 223), 0x00, 3, halt=2)
    bc1 = line("B1C", "B1C", Y1, [(472, 492), (494, 513)], B["e1"], C["w1"], 28, [12, 11], [-2, 0], 1, (478, 194),
               0x01, 2)
    bc2 = line("B2C", "B2C", Y2, [(472, 492), (494, 513)], B["e2"], C["w2"], 28, [12, 11], [-2, 0], 0, (473, 223),
               0x00, 2)
    cg1 = line("C1G", "C1G", Y1, [(742, 769), (771, 799)], C["e1"], None, 33, [16, 20], [-4, -5], 1, (748, 194),
               0x09, 2)
    cg2 = line("C2G", "C2G", Y2, [(742, 769), (771, 799)], C["e2"], None, 33, [16, 20], [-4, -5], 0, (748, 223),
               0x00, 2)
    # single-track branch: Rozcestí - Lomná - Dubová - area boundary
    bd = line("D B", "D B", yb, [(252, 256)], D["e"], B["branch"], 17, [52], [-12], 0, (272, 466), 0x00, 2)
    bd.blocks[0].chain = [(257, yb, 293, yb), (294, yb - 1, 301, yb - 22), (302, yb - 23, 302, 264)]
    de = line("E D", "E D", yb, [(116, 168)], E["e"], D["w"], 17, [41], [-8], 0, (121, 454), 0x01, 2, halt=0)
    de.blocks[0].x = 140
    de.blocks[0].chain = [(116, yb, 139, yb), (145, yb, 168, yb)]
    eh = line("H E", "H E", yb, [(0, 8), (10, 18)], None, E["w"], 22, [18, 17], [-6, -6], 0, (3, 470), 0x00, 2)

    # ===================================================================== entry signals
    def entry(kit, name, faces, lt, block, sec, x, y, aspects=7, mark="---"):
        return MainSignal(a, x, y, faces, kit.letter + name, lt, block, sec, mark=mark, aspects=aspects)

    ka, kb, kc, kd, ke = A["kit"], B["kit"], C["kit"], D["kit"], E["kit"]
    entry(ka, "1S", "S", fa1, fa1.blocks[-1], A["w1"], 42, Y1 + 5)
    entry(ka, "2S", "S", fa2, fa2.blocks[-1], A["w2"], 42, Y2 + 5)
    entry(ka, "1L", "L", ab1, ab1.blocks[0], A["e1"], 163, Y1 - 5)
    entry(ka, "2L", "L", ab2, ab2.blocks[0], A["e2"], 163, Y2 - 5)
    entry(kb, "1S", "S", ab1, ab1.blocks[-1], B["w1"], 332, Y1 + 5)
    entry(kb, "2S", "S", ab2, ab2.blocks[-1], B["w2"], 332, Y2 + 5)
    entry(kb, "PS", "S", bd, bd.blocks[-1], B["branch"], 318, lvl(4) + 5)
    entry(kb, "1L", "L", bc1, bc1.blocks[0], B["e1"], 468, Y1 - 5)
    entry(kb, "2L", "L", bc2, bc2.blocks[0], B["e2"], 468, Y2 - 5)
    entry(kc, "1S", "S", bc1, bc1.blocks[-1], C["w1"], 517, Y1 + 5, mark="--k")
    entry(kc, "2S", "S", bc2, bc2.blocks[-1], C["w2"], 517, Y2 + 5, mark="--k")
    entry(kc, "1L", "L", cg1, cg1.blocks[0], C["e1"], 738, Y1 - 5, mark="--k")
    entry(kc, "2L", "L", cg2, cg2.blocks[0], C["e2"], 738, Y2 - 5, mark="--k")
    entry(kd, "S", "S", de, de.blocks[-1], D["w"], 172, yb + 5, aspects=1)
    entry(kd, "L", "L", bd, bd.blocks[0], D["e"], 249, yb - 5, aspects=1)
    entry(ke, "S", "S", eh, eh.blocks[-1], E["w"], 22, yb + 5, aspects=1)
    entry(ke, "L", "L", de, de.blocks[0], E["e"], 111, yb - 5, aspects=1)

    # ===================================================================== neighbours outside the area
    st["F"] = ag.Station("F", 0, 0, "BŘE", "", "33400", -1, "S%03d" % fa2.blocks[0].idx, "Březí")
    st["G"] = ag.Station("G", 0, 0, "HOR", "", "33425", -1, "L%03d" % cg1.blocks[-1].idx, "Horka")
    st["H"] = ag.Station("H", 0, 0, "KAM", "", "33440", -1, "S%03d" % eh.blocks[0].idx, "Kamenec")
    a.request_boxes.append(dict(x=2, y=244, line=fa2, watch=A["w2"], side="S"))
    a.request_boxes.append(dict(x=742, y=246, line=cg1, watch=C["e1"], side="L"))

    a.lines = lines
    a.parts = dict(A=A, B=B, C=C, D=D, E=E)
    texts(a)
    a.finish()
    return a


def texts(a):
    """Names, marks, tabs, legend, help and the other data of the area."""
    st = a.stations
    for letter in "ABCDE":
        s = st[letter]
        a.labels.append((s.x, s.y - 9, s.full_name.upper()))
    a.labels += [
        (244, 186, "ZÁLESÍ"),  # halt on the line Podlesí - Rozcestí
        (128, 466, "HÁJEK"),  # halt on the branch Lomná - Dubová
        (2, 160, "BŘEZÍ"),
        (768, 260, "HORKA"),
        (2, 494, "KAMENEC"),
        (760, 132, "DEPO"),
        (512, 163, "VÝTAH"),
        (712, 343, "CUKROVAR"),
        (306, 300, "DO DUBOVÉ"),
    ]
    # bridge over the valley between Podlesí and Rozcestí, buffer stops at the dead ends
    a.decorations += [(218, 196, 16, "D"), (218, 221, 16, "U"), (509, 171, 5, "P")]
    for y in (lvl(12), lvl(12) + 17, lvl(12) + 34):
        a.decorations.append((793, y - 3, 5, "L"))
    # tabs of the info panel: board, settings, entering trains, map, legend, help, events
    x = 402
    for title in ("TABULE", "NASTAV.", "VSTUPY", "MAPA", "LEGENDA", "NÁPOVĚDA", "UDÁLOSTI"):
        w = 6 * len(title) + 6
        a.map_labels.append((x, w, title))
        x += w + 9

    def cols(*parts):
        """Legend line: three columns of 18 characters, characters 14-15 of each one highlighted."""
        out = ""
        for text, key in parts:
            out += text.ljust(12)[:12] + " " + key.ljust(2)[:2] + "   "
        return out.rstrip()

    a.legend += [
        cols(("PODLESÍ", "A"), ("ROZCESTÍ", "B"), ("BĚLOKAMEN", "C")),
        cols(("LOMNÁ", "D"), ("DUBOVÁ", "E"), ("BŘEZÍ", "F")),
        cols(("HORKA", "G"), ("KAMENEC", "H"), ("ZÁLESÍ HÁJEK", "Z.")),
        cols(("VLAK.CESTA", "ZE"), ("POSUN.CESTA", "BÍ"), ("OBSAZENO", "ČE")),
        cols(("MÍSTNÍ OBSL.", "MO"), ("PŘEJ.DRŽENÝ", "AZ"), ("POSUN.OBSAZ.", "ŽL")).ljust(55) + "PRŮJ.BOD",
        cols(("VÝLUKA", "ŽL"), ("TRAŤ VOLNÁ", "ŠE"), ("F12 PRŮJ.BODY", "")).ljust(55) + "VÝLUKA",
    ]
    a.help += HELP
    # data of this area that the program reads with the topology (not part of the drawing)
    a.extra_lines.append(("Z Posunovací lokomotivy oblasti: název,kolej na hranici,úsek (na začátku jízdy)",
                          [("Z%03d" % i, name, "%04d" % bt.code, "%04d" % sec.code)
                           for i, (name, bt, sec) in enumerate(a.area_locos, 1)]))
    # rules of the program that hold at stations the area names: no station of Q7 has the slow
    # start from its throat (ROZJEZD)
    a.extra_lines.append(("Y Pravidla programu podle stanic: pravidlo,písmena stanic (prázdné = žádná)",
                          [("Y001", "ROZJEZD", "")]))
    a.extra_lines.append(("O Přehledová mapa oblasti (záložka MAPA): L čára, B plný obdélník, T text; barva, "
                          "souřadnice", [("O%03d" % i,) + item for i, item in enumerate(OVERVIEW, 1)]))


# the overview map of tab 4: lines by speed band (3: 90 km/h and more, 10: 60-85, 6: 30-55),
# yellow boxes for stations with their letters, yellow strokes for halts
OVERVIEW = [
    ("L", 3, 478, 28, 790, 28), ("L", 3, 478, 30, 790, 30),
    ("L", 10, 582, 30, 560, 42), ("L", 10, 560, 42, 478, 42),
    ("B", 14, 512, 24, 520, 34), ("T", 0, 514, 25, "A"),
    ("B", 14, 574, 24, 582, 34), ("T", 0, 576, 25, "B"),
    ("B", 14, 654, 20, 690, 38), ("T", 0, 669, 25, "C"),
    ("B", 14, 528, 38, 536, 46), ("T", 0, 530, 38, "D"),
    ("B", 14, 494, 38, 502, 46), ("T", 0, 496, 38, "E"),
    ("L", 14, 548, 25, 548, 33), ("L", 14, 515, 39, 515, 45),
    ("T", 3, 478, 15, "BŘEZÍ"), ("T", 3, 760, 15, "HORKA"), ("T", 3, 478, 47, "KAMENEC"),
]


HELP = [
    "OBLAST Q7 - BĚLOKAMEN",
    "~ ",
    "Dvoukolejná trať Březí - Podlesí - Rozcestí - Bělokamen -",
    "Horka a jednokolejná odbočka Rozcestí - Lomná - Dubová.",
    "Traťová kolej 1 je pro vlaky směru L (doleva) a kolej 2",
    "pro vlaky směru S (doprava). Jízda po nesprávné koleji",
    "se trestá.",
    "~ ",
    "JÍZDNÍ CESTA",
    "1. Levým tlačítkem klikněte na hlavní návěstidlo odkud",
    "   vlak pojede. Dole se ukáže VL.CESTA a název stanice.",
    "2. Potom klikněte na kolej kam má vlak dojet: na úsek",
    "   s číslem staniční koleje nebo na oddíl tratě.",
    "3. Povel se zařadí do zásobníku stanice (štítek nad",
    "   stanicí). Výhybky se přestaví a cesta zezelená.",
    "Posunová cesta: prostředním tlačítkem (nebo Ctrl a",
    "levým) na návěstidlo a levým na cíl. Cesta zbělá.",
    "Nejasnou cestu určí průjezdný bod (ukáže ho F12) nebo",
    "další návěstidlo: klikněte na ně před cílem.",
    "Pravé tlačítko během volby povel zruší.",
    "~ ",
    "PŘIJETÍ VLAKU OD SOUSEDA",
    "Na koncích tratě do Březí a do Horky nabízí sousední",
    "stanice vlak v okénku s jeho číslem a písmeny A a N.",
    "A = vlak přijmete (vjede na trať jakmile je volná).",
    "N = odmítnete; vlak bude nabídnut znovu za 2 minuty.",
    "Vlaky od Kamence přijíždějí bez nabídky podle GVD.",
    "~ ",
    "NABÍDKA PRVKU",
    "Pravým tlačítkem na návěstidlo - kolej - přejezd - vlak",
    "v okénku koleje nebo na místní stavědlo (výhybka: s Alt)",
    "se vlevo nahoře otevře nabídka; klikněte na povel.",
    "Návěstidlo: STŮJ - RC (rušení cesty) - DN - AS.",
    "Pravým na štítek stanice: zásobník povelů. Nad štítkem:",
    "nabídka stanice (RV zadrží první povel - SEZNAM vlaků).",
    "~ ",
    "PAUZA A ULOŽENÍ",
    "F10 zastaví simulaci (PAUZA). F10 znovu = pokračování;",
    "Enter v pauze ukončí program.",
    "Stav se ukládá sám každou simulovanou minutu. Při konci",
    "nebo novém startu se uloží podle volby Uložit stav",
    "v panelu nastavení (záložka NASTAV.). Uložený stav",
    "vyberete při dalším startu v témže panelu.",
    "~ ",
    "DALŠÍ KLÁVESY",
    "F1 informace o vlaku pod myší - F2 o koleji a oddílu",
    "F4 zastávky na trati - F7 úplná informace o vlaku",
    "Šipky nahoru a dolů: rychlost simulace 1 až 3.",
    "Alt+F2 uloží obrázek panelu.",
    "~ ",
    "STANICE",
    "Podlesí (A): koleje 1 až 4; nástupiště u 1 - 2 a 3.",
    "Rozcestí (B): odbočná stanice s kolejemi 1 až 4 a 6.",
    "   Do Dubové jede vlak z koleje 2 - 4 nebo 6.",
    "Bělokamen (C): 9 kolejí; 1 až 6 s nástupišti; 8 a 10",
    "   nákladní; 12 předávací pro vlečku CUKROVAR.",
    "   Depo (DEPO1 a DEPO2) vpravo nahoře; výtah vlevo.",
    "   Posunovací lokomotivy Z1 a Z3 stojí na začátku v depu.",
    "Lomná (D): výhybna na odbočce; koleje 1 a 2.",
    "Dubová (E): koleje 1 až 3; nástupiště u 1 - 2 a 3.",
    "Přejezdy: Podlesí - Rozcestí - Lomná - Dubová.",
]


if __name__ == "__main__":
    area = build()
    print(len(area.sections), "sections")
