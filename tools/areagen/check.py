"""Pixel checks of an area built with areagen, and a picture of its panel in the idle state.

The checks use the panel's drawing rules: track sections must join their neighbours without
gaps (a one-pixel joint is allowed) and must not touch anything else; signals, number boxes,
station labels, level crossings, marks and texts must not cover tracks or each other, and the
areas that the panel clears before drawing (signal heads, number boxes, station labels) must
hold nothing else. The fixed regions of the panel (the top strip up to y 82, the text areas from
y 566) stay empty.
"""

from __future__ import annotations

import os

import areagen as ag

FONT_DIR = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "fonts")


def section_pixels(s):
    on, cut = ag.shape_pixels(s)
    for (x1, y1, x2, y2) in s.chain:
        on += ag.line_pixels(x1, y1, x2, y2)
    return set(on), set(cut)


def block_pixels(b):
    px = set()
    if b.flags & 0x04:
        px.update(ag.line_pixels(b.x - 12, b.y, b.x + 16, b.y))
    else:
        px.update(ag.line_pixels(b.x, b.y, b.x + 4, b.y))
    for (x1, y1, x2, y2) in b.chain:
        px.update(ag.line_pixels(x1, y1, x2, y2))
    return px


# The lines of the decorations at x, y with width w: bridge down (D) and up (U), slopes (K, M falling,
# S, T rising), buffer stops at the left (L) and right (P) end.
DECORATION_LINES = {
    "D": lambda x, y, w: ((x, y, x + w, y), (x - 1, y - 1, x - 1, y - 3), (x + w + 1, y - 1, x + w + 1, y - 3)),
    "U": lambda x, y, w: ((x, y, x + w, y), (x - 1, y + 1, x - 1, y + 3), (x + w + 1, y + 1, x + w + 1, y + 3)),
    "K": lambda x, y, w: ((x, y, x + w, y + 3 * w),),
    "M": lambda x, y, w: ((x, y, x + w, y + 3 * w),),
    "S": lambda x, y, w: ((x, y, x + w, y - 3 * w),),
    "T": lambda x, y, w: ((x, y, x + w, y - 3 * w),),
    "L": lambda x, y, w: ((x - 2, y, x - 1, y), (x, y + 1, x, y + w), (x - 1, y + w + 1, x - 2, y + w + 1)),
    "P": lambda x, y, w: ((x + 2, y, x + 1, y), (x, y + 1, x, y + w), (x + 1, y + w + 1, x + 2, y + w + 1)),
}


def dist(p, q):
    return max(abs(p[0] - q[0]), abs(p[1] - q[1]))


def min_dist(a, b):
    best = 99
    bx = {}
    for q in b:
        bx.setdefault(q[0], []).append(q[1])
    for p in a:
        for dx in (-2, -1, 0, 1, 2):
            for y in bx.get(p[0] + dx, ()):
                best = min(best, max(abs(dx), abs(y - p[1])))
                if best == 0:
                    return 0
    return best


