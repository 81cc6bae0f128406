#!/usr/bin/env python3
"""Writes the working timetable (GVD_Q7.DAT) and the locomotive schedule (HDKVQ7.TXT) of an area.

The trains are described in a service plan (q7_services.txt beside this script); running times
between stations are worked out from the area's topology file: the block sections of the line
track a train takes, their lengths, speed limits and gradients, as the train running computes
them (a train keeping time runs at 98 % of its speed, less 3 % (passenger trains and light engines)
or 4 % (other trains) per mille of rising gradient), plus one minute for the way through each station.

    tools/ttgen/make_timetable.py [--area DIR] [--plan FILE]   # write, then check the day
    tools/ttgen/make_timetable.py --check [--area DIR]          # only check the day

Standard library only; the output depends only on the plan and the topology. The checks of the day
(tools/areagen/timetablecheck.py) run after writing; the script fails when they find a fault.
"""

from __future__ import annotations

import argparse
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

RECORD_TEXT = 143  # columns of a timetable record
ROUTE_COLUMN = 44
STATION_TENTHS = 600  # the way through a station, added to the running time of every stretch

# Category defaults: maximum speed (m/s), length (tens of metres), needs a platform.
CATEGORIES = {
    "SC": (44, 35, True), "EN": (39, 45, True), "EC": (44, 40, True), "IC": (44, 40, True), "Ex": (39, 35, True),
    "R": (33, 30, True), "Sp": (33, 20, True), "Os": (28, 15, True), "MOs": (28, 8, True), "MSp": (33, 10, True),
    "Sv": (28, 25, False), "Nex": (28, 50, False), "Pn": (25, 55, False), "Rn": (22, 40, False),
    "Vn": (25, 45, False), "Pv": (25, 40, False), "Mn": (17, 30, False), "Lv": (28, 2, False),
}
DAY_CODES = " 123456789ABCDP"


class PlanError(Exception):
    pass


# ---------------------------------------------------------------------------------- topology

# Flags of a station track (the topology's platform field) that the timetable relies on.
TRACK_PLATFORM = 0x01   # the track has a platform
TRACK_STOPS = 0x02      # trains stop here: the program's stop and length rules apply
# Flag of a block section: a halt lies on it.
BLOCK_HALT = 0x01
HALT_TENTHS = 800       # a train marked for the halts stands 80 s at each


class Station:
    """A station record: short name, the Platforms text (entry side and block for stations outside
    the area), the dividing x (negative = outside the area) and the marks after the short name."""

    def __init__(self, letter, short, marks, platforms, number):
        self.letter, self.short, self.marks, self.platforms, self.number = letter, short, marks, platforms, number

    @property
    def inside(self):
        return self.number >= 0

    @property
    def platform_not_needed(self):
        # "N" after the short name: a train at a track without platform is not reported here
        return self.marks[:1] == "N"


class StationTrack:
    def __init__(self, name, flags):
        self.name, self.flags = name, flags
        self.length = 0  # tens of metres, from the track section of the same name

    @property
    def station(self):
        return self.name[:1]


