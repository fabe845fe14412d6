#!/usr/bin/env python3
"""Draws the mahjong table's packaged pictures and sounds (run from the checkout's root):

- "MaJiang/MJCard/": every tile the sandbox deals (11..19 characters, 21..29 bamboo, 31..39 dots,
  41..44 the winds east, south, west, north, 45..47 the red, green and white dragons) as the own
  hand's big face "p4b1_<code>" and the small faces "p1s1_", "p2s1_", "p3s1_", "p4s1_" of the four
  sides of the table (4 the own side, upright; 1 right, 2 across, 3 left, each turned as seen from
  the own seat), and the backs "tdbgs_1" .. "tdbgs_4" of the same sides;
- "MaJiang/Touzi/": the dice faces "touzi1" .. "touzi6" and the rolling frames "roll0" .. "roll5";
- "MaJiang/Times/": the turn pointers "point_down", "point_right", "point_up", "point_left";
- "MaJiang/Audio/": short tones for every clip the table plays.

Small committed files; re-running gives the same bytes."""
import math

from picture_kit import DIGITS, blank, png, tone

RES = 'assets/Resources/MaJiang'

# 7 x 7 glyphs of the characters on the honour tiles and the characters suit.
HANZI = {
    'wan': ['1111111', '0010000', '0011110', '0010010', '0100010', '0100010', '1000110'],
    'dong': ['0010000', '1111111', '0101000', '1111110', '0001000', '0101010', '1001001'],
    'nan': ['0001000', '1111111', '0001000', '1111111', '1010101', '1011101', '1000101'],
    'xi': ['1111111', '0010100', '1111111', '1010101', '1011011', '1000001', '1111111'],
    'bei': ['0010100', '0010100', '1110101', '0010110', '0010100', '0110101', '1010011'],
    'zhong': ['0001000', '1111111', '1001001', '1111111', '0001000', '0001000', '0001000'],
    'fa': ['0100101', '0100010', '1111111', '0100000', '0111110', '0010100', '1101011'],
}
RED, GREEN, BLUE, BLACK = (200, 30, 30, 255), (20, 130, 60, 255), (30, 70, 180, 255), (25, 25, 25, 255)
IVORY, EDGE = (250, 248, 236, 255), (120, 110, 90, 255)






def put(img, x, y, color):
    if 0 <= y < len(img) and 0 <= x < len(img[0]):
        img[y][x] = color


def glyph(img, rows, x0, y0, scale, color):
    for gy, line in enumerate(rows):
        for gx, bit in enumerate(line):
            if bit == '1':
                for dy in range(scale):
                    for dx in range(scale):
                        put(img, x0 + gx * scale + dx, y0 + gy * scale + dy, color)


def disc(img, cx, cy, r, color, ring=None):
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            d = math.hypot(x - cx, y - cy)
            if d <= r:
                put(img, x, y, ring if ring and d >= r - 1.2 else color)


def bar(img, cx, cy, w, h, color):
    for y in range(int(cy - h / 2), int(cy + h / 2)):
        for x in range(int(cx - w / 2), int(cx + w / 2)):
            light = (y - int(cy - h / 2)) in (int(h / 2) - 1, int(h / 2))
            put(img, x, y, IVORY if light else color)


def frame(img, color=EDGE):
    h, w = len(img), len(img[0])
    for y in range(h):
        for x in range(w):
            if x == 0 or y == 0 or x == w - 1 or y == h - 1:
                img[y][x] = color
    for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        img[y][x] = (0, 0, 0, 0)


# Where n pips lie on a face, in units of the face (0..1).
PIPS = {
    1: [(0.5, 0.5)], 2: [(0.5, 0.28), (0.5, 0.72)], 3: [(0.25, 0.22), (0.5, 0.5), (0.75, 0.78)],
    4: [(0.3, 0.28), (0.7, 0.28), (0.3, 0.72), (0.7, 0.72)],
    5: [(0.3, 0.22), (0.7, 0.22), (0.5, 0.5), (0.3, 0.78), (0.7, 0.78)],
    6: [(0.3, 0.2), (0.7, 0.2), (0.3, 0.5), (0.7, 0.5), (0.3, 0.8), (0.7, 0.8)],
    7: [(0.22, 0.17), (0.5, 0.25), (0.78, 0.33), (0.3, 0.6), (0.7, 0.6), (0.3, 0.84), (0.7, 0.84)],
    8: [(0.3, 0.14), (0.7, 0.14), (0.3, 0.38), (0.7, 0.38), (0.3, 0.62), (0.7, 0.62), (0.3, 0.86), (0.7, 0.86)],
    9: [(x, y) for y in (0.18, 0.5, 0.82) for x in (0.22, 0.5, 0.78)],
}


