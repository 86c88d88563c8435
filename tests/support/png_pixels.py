#!/usr/bin/env python3
"""Reads a PNG file (8 bits a channel, RGB or RGBA, not interlaced) with nothing but zlib and
prints its width and height, then for each X,Y given the pixel's colour as #rrggbb, and for each
X0,Y0,X1,Y1 given the number of pixels in that box darker than mid-grey.

usage: png_pixels.py FILE (X,Y | X0,Y0,X1,Y1)...
"""
import struct
import sys
import zlib


def read(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit(f'{path}: not a PNG file')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])[0]:
            sys.exit(f'{path}: chunk {kind!r} fails its CRC')
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        sys.exit(f'{path}: depth {depth}, colour type {colour}, interlace {interlace} not read here')
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def main():
    width, height, pixel = read(sys.argv[1])
    print(width, height)
    for point in sys.argv[2:]:
        numbers = [int(n) for n in point.split(',')]
        if len(numbers) == 2:
            print('#%02x%02x%02x' % pixel(*numbers))
        else:
            x0, y0, x1, y1 = numbers
            print(sum(1 for y in range(y0, y1) for x in range(x0, x1) if sum(pixel(x, y)) < 384))


main()
