#!/usr/bin/env python3
"""Checks the working timetable and the locomotive schedule of an area as a timetable planner reviews a
day, against the area's topology, and reports every fault with train numbers and times:

- line tracks: opposite trains on one line track (a single-track stretch), or a crossing where the
  later train leaves less than the margin after the other one's arrival;
- headway: a train that follows another closer than one block section plus a minute;
- speed: a train timed faster than it can run on its line at its own speed;
- stations: more trains at a station than it has suitable tracks (a platform track for a stopping
  train that needs a platform, a freight track for a standing freight train, and tracks long enough);
- follow-on: a train that continues under another number whose follow-on leaves before it arrives,
  leaves without time to turn, or does not run on the same days;
- stops: a stop the generator meant that the program's own stop rule drops, or that is shorter than
  the program holds the train there;
- parity: an even number in direction L or an odd number in direction S;
- depots: locomotives into and out of each depot per day, as a summary (a fault when a day is out of
  balance by more than a few locomotives).

    tools/areagen/timetablecheck.py [AREA_DIR]

Times of the timed trains are laid on a week, day by day as their traffic-day codes say, so a conflict
is reported only for days on which both trains run. Python 3 standard library only.
"""

from __future__ import annotations

import os
import sys
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "ttgen"))

import make_timetable as mt  # noqa: E402

DAY = 1440
WEEK = 7 * DAY
DAY_NAMES = ("Mo", "Tu", "We", "Th", "Fr", "Sa", "Su")
# Traffic-day codes and the days (1 = Monday) they run on; on-demand trains may run on any day.
DAYS = {" ": range(1, 8), "8": range(1, 6), "9": (6, 7), "A": range(1, 7), "B": (1, 2, 3, 4, 5, 7),
        "C": (1, 3, 5), "D": (2, 4, 6), "P": range(1, 8)}
DAYS.update({str(d): (d,) for d in range(1, 8)})

CROSSING_MARGIN = 2    # minutes between a train's arrival and the departure of the opposite train
HEADWAY_MARGIN = 1     # minutes a follower keeps behind the leader clearing a block section
DIRECT_ENTRY_LEAD = 5  # minutes before its time a train is put on a line without a request box
CLEAR_MINUTES = 1      # minutes a train needs to clear a station track after it leaves or passes
END_MINUTES = 15       # minutes a train that ends its run stands before it is shunted away
START_MINUTES = 5      # minutes a train that starts in the area stands before it leaves
DEPOT_TOLERANCE = 2    # locomotives a depot may gain or lose in a day
CREW_CHANGE_MINUTES = 10
REVERSAL_MINUTES = 4
ROUTE_COLUMN = 44
GROUP = 5              # characters of a route group in the file: letter, run, stop
SHUNTING = "POSUN"     # the next number of a train that ends as a shunting group
TENTHS_PER_MINUTE = 600
ROUNDING = 1e-9        # minutes: what spreading a run over its blocks may leave of an exact headway
TOPOLOGY, TIMETABLE, SCHEDULE = "topoQ7.dat", "GVD_Q7.DAT", "HDKVQ7.TXT"


# ---------------------------------------------------------------------------------- records


def two_char(text):
    """A two-character number of a record: letter and digit for 100 and above."""
    text = text.strip()
    if len(text) == 2 and text[0].isalpha():
        return (ord(text[0]) * 10 - 550) + int(text[1])
    return int(text) if text.isdigit() else 0


class Record:
    """One record of the timetable file, by its columns."""

    def __init__(self, no, text):
        col = lambda c, n=1: text[c - 1:c - 1 + n]  # noqa: E731
        self.no = no
        self.key = col(1, 5)
        self.number = self.key.strip()
        self.time = col(7, 4)
        self.category = col(12, 4)
        self.start, self.turn, self.end, self.days = col(16), col(17), col(18), col(19)
        self.speed = two_char(col(20, 2))
        self.mark, self.direction, self.pushed = col(22), col(23), col(24) == "1"
        self.length = two_char(col(25, 2))
        self.platform = col(30) == "T"
        self.new_direction, self.crew = col(37), col(38) == "o"
        self.next = col(39, 5).strip()
        self.groups = []
        for p in range(ROUTE_COLUMN, len(text) - GROUP + 2, GROUP):
            g = col(p, GROUP)
            if not g[0].isalpha() or not g[1:].isdigit():
                break
            self.groups.append((g[0], int(g[1:3]), int(g[3:5])))

    @property
    def timed(self):
        return self.time.isdigit() and self.time < "9999"

    @property
    def label(self):
        return "%s %s" % ("".join(self.category.split()), self.number)

    @property
    def light_engine(self):
        return self.category.startswith("Lv")

    @property
    def freight(self):
        return self.key >= "30000" and not self.light_engine and not self.number.startswith("39")

    @property
    def turns(self):
        return self.new_direction not in (" ", self.direction)

    def day_set(self):
        return set(DAYS.get(self.days, ()))


