#!/usr/bin/env bash
# The small PCBoard board both screen tests run on (the Linux terminal, Wine's console):
#   make_screen_board.sh DIR
# writes DIR/KORVANEL.CFG, DIR/KORVANEL.DAT with five doors and DIR/PCBOARD.SYS for JOHN SMITH.
set -euo pipefail
board=$1
mkdir -p "$board"
printf 'PCB\r\nDOORS.MNU\r\n\r\n@X09\r\n@X0E\r\n@X0E\r\n@X0E\r\n@X0E\r\n@X0E\r\n@X0F\r\n@X0B\r\n@X0A\r\n@X0D\r\n@X0C\r\n@X0C\r\n' >"$board/KORVANEL.CFG"
python3 - "$board" <<'PY'
import struct, sys
board = sys.argv[1]
def slot(text): return struct.pack('<H', len(text)) + text + b'\0' * (54 - len(text))
data = slot(bytes([0, 6]) + b'KORVANEL.DAT')
for door in range(1, 6):
    data += slot(('Door %d' % door).ljust(25).encode() + b' ' * 22 + bytes(7))
open(board + '/KORVANEL.DAT', 'wb').write(data)
caller = bytearray(144); caller[84:106] = b'JOHN SMITH'.ljust(22)
open(board + '/PCBOARD.SYS', 'wb').write(caller)
PY
