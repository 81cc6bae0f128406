#!/usr/bin/env python3
"""Writes the expected routes of an area: every entry, exit, through and shunting route a
dispatcher would set, one line each, for `areatool check`, which runs the program's own route
search over them.

A route is expected where the track graph has one: from every signal in its direction to every
line (train routes), station track with a signal at its far end, and boundary track (shunting
routes), as routecheck.py's plain search finds them. A route that the steered search finds only
with the via point on its way gets that via point; and every through route over a via point of
train routes (the "4K" points, which turn a through route onto a loop) is listed with it.

    tools/areagen/expectedroutes.py area/Q7/topoQ7.dat area/Q7/routesQ7.txt
"""

from __future__ import annotations

import sys

import routecheck as rc

HEADER = """\
# Expected routes of the area, written by tools/areagen/make_q7.py (expectedroutes.py); do not edit.
# One route a line: start signal, track the route ends on, kind (V train route, P shunting route)
# and the via point clicked on the way, when one is needed. areatool check reports each one that
# the route search does not find.
"""

# A short description for the area's README (between its <!-- routes --> marks).
README_TEXT = """\
`routesQ7.txt` lists the routes a dispatcher sets in this area, one a line, the fields separated
by commas: the start signal's name, the track the route ends on (a station track or boundary
track by its name, a line by its track code such as `B1C`), the kind (`V` train route, `P`
shunting route) and, when the route needs it, the via point to click on the way. The entry
signal 1S of Podlesí into track 3, the same signal through Podlesí over track 4 onto track 1 of
the line to Rozcestí, and a shunting route from track 5 of Bělokamen into the neck over its via
point:

    A1S,A3,V
    A1S,A1B,V,4K
    CL5,CVÝTAH,P,VÝT

It is written by `tools/areagen/make_q7.py` (`--routes` writes only this file) from the track
graph: every line, station track and boundary track that a signal reaches in its direction, and
the through routes over the via points `4K`. `areatool routes area/Q7` lists every route the
program's route search finds, with its length and speed; `areatool check area/Q7` reports each
expected route it does not find and each found route whose path passes an element twice or ends
on another track than the one clicked."""


def signal_name(e):
    if e["kind"] == 2:  # the loader puts "Se" after the station letter
        name = e["name"]
        return (name[:1] + "Se" + name[1:2].upper() + name[2:])[:6]
    return e["name"]


def through_lines_over(topo, start, via):
    """Lines a train route from start reaches in the track graph over the via point."""
    return sorted(path[-1] for path in rc.targets_for(topo, start, False, via).values() if topo.kind(path[-1]) == 6)


def expected_routes(path):
    topo = rc.Topology(path)
    search = rc.RouteSearch(topo)
    train_vias = sorted(c for c, e in topo.el.items() if e["kind"] == 8 and e.get("vkind") == "V")
    rows = []
    for e, starts in rc.route_starts(topo):
        for start in starts:
            shunting = start > 2000
            kind = "P" if shunting else "V"
            for end, plain in sorted(rc.targets_for(topo, start - 1000 if shunting else start, shunting).items()):
                via = ""
                if search.find(start, end) is None:
                    vias = [c for c in plain if topo.kind(c) == 8 and (not shunting or topo.el[c]["vkind"] == "S")]
                    via = topo.el[vias[0]]["name"] if vias else ""
                rows.append((signal_name(e), topo.el[plain[-1]]["name"], kind, via))
            if not shunting:
                for v in train_vias:
                    for line in through_lines_over(topo, start, v):
                        rows.append((signal_name(e), topo.el[line]["name"], kind, topo.el[v]["name"]))
    seen = set()
    return [r for r in rows if not (r in seen or seen.add(r))]


def write(topology_path, out_path):
    rows = expected_routes(topology_path)
    text = HEADER + "".join(",".join(f for f in r if f) + "\n" for r in rows)
    with open(out_path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return len(rows)


if __name__ == "__main__":
    print(write(sys.argv[1], sys.argv[2]), "routes")
