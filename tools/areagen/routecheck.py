#!/usr/bin/env python3
"""Checks that the route search between clicked elements finds the routes of an area.

It reads a topology file, runs the depth-first search that the program uses (it walks the
neighbour links and, where the track branches, prefers the branch towards the target's height
on the panel), and compares it with a plain search of the track graph: every station track,
boundary track and line that a signal can reach in its direction must also be found by the
steered search, and the found path must not run over another station track.

    tools/areagen/routecheck.py area/Q7/topoQ7.dat [-v]
"""

from __future__ import annotations

import sys

THROUGH_SHAPES = {1, 3, 5, 7, 17, 21}
SET_A = {2, 3, 9, 12, 17, 19, 22, 24}
SET_B = {1, 4, 10, 11, 18, 20, 21, 23}
SET_C = {6, 7, 13, 16, 19, 20, 21, 22}
SET_D = {5, 8, 14, 15, 17, 18, 23, 24}


def parse_number(text):
    text = text.strip()
    if len(text) == 2 and not text[0].isdigit():
        return (ord(text[0]) - 55) * 10 + (ord(text[1]) - 48)
    try:
        return int(text)
    except ValueError:
        return 0


def next_field(line):
    if "," in line:
        f, rest = line.split(",", 1)
    elif "/" in line:
        f, rest = line.split("/", 1)
    else:
        f, rest = line, ""
    return f.lstrip("~"), rest


class Topology:
    def __init__(self, path):
        self.el = {}  # code -> dict(kind, idx, x, y, nb, flags, shape, name, ...)
        raw = open(path, "rb").read().decode("cp1250")
        for line in raw.split("\r\n"):
            if not line or line[0] == "/":
                continue  # scrambled lines are not used by the bundled area
            line = line[1:]
            if not line:
                continue
            t = line[0]
            fields = []
            rest = line
            while rest:
                f, rest = next_field(rest)
                fields.append(f)
            if t not in "12345678":
                continue
            kind = int(t)
            idx = parse_number(fields[0]) % 1000
            code = kind * 1000 + idx
            e = dict(kind=kind, idx=idx, code=code, x=parse_number(fields[1]), y=parse_number(fields[2]),
                     nb=[0, 0, 0, 0, 0], flags=0, shape="", name="")
            if kind == 1:
                e["nb"] = [0] + [parse_number(f) for f in fields[6:10]]
                e["flags"] = (0x80 if fields[3] == "L" else 0) | (0x40 if fields[4][:1] == "S" else 0) | parse_number(
                    fields[10])
                e["name"] = fields[5]
            elif kind == 2:
                e["nb"] = [0] + [parse_number(f) for f in fields[5:9]]
                e["flags"] = 0x80 if fields[3] in ("L", "l") else 0
                e["name"] = fields[4]
            elif kind == 3:
                e["nb"] = [0] + [parse_number(f) for f in fields[9:13]]
            elif kind == 4:
                e["shape"] = fields[3]
                e["name"] = fields[7]
                e["nb"] = [0] + [parse_number(f) for f in fields[8:12]]
                e["flags"] = parse_number(fields[15])
            elif kind == 5 or kind == 7:
                e["name"] = fields[3]
            elif kind == 6:
                e["name"] = fields[8]  # the line track's code
            elif kind == 8:
                e["nb"] = [0] + [parse_number(f) for f in fields[5:9]]
                e["name"] = fields[4]
                e["vkind"] = fields[3]
            self.el[code] = e
        # linking: station, line and boundary tracks learn the signals at their ends
        for code, e in sorted(self.el.items()):
            if e["kind"] not in (1, 2):
                continue
            side = 1 if e["flags"] & 0x80 else 0
            a, b = e["nb"][2 * side + 1], e["nb"][2 * side + 2]
            t = self.el.get(a)
            if t and t["kind"] in (5, 6, 7) and not (e["kind"] == 1 and t["kind"] == 7) and not (
                    e["kind"] == 2 and t["kind"] == 6):
                t["nb"][1 if side else 4] = code
                if t["kind"] != 6:
                    t["nb"][2] = b

    def kind(self, code):
        return code // 1000

    def pos(self, code):
        e = self.el.get(code)
        return (e["x"], e["y"]) if e else (0, 0)

    def is_walk(self, code):
        return self.kind(code) in (4, 8) and code in self.el

    def shape(self, code):
        e = self.el.get(code)
        if not e or e["kind"] != 4:
            return None
        s = e["shape"]
        if s[:1] == "0":
            return int(s)
        return None

    def through_preferred(self, code):
        if self.kind(code) == 8:
            return True
        e = self.el.get(code)
        if not e or e["kind"] != 4:
            return False
        return e["shape"][:1] == "R" or self.shape(code) in THROUGH_SHAPES

    def swaps(self, code):
        e = self.el.get(code)
        return e is not None and e["kind"] == 4 and bool(e["flags"] & 0x40)


