#!/usr/bin/env python3
"""Writes the initial situation (situQ7.txt) of an area from its timetable and topology.

For every even start hour 00..22 the block lists what stands in the area at that hour:

- the trains the timetable has standing at a station then (from their arrival until they leave,
  the trains that turn until their next number leaves, the trains that end there for a quarter of
  an hour or, as shunting groups, for their working time), on every traffic day they run; each on a
  track of its own that suits it as the timetable check sees it (length, a platform track for a
  passenger train, a freight track for a freight train), of its direction's side where there is one;
- the vehicles and locomotives of the stations' sidings (VEHICLES below), each only where no train
  of the next hour and a half needs its track.

Trains that have not yet entered, or are on the open line, are not part of the situation: the
timetable brings them in. The depot tracks stay empty here, because a run puts the area's
shunting locomotives there.

    tools/ttgen/make_situation.py [--area DIR]           # write situQ7.txt
    tools/ttgen/make_situation.py --check [--area DIR]   # fail when situQ7.txt differs from it

Standard library only; the output depends only on the timetable and the topology.
"""

from __future__ import annotations

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "areagen"))

import timetablecheck as tc  # noqa: E402

SITUATION = "situQ7.txt"
START_HOURS = range(0, 24, 2)
LOOKAHEAD = 90  # minutes in which a siding's vehicles must not be in a train's way
MAIN_TRACKS = ("1", "2")

# Vehicles and locomotives of the sidings: station track, entry ("*" and a number of at most five
# characters), the start hours it stands there (None: every hour), and what it is.
VEHICLES = (
    ("A4", "*60120", None, "wagons for the loading siding of Podlesí"),
    ("C8", "*82150", None, "a rake of freight wagons"),
    ("C10", "*82151", None, "empty wagons for the sugar factory"),
    ("C12", "*82152", None, "loaded wagons handed over by the sugar factory"),
    ("C5", "*4490", (0, 2, 4), "a railcar set parked overnight at the platform by the building"),
    ("C6", "*7420", (0, 2, 4), "the diesel locomotive of the first branch train, stabled overnight"),
    ("E2", "*61200", None, "wagons at the loading road of Dubová"),
    ("D2", "*7421", (0, 2), "a track machine waiting for its night possession"),
)


def track_number(track):
    return track.name[1:]


def preference(visit, track):
    """Sort key: a track of the train's side first (even numbers for direction S), the main
    tracks first for a passenger train, then by number."""
    number = track_number(track)
    side = int(number) % 2 == (0 if visit.record.direction == "S" else 1) if number.isdigit() else False
    main = number in MAIN_TRACKS
    return (not side, visit.record.freight or not main, int(number) if number.isdigit() else 99)


def fits(visit, track, station):
    return track.flags & tc.mt.TRACK_STOPS and tc.suitable(visit, track, station)


def assign(stays, tracks, station):
    """A track for as many trains as can have one, trains standing there on more days first."""
    stays = sorted(stays, key=lambda v: (-len(v.days), v.record.no))
    owner, _ = tc.assignment(stays, tracks, station, fits, preference)
    return {v.record.number: name for name, v in owner.items()}


class Stay:
    """A train standing at a station at a start hour, with the days on which it does."""

    def __init__(self, visit):
        self.record, self.letter, self.standing, self.days = visit.record, visit.letter, True, set()


def stays_at(day, hour):
    """The timed trains standing at each station at the hour, on any day of the week."""
    stays = {}
    for v in day.visits:
        if not v.standing or v.record.start == " ":
            continue  # passing trains are under way; trains starting here are not in the index
        for d in range(1, 8):
            t = (d - 1) * tc.DAY + hour * 60
            if tc.present_at([v], t):
                stays.setdefault((v.letter, v.record.number), Stay(v)).days.add(d)
    by_station = {}
    for (letter, _), s in sorted(stays.items()):
        by_station.setdefault(letter, []).append(s)
    return by_station


def needed_soon(day, letter, hour, track):
    """Whether the trains at the station in the next LOOKAHEAD minutes need this track."""
    station, tracks = day.topo.stations[letter], day.topo.tracks_of(letter)
    others = [t for t in tracks if t.name != track]
    here = [v for v in day.visits if v.letter == letter and v.standing]
    for d in range(1, 8):
        start = (d - 1) * tc.DAY + hour * 60
        # what stands there changes only when a train arrives
        moments = {start} | {start + (v.arrive - start) % tc.WEEK for v in here}
        for m in sorted(t for t in moments if t < start + LOOKAHEAD):
            present = tc.present_at(here, m)
            if tc.assign(present, others, station) and not tc.assign(present, tracks, station):
                return True
    return False


def block(day, hour):
    lines = ["@%02d" % hour]
    taken = {}
    for letter, stays in stays_at(day, hour).items():
        station, tracks = day.topo.stations[letter], day.topo.tracks_of(letter)
        for number, name in assign(stays, tracks, station).items():
            taken[name] = number
    for name, entry, hours, _ in VEHICLES:
        if name in taken or (hours is not None and hour not in hours):
            continue
        if not needed_soon(day, name[0], hour, name):
            taken[name] = entry
    order = [t.name for t in day.topo.tracks]
    lines += ["%s,%s" % (name, taken[name]) for name in sorted(taken, key=order.index)]
    return lines


def situation_text(area):
    day = tc.Day(area)
    out = []
    for hour in START_HOURS:
        out += block(day, hour) + [""]
    return ("\r\n".join(out) + "\r\n").encode("cp1250")


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--area", default=os.path.join(ROOT, "area", "Q7"))
    p.add_argument("--check", action="store_true", help="fail when the area's situation differs, write nothing")
    args = p.parse_args(argv)
    text = situation_text(args.area)
    path = os.path.join(args.area, SITUATION)
    if args.check:
        with open(path, "rb") as f:
            same = f.read() == text
        print("%s: %s" % (path, "as generated" if same else "differs from make_situation.py; run it again"))
        return 0 if same else 1
    with open(path, "wb") as f:
        f.write(text)
    print("%s: %d start hours" % (path, len(START_HOURS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
