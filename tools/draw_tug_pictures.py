#!/usr/bin/env python3
"""Draws the tug of war's packaged pictures and sounds (run from the checkout's root): the rope's
frames "BaHe/rope0".."BaHe/rope3" (two teams pulling, the ribbon swaying over the middle line),
the empty row's face "BaHe/nobody", and the pull sounds "Sound/BaHe/ba" (a pull), "bo" (a strong
pull) and "hua" (a slip). Small committed files; re-running gives the same bytes."""
import math

from draw_ddz_pictures import tone
from draw_table_game_pictures import RES, canvas, disc, png

W, H = 500, 100
BLUE, RED = (60, 110, 220, 255), (215, 60, 55, 255)
SKIN = (240, 200, 165, 255)


def line(p, x0, y0, x1, y1, width, colour):
    steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    for i in range(steps + 1):
        t = i / steps
        disc(p, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, colour)


def puller(p, x, lean, colour, facing):
    """A figure holding the rope (at height 50) and leaning back from the middle: `facing` 1 for
    the left team, whose middle is to the right."""
    hip = (x, 76)
    shoulder = (x - facing * (lean + 8), 42)
    for foot in (6, 18):
        line(p, hip[0], hip[1], x + facing * foot, 98, 5, (50, 50, 60, 255))
    line(p, hip[0], hip[1], shoulder[0], shoulder[1], 9, colour)
    disc(p, shoulder[0] - facing * 3, shoulder[1] - 12, 8, SKIN)
    line(p, shoulder[0], shoulder[1] + 4, x + facing * 14, 51, 4, SKIN)


def rope(frame):
    p = canvas(W, H)
    sway = [-6, -2, 3, 7][frame]
    # The middle line on the ground.
    for y in range(60, 100):
        for x in range(W // 2 - 2, W // 2 + 2):
            p[y][x] = (250, 250, 240, 200)
    # The braided rope, its twist moving with the frame.
    for x in range(10, W - 10):
        for y in range(47, 55):
            twist = (x + y + frame * 3) % 8 < 4
            p[y][x] = (205, 170, 105, 255) if twist else (170, 135, 80, 255)
    # The ribbon over the middle, pulled a little to one side.
    cx = W // 2 + sway
    for y in range(45, 75):
        for x in range(cx - 5, cx + 5):
            if abs(x - cx) <= 5 - (y - 45) // 8:
                p[y][x] = (230, 30, 40, 255)
    for i, x in enumerate((40, 95, 150)):
        puller(p, x + sway, 8 + (frame + i) % 2 * 3, BLUE, 1)
    for i, x in enumerate((W - 40, W - 95, W - 150)):
        puller(p, x + sway, 8 + (frame + i + 1) % 2 * 3, RED, -1)
    return p


def nobody(size=64):
    p = canvas(size, size)
    disc(p, size / 2, size / 2, size / 2, (190, 195, 200, 255))
    grey = (130, 135, 145, 255)
    disc(p, size / 2, size * 0.38, size * 0.17, grey)
    for y in range(int(size * 0.6), size):
        for x in range(size):
            inside = (x + 0.5 - size / 2) ** 2 + (y + 0.5 - size / 2) ** 2 <= (size / 2) ** 2
            if inside and abs(x + 0.5 - size / 2) <= size * 0.3 + (y - size * 0.6) * 0.4:
                p[y][x] = grey
    return p


def main():
    for frame in range(4):
        png(f'BaHe/rope{frame}', rope(frame))
    png('BaHe/nobody', nobody())
    tone(f'{RES}/Sound/BaHe/ba.wav', [330], 0.12)
    tone(f'{RES}/Sound/BaHe/bo.wav', [262, 392, 523], 0.3)
    tone(f'{RES}/Sound/BaHe/hua.wav', [600, 450, 300, 200], 0.4)


if __name__ == '__main__':
    main()
