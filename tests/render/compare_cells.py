#!/usr/bin/env python3
"""Compares two ansilove renderings cell by cell: every 8x16 character cell of the given
text lines must hold the same pixels in both (same character, same colours).

  compare_cells.py A.png B.png LINE_A:LINE_B:COUNT[:SHIFT] ...

Each LINE_A:LINE_B:COUNT compares COUNT text lines, from line LINE_A of A and LINE_B of B
(0-based); with SHIFT, column c of A is compared with column c + SHIFT of B. Exit 0 when
all cells match, 1 with the first differing cells named."""
import struct
import sys
import zlib

CELL_W, CELL_H = 8, 16


def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path + ': not a PNG'
    pos, idat, palette = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        elif kind == b'PLTE':
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    assert interlace == 0, path + ': interlaced'
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    bpp = max(1, bits // 8)
    raw = zlib.decompress(idat)
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        prev = line
        pixels = []
        for x in range(width):
            if depth < 8:
                per = 8 // depth
                value = (line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1)
            else:
                value = line[x * bpp:(x + 1) * bpp]
            pixels.append(bytes(palette[value]) if colour == 3 else bytes(value))
        rows.append(pixels)
    return width, height, rows


def main():
    wa, ha, a = read_png(sys.argv[1])
    wb, hb, b = read_png(sys.argv[2])
    columns = min(wa, wb) // CELL_W
    differences = []
    for span in sys.argv[3:]:
        fields = [int(n) for n in span.split(':')]
        line_a, line_b, count = fields[:3]
        shift = fields[3] if len(fields) > 3 else 0
        if (line_a + count) * CELL_H > ha or (line_b + count) * CELL_H > hb:
            differences.append('lines %d-%d/%d-%d: past the picture' % (line_a + 1, line_a + count, line_b + 1,
                                                                       line_b + count))
            continue
        for n in range(count):
            for column in range(columns - shift):
                ya, yb, x = (line_a + n) * CELL_H, (line_b + n) * CELL_H, column * CELL_W
                xb = x + shift * CELL_W
                cell_a = [a[ya + dy][x:x + CELL_W] for dy in range(CELL_H)]
                cell_b = [b[yb + dy][xb:xb + CELL_W] for dy in range(CELL_H)]
                if cell_a != cell_b:
                    differences.append('line %d/%d column %d' % (line_a + n + 1, line_b + n + 1, column + 1))
    if differences:
        print('%d cells differ, first: %s' % (len(differences), ', '.join(differences[:5])))
        return 1
    return 0


sys.exit(main())