def face(code, w, h):
    """The tile `code` upright, w x h pixels."""
    img = blank(w, h, IVORY)
    suit, n = code // 10, code % 10
    m = 3  # margin
    fw, fh = w - 2 * m, h - 2 * m
    if suit == 1:
        scale = max(1, min(fw // 7, fh // 16))
        glyph(img, DIGITS[str(n)], (w - 5 * scale) // 2, m + 1, scale, BLACK)
        glyph(img, HANZI['wan'], (w - 7 * scale) // 2, h - m - 7 * scale - 1, scale, RED)
    elif suit == 2:
        for i, (u, v) in enumerate(PIPS[n]):
            color = RED if (n in (1, 5, 7, 9) and i == len(PIPS[n]) // 2) else GREEN
            bar(img, m + u * fw, m + v * fh, max(2, fw * 0.14), max(4, fh * (0.2 if n > 6 else 0.26)), color)
    elif suit == 3:
        r = min(fw, fh) * (0.3 if n == 1 else 0.16 if n < 5 else 0.12)
        for i, (u, v) in enumerate(PIPS[n]):
            color = RED if (n in (1, 5, 9) and i == len(PIPS[n]) // 2) or n == 1 else BLUE
            disc(img, m + u * fw, m + v * fh, r, color, BLACK)
    elif code == 47:
        for y in range(m + 2, h - m - 2):
            for x in range(m + 2, w - m - 2):
                if x in (m + 2, m + 3, w - m - 4, w - m - 3) or y in (m + 2, m + 3, h - m - 4, h - m - 3):
                    img[y][x] = BLUE
    else:
        name = {41: 'dong', 42: 'nan', 43: 'xi', 44: 'bei', 45: 'zhong', 46: 'fa'}[code]
        color = RED if code == 45 else GREEN if code == 46 else BLACK
        scale = max(1, min(fw // 7, fh // 7))
        glyph(img, HANZI[name], (w - 7 * scale) // 2, (h - 7 * scale) // 2, scale, color)
    frame(img)
    return img


def back(w, h):
    img = blank(w, h, (30, 110, 70, 255))
    for y in range(2, h - 2):
        for x in range(2, w - 2):
            if ((x + y) // 4) % 2 == 0:
                img[y][x] = (45, 140, 90, 255)
    frame(img, (15, 60, 35, 255))
    return img


def turn(img, quarter):
    """The picture turned by `quarter` right angles clockwise."""
    for _ in range(quarter % 4):
        h, w = len(img), len(img[0])
        img = [[img[h - 1 - y][x] for y in range(h)] for x in range(w)]
    return img


def die(value, tint=(250, 250, 250, 255)):
    s = 48
    img = blank(s, s, tint)
    spots = {1: [(0.5, 0.5)], 2: [(0.28, 0.28), (0.72, 0.72)], 3: [(0.26, 0.26), (0.5, 0.5), (0.74, 0.74)],
             4: [(0.28, 0.28), (0.72, 0.28), (0.28, 0.72), (0.72, 0.72)],
             5: [(0.26, 0.26), (0.74, 0.26), (0.5, 0.5), (0.26, 0.74), (0.74, 0.74)],
             6: [(0.28, 0.22), (0.72, 0.22), (0.28, 0.5), (0.72, 0.5), (0.28, 0.78), (0.72, 0.78)]}[value]
    for u, v in spots:
        disc(img, u * s, v * s, 6 if value == 1 else 4.5, RED if value in (1, 4) else BLACK)
    frame(img, (90, 90, 90, 255))
    return img


def pointer(quarter):
    s = 96
    img = blank(s, s, (0, 0, 0, 0))
    # An arrow pointing down, turned toward the seat.
    for y in range(s):
        for x in range(s):
            head = y >= 48 and abs(x - 48) <= (88 - y)
            shaft = 12 <= y < 48 and abs(x - 48) <= 12
            if head or shaft:
                img[y][x] = (250, 200, 40, 230)
    return turn(img, quarter)




TILES = [s * 10 + n for s in (1, 2, 3) for n in range(1, 10)] + list(range(41, 48))


def main():
    cards = f'{RES}/MJCard'
    for code in TILES:
        png(f'{cards}/p4b1_{code}.png', face(code, 55, 80))
        small = face(code, 36, 50)
        # Seen from the own seat: the right side's tiles turned left, across upside down, left turned right.
        png(f'{cards}/p4s1_{code}.png', small)
        png(f'{cards}/p1s1_{code}.png', turn(small, 3))
        png(f'{cards}/p2s1_{code}.png', turn(small, 2))
        png(f'{cards}/p3s1_{code}.png', turn(small, 1))
    png(f'{cards}/tdbgs_4.png', back(36, 50))
    png(f'{cards}/tdbgs_2.png', back(36, 50))
    png(f'{cards}/tdbgs_1.png', back(50, 36))
    png(f'{cards}/tdbgs_3.png', back(50, 36))
    for v in range(1, 7):
        png(f'{RES}/Touzi/touzi{v}.png', die(v))
    for i in range(6):
        png(f'{RES}/Touzi/roll{i}.png', turn(die(i % 6 + 1, (235, 235, 225, 255)), i))
    for name, quarter in (('point_down', 0), ('point_left', 1), ('point_up', 2), ('point_right', 3)):
        png(f'{RES}/Times/{name}.png', pointer(quarter))

    audio = f'{RES}/Audio'
    tone(f'{audio}/bg-music.wav', [262, 330, 392, 330, 294, 349, 440, 349], 2.4, 40)
    tone(f'{audio}/out_card.wav', [900, 700], 0.08)
    tone(f'{audio}/select.wav', [1200], 0.05)
    tone(f'{audio}/touzi.wav', [500, 650, 450, 700, 400], 0.4)
    tone(f'{audio}/Button.wav', [1000], 0.05)
    for code in TILES:
        tone(f'{audio}/man{code}.wav', [200 + 10 * code, 220 + 10 * code], 0.25)
    for digit in (0, 1):
        tone(f'{audio}/man_chi{digit}.wav', [500 + 40 * digit, 600], 0.3)
        tone(f'{audio}/man_peng{digit}.wav', [650 + 40 * digit, 650], 0.3)
        tone(f'{audio}/man_hu{digit}.wav', [700 + 40 * digit, 900, 1100], 0.5)
        tone(f'{audio}/man_zimo{digit}.wav', [800 + 40 * digit, 1000, 1200], 0.5)
    tone(f'{audio}/man_gang0.wav', [450, 450, 700], 0.35)
    tone(f'{audio}/man_qgh.wav', [900, 700, 1100], 0.5)
    tone(f'{audio}/man_ypdx.wav', [1100, 900, 1100, 1300], 0.6)


if __name__ == '__main__':
    main()
