#!/usr/bin/env python3
"""Draws the numbered 16 x 16 toolbar pictures of this folder as PNG files:
the host's store here, 1 (confirm), 214 (add a row), 347 (delete a row),
1118 (exit); and in pickgrid/ the pictures of the refer grid control's own
file whose numbers the host's store gives to other pictures: 214 (make the
vouchers). Run it here to make them again; it needs nothing beyond Python
itself."""
import os
import struct
import zlib

SIZE = 16
CLEAR = (0, 0, 0, 0)


def canvas():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def put(img, x, y, colour):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        img[y][x] = colour


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(img, x, y, colour)


def frame(img, x0, y0, x1, y1, colour):
    for x in range(x0, x1 + 1):
        put(img, x, y0, colour)
        put(img, x, y1, colour)
    for y in range(y0, y1 + 1):
        put(img, x0, y, colour)
        put(img, x1, y, colour)


def line(img, x0, y0, x1, y1, colour, width=2):
    steps = max(abs(x1 - x0), abs(y1 - y0)) * 4 or 1
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        y = y0 + (y1 - y0) * i / steps
        for dx in range(width):
            for dy in range(width):
                put(img, int(round(x)) + dx, int(round(y)) + dy, colour)


def rows_sheet(img):
    """A small sheet of three rows, the list the row buttons act on."""
    paper, ink = (255, 255, 255, 255), (64, 80, 104, 255)
    rect(img, 1, 2, 10, 13, paper)
    frame(img, 1, 2, 10, 13, ink)
    for y in (5, 8, 11):
        line(img, 3, y, 8, y, (150, 160, 176, 255), 1)


def confirm():
    img = canvas()
    green = (40, 140, 60, 255)
    line(img, 2, 8, 6, 12, green)
    line(img, 6, 12, 13, 3, green)
    return img


def add_row():
    img = canvas()
    rows_sheet(img)
    green = (40, 140, 60, 255)
    rect(img, 11, 8, 12, 15, green)
    rect(img, 8, 11, 15, 12, green)
    return img


def delete_row():
    img = canvas()
    rows_sheet(img)
    red = (196, 48, 40, 255)
    rect(img, 8, 11, 15, 12, red)
    return img


def exit_door():
    img = canvas()
    ink, door = (64, 80, 104, 255), (200, 160, 96, 255)
    rect(img, 2, 1, 9, 14, door)
    frame(img, 2, 1, 9, 14, ink)
    put(img, 7, 8, ink)
    red = (196, 48, 40, 255)
    line(img, 11, 5, 14, 5, red, 1)
    line(img, 11, 5, 11, 11, red, 1)
    line(img, 9, 8, 14, 8, red, 1)
    line(img, 12, 6, 14, 8, red, 1)
    line(img, 12, 10, 14, 8, red, 1)
    return img


def make_vouchers():
    """Two voucher sheets coming out of the lines: a sheet with a header
    band, a second one behind it, and a green arrow into them."""
    img = canvas()
    ink, paper, band = (64, 80, 104, 255), (255, 255, 255, 255), (74, 144, 217, 255)
    rect(img, 7, 1, 14, 10, paper)
    frame(img, 7, 1, 14, 10, ink)
    rect(img, 4, 4, 11, 14, paper)
    frame(img, 4, 4, 11, 14, ink)
    rect(img, 5, 5, 10, 6, band)
    for y in (9, 12):
        line(img, 6, y, 9, y, (150, 160, 176, 255), 1)
    green = (40, 140, 60, 255)
    line(img, 0, 11, 3, 11, green, 2)
    line(img, 1, 9, 3, 11, green, 1)
    line(img, 1, 13, 3, 11, green, 1)
    return img


def png(img, path):
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *px) for px in row) for row in img)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                  + chunk(b"IEND", b""))


if __name__ == "__main__":
    for number, draw in ((1, confirm), (214, add_row), (347, delete_row), (1118, exit_door)):
        png(draw(), f"{number}.png")
    os.makedirs("pickgrid", exist_ok=True)
    for number, draw in ((214, make_vouchers),):
        png(draw(), f"pickgrid/{number}.png")
