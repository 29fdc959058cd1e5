#!/usr/bin/env python3
"""Helpers for bench/run.sh: build a test board, parse tool output, write the report.

Subcommands:
  board DIR DOORS [REPEAT]
                         make DIR/KORVANEL.CFG, DIR/KORVANEL.DAT (+ DIR/pristine.dat), DIR/PCBOARD.SYS;
                         each colour macro REPEAT times on its line (1)
  strace FILE            print the total number of system calls in an `strace -c -o FILE` summary
  strace-table FILE      print "name count" for every system call in such a summary
  callgrind FILE         print the total Ir of a callgrind output file
  rss FILE               print the maximum resident set size (KiB) from `/usr/bin/time -v -o FILE`
  strace-diff A B        print [name, count in A, count in B] for each call whose count differs
  hot FILE               print the top functions of a callgrind_annotate listing
  second-open FILE       print what opening KORVANEL.DAT a second time costs, from an `strace -f -o` log
  timed RESULT PROGRAM ARGS...
                         run PROGRAM, then write its wall time and exit status to RESULT (JSON)
  spinner-watch SOCKET TARGET RESULT
                         sample the spinner on a tmux screen until RESULT is written
  report WORK MD         print the goals and figures left in WORK and write them as Markdown to MD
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


def make_board(directory, doors, repeat=1, menu_name="DOORS.MNU"):
    """A PCBoard board whose door database holds door count `doors` (doors 1 to doors - 1
    are listed; the slot of door `doors` exists too and is read but not listed). Each colour
    line holds its macro `repeat` times, which makes every row of the menu that much longer;
    the menu is `menu_name` in the board's directory."""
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

    menu = os.path.join(os.path.abspath(directory), menu_name)
    colours = ["@X09", "@X0E", "@X0E", "@X0E", "@X0E", "@X0E",
               "@X0F", "@X0B", "@X0A", "@X0D", "@X0C", "@X0C"]
    lines = ["PCB", menu, "Colour macros follow"] + [colour * repeat for colour in colours]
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


def read_int(path):
    with open(path) as f:
        return int(f.read().split()[0])


def read_work(work):
    """The figures that run.sh left in its work directory."""
    fig = {}
    with open(os.path.join(work, "meta")) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            fig[key] = value
    fig["sizes"] = fig["sizes"].split()
    fig["depths"] = fig["depths"].split()
    per = {}
    for size in fig["sizes"]:
        d = os.path.join(work, f"s{size}")
        p = {}
        for key in ("syscalls", "floor_syscalls", "ir", "rss_kib", "floor_rss_kib",
                    "menu_bytes", "db_bytes", "listed"):
            p[key] = read_int(os.path.join(d, key))
        p["by_depth"] = {k: (read_int(os.path.join(d, f"syscalls-{k}")),
                             read_int(os.path.join(d, f"floor_syscalls-{k}"))) for k in fig["depths"]}
        p["hyperfine_json"] = os.path.join(d, "hyperfine.json")
        per[size] = p
    fig["per_size"] = per
    fig["lower_syscalls"] = read_int(os.path.join(work, "lower_syscalls"))
    fig["lower_floor_syscalls"] = read_int(os.path.join(work, "lower_floor_syscalls"))
    with open(os.path.join(work, "lower_path")) as f:
        fig["lower_path"] = f.read().strip()
    with open(os.path.join(work, "second_open.json")) as f:
        fig["second_open"] = json.load(f)
    term = os.path.join(work, "terminal")
    fig["terminal_json"] = sorted(os.path.join(term, n) for n in os.listdir(term) if n.endswith(".json")
                                  and (n.startswith("terminal-") or n.startswith("redirected-")))
    with open(os.path.join(term, "spinner.json")) as f:
        fig["spinner"] = json.load(f)
    with open(os.path.join(term, "bytes"), "rb") as f:
        fig["terminal_bytes"] = f.read()
    fig["redirected_bytes"] = os.path.getsize(os.path.join(term, "redirected-bytes"))
    fig["tools_json"] = os.path.join(work, "tools.json")
    fig["tools_rss"] = {t: read_int(os.path.join(work, f"rss-{t}")) for t in ("view", "view-page-2", "setup-list")}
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


