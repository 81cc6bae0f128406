#!/usr/bin/env python3
"""Cases for the planner's checks of a timetable (timetablecheck.py), on a small fixture area:

    F (Březí, entry with a request box) == A (station, depot) -- B (station) -- H (entry without box)

F-A is double track, A-B and B-H single track. A has two platform tracks and one freight track,
B a platform track and a loop.

    python3 -m unittest discover -s tools/areagen -p 'test_*.py'
"""

from __future__ import annotations

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import timetablecheck as tc  # noqa: E402

TOPOLOGY = [
    "9001,0,0,AAA,1,100,A0102",
    "9002,0,0,BBBN,2,200,A0304",
    "9006,0,0,FFF,6,-1,S001",
    "9008,0,0,HHH,8,-1,S006",
    "2001,0,0,l,A1,0,0,7001,0",
    "3001,0,0,0,0,0,33,20,0,6001,0,0,3002",
    "3002,0,0,0,0,0,33,20,0,6001,3001,0,0",
    "3003,0,0,0,0,0,33,20,0,6002,0,0,3004",
    "3004,0,0,0,0,0,33,20,0,6002,3003,0,0",
    "3005,0,0,0,0,0,17,30,0,6003,0,0,0",
    "3006,0,0,0,0,0,22,30,0,6004,0,0,0",
    "4001,0,0,R1,0,0,0,A1,0,0,0,0,0,0,60,1",
    "4002,0,0,R1,0,0,0,A2,0,0,0,0,0,0,60,1",
    "4003,0,0,R1,0,0,0,A3,0,0,0,0,0,0,50,1",
    "4004,0,0,R1,0,0,0,B1,0,0,0,0,0,0,50,1",
    "4005,0,0,R1,0,0,0,B2,0,0,0,0,0,0,50,1",
    "5001,0,0,A1,3,A,,",
    "5002,0,0,A2,3,A,,",
    "5003,0,0,A3,22,A,,",
    "5004,0,0,B1,3,B,,",
    "5005,0,0,B2,18,B,,",
    "6001,0,0,0,0,0,1,2,F2A,20",
    "6002,0,0,0,0,0,3,4,F1A,21",
    "6003,0,0,0,0,0,5,5,A B,20",
    "6004,0,0,0,0,0,6,6,H B,20",
    "7001,0,0,ADEPO",
    "D001,0,0,1,4001,S",
]

COLUMNS = {"category": 12, "start": 16, "turn": 17, "end": 18, "days": 19, "speed": 20, "mark": 22,
           "direction": 23, "length": 25, "platform": 30, "new_direction": 37, "crew": 38, "next": 39}


def record(number, time, route, **cols):
    """A timetable record (145 characters): route groups as in the file, "F0000A0501"; the direction
    follows from the number unless given, the start station is the route's first unless given."""
    text = [" "] * 143
    values = {"category": "Os", "start": route[0], "end": route[-5], "speed": "28", "length": "10",
              "direction": "S" if int(number) % 2 == 0 else "L", "platform": "T" if int(number) < 30000 else " "}
    values.update(cols)
    values["next"] = values.get("next", "").rjust(5) if values.get("next") else ""
    for key, value in [("number", number.rjust(5)), ("time", time), ("route", route)] + list(values.items()):
        column = {"number": 1, "time": 7, "route": 44}.get(key) or COLUMNS[key]
        text[column - 1:column - 1 + len(value)] = value
    return " " + "".join(text) + " "


# A day that passes every check: a stopping train and its return, a freight train, a light engine to
# the depot and one from it, and a crossing in B with the margin.
CLEAN = [
    record("2000", "1000", "F0000A0401B0700", turn="B", new_direction="L", next="2001"),
    record("40000", "1010", "F0000A0400", category="Pn", speed="25", length="40"),
    record("70002", "1030", "F0000A0400", category="Lv", length="02"),
    record("2002", "1100", "H0000B0500"),
    record("2001", "1120", "B0000A0801F0400", start=" "),
    record("70004", "1200", "A0000F0400", category="Lv", length="02", start=" "),
]
CLEAN_SCHEDULE = ["/1140,70004, ,2001,0,0"]