class Topology:
    """The parts of a topology file the timetable needs."""

    def __init__(self, path):
        self.stations = {}        # letter -> Station
        self.blocks = {}          # index -> (speed m/s, length 100 m, gradient, flags)
        self.lines = []           # (index, track code, first block, last block)
        self.signals = {}         # name -> element code (main and shunting signals)
        self.tracks = []          # StationTrack
        self.boundary = []        # names of the boundary tracks (first letter = station)
        self.request_lines = set()  # indices of the line tracks that have a request box
        sections = {}             # track section name -> length (tens of metres)
        with open(path, "rb") as f:
            raw = f.read().decode("cp1250")
        for line in raw.splitlines():
            if not line:
                continue
            if line[0] == "/":
                raise PlanError("%s holds scrambled lines; unscramble it first (areatool unscramble)" % path)
            text = line[1:]
            if not text:
                continue
            fields = [f.lstrip("~") for f in text.split(",")]
            try:
                self._read(text[0], fields, sections)
            except (IndexError, ValueError) as e:
                raise PlanError("%s: cannot read line %r: %s" % (path, line, e))
        for t in self.tracks:
            t.length = sections.get(t.name, 0)

    def _read(self, kind, fields, sections):
        if kind == "9":
            letter = chr(ord("A") + int(fields[0]) % 1000 - 1)
            self.stations[letter] = Station(letter, fields[3][:3], fields[3][3:], fields[6], int(fields[5]))
        elif kind == "3":
            self.blocks[int(fields[0]) % 1000] = (int(fields[6]), int(fields[7]), int(fields[8]), int(fields[3]))
        elif kind == "4":
            sections[fields[7]] = int(fields[14])
        elif kind == "5":
            self.tracks.append(StationTrack(fields[3], int(fields[4])))
        elif kind == "6":
            self.lines.append((int(fields[0]) % 1000, fields[8], int(fields[6]), int(fields[7])))
        elif kind == "7":
            self.boundary.append(fields[3])
        elif kind == "D":
            self.request_lines.add(int(fields[3]))
        elif kind == "1":
            self.signals[fields[5]] = int(fields[0])
        elif kind == "2":
            # shunting signals are named with "Se" after the station letter
            name = fields[4]
            self.signals[name[0] + "Se" + name[1:].upper()] = int(fields[0])

    def line_track(self, a, b, direction):
        """(index, track code, blocks in running order) of the line track between stations a and b that
        a train of the direction takes."""
        found = []
        for index, code, first, last in self.lines:
            if len(code) != 3 or {code[0], code[2]} != {a, b}:
                continue
            if code[1] != " " and code[1] != ("2" if direction == "S" else "1"):
                continue
            step = 1 if last >= first else -1
            blocks = list(range(first, last + step, step))
            # the blocks are numbered from the line's first station; a train from the other end runs them backwards
            found.append((index, code, blocks if code[0] == a else blocks[::-1]))
        if len(found) != 1:
            raise PlanError("no single line track between %s and %s for direction %s" % (a, b, direction))
        return found[0]

    def line_between(self, a, b, direction):
        """Blocks of the line track between stations a and b that a train of the direction takes."""
        return self.line_track(a, b, direction)[2]

    def direction(self, a, b):
        for _, code, _, _ in self.lines:
            if len(code) == 3 and code[0] == a and code[2] == b:
                return "S"
            if len(code) == 3 and code[0] == b and code[2] == a:
                return "L"
        raise PlanError("no line track joins %s and %s" % (a, b))

    def block_tenths(self, index, direction, vmax, number, halts):
        """Tenths of a second a train keeping time needs over one block section, as the train running
        computes it: 98 % of the lower speed, less 3 % (passenger trains and light engines) or 4 % (other
        trains) for every per mille it climbs, and the stop at a halt for trains marked for the halts."""
        speed, length, gradient, flags = self.blocks[index]
        v = min(vmax, speed)
        uphill = (direction == "S" and gradient > 0) or (direction == "L" and gradient < 0)
        light = number < 30000 or str(number).startswith("7")
        g = abs(gradient) * (0.03 if light else 0.04) if uphill else 0.0
        real = max(1, math.trunc(v * (1 - g - 0.02)))
        return length * 1000 // real + (HALT_TENTHS if halts and flags & BLOCK_HALT else 0)

    def run_tenths(self, a, b, direction, vmax, number, halts):
        """Tenths of a second a train keeping time needs over the blocks from a to b."""
        return sum(self.block_tenths(i, direction, vmax, number, halts) for i in self.line_between(a, b, direction))

    def tracks_of(self, letter):
        return [t for t in self.tracks if t.station == letter]

    def entry_block(self, letter):
        """The block section where trains from station letter (outside the area) appear, or None."""
        platforms = self.stations[letter].platforms
        if platforms[:1] in ("L", "S") and platforms[1:4].isdigit():
            return int(platforms[1:4])
        return None


