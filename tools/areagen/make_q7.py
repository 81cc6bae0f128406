#!/usr/bin/env python3
"""Writes the bundled area Q7 into area/Q7: the topology file, the title picture, a picture of
the panel for the README and the tables of topology line numbers and record counts in the README;
and, where they are missing, a minimal timetable, initial situation and locomotive schedule.

    tools/areagen/make_q7.py                  # writes area/Q7
    tools/areagen/make_q7.py --check          # only the checks: pixels, and the timetable of area/Q7
    tools/areagen/make_q7.py --minimal-data   # also replaces timetable, situation and schedule
    tools/areagen/make_q7.py --panel FILE     # pictures from the program's renderer (areatool render)
    tools/areagen/make_q7.py --routes         # only the expected routes (routesQ7.txt) and their README part

The timetable and the locomotive schedule of the area are written by tools/ttgen/make_timetable.py;
this script writes its minimal versions only when they are missing (or with --minimal-data). After
the pixel checks (and after writing) it runs the planner's checks of the area's timetable
(timetablecheck.py) on area/Q7.

Python 3 standard library only; the title picture is encoded with cjpeg (libjpeg-turbo-progs).
The output depends only on this script and the bundled fonts: running it twice gives identical
files.
"""

from __future__ import annotations

import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import areagen as ag  # noqa: E402
import check  # noqa: E402
import expectedroutes  # noqa: E402
import q7  # noqa: E402
import timetablecheck  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "area", "Q7")

TOPOLOGY_HEADER = [
    "Topologie oblasti Q7 (Bělokamen): kolejiště a jeho kreslení na panelu.",
    "Soubor je psán nástrojem tools/areagen/make_q7.py; opravy dělejte tam a soubor vygenerujte znovu.",
    "Řádky: první znak je značka (mezera = čitelný řádek; / = zašifrovaný); druhý znak je druh řádku;",
    "pole se oddělují čárkou. Řádky neznámého druhu (tyto s #) program přeskočí.",
    "Souřadnice jsou body panelu 800 x 600; texty jsou ve Windows-1250.",
    "Popis oblasti a čísla řádků: area/Q7/README.md.",
]


# ---------------------------------------------------------------------------
# topology


def station_of(e):
    if isinstance(e, ag.Block):
        return e.line.track_code
    return getattr(e, "name", "?")[:1]


