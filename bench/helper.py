#!/usr/bin/env python3
"""Helpers for bench/run.sh: build a test board, parse tool output, write the report.

Subcommands:
  board DIR DOORS        make DIR/KORVANEL.CFG, DIR/KORVANEL.DAT (+ DIR/pristine.dat), DIR/PCBOARD.SYS
  strace FILE            print the total number of system calls in an `strace -c -o FILE` summary
  strace-table FILE      print "name count" for every system call in such a summary
  callgrind FILE         print the total Ir of a callgrind output file
  rss FILE               print the maximum resident set size (KiB) from `/usr/bin/time -v -o FILE`
  strace-diff A B        print [name, count in A, count in B] for each call whose count differs
  hot FILE               print the top functions of a callgrind_annotate listing
  report WORK MD         print the table of figures left in WORK and write it as Markdown to MD
"""

import json
import os
import random
import re
import statistics
import sys

SLOT = 56
TEXT = 54
USED_DOOR = 1  # the door every measured run records a use of

# Invented words only: no real door game, board or person is named here.
WORDS_A = ["Galactic", "Crimson", "Hidden", "Lunar", "Iron", "Silent", "Frozen", "Golden",
           "Shadow", "Emerald", "Stellar", "Rusty", "Ancient", "Neon", "Velvet", "Thunder"]
WORDS_B = ["Trader", "Quest", "Empire", "Fortress", "Harbor", "Dungeon", "Raceway", "Casino",
           "Orchard", "Frontier", "Bazaar", "Labyrinth", "Colony", "Arena", "Outpost", "Saga"]
FIRST = ["ALMA", "BORIS", "CELIA", "DMITRI", "EDNA", "FERGUS", "GRETA", "HOLLIS", "IRMA",
         "JASPER", "KORA", "LEOPOLD", "MIRELLA", "NESTOR", "OPAL", "PRUDENCE", "QUILLON"]
LAST = ["ABERNATHY", "BRACKWELL", "CORMORANT", "DUNLEAVY", "EVERSHAM", "FALLOWMERE",
        "GRISDALE", "HAVERLOCK", "INGLEBY", "JESSAMINE", "KETTERING", "LOWRANCE"]


def digit_bytes(value, count):
    out = []
    for _ in range(count):
        out.append(value % 100)
        value //= 100
    return bytes(reversed(out))


def slot(text):
    assert len(text) <= TEXT
    return bytes([len(text) & 0xFF, len(text) >> 8]) + text + bytes(TEXT - len(text))


def door_text(rng, number):
    if number != USED_DOOR and rng.random() < 0.02:
        # A door the sysop removed: the marker starts the description, the rest stays.
        description = b"DELETED".ljust(25, b" ")
    else:
        name = f"{rng.choice(WORDS_A)} {rng.choice(WORDS_B)} {number}"
        description = name.encode("ascii")[:25].ljust(25, b" ")
    if number == USED_DOOR:
        popularity = 0  # the used door grows by one per run; 999999 would fail
    else:
        popularity = int(rng.paretovariate(1.2) * 10) % 1000000
    user = f"{rng.choice(FIRST)} {rng.choice(LAST)}".encode("ascii")[:22].ljust(22, b" ")
    stamp = bytes([rng.randrange(24), rng.randrange(60), rng.randrange(1, 13), rng.randrange(1, 29)])
    text = description + user + digit_bytes(popularity, 3) + stamp
    assert len(text) == TEXT
    return text


def make_board(directory, doors):
    """A PCBoard board whose door database holds door count `doors` (doors 1 to doors - 1
    are listed; the slot of door `doors` exists too and is read but not listed)."""
    if not 1 <= doors <= 9999:
        raise SystemExit("door count must be 1 to 9999")
    os.makedirs(directory, exist_ok=True)
    rng = random.Random(doors)
    header = digit_bytes(doors, 2) + b"Board door database, created by SETUP"
    data = bytearray(slot(header[:TEXT]))
    listed = 0
    for number in range(1, doors + 1):
        text = door_text(rng, number)
        if number < doors and not text.startswith(b"DELETED"):
            listed += 1
        data += slot(text)
    with open(os.path.join(directory, "listed"), "w") as f:
        f.write(f"{listed}\n")
    for name in ("KORVANEL.DAT", "pristine.dat"):
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)

    menu = os.path.join(os.path.abspath(directory), "DOORS.MNU")
    colours = ["@X09", "@X0E", "@X0E", "@X0E", "@X0E", "@X0E",
               "@X0F", "@X0B", "@X0A", "@X0D", "@X0C", "@X0C"]
    lines = ["PCB", menu, "Colour macros follow"] + colours
    with open(os.path.join(directory, "KORVANEL.CFG"), "wb") as f:
        f.write(b"".join(line.encode("ascii") + b"\r\n" for line in lines))

    caller = bytearray(b" " * 144)
    caller[0:2] = b"-1"
    caller[2:4] = b" 0"
    caller[84:106] = b"WINIFRED THACKERAY".ljust(22, b" ")
    with open(os.path.join(directory, "PCBOARD.SYS"), "wb") as f:
        f.write(caller)