def strace_calls(path):
    """(pid, name, arguments, result) of every call in an `strace -f -o` log."""
    calls = []
    pattern = re.compile(r"^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+|\?)")
    with open(path) as f:
        for line in f:
            m = pattern.match(line)
            if m:
                calls.append((m.group(2), m.group(3), m.group(4)))
    return calls


def second_open(path):
    """The calls a run spends on opening KORVANEL.DAT a second time for the menu pass: the
    first opening's close, and the second's path lookup, open and status."""
    calls = strace_calls(path)
    opens = [i for i, (name, args, _) in enumerate(calls) if name == "openat" and "KORVANEL.DAT" in args]
    if len(opens) < 2:
        return {"calls": 0, "names": [], "of": len(calls)}
    first_fd = calls[opens[0]][2]
    second = opens[1]
    picked = []
    for i in range(opens[0] + 1, second):
        name, args, _ = calls[i]
        if name == "close" and args == first_fd:
            picked.append(i)
    i = second - 1
    while i > 0 and calls[i][0] in ("newfstatat", "stat") and "KORVANEL.DAT" in calls[i][1]:
        picked.append(i)
        i -= 1
    picked.append(second)
    fd = calls[second][2]
    for i in range(second + 1, len(calls)):
        name, args, _ = calls[i]
        if name in ("newfstatat", "fstat") and args.startswith(fd + ","):
            picked.append(i)
            break
    names = [calls[i][0] for i in sorted(picked)]
    return {"calls": len(names), "names": names, "of": len(calls)}


def timed_run(result_file, argv):
    """Runs argv, then writes its wall time and exit status to result_file as JSON."""
    import subprocess
    import time
    start = time.monotonic()
    status = subprocess.call(argv)
    with open(result_file, "w") as f:
        json.dump({"run_ms": round((time.monotonic() - start) * 1000, 1), "status": status}, f)


def spinner_watch(socket, target, result_file):
    """Samples the tmux screen until the run in it has written result_file: the first cell
    of the menu status line is the spinner. Prints the states seen while the menu was made."""
    import subprocess
    import time
    samples = []
    start = time.monotonic()
    deadline = start + 120
    while not os.path.exists(result_file) and time.monotonic() < deadline:
        screen = subprocess.run(["tmux", "-L", socket, "capture-pane", "-p", "-t", target],
                                capture_output=True, text=True).stdout.splitlines()
        status = [line for line in screen if "Creating DOORS Menu" in line]
        cell = status[0][0] if status and status[0] else None
        done = any("Done." in line for line in screen)
        samples.append([round((time.monotonic() - start) * 1000, 1), cell, done])
        time.sleep(0.005)
    time.sleep(0.05)
    with open(result_file) as f:
        result = json.load(f)
    pass_samples = [s for s in samples if s[1] is not None and not s[2]]
    states = []
    for _, cell, _ in pass_samples:
        if cell in "\\|/-" and (not states or states[-1] != cell):
            states.append(cell)
    pass_ms = (pass_samples[-1][0] - pass_samples[0][0]) if len(pass_samples) > 1 else 0.0
    print(json.dumps({"run_ms": result["run_ms"], "status": result["status"], "pass_ms": round(pass_ms, 1),
                      "screens": len(samples), "states": states, "turns": max(len(states) - 1, 0)}))


