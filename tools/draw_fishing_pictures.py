#!/usr/bin/env python3
"""Draws the fishing's packaged pictures into assets/Resources/Prop (run from the checkout's root):
a fish of each kind ("fishNN", and "fishNNh", its grey locked look), the baits and the auto-reel
prop. Small committed files; re-running gives the same bytes."""
import math
from png_writer import png

SIZE = 64


def fish(color, stripes):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            dx, dy = (x - 28) / 22.0, (y - 32) / 13.0
            body = dx * dx + dy * dy <= 1
            tail = 48 <= x <= 60 and abs(y - 32) <= (x - 46) * 0.9
            eye = (x - 16) ** 2 + (y - 29) ** 2 <= 5
            if eye:
                row.append((20, 20, 20, 255))
            elif body or tail:
                shade = 0.75 if stripes and body and (x // 6) % 2 else 1.0
                row.append(tuple(int(c * shade) for c in color) + (255,))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def grey(rows):
    return [[(g, g, g, a) for (r, gg, b, a) in row for g in [int(0.3 * r + 0.59 * gg + 0.11 * b) // 2 + 60]] for row in rows]


def round_thing(color, ring):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = math.hypot(x - 32, y - 32)
            if d <= 24:
                row.append(color + (255,) if not ring or d < 14 or d > 19 else (250, 250, 250, 255))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


KINDS = [(200, 60, 40), (150, 150, 160), (90, 150, 70), (170, 170, 200), (120, 120, 90), (50, 50, 60),
         (110, 90, 70), (160, 120, 40), (180, 140, 60), (120, 100, 80), (250, 170, 30), (240, 90, 120)]

for i, color in enumerate(KINDS, 1):
    picture = fish(color, i % 2 == 0)
    png(f'assets/Resources/Prop/fish{i:02d}.png', picture)
    png(f'assets/Resources/Prop/fish{i:02d}h.png', grey(picture))
for name, color in [('ey1', (170, 90, 80)), ('ey2', (230, 210, 150)), ('ey3', (240, 120, 90))]:
    png(f'assets/Resources/Prop/{name}.png', round_thing(color, False))
png('assets/Resources/Prop/zdsg.png', round_thing((60, 120, 200), True))
