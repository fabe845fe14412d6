#!/usr/bin/env python3
"""Draws the Dou Di Zhu table's packaged pictures and sounds (run from the checkout's root): the 54
cards "Poker/<code>" (code = rank x 10 + suit; ranks 3..14 for 3..A, 17 for the 2, 18 and 19 for
the jokers, which take suit 1), the back "Poker/CardBack", the marks "Identity/Farmer" and
"Identity/Landlord", and short tones for every "Fight/" and "Chat/" sound the table plays.
Small committed files; re-running gives the same bytes."""
import math

from picture_kit import DIGITS, blank, png, tone

W, H = 102, 144
RES = 'assets/Resources'

# 5 x 7 glyphs.
GLYPHS = dict(DIGITS, **{
    'J': ['00111', '00010', '00010', '00010', '00010', '10010', '01100'],
    'Q': ['01110', '10001', '10001', '10001', '10101', '10010', '01101'],
    'K': ['10001', '10010', '10100', '11000', '10100', '10010', '10001'],
    'A': ['01110', '10001', '10001', '11111', '10001', '10001', '10001'],
    'O': ['01110', '10001', '10001', '10001', '10001', '10001', '01110'],
    'E': ['11111', '10000', '10000', '11110', '10000', '10000', '11111'],
    'R': ['11110', '10001', '10001', '11110', '10100', '10010', '10001'],
})
RANK_TEXT = {3: '3', 4: '4', 5: '5', 6: '6', 7: '7', 8: '8', 9: '9', 10: '10', 11: 'J', 12: 'Q', 13: 'K', 14: 'A',
             17: '2'}
RED, BLACK = (200, 30, 30, 255), (25, 25, 25, 255)






def text(img, s, x0, y0, scale, color):
    x = x0
    for ch in s:
        for gy, line in enumerate(GLYPHS[ch]):
            for gx, bit in enumerate(line):
                if bit == '1':
                    for dy in range(scale):
                        for dx in range(scale):
                            yy, xx = y0 + gy * scale + dy, x + gx * scale + dx
                            if 0 <= yy < len(img) and 0 <= xx < len(img[0]):
                                img[yy][xx] = color
        x += 6 * scale


def inside_suit(suit, u, v):
    """Whether (u, v) in -1..1 (v down) lies in the suit's shape."""
    def heart(a, b):  # lobes up, point down (b down)
        b = -b * 1.2 + 0.1
        return (a * a + b * b - 0.5) ** 3 - a * a * b ** 3 * 0.9 <= 0
    if suit == 1:  # spade: a heart the other way up, with a stem
        stem = abs(u) <= 0.12 + (v - 0.3) * 0.4 and 0.3 <= v <= 1
        return heart(u, -v + 0.15) or stem
    if suit == 2:  # heart
        return heart(u, v)
    if suit == 3:  # club: three leaves and a stem
        leaf = lambda cx, cy: (u - cx) ** 2 + (v - cy) ** 2 <= 0.16
        stem = abs(u) <= 0.12 + (v - 0.3) * 0.4 and 0.3 <= v <= 1
        return leaf(0, -0.45) or leaf(-0.42, 0.1) or leaf(0.42, 0.1) or stem
    return abs(u) + abs(v) * 0.8 <= 0.8  # diamond


def suit(img, kind, cx, cy, r, color):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if 0 <= y < len(img) and 0 <= x < len(img[0]) and inside_suit(kind, (x - cx) / r, (y - cy) / r):
                img[y][x] = color


def frame(img):
    for y in range(H):
        for x in range(W):
            edge = x < 2 or y < 2 or x >= W - 2 or y >= H - 2
            corner = min(x, W - 1 - x) < 6 and min(y, H - 1 - y) < 6 and \
                math.hypot(6 - min(x, W - 1 - x), 6 - min(y, H - 1 - y)) > 6
            if corner:
                img[y][x] = (0, 0, 0, 0)
            elif edge:
                img[y][x] = (90, 90, 90, 255)


