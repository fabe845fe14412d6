#!/usr/bin/env python3
"""Draws the activities' animation frames (run from the checkout's root): a washing machine whose
drum turns the laundry a quarter further in each frame (Resources/Wash/wash0..3), and a pickaxe
swinging down onto a rock (Resources/Mining/dig0..3), and the crystal ore a mining spot may give
(Resources/Prop/ks1). Small committed files; re-running gives the
same bytes."""
import math
import os
from png_writer import png

SIZE = 96


CLOTHES = [(220, 60, 60), (60, 120, 220), (240, 200, 60)]


def frame(turn):
    rows = []
    cx, cy = SIZE / 2, SIZE / 2 + 6
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            px = (0, 0, 0, 0)
            if 8 <= x < SIZE - 8 and 4 <= y < SIZE - 4:
                px = (236, 238, 242, 255)  # the cabinet
                if y < 18:
                    px = (200, 204, 212, 255)  # the control panel
                    if (x - 70) ** 2 + (y - 11) ** 2 <= 16:
                        px = (90, 180, 90, 255)
            dx, dy = x - cx, y - cy
            r = math.hypot(dx, dy)
            if r <= 32:
                px = (120, 130, 145, 255)  # the door's ring
            if r <= 27:
                px = (150, 200, 235, 255)  # water behind the glass
                angle = (math.atan2(dy, dx) / (2 * math.pi) + 0.25 * turn) % 1.0
                piece = int(angle * 3)
                if 9 <= r <= 22 and (angle * 3) % 1.0 < 0.55:
                    px = CLOTHES[piece] + (255,)
                if r < 6:
                    px = (200, 230, 250, 255)
            row.append(px)
        rows.append(row)
    return rows


def dig(step):
    rows = []
    angle = math.radians(-60 + 30 * step)  # the swing, from raised to striking
    hx, hy = 30, 70  # the hands
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            px = (0, 0, 0, 0)
            if (x - 62) ** 2 / 900 + (y - 82) ** 2 / 196 <= 1:
                px = (110, 100, 95, 255)  # the rock
                if (x * 7 + y * 3) % 23 == 0:
                    px = (90, 200, 230, 255)  # ore in it
            # The handle from the hands along the swing, the head across its end.
            ux, uy = math.cos(angle), math.sin(angle)
            t = (x - hx) * ux + (y - hy) * uy
            d = abs(-(x - hx) * uy + (y - hy) * ux)
            if 0 <= t <= 46 and d <= 2.5:
                px = (140, 90, 40, 255)
            if 42 <= t <= 50 and d <= 16:
                px = (170, 175, 185, 255)
            row.append(px)
        rows.append(row)
    return rows


def ore():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            dx, dy = abs(x - 48), y - 48
            px = (0, 0, 0, 0)
            if abs(dy) + dx * 1.6 <= 38:
                shade = 200 + (20 if x < 48 else -30)
                px = (90, shade, 240, 255)
            row.append(px)
        rows.append(row)
    return rows


png('assets/Resources/Prop/ks1.png', ore())
os.makedirs('assets/Resources/Wash', exist_ok=True)
os.makedirs('assets/Resources/Mining', exist_ok=True)
for i in range(4):
    png(f'assets/Resources/Wash/wash{i}.png', frame(i))
    png(f'assets/Resources/Mining/dig{i}.png', dig(i))