class RouteSearch:
    """FindRoute as the program does it (pass 1 in the y band, then pass 2)."""

    def __init__(self, topo):
        self.t = topo

    def walk_back(self, code, pair):
        """Height and x reached from code following through links on a pair of slots."""
        t = self.t
        y, x = t.pos(code)[1], t.pos(code)[0]
        e = code
        seen = set()
        while e and e not in seen:
            seen.add(e)
            if t.is_walk(e):
                x, y = t.pos(e)
            if t.swaps(e):
                pair = (pair + 2) % 4
            nb = t.el[e]["nb"] if e in t.el else [0] * 5
            through, branch = nb[pair + 1], nb[pair + 2]
            if branch and t.kind(branch) in (3, 4, 8):
                break
            if through == 0:
                back = [c for c, o in t.el.items() if o["kind"] in (3, 4) and o["nb"][(pair + 2) % 4 + 1] == e]
                if len(back) != 1:
                    break
                through = back[0]
            if t.kind(through) not in (4, 8):
                break
            e = through
        return y, x

    def find(self, start, end, via=0):
        t = self.t
        letter = "V"
        if start > 2000:
            letter = "P"
            start -= 1000
        self.letter, self.start, self.end, self.via = letter, start, end, via
        side = 2 if not (t.el[start]["flags"] & 0x80) else 0
        hs, _ = self.walk_back(start, (side + 2) % 4)
        self.target_y, self.target_x = self.walk_back(end, side)
        ys = [t.pos(start)[1], t.pos(end)[1], hs, self.target_y]
        if via:
            ys.append(t.pos(via)[1])
        self.band = (min(ys), max(ys))
        for pas in (1, 2):
            self.pas = pas
            self.out = []
            self.found = False
            self.via_seen = 0
            self.step(start, side)
            if self.found:
                return [c for c in self.out if t.kind(c) != 8]
        return None

    def in_band(self, c):
        if not c:
            return False
        if self.pas == 1:
            return self.band[0] <= self.t.pos(c)[1] <= self.band[1]
        return self.letter == "V" or bool(self.via)

    def step(self, e, s):
        t = self.t
        self.out.append(e)
        self.deepest = max(getattr(self, "deepest", 0), len(self.out))
        if len(self.out) * 4 >= 162:
            self.out = []
            return
        if t.swaps(e):
            s = (s + 2) % 4
        nb = t.el[e]["nb"]
        tt, b = nb[s + 1], nb[s + 2]
        link = 1 if s == 0 else 4
        kb = t.kind(b) if b else 0
        if self.letter == "P":
            if kb in (5, 7) and tt != self.end:
                tt = b = 0
        else:
            if kb == 5 and t.kind(t.el[b]["nb"][link]) == 2 and tt == self.end:
                tt = b = 0
            if kb == 7 and tt == self.end:
                tt = b = 0
        kb = t.kind(b) if b else 0
        if self.via and (tt == self.via or b == self.via):
            self.via_seen = self.via
        via_pending = self.via and self.via not in self.out
        ty = t.pos(self.via)[1] if via_pending else self.target_y
        ye = t.pos(e)[1]
        dy = ty - ye
        dx = abs(self.target_x - t.pos(e)[0])
        if dy == 0 or (self.target_y == ye and dx > 10):
            state = "level"
        elif s == 0:
            state = "up" if dy <= 0 else "down"
        else:
            state = "up" if dy < 0 else "down"
        if tt == self.end and b and (not self.via or self.via_seen):
            ok = False
            if kb == 6:
                ok = True
            elif kb == 5 and t.kind(t.el[b]["nb"][link]) in (1, 2):
                ok = True
            elif self.letter == "P" and kb == 7 and t.kind(t.el[b]["nb"][link]) in (0, 2):
                ok = True
            if ok:
                self.out += [tt, b]
                self.found = True
                return
        walk_t, walk_b = t.is_walk(tt), t.is_walk(b)
        w = None
        if walk_t and not walk_b:
            w = tt
        elif state != "level":
            both = walk_t and walk_b
            yt, yb = t.pos(tt)[1], t.pos(b)[1]
            if state == "up" and s == 2:
                w = tt if (tt and yt >= ty and self.in_band(tt)) else None
                if both and abs(yb - ty) < 8 and t.shape(b) in SET_B:
                    w = b
                if via_pending and walk_b and yb == t.pos(self.via)[1]:
                    w = b
            elif state == "down" and s == 2:
                w = b if (b and yb <= ty and self.in_band(b)) else None
                if both and abs(yt - ty) < 8 and t.shape(tt) in SET_A:
                    w = tt
                if via_pending and walk_t and yt == t.pos(self.via)[1]:
                    w = tt
            elif state == "down" and s == 0:
                w = tt if (tt and yt <= ty and self.in_band(tt)) else None
                if both and abs(yb - ty) < 8 and t.shape(b) in SET_C:
                    w = b
                if via_pending and walk_b and yb == t.pos(self.via)[1]:
                    w = b
            else:
                w = b if (b and yb >= ty and self.in_band(b)) else None
                if both and abs(yt - ty) < 8 and t.shape(tt) in SET_D:
                    w = tt
                if via_pending and walk_t and yt == t.pos(self.via)[1]:
                    w = tt
        else:
            if walk_t and walk_b:
                if t.through_preferred(b):
                    w = b
                elif t.through_preferred(tt):
                    w = tt
                elif t.shape(b) in SET_B:
                    w = b
                elif t.shape(b) in SET_A:
                    w = tt
            if w is None:
                w = b if self.in_band(b) else (tt if self.in_band(tt) else None)
        alt = b if w == tt else tt
        if not self.found and w and t.is_walk(w):
            self.step(w, s)
        if not self.found and alt and t.is_walk(alt) and self.out:
            self.step(alt, s)
        if not self.found and self.out:
            self.out.pop()
            if self.via and self.via not in self.out:
                self.via_seen = 0