def report(work, markdown_path):
    fig = read_work(work)
    sizes = fig["sizes"]
    big, small = str(max(map(int, sizes))), str(min(map(int, sizes)))
    per = fig["per_size"]

    wall = {}
    for size in sizes:
        times, blocks, cpu = hyperfine_times([per[size]["hyperfine_json"]])
        k = times.get(f"korvanel-{size}")
        fl = times.get(f"floor-{size}")
        kb = [m for n, m in blocks if n == f"korvanel-{size}"]
        fb = [m for n, m in blocks if n == f"floor-{size}"]
        block_ratios = [a / b for a, b in zip(kb, fb)]
        wall[size] = {
            "korvanel": statistics.median(k), "floor": statistics.median(fl), "runs": len(k),
            "ratio": statistics.median(k) / statistics.median(fl),
            "ratio_lo": min(block_ratios), "ratio_hi": max(block_ratios),
            "cpu": cpu[f"korvanel-{size}"], "floor_cpu": cpu[f"floor-{size}"],
        }

    term_times, term_blocks, _ = hyperfine_times(fig["terminal_json"])
    on_terminal = statistics.median(term_times["terminal"])
    redirected = statistics.median(term_times["redirected"])
    term_ratio = on_terminal / redirected
    spinner = fig["spinner"]
    term_bytes = fig["terminal_bytes"]
    frames = term_bytes.count(b"\x1b[11;1H")

    tool_times, _, _ = hyperfine_times([fig["tools_json"]])
    view_ms = statistics.median(tool_times["view"]) * 1000
    page_ms = statistics.median(tool_times["view-page-2"]) * 1000
    list_ms = statistics.median(tool_times["setup-list"]) * 1000
    view_mib = fig["tools_rss"]["view"] / 1024
    page_mib = fig["tools_rss"]["view-page-2"] / 1024

    di = int(big) - int(small)
    ir_per_door = (per[big]["ir"] - per[small]["ir"]) / di
    one_door = per["1"]["ir"] if "1" in per else None
    worst_wall = max(sizes, key=lambda s: wall[s]["ratio"])
    extra = {(s, k): per[s]["by_depth"][k][0] - per[s]["by_depth"][k][1] for s in sizes for k in fig["depths"]}
    worst_sys = max(extra, key=extra.get)
    worst_rss = max(sizes, key=lambda s: per[s]["rss_kib"])
    rss_mib = per[worst_rss]["rss_kib"] / 1024
    second = fig["second_open"]

    def verdict(ok):
        return "met" if ok else "**missed**"

    goals = [
        (f"Wall time against the floor, depth {fig['depth']}",
         f"at most {wall[worst_wall]['ratio']:.2f}× (at {worst_wall} door{'' if worst_wall == '1' else 's'}); " +
         ", ".join(f"{wall[s]['ratio']:.2f}× at {s}" for s in sizes),
         "at most 1.25× at every size", verdict(all(wall[s]["ratio"] <= 1.25 for s in sizes))),
        ("System calls over the floor's",
         f"at most +{extra[worst_sys]} ({worst_sys[0]} doors, depth {worst_sys[1]}); "
         f"at depth {fig['depth']}: " +
         ", ".join(f"{per[s]['syscalls']} vs {per[s]['floor_syscalls']} at {s}" for s in sizes),
         f"at most +30 at every size and depth {fig['depths'][0]}–{fig['depths'][-1]}",
         verdict(all(v <= 30 for v in extra.values()))),
        (f"System calls over the floor's, a board spelled in lower case ({fig['lower_path']}, its menu "
         f"doors.mnu, {small} door{'' if small == '1' else 's'})",
         f"+{fig['lower_syscalls'] - fig['lower_floor_syscalls']} ({fig['lower_syscalls']} vs "
         f"{fig['lower_floor_syscalls']})", "at most +30",
         verdict(fig["lower_syscalls"] - fig["lower_floor_syscalls"] <= 30)),
        ("Instructions of a 1-door run", f"{one_door:,}" if one_door else "n/a",
         "at most 300,000", verdict(one_door is not None and one_door <= 300_000)),
        ("Instructions per door", f"{ir_per_door:,.0f}  ((I({big}) − I({small})) / {di})",
         "under 600", verdict(ir_per_door < 600)),
        (f"Terminal (tmux 80×25) against redirected, {big} doors",
         f"{term_ratio:.2f}× ({ms(on_terminal)} vs {ms(redirected)}, medians)",
         "at most 1.25×", verdict(term_ratio <= 1.25)),
        ("Spinner on the terminal, a run past 100 ms (disk reads and writes 60 ms late)",
         f"{spinner['turns']} turns seen on the screen ({' '.join(spinner['states']) or 'none'}) "
         f"in a {spinner['run_ms']:.0f} ms run",
         "turns visibly", verdict(spinner["run_ms"] > 100 and spinner["turns"] >= 1 and spinner["status"] == 0)),
        ("Peak memory (max RSS)", f"{rss_mib:.2f} MiB at most ({worst_rss} doors)", "under 4 MiB at every size",
         verdict(rss_mib < 4)),
        (f"korvanel-view, {big}-door menu", f"{view_ms:.1f} ms, {view_mib:.2f} MiB "
         f"(--page 2: {page_ms:.1f} ms, {page_mib:.2f} MiB)", "under 20 ms and 8 MiB",
         verdict(view_ms < 20 and view_mib < 8 and page_mib < 8)),
        (f"korvanel-setup list, {big} doors", f"{list_ms:.1f} ms", "under 8 ms", verdict(list_ms < 8)),
    ]
    notes = [
        f"The terminal got {len(term_bytes):,} bytes for the {big}-door run of "
        f"{spinner['run_ms']:.0f} ms ({frames} spinner frames, the last one the blank that ends it); "
        f"redirected, the run writes {fig['redirected_bytes']:,} bytes.",
        f"The board in lower case is named on the command line as on disk; korvanel upper-cases "
        f"its command line for what it shows and logs, and looks the program directory and the "
        f"caller file up as the board spelled them first.",
        f"Opening KORVANEL.DAT a second time for the menu pass costs {second['calls']} of the run's "
        f"{second['of']} system calls ({', '.join(second['names'])}).",
        f"Load average at the start and the end: {fig.get('load_start', '?')}; {fig.get('load_end', '?')}.",
    ]

    rows = []
    for s in sizes:
        p = per[s]
        w = wall[s]
        rows.append([
            s, f"{p['listed']}", f"{p['menu_bytes']:,}", f"{p['db_bytes']:,}",
            f"{p['syscalls']}", f"{p['floor_syscalls']}", f"{p['ir']:,}",
            f"{p['rss_kib']}", f"{p['floor_rss_kib']}",
            ms(w["korvanel"]), ms(w["floor"]), f"{w['ratio']:.2f}×",
        ])
    head = ["doors (C)", "rows listed", "menu bytes", "database bytes", "syscalls",
            "floor syscalls", "instructions (Ir)", "max RSS KiB", "floor max RSS KiB",
            "wall (median)", "floor wall (median)", "wall ratio"]
    depth_head = ["doors (C)"] + [f"depth {k}" for k in fig["depths"]]
    depth_rows = [[s] + [f"{per[s]['by_depth'][k][0]} / {per[s]['by_depth'][k][1]}" for k in fig["depths"]]
                  for s in sizes]

    # Plain table for the terminal.
    print()
    print(f"Korvanel whole-run figures ({fig['build']}, {fig['revision']}, {fig['cores']} cores)")
    print()
    for table_head, table_rows in ((head, rows), (depth_head, depth_rows)):
        cols = list(zip(table_head, *table_rows))
        widths = [max(len(str(c)) for c in col) for col in cols]
        for r in [table_head] + table_rows:
            print("  ".join(str(c).rjust(w) for c, w in zip(r, widths)))
        print()
    for name, value, goal, ok in goals:
        print(f"{name}: {value}   goal: {goal}   -> {ok.replace('*', '')}")
    print()
    for note in notes:
        print(note)

    md = []
    md.append("# Benchmark results")
    md.append("")
    md.append(f"Written by `bench/run.sh` on {fig['date']}. Programs: `{fig['build']}`, "
              f"repository at {fig['revision']} when the benchmark ran. Machine: {fig['machine']}.")
    md.append("")
    md.append("Every figure is for a whole run, `korvanel 1 DIR DIR/PCBOARD.SYS` started in the work "
              f"directory, DIR a program directory {fig['depth']} levels deep spelled in capitals as on "
              "disk, on a PCBoard board whose header holds door count C (doors 1 to C − 1 listed, "
              "about 2 % of them deleted), 12 colour macros, the console redirected to /dev/null, and "
              "the database restored before every run. The floor program (`bench/floor.cpp`) does the "
              "I/O a run needs and nothing more: it reads the configuration and the caller file, reads "
              "the clock, reads the database whole, rewrites one slot, and writes a file as large as "
              f"the menu beside it and renames it over the menu; it is linked {fig.get('floor_link', '?')}ally "
              "(the release programs are linked statically).")
    md.append("")
    md.append("## Goals")
    md.append("")
    md.append("| figure | value | goal | |")
    md.append("|---|---|---|---|")
    for name, value, goal, ok in goals:
        md.append(f"| {name} | {value.replace('|', chr(92) + '|')} | {goal} | {ok} |")
    md.append("")
    for note in notes:
        md.append(f"- {note}")
    md.append("")
    md.append("## Every size")
    md.append("")
    md.append("| " + " | ".join(head) + " |")
    md.append("|" + "---:|" * len(head))
    for r in rows:
        md.append("| " + " | ".join(r) + " |")
    md.append("")
    md.append("- syscalls: `strace -f -c` total (floor: the same for the floor program).")
    md.append("- instructions: total Ir of `valgrind --tool=callgrind`, start-up included.")
    md.append("- max RSS: `/usr/bin/time -v`, KiB, the highest of three runs.")
    md.append(f"- wall: `hyperfine -N`, korvanel and floor alternating in {fig['rounds']} blocks of "
              f"{fig['runs']} runs each ({wall[big]['runs']} runs of each command per size, "
              f"{fig['warmup']} warm-up runs per block, order swapped every block); medians over all "
              "runs; the ratio is korvanel's median over the floor's.")
    md.append(f"- terminal: the same run in a tmux pane of 80×25 (UTF-8 locale), hyperfine with its "
              f"output inherited, alternating in {fig['rounds']} blocks with redirected runs in the "
              "same pane.")
    md.append("")
    md.append("## System calls by depth of the program directory (korvanel / floor)")
    md.append("")
    md.append("| " + " | ".join(depth_head) + " |")
    md.append("|" + "---:|" * len(depth_head))
    for r in depth_rows:
        md.append("| " + " | ".join(r) + " |")
    md.append("")
    md.append("## CPU time per run (hyperfine means)")
    md.append("")
    md.append("| doors (C) | korvanel user | korvanel system | floor user | floor system |")
    md.append("|---:|---:|---:|---:|---:|")
    for s in sizes:
        w = wall[s]
        md.append(f"| {s} | {ms(w['cpu'][0])} | {ms(w['cpu'][1])} | "
                  f"{ms(w['floor_cpu'][0])} | {ms(w['floor_cpu'][1])} |")
    diff = fig.get("syscall_diff", [])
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
        make_board(args[0], int(args[1]), int(args[2]) if len(args) > 2 else 1,
                   args[3] if len(args) > 3 else "DOORS.MNU")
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
    elif command == "second-open":
        print(json.dumps(second_open(args[0])))
    elif command == "timed":
        timed_run(args[0], args[1:])
    elif command == "spinner-watch":
        spinner_watch(args[0], args[1], args[2])
    elif command == "report":
        report(args[0], args[1])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
