#!/usr/bin/env python3
"""A failure ERROR.LOG cannot take reaches syslog, word for word as standard output has it.

    system_log_test.py KORVANEL

Runs Korvanel, with a program directory that does not exist, in a mount namespace of its own
whose /dev holds a datagram socket of the test's at /dev/log, where syslog(3) sends; so no
syslog daemon is needed and the machine's log gets nothing. Exit 0 passed, 1 failed, 77
skipped (no mount namespace to be had).
"""
import os
import re
import socket
import subprocess
import sys
import tempfile


def inner(korvanel, scratch):
    # The real /dev kept aside, a private one in its place holding /dev/null and our /dev/log.
    kept = os.path.join(scratch, "dev")
    os.mkdir(kept)
    subprocess.run(["mount", "--bind", "/dev", kept], check=True)
    subprocess.run(["mount", "-t", "tmpfs", "kvdev", "/dev"], check=True)
    open("/dev/null", "w").close()
    subprocess.run(["mount", "--bind", os.path.join(kept, "null"), "/dev/null"], check=True)
    log = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    log.bind("/dev/log")
    log.settimeout(10)
    run = subprocess.run([korvanel, "1", "/nonexistent/kv", "door32.sys"], stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, cwd=scratch, check=False)
    try:
        record = log.recv(65536)
    except socket.timeout:
        record = b""
    failed = []
    if run.returncode != 255:
        failed.append(f"exit status {run.returncode}, not 255")
    last = run.stdout.rstrip(b"\r\n").split(b"\r\n")[-1]
    if not last.startswith(b"Path not found while writing "):
        failed.append(f"standard output's last line is {last!r}")
    # <11>: facility user (8) and priority error (3); then the time, the ident and the pid.
    match = re.match(rb"<11>.*? korvanel\[\d+\]: (.*)$", record, re.DOTALL)
    if not match:
        failed.append(f"syslog got {record!r}")
    elif match.group(1) != last:
        failed.append(f"syslog got {match.group(1)!r}, standard output {last!r}")
    for problem in failed:
        print("FAIL: " + problem)
    if not failed:
        print("ok: syslog got, at user.err as korvanel, the line standard output got")
    return 1 if failed else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "inner":
        return inner(sys.argv[2], sys.argv[3])
    korvanel = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="kvsyslog-") as scratch:
        # As root a mount namespace of its own; as anyone else one inside a user namespace.
        unshare = ["unshare", "-m", "--propagation", "private"] + ([] if os.geteuid() == 0 else ["-r"])
        probe = subprocess.run(unshare + ["mount", "-t", "tmpfs", "kvprobe", scratch],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if probe.returncode != 0:
            print("SKIP: no mount namespace with a tmpfs of its own can be made here (unshare -m needs root "
                  "or user namespaces), so /dev/log cannot be stood in for")
            return 77
        return subprocess.run(unshare + [sys.executable, os.path.abspath(__file__), "inner", korvanel, scratch],
                              check=False).returncode


if __name__ == "__main__":
    sys.exit(main())