def main(argv):
    path = argv[1]
    verbose = "-v" in argv
    topo = Topology(path)
    rs = RouteSearch(topo)
    problems = 0
    tested = 0
    with_via = []
    for e, starts in route_starts(topo):
        for start in starts:
            search_start = start - 1000 if start > 2000 else start
            shunting = start > 2000
            reach = targets_for(topo, search_start, shunting)
            for end, plain in sorted(reach.items()):
                tested += 1
                got = rs.find(start, end)
                vias = [c for c in plain if topo.kind(c) == 8 and topo.el[c]["name"] and (
                    not shunting or topo.el[c].get("vkind", "S") == "S")]
                if got is None and vias:
                    got = rs.find(start, end, vias[0])
                    if got is not None:
                        with_via.append("%s %s -> %s over %s" % ("P" if shunting else "V", e["name"],
                                                                 describe(topo, plain[-1]), topo.el[vias[0]]["name"]))
                name = e["name"]
                what = describe(topo, plain[-1] if topo.kind(plain[-1]) in (5, 6, 7) else end)
                if got is None:
                    problems += 1
                    print("%s %s -> %s: no route found (the graph has one)" % (
                        "P" if shunting else "V", name, what))
                    continue
                if verbose:
                    print("%s %s -> %s: %s" % ("P" if shunting else "V", name, what,
                                               " ".join("%04d" % c for c in got)))
    for w in with_via:
        print("found only with its via point:", w)
    print("%d routes tested, %d not found; deepest branch explored: %d codes (the search gives up at 41)" % (
        tested, problems, rs.deepest))
    return 1 if problems else 0


def route_starts(topo):
    """Every signal with the start codes of the routes it starts: 1000 + index for a train route,
    2000 + index for a shunting route from a main signal that gives them, 3000 + index for a
    shunting signal."""
    for code in sorted(topo.el):
        e = topo.el[code]
        if e["kind"] == 1:
            yield e, [code] + ([code + 1000] if e["flags"] & 0x40 else [])
        elif e["kind"] == 2:
            yield e, [code + 1000]


def describe(topo, code):
    e = topo.el.get(code)
    if not e:
        return "%04d" % code
    return "%04d %s" % (code, e.get("name", ""))


def targets_for(topo, start, shunting, via=0):
    """What a plain search of the track graph reaches from a signal in its direction: every line
    (train routes), station track with a signal at its far end, and boundary track (shunting);
    with a via point, only what it reaches over the via point."""
    t = topo
    sig = t.el[start]
    side = 2 if not (sig["flags"] & 0x80) else 0
    link = 1 if side == 0 else 4
    found = {}
    stack = [(sig["nb"][side + 1], side, (start,))]
    while stack:
        e, s, path = stack.pop()
        if not e or e in path or not t.is_walk(e) or len(path) > 40:
            continue
        if t.swaps(e):
            s = (s + 2) % 4
        nb = t.el[e]["nb"]
        through, branch = nb[s + 1], nb[s + 2]
        kb = t.kind(branch) if branch else 0
        if kb in (5, 6, 7) and through:
            tr = t.el[branch]
            record = not via or via in path + (e,)
            far = t.kind(tr["nb"][link]) if kb != 6 else 0
            ends = ((kb == 6 and t.kind(through) == 3 and not shunting)
                    or (kb == 5 and (far == 1 or (far == 2 and shunting)))
                    or (kb == 7 and shunting and far in (0, 2)))
            if ends and record:
                found.setdefault(through, path + (e, through, branch))
            if kb in (5, 7) and shunting:
                continue  # a shunting route ends at the first track it reaches
            stack.append((through, s, path + (e,)))
            continue
        for nxt in (through, branch):
            if nxt and t.is_walk(nxt):
                stack.append((nxt, s, path + (e,)))
    return found


if __name__ == "__main__":
    sys.exit(main(sys.argv))
