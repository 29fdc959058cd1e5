#!/usr/bin/env python3
"""Korvanel in front of a door, started the way each board starts it.

    board_hooks_test.py ROW KORVANEL KORVANEL-SETUP SOURCE-DIR

Each row takes the board's example wiring from examples/wiring (the text the README and
korvanel(1) quote, and korvanel-setup wiring prints), fills in the board's placeholders,
and runs it as the board does: ENiGMA's pre-command and then the door on terminals of their
own, WWIV's chain with bash -c on a terminal, Mystic's two actions with sh -c on the
caller's terminal, Synchronet's door and then its clean-up line with output on a pipe,
Talisman's launch script given a node and a socket number. A stand-in door records its
arguments and writes one line. Every row checks that the door ran with its own arguments
and saw its drop file, that the use was counted once, and that the caller's side got the
door's line and no byte of Korvanel's. The row "enigma-old" runs the recipe the README once
gave (Korvanel as the door's cmd) and passes only when those checks catch it. The "import-"
rows give korvanel-setup import-board a board door list naming the stand-in door and run
the hook it prints, added to that door's own entry, the same way.
Exit status 0 passed, 1 failed, 77 skipped.
"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

DOOR_LINE = b"TAVERN READY\n"
CALLER_HANDLE = "Night Owl"

# The stand-in door: its arguments, one to a line, whether its first one was a file, and one
# line for the caller.
STAND_IN_DOOR = """#!/bin/sh
{ printf 'ran\\n'; for a in "$@"; do printf 'arg %s\\n' "$a"; done
  if [ -f "$1" ]; then printf 'drop file there\\n'; fi; } >>"$DOOR_RECORD"
printf 'TAVERN READY\\n'
"""


def door32_sys(node):
    """DOOR32.SYS as the boards write it: 11 lines, the handle on line 7."""
    lines = ["0", "0", "38400", "Test Board", "1", "John Smith", CALLER_HANDLE, "100", "60", "1", str(node)]
    return "".join(line + "\r\n" for line in lines).encode()


def chain_txt():
    """WWIV's chain.txt: the user number, then the handle and the real name."""
    lines = ["1", CALLER_HANDLE.upper(), "John Smith", "", "30", "M", "0", "01/01/94", "80", "25", "100"]
    return "".join(line + "\n" for line in lines).encode()


def read_until_closed(master):
    out = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:  # EIO: every holder of the terminal's other side has closed it
            break
        if not chunk:
            break
        out += chunk
    return out


def run_on_terminal(argv, cwd=None):
    """argv with its three standard streams on a new terminal; (status, what it showed)."""
    master, slave = os.openpty()
    process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd,
                               start_new_session=True)
    os.close(slave)
    out = read_until_closed(master)
    os.close(master)
    return process.wait(), out


def run_on_pipe(argv, cwd=None):
    """argv with its output and errors on one pipe, as Synchronet reads an external's."""
    run = subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         cwd=cwd, check=False)
    return run.returncode, run.stdout