def write_topology(a, path):
    """The topology file, with a comment before the records of each station. Returns its bytes
    and the line ranges of every (line type, group) for the README."""
    lines = []
    ranges = []

    def out(text):
        if "\n" in text or "\r" in text:
            raise ValueError("line break in a field")
        lines.append(" " + text)

    def com(text):
        out("# " + text)

    def fields(*fs):
        for f in fs[1:]:
            if "," in str(f) or (str(f) and "/" in str(f) and f is fs[-1]):
                raise ValueError("separator in field: %r" % (f,))
        return ",".join(str(f) for f in fs)

    def group(title, items, render, key=station_of, names=None):
        out("")
        com(title)
        current = None
        start = None
        for e in items:
            k = key(e)
            if k != current:
                if start is not None:
                    ranges.append((lines[start - 1][1], names(current) if names else current, start, len(lines)))
                current = k
                com("--- %s" % (names(k) if names else k))
                start = len(lines) + 1
            out(render(e))
        if start is not None:
            ranges.append((lines[start - 1][1], names(current) if names else current, start, len(lines)))

    for h in TOPOLOGY_HEADER:
        com(h)
    stations = a.stations
    sname = lambda k: "%s %s" % (k, stations[k].full_name) if k in stations else k  # noqa: E731

    group("9 Stanice: X,Y štítku zásobníku,zkratka a příznaky,kód,dělicí x (záporné = mimo oblast),nástupiště",
          [stations[k] for k in sorted(stations)],
          lambda s: fields("9%03d" % (ord(s.letter) - 64), s.x, s.y, s.short + s.flags_text, s.code, s.number,
                           s.platforms), key=lambda s: "stanice", names=lambda k: "stanice A-H")
    group("1 Hlavní návěstidla: X,Y,směr,značky (S posun, 5, k krakorec),název,sousedé 1-4,návěsti",
          a.main_signals, lambda s: fields("1%03d" % s.idx, s.x, s.y, "L" if s.faces == "L" else "S", s.mark,
                                           s.name, *ag._signal_nb(s), s.aspects),
          key=lambda s: (s.name[0], isinstance(s.rear_track, ag.LineTrack)),
          names=lambda k: sname(k[0]) + (", vjezdová" if k[1] else ", odjezdová"))
    group("2 Seřaďovací návěstidla: X,Y,směr (malé písmeno = trpasličí),název,sousedé 1-4",
          a.shunt_signals, lambda s: fields("2%03d" % s.idx, s.x, s.y, s.faces.lower() if s.ground else s.faces,
                                            s.name, *ag._signal_nb(s)), names=sname)
    group("3 Oddíly tratí: X,Y,příznaky (1 zastávka),kreslit s,řetěz úseček,rychlost m/s,délka x 100 m,sklon,"
          "sousedé 1-4", a.blocks,
          lambda b: fields("3%03d" % b.idx, b.x, b.y, b.flags, b.draw_next, b.chain_start, b.speed, b.length,
                           b.gradient, ag.code_of(b.line), ag.code_of(b.left), 0, ag.code_of(b.right)),
          names=lambda k: "trať " + k)
    group("4 Úseky: X,Y,tvar,L,R,řetěz,kód,sousedé 1-4,výhybky (nebo 0 a přejezd),délka x 10 m,rychlost",
          a.sections, lambda s: fields("4%03d" % s.idx, s.x, s.y, s.shape, s.L, s.R, s.chain_start, s.name,
                                       s.nb[1], s.nb[2], s.nb[3], s.nb[4], s.end_a, s.end_b, s.length,
                                       ag.SPEED[s.speed] | s.flags), names=sname)
    group("5 Staniční koleje: X,Y okénka čísla vlaku,název,příznaky nástupiště,značky,popis", a.station_tracks,
          lambda t: fields("5%03d" % t.idx, t.x, t.y, t.name, t.platform_flags, t.marks, t.text1, t.text2),
          names=sname)
    group("6 Traťové koleje: X,Y šipky,kreslení,dvojče,posun seznamu,první a poslední oddíl,kód,řádky x 10 + směr",
          a.line_tracks, lambda t: fields("6%03d" % t.idx, t.x, t.y, t.draw_flags, 0, t.list_dx, t.blocks[0].idx,
                                          t.blocks[-1].idx, t.track_code, t.rows * 10 + t.direction),
          key=lambda t: "tratě", names=lambda k: "tratě")
    group("7 Koleje na hranici oblasti: X,Y,název", a.boundary_tracks,
          lambda t: fields("7%03d" % t.idx, t.x, t.y, t.name), names=sname)
    group("8 Průjezdné body: X,Y,druh (S = i posun),název,sousedé 1-4", a.vias,
          lambda v: fields("8%03d" % v.idx, v.x, v.y, v.vkind, v.name, v.nb[1], v.nb[2], v.nb[3], v.nb[4]),
          key=lambda v: "průjezdné body", names=lambda k: k)
    group("R Výhybky: konec A,konec B (spojka),název (| = /)", a.points,
          lambda p: fields("R%03d" % p.idx, p.ends[0].idx, p.ends[1].idx if len(p.ends) > 1 else 0, p.name),
          key=lambda p: p.name[0], names=sname)
    group("V Konce výhybek: úsek,druh konce (1..4)", a.point_ends,
          lambda e: fields("V%03d" % e.idx, e.section.idx, e.end_type), key=lambda e: e.section.name[0],
          names=sname)
    group("X Přejezdy: X,Y,název (stanice + km v metrech),počet kolejí - 1,doba uzavírání v s,druh (4 = dva kříže)",
          a.crossings, lambda c: fields("X%03d" % c["idx"], c["x"], c["y"], c["name"], c["tracks"] - 1, c["time"],
                                        c["type"]), key=lambda c: "přejezdy", names=lambda k: k)
    group("L Úsečky řetězů: X1,Y1,X2,Y2,barva,další", list(enumerate(a.segments, 1)),
          lambda s: fields("L%03d" % s[0], *s[1]), key=lambda s: "úsečky", names=lambda k: k)
    group("D Okna nabídek sousedních oblastí: X,Y,traťová kolej,sledovaný úsek,L/S",
          list(enumerate(a.request_boxes, 1)),
          lambda r: fields("D%03d" % r[0], r[1]["x"], r[1]["y"], r[1]["line"].idx, ag.code_of(r[1]["watch"]),
                           r[1]["side"]), key=lambda r: "okna", names=lambda k: k)
    posts = []
    for i, k in enumerate(a.posts, 1):
        posts.append(fields("K%03d" % i, k["x"], k["y"], 0, k["spot"], k["name"]))
        posts.append(fields("@%03d" % i, "".join("%04d" % ag.code_of(e) for e in k["elements"])))
    group("K Místní stavědla (@ = jejich návěstidlo a obvod)", posts, lambda t: t, key=lambda t: "stavědla",
          names=lambda k: k)
    group("G Místa vozidel: X,Y ukazatele,velikost,úsek,kolej na hranici", list(enumerate(a.spots, 1)),
          lambda g: fields("G%03d" % g[0], g[1]["x"], g[1]["y"], g[1]["size"], ag.code_of(g[1]["section"]),
                           ag.code_of(g[1]["boundary"])), key=lambda g: "místa", names=lambda k: k)
    marks = [fields("A%03d" % i, x, y) for i, (x, y) in enumerate(a.ticks, 1)]
    marks += [fields("B%03d" % i, x, y) for i, (x, y) in enumerate(a.boxes, 1)]
    marks += [fields("C%03d" % i, x, y) for i, (x, y) in enumerate(a.bars, 1)]
    marks += [fields("E%03d" % i, x, y, w, k) for i, (x, y, w, k) in enumerate(a.decorations, 1)]
    group("A čárky oddílů, B budovy, C nástupiště, E ozdoby (D/U most, L/P zarážedlo)", marks, lambda t: t,
          key=lambda t: t[0], names=lambda k: {"A": "čárky", "B": "budovy", "C": "nástupiště", "E": "ozdoby"}[k])
    group("T Popisy: X,Y,text", list(enumerate(a.labels, 1)), lambda t: fields("T%03d" % t[0], *t[1]),
          key=lambda t: "popisy", names=lambda k: k)
    group("M Záložky informačního panelu: X,šířka,název", list(enumerate(a.map_labels, 1)),
          lambda t: fields("M%03d" % t[0], *t[1]), key=lambda t: "záložky", names=lambda k: k)
    group("S Legenda (záložka LEGENDA)", list(enumerate(a.legend, 1)), lambda t: fields("S%03d" % t[0], t[1]),
          key=lambda t: "legenda", names=lambda k: k)
    for title, rows in a.extra_lines:
        group(title, rows, lambda r: fields(*r), key=lambda r: r[0][0], names=lambda k: k)
    group("H Nápověda (okno NÁPOVĚDA)", list(enumerate(a.help, 1)), lambda t: fields("H%03d" % t[0], t[1]),
          key=lambda t: "nápověda", names=lambda k: k)
    data = ag.cp1250("\r\n".join(lines) + "\r\n")
    with open(path, "wb") as f:
        f.write(data)
    return data, ranges


