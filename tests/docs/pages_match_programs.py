#!/usr/bin/env python3
"""The man pages and the README against the programs they describe.

- Each tool's --help and its man page's SYNOPSIS name the same commands, and each command
  the same options.
- Every board type, --board name and drop-file name the programs know (printed by
  known_names from the programs' own tables) is named in the pages and the README, and
  every --board name and drop file in the Windows zip's README.txt.
- The built pages are the source pages with the version filled in, byte for byte, so no
  board code (@MORE@, @0B@ ...) is taken for a build variable; and with groff, the pages
  rendered for the Windows zip keep every code too.

  pages_match_programs.py SOURCE_DIR BUILD_DIR KNOWN_NAMES KORVANEL_SETUP KORVANEL_VIEW [GROFF]
"""
import re
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

source, build, known_names, setup, view = sys.argv[1:6]
groff = sys.argv[6] if len(sys.argv) > 6 else ""
source, build = Path(source), Path(build)
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


ALTERNATING = {"BR", "RB", "IR", "RI", "BI", "IB"}


def roff_line_text(line):
    """The words a man-page source line shows, with fonts and most escapes dropped."""
    if line.startswith(".") or line.startswith("'"):
        macro, _, rest = line[1:].partition(" ")
        try:
            args = shlex.split(rest.replace("\\", "\\\\"))
        except ValueError:
            args = rest.split()
        line = ("" if macro in ALTERNATING else " ").join(args) if macro not in ("br", "nf", "fi") else ""
    for escape, text in (("\\-", "-"), ("\\(dq", '"'), ("\\(12", "½"), ("\\e", "\\"), ("\\ ", " "),
                         ("\\&", ""), ("\\(em", "-"), ("\\(en", "-")):
        line = line.replace(escape, text)
    return re.sub(r"\\f[BIRP]", "", line)


def page_text(path):
    return " ".join(roff_line_text(line) for line in path.read_text(encoding="utf-8").splitlines())


def synopsis_entries(path):
    """The SYNOPSIS of a page, one text per .br-separated entry."""
    lines = path.read_text(encoding="utf-8").splitlines()
    start = lines.index(".SH SYNOPSIS") + 1
    end = next(i for i in range(start, len(lines)) if lines[i].startswith(".SH "))
    entries, words = [], []
    for line in lines[start:end]:
        if line.strip() == ".br":
            entries.append(" ".join(words))
            words = []
        else:
            words.append(roff_line_text(line))
    entries.append(" ".join(words))
    return [entry.split(None, 1)[1] if " " in entry else "" for entry in entries if entry.strip()]


OPTION = re.compile(r"(?<![\w-])(--?[a-z][a-z-]*)")


def by_command(entries):
    """{command: options} of synopsis texts that follow the program's name ("" for none)."""
    commands = {}
    for entry in entries:
        first = entry.split()[0] if entry.split() else ""
        command = "" if first.startswith("-") or first.isupper() else first
        commands.setdefault(command, set()).update(OPTION.findall(entry))
    return commands


def run(program):
    return subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout


def compare(program, from_help, from_page):
    for command in sorted(set(from_help) | set(from_page)):
        name = f"{program} {command}" if command else f"{program} (no command)"
        if command not in from_page:
            fail(f"{name}: in --help, not in the SYNOPSIS of {program}(1)")
        elif command not in from_help:
            fail(f"{name}: in the SYNOPSIS of {program}(1), not in --help")
        else:
            for option in sorted(from_help[command] - from_page[command]):
                fail(f"{name}: {option} is in --help, not in the SYNOPSIS of {program}(1)")
            for option in sorted(from_page[command] - from_help[command]):
                fail(f"{name}: {option} is in the SYNOPSIS of {program}(1), not in --help")


# korvanel-setup: a line a command ("  init DIR ...", its summary after two blanks or on the
# next line), and the lines that start with the program's name.
help_entries = []
for line in run(setup).splitlines():
    if re.match(r"  [a-z]", line):
        help_entries.append(re.split(r"\s{2,}", line.strip())[0])
    elif line.startswith("korvanel-setup "):
        help_entries += [part.strip() for part in re.split(r"korvanel-setup", line)[1:]]