def strace_rows(path):
    """(name, calls) for every system call of an `strace -c` summary, and the total."""
    rows, total = [], None
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields or not re.match(r"^[0-9.]+$", fields[0]):
                continue
            # % time, seconds, usecs/call, calls, [errors], syscall
            name = fields[-1]
            calls = int(fields[3])
            if name == "total":
                total = calls
            else:
                rows.append((name, calls))
    if total is None:
        raise SystemExit(f"no total line in {path}")
    return rows, total


def callgrind_total(path):
    with open(path) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise SystemExit(f"no summary line in {path}")


def max_rss(path):
    with open(path) as f:
        for line in f:
            if "Maximum resident set size" in line:
                return int(line.rsplit(":", 1)[1])
    raise SystemExit(f"no maximum resident set size in {path}")


def hyperfine_times(paths):
    """Every timing of every command over several hyperfine JSON exports, by command name,
    and the per-block medians in the order the blocks ran."""
    times, blocks, cpu = {}, [], {}
    for path in paths:
        with open(path) as f:
            for result in json.load(f)["results"]:
                name = result["command"]
                times.setdefault(name, []).extend(result["times"])
                blocks.append((name, statistics.median(result["times"])))
                cpu.setdefault(name, []).append((result["user"], result["system"]))
    cpu = {name: (statistics.mean(u for u, _ in v), statistics.mean(s for _, s in v)) for name, v in cpu.items()}
    return times, blocks, cpu


def ms(seconds):
    return f"{seconds * 1000:.2f} ms"


def read_work(work):
    """The figures that run.sh left in its work directory."""
    fig = {}
    with open(os.path.join(work, "meta")) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            fig[key] = value
    fig["sizes"] = fig["sizes"].split()
    per = {}
    for size in fig["sizes"]:
        d = os.path.join(work, f"d{size}")
        p = {}
        for key in ("syscalls", "floor_syscalls", "ir", "rss_kib", "floor_rss_kib",
                    "menu_bytes", "db_bytes", "listed"):
            with open(os.path.join(d, key)) as f:
                p[key] = int(f.read().split()[0])
        per[size] = p
    fig["per_size"] = per
    fig["hyperfine_json"] = sorted(
        os.path.join(work, n) for n in os.listdir(work) if n.startswith("hyperfine-") and n.endswith(".json"))
    fig["syscall_diff"] = []
    if os.path.exists(os.path.join(work, "strace-diff")):
        with open(os.path.join(work, "strace-diff")) as f:
            fig["syscall_diff"] = [json.loads(line) for line in f if line.strip()]
    fig["hot_spots"] = []
    if os.path.exists(os.path.join(work, "annotate.txt")):
        fig["hot_spots"] = hot_spots(os.path.join(work, "annotate.txt"))
    fig["inclusive"] = []
    if os.path.exists(os.path.join(work, "annotate-inclusive.txt")):
        fig["inclusive"] = hot_spots(os.path.join(work, "annotate-inclusive.txt"), 12, only_kv=True)
    return fig


