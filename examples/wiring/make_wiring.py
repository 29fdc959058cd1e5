#!/usr/bin/env python3
"""The example wiring in this directory, as `korvanel-setup wiring` prints it.

    examples/wiring/make_wiring.py KORVANEL-SETUP          rewrites the files
    examples/wiring/make_wiring.py KORVANEL-SETUP --check  exit 1 naming each file that differs
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def entries():
    """(files, board, directory, door) for each line of wiring.list."""
    with open(os.path.join(HERE, "wiring.list"), encoding="utf-8") as listing:
        for line in listing:
            if line.strip() and not line.startswith("#"):
                files, board, directory, door = line.split()
                yield files.split(","), board, directory, door


def expected(setup):
    """Each example file's bytes, from the tool's output."""
    contents = {}
    for files, board, directory, door in entries():
        run = subprocess.run([setup, "wiring", directory, door, "--for", board],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        if run.returncode != 0:
            raise SystemExit(f"korvanel-setup wiring {directory} {door} --for {board}: "
                             f"exit {run.returncode}: {run.stderr.decode()}")
        text = run.stdout
        windows = "\\" in directory
        # The tool prints each file of its own after a line naming it.
        parts = [text]
        if len(files) > 1:
            separator = "\\" if windows else "/"
            script = f"{directory}{separator}door{door}{'.bat' if windows else '.sh'}"
            parts = text.split(f"\n{script}:\n".encode())
        if len(parts) != len(files):
            raise SystemExit(f"{board} {directory}: {len(parts)} parts for {len(files)} files")
        for name, part in zip(files, parts):
            if name in contents and contents[name] != part:
                raise SystemExit(f"{name}: two boards' wiring would write it differently")
            contents[name] = part
    return contents


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    check = "--check" in sys.argv[2:]
    differ = []
    for name, content in expected(sys.argv[1]).items():
        path = os.path.join(HERE, name)
        if check:
            with open(path, "rb") as existing:
                if existing.read() != content:
                    differ.append(name)
        else:
            with open(path, "wb") as out:
                out.write(content)
            if name.endswith(".sh"):
                os.chmod(path, 0o755)
    for name in differ:
        print(f"examples/wiring/{name} is not what korvanel-setup wiring prints "
              f"(examples/wiring/make_wiring.py KORVANEL-SETUP rewrites it)")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