# ---------------------------------------------------------------------------------- the plan

class Train:
    def __init__(self):
        self.category = ""
        self.halts = False
        self.number = ""
        self.time = ""        # hhmm, or "9999" for extra trains
        self.route = []       # [(letter, stop minutes)]
        self.options = {}
        self.continues = None  # the Train that continues from this one


def minutes(hhmm):
    return int(hhmm[:2]) * 60 + int(hhmm[2:])


def hhmm(m):
    m %= 1440
    return "%02d%02d" % (m // 60, m % 60)


def parse_route(text):
    """[(letter, stop minutes, extra running minutes)] of a route text such as F-A1-B+2-C2-G."""
    route = []
    for part in text.split("-"):
        m = re.fullmatch(r"([A-Z])(\d*)(?:\+(\d+))?", part)
        if not m:
            raise PlanError("route part %r is not a station letter, stop minutes and +running allowance" % part)
        route.append((m.group(1), int(m.group(2) or 0), int(m.group(3) or 0)))
    if len(route) < 2:
        raise PlanError("a route needs two stations at least")
    return route


def number_step(text):
    m = re.fullmatch(r"(\d{1,5})(?:\+(\d+))?", text)
    if not m:
        raise PlanError("train number %r" % text)
    return int(m.group(1)), int(m.group(2) or 0)


def parse_plan(path):
    """The plan's trains: each line a train; "repeat FIRST LAST EVERY" ... "end" repeats a block."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    trains = []
    block = None
    previous = [None]  # the last train made, for a "then" line
    for no, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0].strip()
        if not text:
            continue
        words = text.split()
        try:
            if words[0] == "repeat":
                if block is not None:
                    raise PlanError("line %d: repeat inside repeat" % no)
                first, last, every = minutes(words[1]), minutes(words[2]), int(words[3])
                block = (first, last, every, [])
                continue
            if words[0] == "end":
                if block is None:
                    raise PlanError("line %d: end without repeat" % no)
                first, last, every, body = block
                for i, t in enumerate(range(first, last + 1, every)):
                    previous = [None]
                    trains.extend(make_trains(body, t, i, previous))
                previous = [None]
                block = None
                continue
            if block is not None:
                block[3].append((no, words))
            else:
                trains.extend(make_trains([(no, words)], None, 0, previous))
        except PlanError as e:
            raise PlanError("%s: %s" % (path, e))
        except (IndexError, ValueError) as e:
            raise PlanError("%s: line %d: %s" % (path, no, e))
    if block is not None:
        raise PlanError("%s: repeat without end" % path)
    return trains


def make_trains(body, base, i, last):
    """Trains of one pass over plan lines; last[0] is the train a "then" line continues."""
    made = []
    for no, words in body:
        try:
            t = make_train(words, base, i, last[0])
        except (PlanError, IndexError, ValueError) as e:
            raise PlanError("line %d: %s" % (no, e))
        made.append(t)
        last[0] = t
    return made


def make_train(words, base, i, previous):
    """One train: CATEGORY NUMBER[+STEP] TIME ROUTE [options].

    TIME is hhmm, "+MM" (minutes after the repeat's time) or "----" (an extra train without
    time). A line beginning with "then" is the train that continues from the train before it:
    that train turns at its last station and this one starts there.
    """
    cont = words[0] == "then"
    if cont:
        words = words[1:]
        if previous is None:
            raise PlanError("'then' without a train before it")
    t = Train()
    category = words[0]
    if category.endswith("z") and category[:-1] in CATEGORIES:
        t.halts, category = True, category[:-1]
    if category not in CATEGORIES:
        raise PlanError("category %r" % words[0])
    t.category = category
    n, step = number_step(words[1])
    t.number = str(n + step * i)
    when = words[2]
    if when == "----":
        t.time = "9999"
    elif when.startswith("+"):
        if base is None:
            raise PlanError("+MM outside a repeat")
        t.time = hhmm(base + int(when[1:]))
    else:
        t.time = hhmm(minutes(when))
    t.route = parse_route(words[3])
    for w in words[4:]:
        key, _, value = w.partition("=")
        t.options[key] = value
    if cont:
        previous.continues = t
        if previous.route[-1][0] != t.route[0][0]:
            raise PlanError("train %s does not start where %s ends" % (t.number, previous.number))
    return t


# ---------------------------------------------------------------------------------- records

def two_char(value):
    if value < 100:
        return "%02d" % value
    return chr(ord("A") + value // 10 - 10) + str(value % 10)


class Writer:
    def __init__(self, topo, trains):
        self.topo = topo
        self.trains = trains
        self.continuations = {id(t.continues) for t in trains if t.continues is not None}

    def starts_in_area(self, t):
        """A train that continues from another one, or that a locomotive from the schedule starts."""
        return id(t) in self.continuations or ("loco" in t.options and self.topo.entry_block(t.route[0][0]) is None)

    def timing(self, t):
        """[(letter, run minutes, stop minutes)] and the arrival at the last station (minutes of day)."""
        vmax = int(t.options.get("speed", CATEGORIES[t.category][0]))
        groups = []
        start = minutes(t.time) if t.time != "9999" else 0
        clock = start
        direction = self.direction(t)
        for k, (letter, stop, allowance) in enumerate(t.route):
            if k == 0:
                groups.append((letter, 0, stop))
                clock += stop
                continue
            before = t.route[k - 1][0]
            tenths = self.topo.run_tenths(before, letter, direction, vmax, int(t.number), t.halts)
            run = math.ceil((tenths + STATION_TENTHS) / 600) + allowance
            groups.append((letter, run, stop))
            clock += run + stop
        return groups, clock - t.route[-1][1]

    def direction(self, t):
        d = {self.topo.direction(a[0], b[0]) for a, b in zip(t.route, t.route[1:])}
        if len(d) != 1:
            raise PlanError("train %s changes direction on its route" % t.number)
        return d.pop()

    def record(self, t):
        cat, (speed, length, platform) = t.category, CATEGORIES[t.category]
        speed = int(t.options.get("speed", speed))
        length = int(t.options.get("length", length))
        days = t.options.get("days", " ")
        if days not in DAY_CODES or len(days) != 1:
            raise PlanError("train %s: traffic-day code %r" % (t.number, days))
        direction = self.direction(t)
        groups, arrival = self.timing(t)
        col = [" "] * RECORD_TEXT

        def put(column, text):
            for i, c in enumerate(text):
                col[column - 1 + i] = c

        put(1, t.number.rjust(5))
        put(7, t.time)
        put(12, cat.ljust(3) + ("z" if t.halts else " "))
        put(16, " " if self.starts_in_area(t) else t.route[0][0])
        put(18, t.route[-1][0])
        put(19, days)
        put(20, two_char(speed))
        put(22, t.options.get("mark", " ")[:1] or " ")
        put(23, direction)
        if "pushed" in t.options:
            put(24, "1")
        put(25, two_char(length))
        if platform:
            put(30, "T")
        if "prev" in t.options:
            put(31, t.options["prev"].rjust(5))
        if "crew" in t.options:
            put(17, t.options["crew"])
            put(38, "o")
        if "shunt" in t.options:
            # the run ends as a shunting group: column 37 gives the side its locomotive couples on
            put(17, t.route[-1][0])
            put(37, direction)
            put(39, "POSUN")
        if t.continues is not None:
            nxt = t.continues
            put(17, t.route[-1][0])
            new_direction = self.direction(nxt)
            if new_direction != direction:
                put(37, new_direction)
            put(39, nxt.number.rjust(5))
            if nxt.time != "9999" and t.time != "9999":
                gap = (minutes(nxt.time) - arrival) % 1440
                need = 10 if "crew" in t.options else 4
                if gap < need:
                    raise PlanError("train %s continues as %s only %d minutes after it arrives" %
                                    (t.number, nxt.number, gap))
        route = "".join("%s%02d%02d" % g for g in groups)
        if ROUTE_COLUMN - 1 + len(route) > RECORD_TEXT:
            raise PlanError("train %s: route too long" % t.number)
        put(ROUTE_COLUMN, route)
        return "".join(col), arrival

    def check_stations(self, t):
        for letter, _, _ in t.route:
            if letter not in self.topo.stations:
                raise PlanError("train %s: station %s is not in the topology" % (t.number, letter))
        first = t.route[0][0]
        platforms = self.topo.stations[first].platforms
        if self.starts_in_area(t):
            return
        if self.topo.entry_block(first) is None:
            raise PlanError("train %s enters at %s, which is no entry point" % (t.number, first))
        if platforms[0] != self.direction(t):
            raise PlanError("train %s runs %s but enters on the %s side" % (t.number, self.direction(t), platforms[0]))

    def write(self, timetable_path, schedule_path, schedule_header):
        timed, extra, started = [], [], []
        numbers = set()
        for t in self.trains:
            if t.number in numbers:
                raise PlanError("train number %s twice" % t.number)
            numbers.add(t.number)
            self.check_stations(t)
            text, arrival = self.record(t)
            if self.starts_in_area(t):
                started.append((t.time, int(t.number), text, t))
            elif t.time == "9999":
                extra.append((int(t.number), text))
            else:
                timed.append((t.time, int(t.number), text))
        timed.sort()
        extra.sort()
        started.sort(key=lambda s: (s[0], s[1]))
        records = [r[2] for r in timed] + [r[1] for r in extra] + [s[2] for s in started]
        with open(timetable_path, "wb") as f:
            for text in records:
                line = " " + text + " "
                assert len(line) == 145
                f.write(line.encode("cp1250") + b"\r\n")

        entries = []
        for time, _, _, t in started:
            if "loco" not in t.options:
                continue
            signal_name, _, before = t.options["loco"].partition("/")
            if signal_name not in self.topo.signals:
                raise PlanError("train %s: signal %s is not in the topology" % (t.number, signal_name))
            when = hhmm(minutes(time) - int(before or 20))
            entries.append((when, t.number, t.options.get("days", " "), self.topo.signals[signal_name]))
        entries.sort()
        with open(schedule_path, "wb") as f:
            for h in schedule_header:
                f.write(("; " + h).encode("cp1250") + b"\r\n")
            for when, number, days, signal in entries:
                f.write(("/%s,%s,%s,%04d,0,0" % (when, number, days, signal)).encode("cp1250") + b"\r\n")
        return len(timed), len(extra), len(started), len(entries)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--area", default=os.path.join(ROOT, "area", "Q7"))
    p.add_argument("--plan", default=os.path.join(HERE, "q7_services.txt"))
    p.add_argument("--check", action="store_true", help="only check the area's timetable, write nothing")
    args = p.parse_args()
    if args.check:
        return check_timetable(args.area)
    try:
        topo = Topology(os.path.join(args.area, "topoQ7.dat"))
        trains = parse_plan(args.plan)
        w = Writer(topo, trains)
        header = ["Rozpis lokomotiv oblasti Q7: čas,lokomotiva (číslo vlaku),dny,návěstidlo,okénko,0",
                  "Zapsáno nástrojem tools/ttgen/make_timetable.py z plánu q7_services.txt."]
        counts = w.write(os.path.join(args.area, "GVD_Q7.DAT"), os.path.join(args.area, "HDKVQ7.TXT"), header)
    except PlanError as e:
        print("make_timetable: %s" % e, file=sys.stderr)
        return 1
    print("%d timed trains, %d extra trains, %d trains starting in the area, %d locomotives" % counts)
    return check_timetable(args.area)


def check_timetable(area):
    """The planner's checks of the area's timetable (tools/areagen/timetablecheck.py)."""
    sys.path.insert(0, os.path.join(ROOT, "tools", "areagen"))
    import timetablecheck
    return timetablecheck.main(["timetablecheck", area])


if __name__ == "__main__":
    sys.exit(main())