# ---------------------------------------------------------------------------
# timetable, situation, locomotive schedule


def record(number, time, category, start, direction, route, turn=" ", end=" ", day=" ", vmax=28, special=" ",
           length=12, platform=False, new_direction=" ", next_number="", prev=""):
    """One timetable record: 145 characters (a blank, the 143 characters of the record, a mark)."""
    text = [" "] * 143

    def put(col, s):
        for i, ch in enumerate(s):
            text[col - 1 + i] = ch

    put(1, number.rjust(5))
    put(7, time)
    put(12, category.ljust(4)[:4])
    put(16, start)
    put(17, turn)
    put(18, end)
    put(19, day)
    put(20, "%02d" % vmax)
    put(22, special)
    put(23, direction)
    put(25, "%02d" % length)
    put(30, "T" if platform else " ")
    put(31, prev.rjust(5) if prev else "")
    put(37, new_direction)
    put(39, next_number.rjust(5) if next_number else "")
    groups = "".join("%s%02d%02d" % g for g in route)
    if len(groups) > 100:
        raise ValueError("route too long")
    put(44, groups)
    line = " " + "".join(text) + "*"
    assert len(line) == 145
    return line


def timetable():
    """A minimal timetable with trains of every kind the formats need; the timetable issue writes the day."""
    R = record
    rows = [
        # timed trains, in time order
        R("2401", "0510", "Os z", "F", "S", [("F", 0, 0), ("A", 3, 1), ("B", 5, 1), ("C", 3, 0)], turn="C", end="C",
          vmax=28, length=12, platform=True, new_direction="L", next_number="2404"),
        R("2501", "0520", "Os z", "H", "S", [("H", 0, 0), ("E", 3, 1), ("D", 5, 1), ("B", 6, 1), ("C", 3, 0)],
          turn="C", end="C", vmax=22, length=8, platform=True, new_direction="L", next_number="2502"),
        R("901", "0530", "R", "G", "L", [("G", 0, 0), ("C", 3, 2), ("B", 2, 0), ("A", 4, 0), ("F", 2, 0)], end="F",
          vmax=33, length=30, platform=True),
        R("54101", "0545", "Nex", "F", "S", [("F", 0, 0), ("A", 3, 0), ("B", 5, 0), ("C", 2, 0), ("G", 3, 0)],
          end="G", vmax=25, length=45),
        R("902", "0610", "R", "F", "S", [("F", 0, 0), ("A", 2, 0), ("B", 4, 0), ("C", 3, 2), ("G", 2, 0)], end="G",
          vmax=33, length=30, platform=True),
        R("64201", "0625", "Pn", "G", "L", [("G", 0, 0), ("C", 3, 0)], end="C", vmax=22, length=40),
        # trains that continue under another number at their turn station (no start station)
        R("2404", "0530", "Os z", " ", "L", [("C", 0, 7), ("B", 3, 1), ("A", 5, 1), ("F", 3, 0)], end="F",
          vmax=28, length=12, platform=True, prev="2401"),
        R("2502", "0550", "Os z", " ", "L", [("C", 0, 5), ("B", 3, 1), ("D", 6, 1), ("E", 5, 1), ("H", 3, 0)],
          end="H", vmax=22, length=8, platform=True, prev="2501"),
        # extra trains without a time; light engines that the routing of locomotives can use
        R("66001", "9999", "Pn", "F", "S", [("F", 0, 0), ("A", 3, 0), ("B", 5, 0), ("C", 2, 0), ("G", 3, 0)],
          end="G", vmax=22, length=40),
        R("70001", "9999", "Lv", "G", "L", [("G", 0, 0), ("C", 3, 0), ("B", 2, 0), ("A", 3, 0), ("F", 2, 0)],
          end="F", vmax=28, length=2),
        R("70002", "9999", "Lv", "F", "S", [("F", 0, 0), ("A", 3, 0), ("B", 2, 0), ("C", 3, 0), ("G", 2, 0)],
          end="G", vmax=28, length=2),
    ]
    return "".join(r + "\r\n" for r in rows).encode("cp1250")


