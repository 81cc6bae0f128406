#!/usr/bin/env python3
"""Writes a scenario script that accepts every offer at the request boxes of an area.

The "A" of each box (rows D of the topology: X,Y,...) is clicked every `--every` simulated
seconds from `--start` for `--minutes` minutes. Used for the whole-day run of bench/README.md.
With `--screenshots DIR` the panel is also written to DIR/HHMMSS.png once an hour, 15 s after a
round of clicks, so that two builds can be compared picture by picture.
"""

import argparse
import pathlib
import sys

# Where a box answers "A" (accept), relative to its top-left corner; the middle of the hit area.
ACCEPT_DX, ACCEPT_DY = 39, 7
SECONDS_PER_DAY = 24 * 3600
SECONDS_PER_HOUR = 3600
SCREENSHOT_AFTER = 15  # seconds after a round of clicks, before the next


def request_boxes(topology):
    """(x, y) of every request box row ("D") of a topology file in Windows-1250."""
    boxes = []
    for line in topology.read_text(encoding="cp1250").splitlines():
        if len(line) > 2 and line[1] == "D" and line[2].isdigit():
            fields = line[2:].split(",")
            boxes.append((int(fields[1]), int(fields[2])))
    return boxes


def clock(seconds):
    seconds %= SECONDS_PER_DAY
    return f"{seconds // 3600:02d}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--area", default=pathlib.Path(__file__).resolve().parent.parent / "area" / "Q7",
                        type=pathlib.Path)
    parser.add_argument("--start", default="00:00:30", help="time of the first click, hh:mm:ss")
    parser.add_argument("--minutes", type=int, default=1440)
    parser.add_argument("--every", type=int, default=60, help="seconds between the rounds of clicks")
    parser.add_argument("--screenshots", help="folder for a screenshot an hour (none without it)")
    args = parser.parse_args()
    boxes = request_boxes(args.area / "topoQ7.dat")
    if not boxes:
        sys.exit("no request box in the topology")
    h, m, s = (int(p) for p in args.start.split(":"))
    first = h * 3600 + m * 60 + s
    print(f"# accept every offer at {len(boxes)} request boxes, every {args.every} s")
    # A round at the same time of day as the start would read as the next day; stop a round short.
    for t in range(first, first + args.minutes * 60 - args.every + 1, args.every):
        for x, y in boxes:
            print(f"{clock(t)} mouse left {x + ACCEPT_DX} {y + ACCEPT_DY}")
        if args.screenshots and (t - first) % SECONDS_PER_HOUR == 0:
            shot = clock(t + SCREENSHOT_AFTER)
            print(f"{shot} screenshot {args.screenshots}/{shot.replace(':', '')}.png")


if __name__ == "__main__":
    main()
