#!/usr/bin/env python3
"""Reads `tmux capture-pane -e -p` output and prints one line per screen line: for every
cell its character and its colours as PC colour numbers, bold taken as the bright
foreground (8-15) and blink as the bright background, as a PC screen shows them.

  screen_cells.py CAPTURE LINE:COUNT ...  > cells

Each LINE:COUNT prints COUNT lines from LINE (0-based), 79 cells each (the menu's width)."""
import re
import sys

ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
WIDTH = 79


class State:
    fg, bg, bold, blink = None, None, False, False


def cells(line, state):
    """The cells of one captured line; tmux carries the colours over from the line before."""
    fg, bg, bold, blink = state.fg, state.bg, state.bold, state.blink
    out = []
    for part in re.split(r'(\x1b\[[0-9;]*m)', line):
        if part.startswith('\x1b['):
            params = [int(p) if p else 0 for p in part[2:-1].split(';')]
            for p in params:
                if p == 0:
                    fg, bg, bold, blink = None, None, False, False
                elif p == 1:
                    bold = True
                elif p == 5:
                    blink = True
                elif p == 22:
                    bold = False
                elif p == 25:
                    blink = False
                elif 30 <= p <= 37:
                    fg = ANSI_TO_PC[p - 30]
                elif 90 <= p <= 97:
                    fg = ANSI_TO_PC[p - 90] + 8
                elif p == 39:
                    fg = None
                elif 40 <= p <= 47:
                    bg = ANSI_TO_PC[p - 40]
                elif 100 <= p <= 107:
                    bg = ANSI_TO_PC[p - 100] + 8
                elif p == 49:
                    bg = None
            continue
        for ch in part:
            f = 7 if fg is None else fg
            b = 0 if bg is None else bg
            if bold and f < 8:
                f += 8
            if blink and b < 8:
                b += 8
            out.append('%s%X%X' % (ch, b, f))
    state.fg, state.bg, state.bold, state.blink = fg, bg, bold, blink
    return out


def main():
    lines = open(sys.argv[1], encoding='utf-8').read().split('\n')
    state = State()
    screen = [cells(line, state) for line in lines]
    for span in sys.argv[2:]:
        first, count = (int(n) for n in span.split(':'))
        for n in range(first, first + count):
            print(' '.join(screen[n][:WIDTH] if n < len(screen) else []))


main()