class DayCase(unittest.TestCase):
    def report(self, records, schedule=()):
        with tempfile.TemporaryDirectory() as area:
            for name, lines in (("topoQ7.dat", [" " + t for t in TOPOLOGY]), ("GVD_Q7.DAT", records),
                                ("HDKVQ7.TXT", schedule)):
                with open(os.path.join(area, name), "wb") as f:
                    f.write("".join(t + "\r\n" for t in lines).encode("cp1250"))
            return tc.check_area(area)

    def faults(self, records, schedule=()):
        return self.report(records, schedule).lines()

    def assertFault(self, records, check, *words, schedule=CLEAN_SCHEDULE):
        faults = self.faults(records, schedule)
        found = [f for f in faults if f.startswith(check + ":") and all(w in f for w in words)]
        self.assertTrue(found, "no %s fault with %s among %s" % (check, words, faults))


class CleanDay(DayCase):
    def test_a_day_that_keeps_every_rule_passes(self):
        self.assertEqual(self.faults(CLEAN, CLEAN_SCHEDULE), [])


class Faults(DayCase):
    """One case per check; each adds a fault to the clean day."""

    CASES = [
        # opposite trains on the single track A-B: 2003 leaves B one minute after 2000 has arrived
        ("single track", [record("2003", "1013", "B0000A0600", start=" ")], ["2000", "2003", "1 min after"]),
        # ... and 2005 meets it on the line
        ("single track", [record("2005", "1008", "B0000A0600", start=" ")], ["2005", "meets it"]),
        # an extra train without time comes in directly onto the single track from H
        ("single track", [record("2010", "9999", "H0000B0500")], ["2010", "no time"]),
        # 2004 follows 2000 from F one minute behind it
        ("headway", [record("2004", "1001", "F0000A0400")], ["2000", "2004"]),
        # 2006 is timed F-A in one minute
        ("speed", [record("2006", "1300", "F0000A0100")], ["2006", "from F to A"]),
        # three stopping passenger trains at A, which has two platform tracks
        ("station", [record("2008", "1020", "F0000A0500"), record("2018", "1024", "F0000A0500"),
                     record("2011", "1030", "A0000F0400", start=" ")], ["no platform track"]),
        # a freight train of 600 m standing at A, whose freight track holds 500 m
        ("station", [record("40002", "1300", "F0000A0400", category="Pn", length="60")],
         ["no freight track of 600 m", "40002"]),
        # the follow-on of 2012 leaves A before 2012 arrives there
        ("follow-on", [record("2012", "1300", "F0000A0400", turn="A", new_direction="L", next="2013"),
                       record("2013", "1302", "A0000F0400", start=" ")], ["2013", "before", "2012 arrives"]),
        # the follow-on 2015 runs on Mondays only, 2014 every day
        ("follow-on", [record("2014", "1300", "F0000A0400", turn="A", new_direction="L", next="2015"),
                       record("2015", "1330", "A0000F0400", start=" ", days="1")], ["2014", "does not"]),
        # a freight train meant to stop at A: the stop rule drops its stop
        ("stop", [record("50000", "1300", "F0000A0405B0600", category="Pn", length="30")],
         ["50000", "drops it"]),
        # a crew change planned shorter than the program holds it
        ("stop", [record("50002", "1300", "F0000A0405B0600", category="Pn", length="30", turn="A", crew="o")],
         ["50002", "holds it 10 min"]),
        # an odd number in direction S
        ("parity", [record("2017", "1300", "F0000A0400", direction="S")], ["2017", "direction S"]),
        # three light engines end at the depot and none leaves it
        ("depot", [record("7000%d" % n, "1%d15" % n, "F0000A0400", category="Lv", length="02")
                   for n in (6, 8)] + [record("70010", "1915", "F0000A0400", category="Lv", length="02")],
         ["AAA", "4 locomotives in, 1 out"]),
    ]

    def test_each_check_finds_its_fault(self):
        for check, extra, words in self.CASES:
            with self.subTest(check=check, words=words):
                self.assertFault(CLEAN + extra, check, *words)


class Summary(DayCase):
    def test_the_depot_summary_counts_locomotives_in_and_out_per_day(self):
        records = CLEAN + [record("70006", "1515", "F0000A0400", category="Lv", length="02", days="1")]
        report = self.report(records, CLEAN_SCHEDULE)
        self.assertEqual(report.notes, ["depot AAA: Mo in 2 out 1, Tu in 1 out 1, We in 1 out 1, Th in 1 out 1, "
                                        "Fr in 1 out 1, Sa in 1 out 1, Su in 1 out 1"])
        self.assertEqual(report.lines(), [], "one locomotive more on Mondays is within the tolerance")


if __name__ == "__main__":
    unittest.main()