def situation():
    """The initial situation for every start hour: a few vehicles standing in Bělokamen and Podlesí."""
    out = []
    for hour in range(0, 24, 2):
        out.append("@%02d" % hour)
        out.append("C8,*82150")
        out.append("C10,*82151")
        out.append("A4,*60120")
    return ("\r\n".join(out) + "\r\n").encode("cp1250")


def loco_schedule(a):
    """Locomotives brought to the depot tracks for the trains that start in Bělokamen."""
    dep = [s for s in a.shunt_signals if s.rear_track in (a.parts["C"]["d1t"], a.parts["C"]["d2t"])]
    d1 = [s for s in dep if s.rear_track is a.parts["C"]["d1t"]][0]
    d2 = [s for s in dep if s.rear_track is a.parts["C"]["d2t"]][0]
    rows = [
        "Rozvrh lokomotiv oblasti Q7: /čas,vlak nebo lokomotiva,dny,návěstidlo u koleje,okno nabídky,číslo",
        "/0520,2404, ,%04d,0,1" % d1.code,
        "/0540,2502, ,%04d,0,2" % d2.code,
    ]
    return ("\r\n".join(rows) + "\r\n").encode("cp1250")


# ---------------------------------------------------------------------------
# pictures


def title_picture(panel, font, big):
    """640 x 480: the name of the area above a part of its panel."""
    cv = ag.Canvas(640, 480)
    # the panel from Rozcestí to Bělokamen, as drawn
    x0, y0 = 160, 105
    for y in range(230):
        for x in range(640):
            cv.put(x, 125 + y, panel.get(x0 + x, y0 + y))

    def big_text(x, y, text, colour, scale):
        tmp = ag.Canvas(8 * len(text) + 8, 16)
        big.draw(tmp, 0, 0, text, colour)
        for yy in range(tmp.h):
            for xx in range(tmp.w):
                c = tmp.get(xx, yy)
                if c:
                    cv.fill(x + xx * scale, y + yy * scale, x + xx * scale + scale - 1, y + yy * scale + scale - 1, c)

    name = "BĚLOKAMEN"
    w = 8 * len(name) * 4
    big_text((640 - w) // 2, 22, name, 14, 4)
    sub = "OBLAST Q7"
    big_text((640 - 8 * len(sub) * 2) // 2, 86, sub, 3, 2)
    for i, t in enumerate(("BŘEZÍ - PODLESÍ - ROZCESTÍ - BĚLOKAMEN - HORKA",
                           "ODBOČKA ROZCESTÍ - LOMNÁ - DUBOVÁ - KAMENEC")):
        tw = font.width(ag.cp1250(t))
        font.draw(cv, (640 - tw) // 2, 384 + 14 * i, t, 8)
    cv.line(40, 372, 600, 372, 6)
    cv.line(40, 428, 600, 428, 6)
    t = "VERNO-7"
    big_text((640 - 8 * len(t) * 2) // 2, 440, t, 15, 2)
    return cv


def main():
    only_check = "--check" in sys.argv
    a = q7.build()
    font = ag.BdfFont(os.path.join(check.FONT_DIR, "spec8.bdf"))
    problems = check.Checker(a, font).run()
    for p in problems:
        print("check:", p)
    if problems:
        print("%d problem(s)" % len(problems))
        return 1
    print("pixel checks: no problems")
    if only_check:
        return timetablecheck.main(["timetablecheck", OUT])
    if "--routes" in sys.argv:
        write_routes()
        return 0
    ag.assign_chains(a)
    os.makedirs(OUT, exist_ok=True)
    data, ranges = write_topology(a, os.path.join(OUT, "topoQ7.dat"))
    write_routes()
    # The timetable, the situation and the locomotive schedule belong to their own generators
    # (tools/ttgen for the timetable and the schedule); the minimal versions here only start an
    # area that has none, or replace them with --minimal-data.
    for name, content in (("GVD_Q7.DAT", timetable), ("situQ7.txt", situation),
                          ("HDKVQ7.TXT", lambda: loco_schedule(a))):
        path = os.path.join(OUT, name)
        if "--minimal-data" in sys.argv or not os.path.exists(path):
            with open(path, "wb") as f:
                f.write(content())
    # the picture of the panel: drawn here with the panel's rules, or taken from the program's
    # renderer (--panel FILE, made with: areatool render area/Q7 -o FILE --scale 1)
    if "--panel" in sys.argv:
        panel = ag.read_png(sys.argv[sys.argv.index("--panel") + 1])
        if (panel.w, panel.h) != (800, 600):
            raise SystemExit("--panel needs the panel at scale 1 (800 x 600)")
    else:
        panel = check.render(a, font)
    panel.png(os.path.join(OUT, "panel.png"), 1)
    big = ag.BdfFont(os.path.join(check.FONT_DIR, "fixedsys.bdf"))
    title = title_picture(panel, font, big)
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "title.ppm")
        title.ppm(ppm)
        subprocess.run(["cjpeg", "-quality", "92", "-optimize", "-outfile", os.path.join(OUT, "TITLQ7.JPG"), ppm],
                       check=True)
    update_readme(a, ranges)
    print("wrote", OUT)
    return timetablecheck.main(["timetablecheck", OUT])


def write_routes():
    """The expected routes of the area, from the topology just written, and their README part."""
    count = expectedroutes.write(os.path.join(OUT, "topoQ7.dat"), os.path.join(OUT, "routesQ7.txt"))
    print("expected routes:", count)
    replace_readme_part("routes", expectedroutes.README_TEXT)


def replace_readme_part(mark, content):
    """Replaces what stands between <!-- mark --> and <!-- /mark --> in the area's README."""
    path = os.path.join(OUT, "README.md")
    if not os.path.exists(path):
        return
    text = open(path, encoding="utf-8").read()
    text = re.sub(r"(<!-- %s -->\n).*?(<!-- /%s -->)" % (mark, mark),
                  lambda m: m.group(1) + content + "\n" + m.group(2), text, flags=re.S)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def update_readme(a, ranges):
    kinds = {"9": "stations", "1": "main signals", "2": "shunting signals", "3": "block sections",
             "4": "track sections", "5": "station tracks", "6": "line tracks", "7": "boundary tracks",
             "8": "via points", "R": "points", "V": "point ends", "X": "level crossings", "L": "segments",
             "D": "request boxes", "K": "local post and its area (@)", "G": "vehicle spots",
             "A": "block ticks and the roads at the crossings", "B": "station buildings", "C": "platforms",
             "E": "decorations", "T": "labels", "M": "tabs",
             "S": "legend lines", "Z": "shunting locomotives of the area", "Y": "station rules of the program",
             "O": "overview map", "H": "help lines"}
    english = {", odjezdová": ", exit signals", ", vjezdová": ", entry signals", "stanice A-H": "A-H",
               "trať ": "line "}
    rows = ["| lines | type | records |", "|---|---|---|"]
    for typ, what, first, last in ranges:
        for cz, en in english.items():
            what = what.replace(cz, en)
        if what in ("tratě", "průjezdné body", "přejezdy", "úsečky", "okna", "stavědla", "místa", "čárky",
                    "budovy", "nástupiště", "ozdoby", "popisy", "záložky", "legenda", "Z", "Y", "O", "nápověda"):
            what = ""
        text = kinds[typ] + (": " + what if what else "")
        rows.append("| %d-%d | %s | %s |" % (first, last, typ, text))
    replace_readme_part("lines", "\n".join(rows))
    counts = [("stations (A-E in the area, F-H outside)", len(a.stations)), ("main signals", len(a.main_signals)),
              ("shunting signals", len(a.shunt_signals)), ("block sections", len(a.blocks)),
              ("track sections", len(a.sections)), ("station tracks", len(a.station_tracks)),
              ("line tracks", len(a.line_tracks)), ("boundary tracks", len(a.boundary_tracks)),
              ("via points", len(a.vias)), ("points", len(a.points)), ("point ends", len(a.point_ends)),
              ("level crossings", len(a.crossings)), ("segments", len(a.segments)),
              ("request boxes", len(a.request_boxes)), ("local posts", len(a.posts)),
              ("vehicle spots", len(a.spots)), ("labels", len(a.labels)), ("help lines", len(a.help))]
    replace_readme_part("counts", "\n".join(["| records | count |", "|---|---|"] + ["| %s | %d |" % c for c in counts]))


if __name__ == "__main__":
    sys.exit(main())