class Board:
    """A scratch board under `root`: Korvanel's program directory, doors 1 to `door`, and
    the stand-in door where the example wiring names it."""

    def __init__(self, root, name, door, korvanel, setup):
        self.root, self.name, self.door, self.setup = root, name, door, setup
        self.top = os.path.join(root, name)
        self.program = os.path.join(self.top, "kv")
        os.makedirs(self.program)
        os.symlink(korvanel, os.path.join(self.program, "korvanel"))
        self.tool("init", self.program, "--board", "ansi", "--menu", os.path.join(self.top, "DOORS.ANS"))
        for number in range(1, door + 1):
            self.tool("add", self.program, "Ye Olde Tavern" if number == door else f"Door {number}")
        tavern = os.path.join(self.top, "doors", "tavern")
        os.makedirs(tavern)
        self.door_program = os.path.join(tavern, "tavern")
        with open(self.door_program, "w", encoding="ascii") as script:
            script.write(STAND_IN_DOOR)
        os.chmod(self.door_program, 0o755)
        self.record = os.path.join(root, "door-record.txt")
        os.environ["DOOR_RECORD"] = self.record

    def tool(self, *args):
        run = subprocess.run([self.setup, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        if run.returncode != 0:
            raise SystemExit(f"korvanel-setup {' '.join(args)}: {run.stderr.decode()}")
        return run.stdout.decode()

    def wiring(self, examples, file):
        """The example file with the board's paths moved under this scratch tree."""
        with open(os.path.join(examples, file), encoding="utf-8") as example:
            return example.read().replace(f"/{self.name}/", f"{self.top}/")

    def drop_file(self, relative, content):
        path = os.path.join(self.top, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(content)
        return path

    def verdicts(self, door_args, caller_bytes, door_line):
        """What the row shows, as (check, passed, detail)."""
        record = open(self.record, encoding="utf-8").read() if os.path.exists(self.record) else ""
        expected_record = "ran\n" + "".join(f"arg {a}\n" for a in door_args) + "drop file there\n"
        listing = list(csv.DictReader(io.StringIO(self.tool("list", self.program, "--csv"))))
        used = {row["door"]: row for row in listing}
        tavern = used.get(str(self.door), {})
        others = [row["door"] for row in listing if row["door"] != str(self.door) and row["popularity"] != "0"]
        counted = tavern.get("popularity") == "1" and CALLER_HANDLE.lower() in tavern.get("last_user", "").lower()
        return [
            ("the door ran once, with its own arguments, and found its drop file", record == expected_record,
             f"the door recorded {record!r}, expected {expected_record!r}"),
            (f"door {self.door}'s use was counted once, for {CALLER_HANDLE}", counted and not others,
             f"door {self.door}: {tavern}; other doors used: {others}"),
            ("the caller's side got the door's line and nothing of Korvanel's", caller_bytes == door_line,
             f"the caller's side got {len(caller_bytes)} bytes: {caller_bytes[:160]!r}"),
        ]


def hjson_value(text, key):
    """A `key: value` line of the example menu entry: a JSON list, or the text as it stands."""
    match = re.search(rf"^\s*{key}:\s*(.*)$", text, re.MULTILINE)
    if not match:
        raise SystemExit(f"the ENiGMA wiring has no {key}")
    value = match.group(1).strip()
    return json.loads(value) if value.startswith("[") else value


def enigma_run(board, entry, drop):
    """ENiGMA's abracadabra door: preCmd (if any) on a terminal nobody reads, then cmd on the
    caller's, both from cmd's directory, with {dropFilePath} and {node} filled in."""
    fill = {"{dropFilePath}": drop, "{node}": "1"}

    def filled(args):
        return [fill.get(a, a) for a in args]

    cwd = os.path.dirname(entry["cmd"])
    unread = b""
    if "preCmd" in entry:
        _, unread = run_on_terminal([entry["preCmd"], *filled(entry["preCmdArgs"])], cwd=cwd)
    _, caller = run_on_terminal([entry["cmd"], *filled(entry["args"])], cwd=cwd)
    return unread, caller


def enigma_verdicts(board, entry, drop):
    """The door's checks, and that the pre-command's terminal, which nobody reads, got nothing."""
    unread, caller = enigma_run(board, entry, drop)
    checks = board.verdicts([drop], caller, DOOR_LINE.replace(b"\n", b"\r\n"))
    checks.append(("the pre-command's own terminal got nothing to hold it up", unread == b"",
                   f"{len(unread)} bytes: {unread[:160]!r}"))
    return checks


def row_enigma(examples, korvanel, setup, root):
    board = Board(root, "enigma", 4, korvanel, setup)
    text = board.wiring(examples, "enigma-menu.hjson")
    entry = {key: hjson_value(text, key) for key in ("cmd", "args", "preCmd", "preCmdArgs")}
    drop = board.drop_file("drop/node1/door32.sys", door32_sys(1))
    return enigma_verdicts(board, entry, drop)


def row_enigma_old(examples, korvanel, setup, root):
    """The README's recipe before the pre-command: Korvanel as the door itself."""
    board = Board(root, "enigma", 4, korvanel, setup)
    entry = {"cmd": os.path.join(board.program, "korvanel"), "args": ["4", board.program, "{dropFilePath}"]}
    drop = board.drop_file("drop/node1/door32.sys", door32_sys(1))
    _, caller = enigma_run(board, entry, drop)
    checks = board.verdicts([drop], caller, DOOR_LINE.replace(b"\n", b"\r\n"))
    caught = [name for name, passed, _ in checks if not passed]
    wanted = {checks[0][0], checks[2][0]}
    return [("the old recipe fails the checks it was written for (the door never runs, the caller sees "
             "Korvanel)", wanted <= set(caught), f"checks that failed: {caught}")]


def row_synchronet(examples, korvanel, setup, root):
    board = Board(root, "sbbs", 3, korvanel, setup)
    text = board.wiring(examples, "synchronet-xtrn.ini")
    keys = dict(re.findall(r"^\t(\w+)=(.*)$", text, re.MULTILINE))
    drop = board.drop_file("node1/DOOR32.SYS", door32_sys(1))

    def command(line):
        line = line.replace("%f", drop)
        # Synchronet's own rule: one of <>|;" makes it a shell's line, else it is cut at blanks.
        return ["/bin/sh", "-c", line] if re.search(r'[<>|;"]', line) else line.split(" ")

    _, door_out = run_on_pipe(command(keys["cmd"]), cwd=keys["startup_dir"])
    _, clean_out = run_on_pipe(command(keys["clean_cmd"]), cwd=keys["startup_dir"])
    return board.verdicts([drop], door_out + clean_out, DOOR_LINE)


def row_mystic(examples, korvanel, setup, root):
    board = Board(root, "mystic", 5, korvanel, setup)
    text = board.wiring(examples, "mystic-menu-item.txt")
    actions = re.findall(r"^Action \d+ data: (.*)$", text, re.MULTILINE)
    temp = os.path.join(board.top, "temp", "1") + "/"
    drop = board.drop_file("temp/1/door32.sys", door32_sys(1))
    caller = b""
    for data in actions:
        _, shown = run_on_terminal(["/bin/sh", "-c", data.replace("%P", temp)])
        caller += shown
    return board.verdicts([drop], caller, DOOR_LINE.replace(b"\n", b"\r\n"))


def row_wwiv(examples, korvanel, setup, root):
    board = Board(root, "wwiv", 2, korvanel, setup)
    lines = [line for line in board.wiring(examples, "wwiv-chain.txt").splitlines() if not line.startswith("#")]
    chain = board.drop_file("e/1/temp/chain.txt", chain_txt())
    _, caller = run_on_terminal(["/bin/bash", "-c", lines[0].replace("%C", chain)])
    return board.verdicts([chain], caller, DOOR_LINE.replace(b"\n", b"\r\n"))


def row_talisman(examples, korvanel, setup, root):
    board = Board(root, "talisman", 6, korvanel, setup)
    script = re.search(r'^data = "(.*)"$', board.wiring(examples, "talisman-menu.toml"), re.MULTILINE).group(1)
    with open(script, "w", encoding="utf-8") as out:
        out.write(board.wiring(examples, "talisman-door6.sh"))
    os.chmod(script, 0o755)
    drop = board.drop_file("temp/1/door32.sys", door32_sys(1))
    _, caller = run_on_terminal([script, "1", "7"])  # node 1, socket 7, as RUNDOOR appends them
    return board.verdicts([drop], caller, DOOR_LINE.replace(b"\n", b"\r\n"))


def imported_hook(board, board_name, list_file):
    """import-board on the board's door list: the door gets number 1, and the hook it prints."""
    printed = board.tool("import-board", board.program, list_file, "--from", board_name)
    board.door = 1
    return printed


def row_import_synchronet(examples, korvanel, setup, root):
    """import-board's printed clean-up line, added to a door the board already lists."""
    board = Board(root, "sbbs", 0, korvanel, setup)
    xtrn = os.path.join(board.top, "ctrl", "xtrn.ini")
    os.makedirs(os.path.dirname(xtrn))
    with open(xtrn, "w", encoding="utf-8") as out:
        out.write(f"[prog:GAMES:TAVERN]\n\tname=Ye Olde Tavern\n\tcmd={board.door_program} %f\n\tclean_cmd=\n"
                  f"\tstartup_dir={os.path.dirname(board.door_program)}\n")
    clean = re.search(r"^\tclean_cmd=(.*)$", imported_hook(board, "synchronet", xtrn), re.MULTILINE).group(1)
    drop = board.drop_file("node1/DOOR32.SYS", door32_sys(1))

    def command(line):
        line = line.replace("%f", drop)
        return ["/bin/sh", "-c", line] if re.search(r'[<>|;"]', line) else line.split(" ")

    _, door_out = run_on_pipe(command(f"{board.door_program} %f"), cwd=os.path.dirname(board.door_program))
    _, clean_out = run_on_pipe(command(clean), cwd=os.path.dirname(board.door_program))
    return board.verdicts([drop], door_out + clean_out, DOOR_LINE)


def row_import_wwiv(examples, korvanel, setup, root):
    """import-board's printed chain line, Korvanel before the chain's own command line."""
    board = Board(root, "wwiv", 0, korvanel, setup)
    chains = os.path.join(board.top, "data", "chains.json")
    os.makedirs(os.path.dirname(chains))
    with open(chains, "w", encoding="utf-8") as out:
        json.dump({"chains": [{"filename": f"{board.door_program} %C", "description": "Ye Olde Tavern",
                               "exec_mode": "STDIO", "usage": 0}]}, out, indent=4)
    printed = imported_hook(board, "wwiv", chains)
    line = re.search(r"its command line becomes\n(.*)$", printed, re.MULTILINE).group(1)
    chain = board.drop_file("e/1/temp/chain.txt", chain_txt())
    _, caller = run_on_terminal(["/bin/bash", "-c", line.replace("%C", chain)])
    return board.verdicts([chain], caller, DOOR_LINE.replace(b"\n", b"\r\n"))


def row_import_enigma(examples, korvanel, setup, root):
    """import-board's printed preCmd and preCmdArgs, added to the door's menu entry."""
    board = Board(root, "enigma", 0, korvanel, setup)
    menu = os.path.join(board.top, "menu.json")  # as hjson-cli -j writes a menu file
    door = {"cmd": board.door_program, "args": ["{dropFilePath}"]}
    with open(menu, "w", encoding="utf-8") as out:
        json.dump({"menus": {"doorTavern": {"desc": "Ye Olde Tavern", "module": "abracadabra",
                                            "config": {"name": "Tavern", "dropFileType": "DOOR32", **door}}}}, out)
    printed = imported_hook(board, "enigma", menu)
    entry = dict(door, **{key: hjson_value(printed, key) for key in ("preCmd", "preCmdArgs")})
    drop = board.drop_file("drop/node1/door32.sys", door32_sys(1))
    return enigma_verdicts(board, entry, drop)


def row_import_vision3(examples, korvanel, setup, root):
    """import-board's printed cleanup_command and cleanup_args: ViSiON/3 runs the door on the
    caller's terminal, then the clean-up with {DROPFILE} filled in, while the drop file is there."""
    board = Board(root, "vision3", 0, korvanel, setup)
    doors = os.path.join(board.top, "configs", "doors.json")
    os.makedirs(os.path.dirname(doors))
    with open(doors, "w", encoding="utf-8") as out:
        json.dump([{"code": "TAVERN", "name": "Ye Olde Tavern", "commands": [board.door_program, "{DROPFILE}"],
                    "dropfile_type": "DOOR.SYS"}], out, indent=2)
    printed = imported_hook(board, "vision3", doors)
    entry = json.loads("{" + printed.split("add to its entry\n", 1)[1] + "}")
    drop = board.drop_file("node1/door32.sys", door32_sys(1))
    fill = lambda args: [a.replace("{DROPFILE}", drop) for a in args]
    _, caller = run_on_terminal(fill([board.door_program, "{DROPFILE}"]))
    _, cleanup = run_on_terminal([entry["cleanup_command"], *fill(entry["cleanup_args"])])
    return board.verdicts([drop], caller + cleanup, DOOR_LINE.replace(b"\n", b"\r\n"))


def quoted_blocks(path, marker, opening, closing):
    """(example file, text) for each block after a marker line naming an example file."""
    lines = open(path, encoding="utf-8").read().split("\n")
    blocks = []
    for i, line in enumerate(lines):
        found = re.match(marker, line.strip())
        if not found:
            continue
        start = next(j for j in range(i + 1, len(lines)) if re.match(opening, lines[j].strip()))
        end = next(j for j in range(start + 1, len(lines)) if re.match(closing, lines[j].strip()))
        blocks.append((found.group(1), "\n".join(lines[start + 1:end]) + "\n"))
    return blocks


def roff_text(text):
    return text.replace("\\e", "\\").replace("\\(aq", "'").replace("\\-", "-").replace("\\&", "")


def row_docs(source):
    """The README's and korvanel(1)'s board recipes are the example files: the README quotes
    each whole, the man page a run of its lines."""
    examples = os.path.join(source, "examples", "wiring")
    checks = []
    readme = quoted_blocks(os.path.join(source, "README.md"), r"^<!-- readme-test: file examples/wiring/(\S+) -->$",
                           r"^```", r"^```$")
    man = quoted_blocks(os.path.join(source, "docs", "korvanel.1"), r'^\.\\" readme-test: file examples/wiring/(\S+)$',
                        r"^\.nf$", r"^\.fi$")
    for where, blocks, whole in (("README.md", readme, True), ("docs/korvanel.1", man, False)):
        checks.append((f"{where} quotes example wiring", bool(blocks), "no marked block"))
        for name, text in blocks:
            with open(os.path.join(examples, name), encoding="utf-8") as example:
                content = example.read().replace("\r\n", "\n")
            text = text if whole else roff_text(text)
            same = text == content if whole else text in content
            checks.append((f"{where}'s block for {name} is the file{'' if whole else ' (a run of its lines)'}",
                           same, f"the block:\n{text}\nthe file:\n{content}"))
    return checks


def row_add_names_wiring(examples, korvanel, setup, root):
    """add at a terminal names the wiring command; on a pipe its output stays the number alone."""
    program = os.path.join(root, "kv")
    subprocess.run([setup, "init", program, "--board", "ansi", "--menu", os.path.join(root, "DOORS.ANS")],
                   stdout=subprocess.DEVNULL, check=True)
    _, shown = run_on_terminal([setup, "add", program, "Ye Olde Tavern"])
    piped = subprocess.run([setup, "add", program, "Chess"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           check=False)
    hint = (f"korvanel-setup: the board's wiring for door 1: korvanel-setup wiring {program} 1 --for BOARD "
            "(enigma, synchronet, mystic, wwiv, talisman, pcboard, wildcat)\r\n").encode()
    return [("add at a terminal prints the number, then names korvanel-setup wiring", shown == b"1\r\n" + hint,
             f"the terminal showed {shown!r}"),
            ("add on a pipe prints the number alone and nothing on stderr",
             (piped.stdout, piped.stderr) == (b"2\n", b""), f"stdout {piped.stdout!r}, stderr {piped.stderr!r}")]


ROWS = {
    "add-names-wiring": row_add_names_wiring,
    "enigma": row_enigma,
    "enigma-old": row_enigma_old,
    "synchronet": row_synchronet,
    "mystic": row_mystic,
    "wwiv": row_wwiv,
    "talisman": row_talisman,
    "import-synchronet": row_import_synchronet,
    "import-wwiv": row_import_wwiv,
    "import-enigma": row_import_enigma,
    "import-vision3": row_import_vision3,
}


def main():
    row, korvanel, setup, source = sys.argv[1:5]
    if row == "pcboard":
        print("SKIP: PCBoard's DOOR7.BAT is a batch file for cmd: the Windows tree runs it under Wine "
              "(windows.PcboardBatch.KorvanelThenTheDoorThenTheBoard)")
        return 77
    if row == "docs":
        checks = row_docs(source)
    else:
        if not os.path.exists("/bin/bash"):
            print("SKIP: no /bin/bash")
            return 77
        root = tempfile.mkdtemp(prefix=f"kvboard-{row}-")
        try:
            checks = ROWS[row](os.path.join(source, "examples", "wiring"), os.path.abspath(korvanel),
                               os.path.abspath(setup), root)
        finally:
            shutil.rmtree(root, ignore_errors=True)
    failed = 0
    for name, passed, detail in checks:
        print(("ok:   " if passed else "FAIL: ") + name)
        if not passed:
            print("      " + detail.replace("\n", "\n      "))
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