def report(work, markdown_path):
    fig = read_work(work)
    sizes = fig["sizes"]
    big, small = str(max(map(int, sizes))), str(min(map(int, sizes)))
    per = fig["per_size"]

    times, blocks, cpu = hyperfine_times(fig["hyperfine_json"])
    wall = {}
    for size in sizes:
        k = times.get(f"korvanel-{size}")
        fl = times.get(f"floor-{size}")
        if not k or not fl:
            continue
        kb = [m for n, m in blocks if n == f"korvanel-{size}"]
        fb = [m for n, m in blocks if n == f"floor-{size}"]
        block_ratios = [a / b for a, b in zip(kb, fb)]
        wall[size] = {
            "korvanel": statistics.median(k), "floor": statistics.median(fl),
            "korvanel_min": min(k), "floor_min": min(fl), "runs": len(k),
            "ratio": statistics.median(k) / statistics.median(fl),
            "ratio_lo": min(block_ratios), "ratio_hi": max(block_ratios),
            "cpu": cpu[f"korvanel-{size}"], "floor_cpu": cpu[f"floor-{size}"],
        }

    di = int(big) - int(small)
    ir_per_door = (per[big]["ir"] - per[small]["ir"]) / di
    sys_spread = max(per[s]["syscalls"] for s in sizes) - min(per[s]["syscalls"] for s in sizes)
    rss_mib = per[big]["rss_kib"] / 1024
    ratio = wall[big]["ratio"] if big in wall else float("nan")

    def verdict(ok):
        return "met" if ok else "**missed**"

    goals = [
        ("System calls per run",
         f"{per[big]['syscalls']} at {big} doors; " +
         ", ".join(f"{per[s]['syscalls']} at {s}" for s in sizes),
         "same count at every size, give or take a handful",
         verdict(sys_spread <= 5)),
        ("Instructions per door", f"{ir_per_door:,.0f}  ((I({big}) − I({small})) / {di})",
         "under 1,000", verdict(ir_per_door < 1000)),
        ("Peak memory (max RSS)", f"{rss_mib:.2f} MiB ({per[big]['rss_kib']} KiB)",
         "under 4 MiB", verdict(rss_mib < 4)),
        ("Wall time against the floor",
         f"{ratio:.2f}× ({ms(wall[big]['korvanel'])} vs {ms(wall[big]['floor'])}, medians; "
         f"blocks {wall[big]['ratio_lo']:.2f}×–{wall[big]['ratio_hi']:.2f}×)" if big in wall else "n/a",
         "under 1.5×", verdict(ratio < 1.5)),
    ]

    rows = []
    for s in sizes:
        p = per[s]
        w = wall.get(s)
        rows.append([
            s, f"{p['listed']}", f"{p['menu_bytes']:,}", f"{p['db_bytes']:,}",
            f"{p['syscalls']}", f"{p['floor_syscalls']}", f"{p['ir']:,}",
            f"{p['rss_kib']}", f"{p['floor_rss_kib']}",
            ms(w["korvanel"]) if w else "–", ms(w["floor"]) if w else "–",
            f"{w['ratio']:.2f}×" if w else "–",
        ])
    head = ["doors (C)", "rows listed", "menu bytes", "database bytes", "syscalls",
            "floor syscalls", "instructions (Ir)", "max RSS KiB", "floor max RSS KiB",
            "wall (median)", "floor wall (median)", "wall ratio"]

    # Plain table for the terminal.
    print()
    print(f"Korvanel whole-run figures ({fig['binary']}, {fig['revision']})")
    print()
    cols = list(zip(head, *rows))
    widths = [max(len(str(c)) for c in col) for col in cols]
    for r in [head] + rows:
        print("  ".join(str(c).rjust(w) for c, w in zip(r, widths)))
    print()
    for name, value, goal, ok in goals:
        print(f"{name}: {value}   goal: {goal}   -> {ok.replace('*', '')}")

    diff = fig.get("syscall_diff", [])
    if diff:
        print()
        print(f"System calls whose count changes between {small} and {big} doors:")
        for name, a, b in diff:
            print(f"  {name}: {a} -> {b}")

    md = []
    md.append("# Benchmark results")
    md.append("")
    md.append(f"Written by `bench/run.sh` on {fig['date']}. Binary: `{fig['binary']}`, "
              f"repository at {fig['revision']} when the benchmark ran. Machine: {fig['machine']}.")
    md.append("")
    md.append("Every figure is for a whole run, `korvanel 1 BOARD BOARD/PCBOARD.SYS`, on a PCBoard "
              "board whose header holds door count C (doors 1 to C − 1 listed, about 2 % of them "
              "deleted), 12 colour macros, the console redirected to /dev/null, and the database "
              "restored before every run. The floor program (`bench/floor.cpp`) only moves the "
              "same bytes: it reads the database whole, rewrites one slot and writes a file as "
              "large as the menu.")
    md.append("")
    md.append(f"## Goals, at {big} doors")
    md.append("")
    md.append("| figure | value | goal | |")
    md.append("|---|---|---|---|")
    for name, value, goal, ok in goals:
        md.append(f"| {name} | {value} | {goal} | {ok} |")
    md.append("")
    md.append("## Every size")
    md.append("")
    md.append("| " + " | ".join(head) + " |")
    md.append("|" + "---:|" * len(head))
    for r in rows:
        md.append("| " + " | ".join(r) + " |")
    md.append("")
    md.append("- syscalls: `strace -f -c` total (floor: the same for the floor program).")
    md.append("- instructions: total Ir of `valgrind --tool=callgrind`, dynamic loader and "
              "start-up included.")
    md.append("- max RSS: `/usr/bin/time -v`, KiB.")
    runs = wall[big]["runs"] if big in wall else 0
    md.append(f"- wall: `hyperfine -N`, korvanel and floor alternating in {fig['rounds']} blocks of "
              f"{fig['runs']} runs each ({runs} runs of each command per size, "
              f"{fig['warmup']} warm-up runs per block, order swapped every block); medians over all "
              "runs; the ratio is korvanel's median over the floor's.")
    if wall:
        md.append("")
        md.append("## CPU time per run (hyperfine means)")
        md.append("")
        md.append("| doors (C) | korvanel user | korvanel system | floor user | floor system |")
        md.append("|---:|---:|---:|---:|---:|")
        for s in sizes:
            if s in wall:
                w = wall[s]
                md.append(f"| {s} | {ms(w['cpu'][0])} | {ms(w['cpu'][1])} | "
                          f"{ms(w['floor_cpu'][0])} | {ms(w['floor_cpu'][1])} |")
    if diff:
        md.append("")
        md.append(f"## System calls whose count changes between {small} and {big} doors")
        md.append("")
        md.append(f"| system call | at {small} | at {big} |")
        md.append("|---|---:|---:|")
        for name, a, b in diff:
            md.append(f"| {name} | {a} | {b} |")
    hot = fig.get("hot_spots", [])
    if hot:
        md.append("")
        md.append(f"## Hot spots at {big} doors (callgrind, own instructions)")
        md.append("")
        md.append("| Ir | share | function |")
        md.append("|---:|---:|---|")
        for ir, share, name in hot:
            md.append(f"| {ir} | {share} | `{name}` |")
    inc = fig.get("inclusive", [])
    if inc:
        md.append("")
        md.append(f"## Korvanel's own functions at {big} doors (callgrind, inclusive)")
        md.append("")
        md.append(f"| Ir | share | Ir per door slot (÷ {big}) | function |")
        md.append("|---:|---:|---:|---|")
        for ir, share, name in inc:
            per_door = int(ir.replace(",", "")) / int(big)
            md.append(f"| {ir} | {share} | {per_door:,.0f} | `{name}` |")
    md.append("")
    with open(markdown_path, "w") as f:
        f.write("\n".join(md))
    print()
    print(f"Written: {markdown_path}")