class Checker:
    def __init__(self, area, font):
        self.a = area
        self.font = font
        self.problems = []
        self.owner = {}  # pixel -> list of owner tags
        self.sec_px = {}

    def err(self, text):
        self.problems.append(text)

    def claim(self, px, tag):
        for p in px:
            self.owner.setdefault(p, []).append(tag)

    def text_px(self, x, y, text):
        """Pixels a text of font spec8 covers (its whole cells, as the panel clears nothing)."""
        data = ag.cp1250(text)
        w = self.font.width(data)
        return {(x + i, y + j) for i in range(w) for j in range(1, 8)}

    def run(self):
        a = self.a
        # track sections and their joints
        for s in a.sections:
            on, cut = section_pixels(s)
            self.sec_px[s.idx] = (on, cut)
            self.claim(on, ("sec", s.idx))
        partner = {}
        for s in a.sections:
            n = s.shape_number()
            if 1 <= n <= 8:
                key = (s.x, s.y, (n + 1) // 2)
                partner.setdefault(key, []).append(s)
        pairs = {}
        for key, ss in partner.items():
            if len(ss) != 2:
                self.err("point at %s has %d legs" % (str(key), len(ss)))
                continue
            pairs[ss[0].idx] = ss[1].idx
            pairs[ss[1].idx] = ss[0].idx
            for x, y in ((ss[0], ss[1]), (ss[1], ss[0])):
                for c in self.sec_px[x.idx][1]:
                    if c not in self.sec_px[y.idx][0]:
                        self.err("section %d (%s): cut pixel %s not on its partner leg" % (x.idx, x.shape, c))
        for p, tags in self.owner.items():
            secs = sorted({t[1] for t in tags if t[0] == "sec"})
            if len(secs) > 1 and not (len(secs) == 2 and pairs.get(secs[0]) == secs[1]):
                self.err("pixel %s drawn by sections %s" % (p, secs))
        for s in a.sections:
            for side, conns in (("right", s.right), ("left", s.left)):
                for o in conns:
                    if isinstance(o, ag.Section):
                        d = min_dist(self.sec_px[s.idx][0], self.sec_px[o.idx][0])
                        if d > 2:
                            self.err("sections %d and %d are linked but %d pixels apart" % (s.idx, o.idx, d))
        # unlinked sections must not touch
        linked = set()
        for s in a.sections:
            for o in s.left + s.right:
                if isinstance(o, (ag.Section, ag.ViaPoint)):
                    linked.add(frozenset((s.idx, o.idx if isinstance(o, ag.Section) else -o.idx)))
        via_links = {}
        for v in a.vias:
            for o in v.left + v.right:
                via_links.setdefault(v.idx, []).append(o.idx)
        for v in a.vias:
            ids = via_links[v.idx]
            for i in ids:
                for j in ids:
                    if i != j:
                        linked.add(frozenset((i, j)))
        cells = {}
        for s in a.sections:
            for p in self.sec_px[s.idx][0]:
                cells.setdefault((p[0] // 4, p[1] // 4), set()).add(s.idx)
        checked = set()
        for cell, ids in cells.items():
            near = set(ids)
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    near |= cells.get((cell[0] + dx, cell[1] + dy), set())
            for i in ids:
                for j in near:
                    if i >= j or (i, j) in checked:
                        continue
                    checked.add((i, j))
                    if frozenset((i, j)) in linked or pairs.get(i) == j:
                        continue
                    if min_dist(self.sec_px[i][0], self.sec_px[j][0]) <= 1:
                        self.err("sections %d and %d touch but are not linked" % (i, j))
        track_px = set()
        for s in a.sections:
            track_px |= self.sec_px[s.idx][0]
        for b in a.blocks:
            px = block_pixels(b)
            for p in px:
                if p in track_px:
                    self.err("block section %d draws over a track section at %s" % (b.idx, p))
                    break
            b.px = px
            track_px |= px
            self.claim(px, ("block", b.idx))
        self.track_px = track_px
        # signals
        other = {}

        def add_other(px, tag):
            for p in px:
                other.setdefault(p, []).append(tag)

        for s in a.main_signals:
            px, box = ag.main_signal_pixels(s)
            for p in box:
                if p in track_px:
                    self.err("main signal %s at (%d,%d) clears a track pixel %s" % (s.name, s.x, s.y, p))
            add_other(set(box), ("main", s.name))
        for s in a.shunt_signals:
            px = ag.shunt_signal_pixels(s)
            for p in px:
                if p in track_px:
                    self.err("shunting signal %s covers a track pixel %s" % (s.name, p))
            add_other(set(px), ("shunt", s.name))
        for t in a.station_tracks:
            box = {(x, y) for x in range(t.x, t.x + 31) for y in range(t.y - 3, t.y + 6)}
            body = self.sec_px[t.body.idx][0]
            for p in box:
                if p in track_px and p not in body:
                    self.err("number box of %s covers another track at %s" % (t.name, p))
            if not all((x, t.y + 1) in body for x in range(t.x, t.x + 31)):
                self.err("number box of %s does not lie on its track" % t.name)
            add_other(box, ("box", t.name))
        for c in a.crossings:
            px = set()
            for i in range(c["tracks"]):
                top = c["y"] + 12 * i
                for x in (c["x"], c["x"] + 2):
                    px.update((x, y) for y in range(top, top + 12 if i + 1 < c["tracks"] else top + 11))
            add_other(px, ("crossing", c["name"]))
            hit = [p for p in px if p in track_px]
            if len({p[1] for p in hit}) != c["tracks"]:
                self.err("level crossing %s crosses %d track rows, not %d" % (c["name"], len({p[1] for p in hit}),
                                                                              c["tracks"]))
        for v in a.vias:
            for y in range(v.y - 2, v.y + 3):
                if (v.x, y) in track_px:
                    self.err("via point %s at (%d,%d) would erase a track pixel" % (v.name, v.x, y))
        for letter, st in sorted(a.stations.items()):
            if st.number < 0 or (st.x == 0 and st.y == 0):
                continue
            area = {(x, y) for x in range(st.x - 16, st.x + 67) for y in range(st.y + 3, st.y + 13)}
            area |= {(x, st.y + 15) for x in range(st.x - 10, st.x + 55)}
            add_other(area, ("stack", letter))
            for p in area:
                if p in track_px:
                    self.err("stack label of %s covers a track at %s" % (letter, p))
        for (x, y, t) in a.labels:
            add_other(self.text_px(x, y, t), ("label", t))
        for (x, y) in a.bars:
            add_other({(x + i, y) for i in range(30)}, ("bar", x))
        for (x, y) in a.boxes:
            add_other({(x + i, y + j) for i in range(10) for j in range(5)}, ("boxmark", x))
        for (x, y) in a.ticks:
            add_other({(x, y + j) for j in (-2, -1, 1, 2)}, ("tick", x))
        for r in a.request_boxes:
            add_other({(r["x"] + i, r["y"] + j) for i in range(57) for j in range(11)}, ("request", r["x"]))
        for k in a.posts:
            add_other({(k["x"] + i, k["y"] - j) for i in range(-3, 4) for j in range(0, 18)}, ("post", k["name"]))
        for g in a.spots:
            add_other({(g["x"] + i, g["y"] + j) for i in range(41) for j in range(7)}, ("spot", g["x"]))
        for lt in a.line_tracks:
            arrow = {(x, y) for x in range(lt.x - 1, lt.x + 5) for y in range(lt.y - 3, lt.y + 2)}
            add_other(arrow, ("arrow", lt.track_code))
            for p in arrow:
                if p in track_px:
                    self.err("arrow of line %s covers a track at %s" % (lt.track_code, p))
            for p in self.list_area(lt):
                other.setdefault(p, []).append(("list", lt.track_code))
                if p in track_px:
                    self.err("train list of line %s covers a track at %s" % (lt.track_code, p))
                    break
        for p, tags in other.items():
            kinds = set(tags)
            if len(kinds) > 1:
                self.err("%s overlap at %s" % (" and ".join(sorted(str(t) for t in kinds)), p))
        for (x, y, t) in a.labels:
            for p in self.text_px(x, y, t):
                if p in track_px:
                    self.err("label %r covers a track at %s" % (t, p))
                    break
        for p in list(track_px) + list(other):
            if p[1] <= 82 or p[1] >= 566 or p[0] < 0 or p[0] > 799:
                self.err("something drawn in a fixed region or off the panel at %s" % (p,))
                break
        self.dedupe()
        return self.problems

    def list_area(self, lt):
        s = -1 if lt.draw_flags & 0x01 else 1
        r = 17 if lt.track_code[1] == "0" or lt.draw_flags & 0x80 else 0
        g = 0 if lt.draw_flags & 0x01 else 2
        y0 = lt.y - r - g
        second = lt.draw_flags & 0x1E
        h = len(lt.blocks) - (1 if second else 0)
        if lt.rows:
            h = lt.rows
        w2 = 10 if second else 0
        x = lt.x + lt.list_dx
        px = set()
        for i in range(1, h + 1):
            yy = y0 + 8 * i * s - 4
            px.update((xx, y) for xx in range(x, x + 30 + w2) for y in range(yy + 1, yy + 8))
        return px

    def dedupe(self):
        """One report per kind of overlap is enough."""
        seen = []
        out = []
        for p in self.problems:
            key = p.split(" at ")[0]
            if key in seen and "overlap" in p:
                continue
            seen.append(key)
            out.append(p)
        self.problems = out


def render(area, font, path=None, scale=1, title=None):
    """The panel in the idle state as the program draws it after the start (no trains)."""
    cv = ag.Canvas()
    a = area
    for (x, y) in a.ticks:
        cv.line(x, y - 2, x, y + 2, 8)
    for (x, y) in a.boxes:
        cv.fill(x, y, x + 9, y + 4, 6)
    for (x, y) in a.bars:
        cv.line(x, y, x + 29, y, 6)
    for (x, y, t) in a.labels:
        font.draw(cv, x, y, t, 8)
    for s in a.main_signals:
        px, box = ag.main_signal_pixels(s)
        for p in box:
            cv.put(p[0], p[1], 0)
        for p in px:
            cv.put(p[0], p[1], 8)
    for s in a.shunt_signals:
        for p in ag.shunt_signal_pixels(s):
            cv.put(p[0], p[1], 8)
    for b in a.blocks:
        for p in block_pixels(b):
            cv.put(p[0], p[1], 8)
    for s in a.sections:
        on, cut = section_pixels(s)
        for p in on:
            cv.put(p[0], p[1], 8)
        for p in cut:
            cv.put(p[0], p[1], 0)
    for lt in a.line_tracks:
        x, y = lt.x, lt.y
        cv.fill(x - 1, y - 3, x + 4, y + 1, 0)
        cv.line(x - 1, y - 1, x + 4, y - 1, 8)
        m = 1 if bool(lt.draw_flags & 0x100) != bool(lt.direction & 1) else 2
        if m == 1:
            cv.line(x, y - 2, x, y, 8)
        else:
            cv.line(x + 3, y - 2, x + 3, y, 8)
        cv.line(x + m, y - 3, x + m, y + 1, 8)
    for letter, st in sorted(a.stations.items()):
        if st.number < 0 or (st.x == 0 and st.y == 0):
            continue
        font.draw(cv, st.x - 16, st.y + 3, "VZ", 8)
    # point indicators in the normal position; the straight legs then lie over them
    for p in a.points:
        for e in p.ends:
            s = e.section
            n = s.shape_number()
            dx, dy = ((1, 0) if n <= 4 else (-1, 0))
            x, y = s.x + dx, s.y + dy
            c = 1 if e.end_type in (1, 4) else -1
            v = -1 if e.end_type in (1, 2) else 1
            f = 1
            cv.put(x, y, 8)
            cv.put(x + c, y, 0 if f == 2 else 8)
            cv.put(x, y + v, 0 if f == 1 else 8)
            cv.put(x + 2 * c, y, 8)
    for p in a.points:
        for e in p.ends:
            s = e.section
            on, cut = section_pixels(s)
            for q in on:
                cv.put(q[0], q[1], 8)
            for q in cut:
                cv.put(q[0], q[1], 0)
    for t in a.station_tracks:
        name = t.name[1:]
        d = 15 - 3 * len(name)
        cv.fill(t.x, t.y - 3, t.x + 30, t.y + 5, 0)
        font.draw(cv, t.x + d, t.y - 3, name, 6 if (t.platform_flags & 3) == 3 else 8)
        if d > 2:
            cv.line(t.x, t.y + 1, t.x + d - 2, t.y + 1, 8)
        cv.line(t.x + d + 6 * len(name), t.y + 1, t.x + 30, t.y + 1, 8)
    for c in a.crossings:
        for i in range(c["tracks"]):
            top = c["y"] + 12 * i
            below = cv.get(c["x"] + 1, top + 11)
            s = 1 if below == 0 and i + 1 < c["tracks"] else 0
            cv.line(c["x"], top, c["x"], top + 10 + s, 8)
            cv.line(c["x"] + 2, top, c["x"] + 2, top + 10 + s, 8)
    for k in a.posts:
        X, Y = k["x"], k["y"]
        for (x1, y1, x2, y2) in ((X - 2, Y, X + 2, Y), (X, Y - 6, X, Y), (X - 2, Y - 13, X - 2, Y - 6),
                                 (X - 2, Y - 6, X + 2, Y - 6), (X + 2, Y - 15, X + 2, Y - 6),
                                 (X - 3, Y - 14, X + 3, Y - 17)):
            cv.line(x1, y1, x2, y2, 8)
    for (x, y, w, kind) in a.decorations:
        for line in DECORATION_LINES.get(kind, lambda x, y, w: ())(x, y, w):
            cv.line(*line, 6)
    # halt marks
    for b in a.blocks:
        if b.flags & 0x01 and b.y and b.line.track_code[1] != "0":
            e = -1 if b.line.draw_flags & 0x01 else 1
            if b.flags & 0x08:
                e = -e
            cv.line(b.x, b.y + 2 * e, b.x + 4, b.y + 2 * e, 6)
    # the info panel with its tabs, and the clock, as frames of reference
    cv.fill(400, 0, 799, 80, 1)
    if a.map_labels:
        xs, ws = a.map_labels[0][0], a.map_labels[0][1]
        for (x1, y1, x2, y2) in ((400, 65, 400, 0), (400, 0, 799, 0), (799, 0, 799, 65), (400, 65, xs, 65),
                                 (xs, 65, xs, 80), (xs, 80, xs + ws, 80), (xs + ws, 80, xs + ws + 8, 65),
                                 (xs + ws + 8, 65, 799, 65)):
            cv.line(x1, y1, x2, y2, 8)
        for i, (x, w, t) in enumerate(a.map_labels):
            u = x + w
            for (x1, y1, x2, y2) in ((x, 67, x, 80), (x, 80, u, 80), (u, 80, u + 7, 67)):
                cv.line(x1, y1, x2, y2, 8)
            font.draw(cv, x + 5, 68, t, 3 if i == 0 else 8)
    if title:
        title(cv)
    if path:
        cv.png(path, scale)
    return cv