def read_timetable(path):
    with open(path, "rb") as f:
        raw = f.read().decode("cp1250")
    return [Record(no, line[1:144]) for no, line in enumerate(raw.split("\r\n")) if len(line) >= 145]


def read_schedule(path):
    """The locomotive schedule: (time, number, day code, signal code) of every entry."""
    entries = []
    if not os.path.exists(path):
        return entries
    with open(path, "rb") as f:
        for line in f.read().decode("cp1250").splitlines():
            if len(line) > 3 and line[0] == "/":
                fields = line[1:].split(",")
                entries.append((fields[0], fields[1].strip(), (fields[2] + " ")[0], int(fields[3])))
    return entries


def clock(m):
    m = int(m) % DAY
    return "%02d:%02d" % (m // 60, m % 60)


def days_text(days):
    days = sorted(set(days))
    if len(days) == 7:
        return "daily"
    return " ".join(DAY_NAMES[d - 1] for d in days)


class Report:
    """Faults collected per check; the same fault on several days is one line with its days."""

    def __init__(self):
        self.faults = defaultdict(lambda: defaultdict(set))  # check -> text -> days
        self.notes = []

    def add(self, check, text, days=range(1, 8)):
        """A fault on some days of the week (a day number, or the days of a traffic-day code's set)."""
        self.faults[check][text].update([days] if isinstance(days, int) else days)

    def lines(self):
        out = []
        for check in sorted(self.faults):
            for text, days in sorted(self.faults[check].items()):
                out.append("%s: %s (%s)" % (check, text, days_text(days)))
        return out


# ---------------------------------------------------------------------------------- the day


class Visit:
    """A train at a station: from its arrival until it has cleared the track, and what track it needs."""

    def __init__(self, record, letter, day, arrive, leave, standing):
        self.record, self.letter, self.day = record, letter, day
        self.arrive, self.leave, self.standing = arrive, leave, standing


class Run:
    """A train on one line track: the entry and exit time of every block section, in week minutes."""

    def __init__(self, record, day, line, code, a, b, blocks):
        self.record, self.day, self.line, self.code, self.a, self.b = record, day, line, code, a, b
        self.blocks = blocks  # [(block index, entry, exit)]

    @property
    def enter(self):
        return self.blocks[0][1]

    @property
    def exit(self):
        return self.blocks[-1][2]


class Day:
    """The timetable of an area laid on a week."""

    def __init__(self, area):
        self.area = area
        self.topo = mt.Topology(os.path.join(area, TOPOLOGY))
        self.records = read_timetable(os.path.join(area, TIMETABLE))
        self.schedule = read_schedule(os.path.join(area, SCHEDULE))
        self.by_number = {}
        for r in self.records:
            self.by_number.setdefault(r.key.strip(), r)
        self.successors = {r.next: r for r in self.records if r.next and r.next != SHUNTING}
        self.visits, self.runs = [], []
        for r in self.records:
            if r.timed:
                for d in sorted(r.day_set()):
                    self.lay(r, d)

    def inside(self, letter):
        s = self.topo.stations.get(letter)
        return s is not None and s.inside

    def follow_on(self, r):
        return self.by_number.get(r.next) if r.next and r.next != SHUNTING else None

    def stop_times(self, r, day):
        """[(letter, arrival, departure)] of a timed record on a day, in week minutes."""
        t = (day - 1) * DAY + mt.minutes(r.time)
        out = []
        for i, (letter, run, stop) in enumerate(r.groups):
            t += run if i else 0
            out.append((letter, t, t + stop))
            t += stop
        return out

    def lay(self, r, day):
        times = self.stop_times(r, day)
        for i, (letter, arrive, depart) in enumerate(times):
            if not self.inside(letter):
                continue
            first, last = i == 0, i == len(times) - 1
            if first and r.number in self.successors:
                continue  # the train it continues from stands here already
            standing = depart > arrive or first or last
            leave = depart
            if first:
                arrive = depart - START_MINUTES
            if last:
                leave = self.last_leave(r, arrive)
            self.visits.append(Visit(r, letter, day, arrive, leave + CLEAR_MINUTES, standing))
        for (a, _, dep), (b, arr, _) in zip(times, times[1:]):
            self.runs.append(self.run(r, day, a, b, dep, arr))

    def last_leave(self, r, arrive):
        nxt = self.follow_on(r)
        if nxt is not None and nxt.timed:
            return arrive + (mt.minutes(nxt.time) - arrive) % DAY
        if r.next == SHUNTING:
            return arrive + shunting_minutes(r)
        return arrive + END_MINUTES

    def run(self, r, day, a, b, depart, arrive):
        """The block sections from a to b with their times, spread over the timed run as the running
        times of the blocks divide it."""
        line, code, blocks = self.topo.line_track(a, b, r.direction)
        tenths = [self.topo.block_tenths(i, r.direction, r.speed, int(r.number), r.category[3] == "z")
                  for i in blocks]
        total, done, out = sum(tenths), 0, []
        for index, t in zip(blocks, tenths):
            enter = depart + (arrive - depart) * done / total
            done += t
            out.append((index, enter, depart + (arrive - depart) * done / total))
        if a in self.topo.stations and not self.inside(a) and line not in self.topo.request_lines:
            # without a request box the train is put on the line up to a few minutes before its time
            index, enter, leave = out[0]
            out[0] = (index, enter - DIRECT_ENTRY_LEAD, leave)
        return Run(r, day, line, code, a, b, out)


def shunting_minutes(r):
    """The working time of the shunting group a train ends as (length in tens of metres)."""
    return r.length * 100 // 6 // 60 + 10


# ---------------------------------------------------------------------------------- checks


def week_pairs(items, key, window):
    """Pairs (x, y) of items with key(x) <= key(y) < key(x) + window, the week wrapping round."""
    items = sorted(items, key=key)
    n = len(items)
    for i, x in enumerate(items):
        for j in range(1, n):
            y = items[(i + j) % n]
            k = key(y) + (WEEK if i + j >= n else 0)
            if k - key(x) >= window:
                break
            yield x, y, (WEEK if i + j >= n else 0)


def check_lines(day, report):
    """Opposite trains on one line track, and crossings closer than the margin."""
    by_line = defaultdict(list)
    for run in day.runs:
        by_line[run.line].append(run)
    for line, runs in by_line.items():
        longest = max(r.exit - r.enter for r in runs)
        for x, y, shift in week_pairs(runs, lambda r: r.enter, longest + CROSSING_MARGIN):
            if x.record.direction == y.record.direction or y.enter + shift >= x.exit + CROSSING_MARGIN:
                continue
            gap = y.enter + shift - x.exit
            what = "meets it on the line" if gap < 0 else "%d min after it arrives there" % round(gap)
            report.add("single track", "%s: %s arrives at %s %s; %s leaves %s towards %s at %s, %s (margin %d min)"
                       % (x.code, x.record.label, x.b, clock(x.exit), y.record.label, y.a, y.b, clock(y.enter),
                          what, CROSSING_MARGIN), x.day)


def check_direct_extras(day, report):
    """No extra train without a time that comes in directly onto a single track: without a request box
    it enters at any moment, into the path of an opposite train."""
    for r in day.records:
        if r.timed or not r.start.strip() or len(r.groups) < 2:
            continue
        line, code, _ = day.topo.line_track(r.groups[0][0], r.groups[1][0], r.direction)
        if line not in day.topo.request_lines and code[1] == " ":
            report.add("single track", "%s has no time and enters at %s directly onto the single track %s"
                       % (r.label, r.groups[0][0], code), r.day_set())


def check_headways(day, report):
    """Following trains on one line track at least one block section plus a minute apart."""
    by_line = defaultdict(list)
    for run in day.runs:
        by_line[(run.line, run.record.direction)].append(run)
    for (line, _), runs in by_line.items():
        runs.sort(key=lambda r: r.enter)
        for i, lead in enumerate(runs):
            follow = runs[(i + 1) % len(runs)]
            shift = WEEK if i + 1 == len(runs) else 0
            if follow is lead:
                continue
            short = max(lx + HEADWAY_MARGIN - (fe + shift)
                        for (_, _, lx), (_, fe, _) in zip(lead.blocks, follow.blocks))
            if short > ROUNDING:
                gap = follow.enter + shift - lead.enter
                report.add("headway", "%s: %s leaves %s at %s, %s follows at %s: %.1f min apart, needs %.1f"
                           % (lead.code, lead.record.label, lead.a, clock(lead.enter), follow.record.label,
                              clock(follow.enter + shift), gap, gap + short), lead.day)


def check_speeds(day, report):
    """No train timed faster than it runs on its line at its own speed."""
    for r in day.records:
        for (a, _, _), (b, run, _) in zip(r.groups, r.groups[1:]):
            try:
                need = day.topo.run_tenths(a, b, r.direction, r.speed, int(r.number), r.category[3] == "z")
            except mt.PlanError as e:
                report.add("speed", "%s: %s" % (r.label, e))
                continue
            if run * TENTHS_PER_MINUTE < need:
                report.add("speed", "%s is timed %d min from %s to %s but needs %.1f min at %d m/s"
                           % (r.label, run, a, b, need / TENTHS_PER_MINUTE, r.speed), r.day_set())


def suitable(visit, track, station):
    """Whether a train at a station can use a track: length, and a platform or freight track where it stands."""
    r = visit.record
    if not visit.standing:
        return True
    if track.length < r.length:
        return False
    if r.platform:
        stops = bool(track.flags & mt.TRACK_STOPS)
        return bool(track.flags & mt.TRACK_PLATFORM) or (station.platform_not_needed and stops)
    if r.freight:
        return not track.flags & mt.TRACK_PLATFORM and bool(track.flags & mt.TRACK_STOPS)
    return True


def assignment(visits, tracks, station, fits=suitable, preference=None):
    """A track for as many visits as can have one, in their order (augmenting paths): each takes the
    first free track that fits it, in its order of preference (a sort key of visit and track), or one
    freed by moving another visit. The tracks taken (name -> visit) and the visits left without one."""
    owner = {}

    def place(v, seen):
        order = tracks if preference is None else sorted(tracks, key=lambda t: preference(v, t))
        for t in order:
            if t.name in seen or not fits(v, t, station):
                continue
            seen.add(t.name)
            if t.name not in owner or place(owner[t.name], seen):
                owner[t.name] = v
                return True
        return False

    left = [v for v in visits if not place(v, set())]
    return owner, left


def assign(visits, tracks, station):
    """A track for every visit if there is a way; the visits left without one."""
    return assignment(visits, tracks, station)[1]


def check_stations(day, report):
    """No station over its suitable tracks at any moment."""
    by_station = defaultdict(list)
    for v in day.visits:
        by_station[v.letter].append(v)
    for letter, visits in by_station.items():
        station, tracks = day.topo.stations[letter], day.topo.tracks_of(letter)
        crowded = defaultdict(set)  # a visit left without a track -> the trains there with it
        for v in visits:
            here = list(present_at(visits, v.arrive))
            for w in assign(here, tracks, station):
                crowded[w].update(u.record.number for u in here if u is not w)
        for w, others in crowded.items():
            need = "platform track" if w.record.platform else "freight track" if w.record.freight else "track"
            report.add("station", "%s: no %s of %d m for %s (%s-%s) with %s there"
                       % (station.short, need, w.record.length * 10, w.record.label, clock(w.arrive),
                          clock(w.leave), ", ".join(sorted(others))), w.day)


def present_at(visits, t):
    """The visits at a station at week minute t."""
    return [v for v in visits if any(v.arrive + shift <= t < v.leave + shift for shift in (0, WEEK, -WEEK))]


def check_follow_ons(day, report):
    """A train that continues under another number: the follow-on exists, runs on its days, and leaves
    after the train has arrived and turned."""
    for r in day.records:
        nxt = day.follow_on(r)
        if not r.next or r.next == SHUNTING:
            continue
        if nxt is None:
            report.add("follow-on", "%s continues as %s, which the timetable does not have" % (r.label, r.next))
            continue
        missing = r.day_set() - nxt.day_set()
        if missing:
            for d in missing:
                report.add("follow-on", "%s runs, but its follow-on %s does not" % (r.label, nxt.label), d)
        if not (r.timed and nxt.timed):
            continue
        arrive = day.stop_times(r, 1)[-1][1] % DAY
        gap = (mt.minutes(nxt.time) - arrive) % DAY
        need = CREW_CHANGE_MINUTES if r.crew else REVERSAL_MINUTES if r.turns else 0
        if gap > DAY // 2:
            report.add("follow-on", "%s leaves %s at %s, before %s arrives there at %s"
                       % (nxt.label, r.turn, clock(mt.minutes(nxt.time)), r.label, clock(arrive)))
        elif gap < need:
            report.add("follow-on", "%s leaves %s at %s, %d min after %s arrives; it needs %d to turn"
                       % (nxt.label, r.turn, clock(mt.minutes(nxt.time)), gap, r.label, need))


def program_stop(r, letter):
    """The stop the program gives a train at a station from its timetable line: the stop rule (trains
    numbered 30000 and above stop only for a crew change, with a number beginning with 8 or with a
    lower-case mark; a crew change takes 10 minutes), and the hold for an assisting locomotive at the
    station of an upper-case mark, which takes as long as coupling it."""
    groups = [g for g in r.groups if g[0] == letter]
    if not groups:
        return 0
    stop = groups[0][2]
    if r.key > "29999" and not (r.crew or r.number.startswith("8") or r.mark.islower()):
        stop = 0
    if r.crew and r.turn == letter:
        stop = max(stop, CREW_CHANGE_MINUTES)
    if r.mark == letter:
        stop = max(stop, r.length // 8 + 2)
    return stop


def check_stops(day, report):
    """The stops the generator meant survive the program's stop rule, and last as planned."""
    for r in day.records:
        for letter, _, stop in r.groups[1:]:
            if not day.inside(letter) or stop == 0:
                continue
            kept = program_stop(r, letter)
            if kept == 0:
                report.add("stop", "%s is meant to stop %d min at %s, but the stop rule drops it (number %s)"
                           % (r.label, stop, letter, r.number), r.day_set())
            elif kept > stop:
                report.add("stop", "%s is meant to stop %d min at %s, but the program holds it %d min"
                           % (r.label, stop, letter, kept), r.day_set())


def check_parity(day, report):
    for r in day.records:
        even = r.number[-1:] in "02468"
        if r.direction in ("S", "L") and even != (r.direction == "S"):
            report.add("parity", "%s runs in direction %s with an %s number"
                       % (r.label, r.direction, "even" if even else "odd"), r.day_set())


def depot_moves(day):
    """Per depot station and day: locomotives in (light engines that end there, locomotives of trains that
    end there as shunting groups or that change ends there) and out (the locomotive schedule)."""
    depots = {name[0] for name in day.topo.boundary}
    moves = {s: {d: [0, 0] for d in range(1, 8)} for s in depots}
    for r in day.records:
        last = r.groups[-1][0] if r.groups else ""
        if not r.timed or last not in depots:
            continue
        ends = not r.next and r.light_engine
        hands_over = r.next == SHUNTING
        changes = (r.next and r.next != SHUNTING and r.turns and not r.category.startswith("M")
                   and not r.light_engine and not r.pushed)
        if ends or hands_over or changes:
            for d in r.day_set():
                moves[last][d][0] += 1
    for _, _, days, signal in day.schedule:
        station = signal_station(day.topo, signal)
        if station in moves:
            for d in DAYS.get(days, ()):
                moves[station][d][1] += 1
    return moves


def signal_station(topo, code):
    for name, c in topo.signals.items():
        if c == code:
            return name[0]
    return None


def check_depots(day, report):
    for station, per_day in sorted(depot_moves(day).items()):
        name = day.topo.stations[station].short
        report.notes.append("depot %s: %s" % (name, ", ".join(
            "%s in %d out %d" % (DAY_NAMES[d - 1], i, o) for d, (i, o) in sorted(per_day.items()))))
        for d, (i, o) in per_day.items():
            if abs(i - o) > DEPOT_TOLERANCE:
                report.add("depot", "%s: %d locomotives in, %d out" % (name, i, o), d)


CHECKS = (check_lines, check_direct_extras, check_headways, check_speeds, check_stations, check_follow_ons, check_stops,
          check_parity, check_depots)


def check_area(area):
    """The report of every check on the timetable of an area folder."""
    day = Day(area)
    report = Report()
    for check in CHECKS:
        check(day, report)
    return report


def main(argv):
    area = argv[1] if len(argv) > 1 else os.path.join(ROOT, "area", "Q7")
    try:
        report = check_area(area)
    except mt.PlanError as e:
        print("timetable check: %s" % e)
        return 1
    for line in report.notes:
        print(line)
    for line in report.lines():
        print("check:", line)
    faults = report.lines()
    print("timetable checks: %s" % ("%d problem(s)" % len(faults) if faults else "no problems"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