def short_name(name):
    """ "???:kv::WriteDoorRow(std::string&, ...) [/x/korvanel]" -> "kv::WriteDoorRow (korvanel)" """
    where = ""
    m = re.search(r"\s\[([^\]]+)\]$", name)
    if m:
        where = os.path.basename(m.group(1))
        name = name[:m.start()]
    name = re.sub(r"^[^:]*:(?=[A-Za-z_(])", "", name, count=1) if name.startswith(("???:", ".", "/")) else name
    name = name.replace("(anonymous namespace)", "{anon}")
    name = name.replace("std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
                        "std::string")
    name = name.split("(", 1)[0].strip()
    return f"{name} ({where})" if where else name


def hot_spots(annotate_path, limit=15, only_kv=False):
    """The top functions of a `callgrind_annotate` listing: (Ir, share, name)."""
    out = []
    with open(annotate_path) as f:
        for line in f:
            m = re.match(r"^\s*([0-9,]+)\s+\(\s*([0-9.]+%)\)\s+(.*)$", line)
            if not m or "PROGRAM TOTALS" in line:
                continue
            name = short_name(m.group(3).strip())
            if only_kv and not name.startswith("kv::"):
                continue
            out.append((m.group(1), m.group(2), name.replace("|", "\\|")))
            if len(out) >= limit:
                break
    return out


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    command, args = argv[1], argv[2:]
    if command == "board":
        make_board(args[0], int(args[1]))
    elif command == "strace":
        print(strace_rows(args[0])[1])
    elif command == "strace-table":
        for name, calls in strace_rows(args[0])[0]:
            print(name, calls)
    elif command == "strace-diff":
        a = dict(strace_rows(args[0])[0])
        b = dict(strace_rows(args[1])[0])
        for name in sorted(set(a) | set(b)):
            if a.get(name, 0) != b.get(name, 0):
                print(json.dumps([name, a.get(name, 0), b.get(name, 0)]))
    elif command == "callgrind":
        print(callgrind_total(args[0]))
    elif command == "rss":
        print(max_rss(args[0]))
    elif command == "hot":
        print(json.dumps(hot_spots(args[0])))
    elif command == "report":
        report(args[0], args[1])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