def card(rank, s):
    img = blank(W, H, (250, 250, 245, 255))
    if rank >= 18:
        color = RED if rank == 19 else BLACK
        for i, ch in enumerate('JOKER'):
            text(img, ch, 8, 8 + i * 24, 3, color)
        # The big joker a filled star, the small one an outline.
        for y in range(H):
            for x in range(W):
                u, v = (x - 66) / 26, (y - 72) / 26
                a = math.atan2(v, u)
                rr = math.hypot(u, v)
                edge = 0.55 + 0.45 * math.cos(5 * a) ** 2
                if rr <= edge and (rank == 19 or rr >= edge - 0.22):
                    img[y][x] = color
    else:
        color = RED if s in (2, 4) else BLACK
        label = RANK_TEXT[rank]
        text(img, label, 7, 7, 3, color)
        suit(img, s, 16, 45, 9, color)
        suit(img, s, 62, 92, 26, color)
    frame(img)
    return img


def back():
    img = blank(W, H, (40, 70, 160, 255))
    for y in range(H):
        for x in range(W):
            if ((x + y) // 8) % 2 == 0 and 8 <= x < W - 8 and 8 <= y < H - 8:
                img[y][x] = (70, 110, 200, 255)
            if 5 <= x < W - 5 and 5 <= y < H - 5 and (x in (5, W - 6) or y in (5, H - 6)):
                img[y][x] = (240, 240, 240, 255)
    frame(img)
    return img


def identity(landlord):
    size = 80
    img = blank(size, size, (0, 0, 0, 0))
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - 40, y - 40)
            if d <= 38:
                img[y][x] = (230, 170, 30, 255) if landlord else (60, 150, 60, 255)
            if landlord and 18 <= x <= 62 and 22 <= y <= 52:
                # a crown: three points over a band
                band = y >= 42
                points = any(abs(x - px) <= (y - 22) * 0.45 for px in (24, 40, 56))
                if band or points:
                    img[y][x] = (255, 240, 120, 255)
            if not landlord and 26 <= x <= 54 and 20 <= y <= 58:
                # a straw hat: brim and crown
                brim = 40 <= y <= 45
                crown = 28 <= y < 40 and 32 <= x <= 48
                if brim or crown:
                    img[y][x] = (240, 220, 150, 255)
    return img




def main():
    for rank in list(range(3, 15)) + [17]:
        for s in range(1, 5):
            png(f'{RES}/Poker/{rank * 10 + s}.png', card(rank, s))
    png(f'{RES}/Poker/181.png', card(18, 1))
    png(f'{RES}/Poker/191.png', card(19, 1))
    png(f'{RES}/Poker/CardBack.png', back())
    png(f'{RES}/Identity/Farmer.png', identity(False))
    png(f'{RES}/Identity/Landlord.png', identity(True))

    ranks = list(range(3, 15)) + [17, 18, 19]
    fight = {f'Woman_{r}': [300 + 40 * r] for r in ranks}
    fight.update({f'Woman_dui{r}': [300 + 40 * r, 300 + 40 * r] for r in ranks[:-2]})
    fight.update({f'Woman_tuple{r}': [300 + 40 * r] * 3 for r in range(3, 15)})
    fight.update({'Woman_sandaiyi': [500, 500, 500, 700], 'Woman_sandaiyidui': [500, 500, 500, 700, 700],
                  'Woman_shunzi': [400, 450, 500, 550, 600], 'Woman_liandui': [400, 400, 500, 500, 600, 600],
                  'Woman_feiji': [600, 700, 800, 900], 'Woman_zhadan': [200, 150, 100], 'Woman_wangzha': [900, 300, 900, 300],
                  'Woman_buyao1': [250, 200], 'Woman_Order': [520], 'Woman_Rob1': [620, 660], 'Woman_Rob3': [720, 760, 800],
                  'Woman_NoOrder': [300, 260], 'Woman_NoRob': [280, 240], 'MusicEx_win': [523, 659, 784, 1046],
                  'MusicEx_Lose': [392, 330, 262, 196]})
    for name, freqs in sorted(fight.items()):
        tone(f'{RES}/Sound/Fight/{name}.wav', freqs, 0.12 * len(freqs))
    for n in range(1, 8):
        tone(f'{RES}/Sound/Chat/Chat_{n}.wav', [440 + 60 * n, 500 + 60 * n], 0.25)


if __name__ == '__main__':
    main()