compare("korvanel-setup", by_command(help_entries), by_command(synopsis_entries(source / "docs/korvanel-setup.1")))

# korvanel-view: the usage line and the options, each "  --name" or "  -x, --name".
view_options = set()
for line in run(view).splitlines():
    if line.startswith("Usage:"):
        view_options.update(OPTION.findall(line))
    elif match := re.match(r"  (?:-\w, )?(--[a-z-]+)", line):
        view_options.add(match.group(1))
compare("korvanel-view", {"": view_options}, by_command(synopsis_entries(source / "docs/korvanel-view.1")))

# The names the programs know, where a sysop looks for them.
pages = {name: page_text(source / f"docs/{name}.1") for name in ("korvanel", "korvanel-setup", "korvanel-view")}
readme = (source / "README.md").read_text(encoding="utf-8")
windows_readme = (source / "docs/windows-readme.txt").read_text(encoding="utf-8")
texts = {**{f"{name}(1)": text for name, text in pages.items()}, "README.md": readme,
         "the zip's README.txt": windows_readme}
wanted = []  # (name, where)
for line in subprocess.run([known_names], capture_output=True, text=True, check=True).stdout.splitlines():
    kind, _, rest = line.partition(" ")
    if kind == "board":
        option, board_type, board = rest.split(" ", 2)
        wanted += [(option, "korvanel-setup(1)"), (option, "korvanel-view(1)"), (option, "README.md"),
                   (option, "the zip's README.txt"),
                   (board_type, "korvanel(1)"), (board_type, "korvanel-setup(1)"), (board_type, "README.md"),
                   (board, "korvanel(1)"), (board, "README.md")]
    elif kind == "dropfile":
        wanted += [(rest, "korvanel(1)"), (rest, "korvanel-setup(1)"), (rest, "README.md"),
                   (rest, "the zip's README.txt")]
    elif kind == "line3":
        wanted += [(rest, "korvanel(1)"), (rest, "korvanel-setup(1)"), (rest, "README.md")]
# The zip holds every example board; its README.txt names each.
wanted += [(board.name, "the zip's README.txt") for board in sorted((source / "examples").iterdir())
           if (board / "KORVANEL.CFG").is_file()]
if len([name for name, where in wanted if where == "README.md"]) < 20:
    fail(f"{known_names} printed too few names: is it the programs' table?")
for name, where in dict.fromkeys(wanted):
    if not re.search(r"(?<![\w.-])" + re.escape(name) + r"(?![\w-])", texts[where]):
        fail(f"{where} does not name {name}")

# The built pages: the source with the version filled in, nothing else changed; rendered
# for the zip, every board code still there.
version = subprocess.run([setup, "--version"], capture_output=True, text=True, check=True).stdout.split()[-1]
CODE = re.compile(r"@(?:X[0-9A-F]{2}|[A-Z0-9]+@)")
for name in pages:
    original = (source / f"docs/{name}.1").read_text(encoding="utf-8")
    built = (build / f"docs/{name}.1").read_text(encoding="utf-8")
    if "{{VERSION}}" not in original:
        fail(f"docs/{name}.1 has no {{{{VERSION}}}} marker for the build to fill in")
    if built != original.replace("{{VERSION}}", version):
        fail(f"{build}/docs/{name}.1 is not docs/{name}.1 with version {version} filled in")
    if not groff:
        continue
    with tempfile.TemporaryDirectory() as scratch:
        text_path = Path(scratch) / f"{name}.txt"
        subprocess.run(["cmake", f"-DGROFF={groff}", f"-DPAGE={build}/docs/{name}.1", f"-DOUTPUT={text_path}",
                        "-P", str(source / "cmake/render_man_page.cmake")], check=True)
        rendered = text_path.read_text(encoding="utf-8")
    for code in sorted(set(CODE.findall(page_text(source / f"docs/{name}.1")))):
        if code not in rendered:
            fail(f"docs\\{name}.txt of the Windows zip has lost {code}")

if failures:
    sys.exit(1)
print("the --help of both tools matches their SYNOPSIS; every board and drop file is named; the pages keep their codes")
