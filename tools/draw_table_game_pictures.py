#!/usr/bin/env python3
"""Draws the dice table's and the quiz's packaged pictures (run from the checkout's root): the die
faces "Dice/dice1".."Dice/dice6", the rolling cup's frames "Dice/roll0".."Dice/roll5" (frame 1 is the
cup at rest), the sex icons "Games/boy" and "Games/girl", and the quiz's marks "Games/dui" (right)
and "Games/cuo" (wrong). Small committed files; re-running gives the same bytes."""
import math
import os

from png_writer import png as write_png

RES = 'assets/Resources'
CLEAR = (0, 0, 0, 0)


def png(name, pixels):
    path = f'{RES}/{name}.png'
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, pixels)


def canvas(w, h, colour=CLEAR):
    return [[colour for _ in range(w)] for _ in range(h)]


def disc(pixels, cx, cy, r, colour):
    for y in range(max(0, int(cy - r - 1)), min(len(pixels), int(cy + r + 2))):
        for x in range(max(0, int(cx - r - 1)), min(len(pixels[0]), int(cx + r + 2))):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                pixels[y][x] = colour


def rounded_square(size, colour, border):
    p = canvas(size, size)
    radius = size * 0.18
    for y in range(size):
        for x in range(size):
            dx = max(radius - x - 0.5, 0, x + 0.5 - (size - radius))
            dy = max(radius - y - 0.5, 0, y + 0.5 - (size - radius))
            d = math.hypot(dx, dy)
            if d <= radius:
                p[y][x] = border if d > radius - 3 or min(x, y, size - 1 - x, size - 1 - y) < 3 else colour
    return p


# Pips of each face on a 3 x 3 grid (column, row).
PIPS = {1: [(1, 1)], 2: [(0, 0), (2, 2)], 3: [(0, 0), (1, 1), (2, 2)], 4: [(0, 0), (2, 0), (0, 2), (2, 2)],
        5: [(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)], 6: [(0, 0), (2, 0), (0, 1), (2, 1), (0, 2), (2, 2)]}


def die(n, size=64):
    p = rounded_square(size, (250, 250, 245, 255), (60, 60, 70, 255))
    red, black = (210, 30, 40, 255), (30, 30, 35, 255)
    for col, row in PIPS[n]:
        cx = size * (0.25 + 0.25 * col)
        cy = size * (0.25 + 0.25 * row)
        disc(p, cx, cy, size * (0.12 if n == 1 else 0.085), red if n in (1, 4) else black)
    return p


def cup(angle, size=96):
    """The dice cup seen from the side, tipped by `angle` degrees."""
    p = canvas(size, size)
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)
    body, rim = (150, 60, 30, 255), (230, 180, 60, 255)
    for y in range(size):
        for x in range(size):
            # Into the cup's own frame, turned about the cup's base centre.
            u, v = x + 0.5 - size / 2, y + 0.5 - size * 0.85
            cu, cv = ca * u + sa * v, -sa * u + ca * v
            height = -cv
            if 0 <= height <= size * 0.6:
                half = size * (0.22 + 0.12 * height / (size * 0.6))
                if abs(cu) <= half:
                    p[y][x] = rim if height > size * 0.52 or height < size * 0.06 else body
    return p


def boy(size=48):
    p = canvas(size, size)
    blue = (40, 140, 230, 255)
    c = size * 0.4
    for t in range(360):
        for w in range(3):
            r = size * 0.22 + w
            x, y = int(c + r * math.cos(math.radians(t))), int(size - c + r * math.sin(math.radians(t)))
            if 0 <= x < size and 0 <= y < size:
                p[y][x] = blue
    for k in range(int(size * 0.32)):
        for w in range(3):
            x, y = int(c + size * 0.16 + k) + w - 1, int(size - c - size * 0.16 - k)
            if 0 <= x < size and 0 <= y < size:
                p[y][x] = blue
    for k in range(int(size * 0.2)):
        for w in range(3):
            if size - 4 - k >= 0:
                p[3 + w][size - 4 - k] = blue
                p[3 + k][size - 5 + w - 1] = blue
    return p


def girl(size=48):
    p = canvas(size, size)
    pink = (235, 80, 160, 255)
    c = size * 0.38
    for t in range(360):
        for w in range(3):
            r = size * 0.22 + w
            x, y = int(size / 2 + r * math.cos(math.radians(t))), int(c + r * math.sin(math.radians(t)))
            if 0 <= x < size and 0 <= y < size:
                p[y][x] = pink
    for y in range(int(c + size * 0.24), size - 2):
        for w in range(3):
            p[y][size // 2 - 1 + w] = pink
    for x in range(int(size * 0.3), int(size * 0.7)):
        for w in range(3):
            p[int(size * 0.82) + w - 1][x] = pink
    return p


def mark(right, size=96):
    p = canvas(size, size)
    colour = (40, 190, 80, 255) if right else (225, 50, 50, 255)
    if right:
        segments = [((0.18, 0.52), (0.42, 0.76)), ((0.42, 0.76), (0.84, 0.26))]
    else:
        segments = [((0.22, 0.22), (0.78, 0.78)), ((0.78, 0.22), (0.22, 0.78))]
    for (x0, y0), (x1, y1) in segments:
        steps = size * 2
        for i in range(steps + 1):
            t = i / steps
            disc(p, size * (x0 + (x1 - x0) * t), size * (y0 + (y1 - y0) * t), size * 0.07, colour)
    return p


for n in range(1, 7):
    png(f'Dice/dice{n}', die(n))
for i, angle in enumerate([-24, 0, 24, 12, -12, 6]):
    png(f'Dice/roll{i}', cup(angle))
png('Games/boy', boy())
png('Games/girl', girl())
png('Games/dui', mark(True))
png('Games/cuo', mark(False))
