#!/usr/bin/env python3
"""Draws the draw-and-guess canvas's packaged pictures and sounds (run from the checkout's root):
the tool buttons "Draw/Tools/<tool>", the arrow cursor, a pencil, a crayon and a paint pot in each
colour "Draw/Pencil|Crayon|Bucket/<colour>", the crayon's grain, the stamps "Draw/Stamp/<kind>",
the thickness dot, and the fillable parts of the shapes "Draw/Shapes/<shape>_<part>" (white
insides, dark outlines, so a tint colours the inside only); the stamp and fill sounds under
"Sound/Draw". Small committed files; re-running gives the same bytes."""
import math
import os

from draw_ddz_pictures import tone
from png_writer import png

RES = 'assets/Resources/Draw'
COLOURS = {'red': (220, 40, 40), 'orange': (245, 140, 30), 'yellow': (245, 215, 40), 'green': (60, 170, 70),
           'blue': (40, 100, 220), 'purple': (140, 60, 190), 'brown': (130, 80, 40), 'black': (30, 30, 30)}
CLEAR = (0, 0, 0, 0)
INK = (40, 40, 40, 255)
WHITE = (255, 255, 255, 255)


def canvas(w, h):
    return [[CLEAR for _ in range(w)] for _ in range(h)]


def save(name, pixels):
    path = f'{RES}/{name}.png'
    os.makedirs(os.path.dirname(path), exist_ok=True)
    png(path, pixels)


def fill(img, inside, color, outline=None, width=2.0):
    """Pixels whose centre is inside get the colour; those within `width` of the edge the outline."""
    h, w = len(img), len(img[0])
    for y in range(h):
        for x in range(w):
            d = inside(x + 0.5, y + 0.5)
            if d >= 0:
                img[y][x] = outline if outline and d < width else color


def circle(cx, cy, r):
    return lambda x, y: r - math.hypot(x - cx, y - cy)


def box(x0, y0, x1, y1):
    return lambda x, y: min(x - x0, x1 - x, y - y0, y1 - y)


def polygon(points):
    """Signed distance to the edge of a convex polygon (positive inside), either winding."""
    n = len(points)
    area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1] for i in range(n))
    sign = 1 if area > 0 else -1

    def inside(x, y):
        best = 1e9
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            length = math.hypot(ex, ey)
            best = min(best, sign * (ex * (y - ay) - ey * (x - ax)) / length)
        return best
    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: (1 - math.hypot((x - cx) / rx, (y - cy) / ry)) * min(rx, ry)


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


def pencil(c):
    img = canvas(64, 64)
    fill(img, polygon([(20, 6), (44, 6), (44, 44), (20, 44)]), rgba(c), INK)
    fill(img, polygon([(20, 44), (44, 44), (32, 60)]), (235, 200, 150, 255), INK)
    fill(img, polygon([(28, 53), (36, 53), (32, 60)]), rgba(c))
    return img


def crayon(c):
    img = canvas(64, 64)
    fill(img, box(18, 10, 46, 48), rgba(c), INK)
    fill(img, box(18, 22, 46, 30), (250, 250, 250, 255))
    fill(img, polygon([(20, 48), (44, 48), (36, 60), (28, 60)]), rgba(c), INK)
    return img


def bucket(c):
    img = canvas(64, 64)
    fill(img, polygon([(12, 18), (52, 18), (46, 58), (18, 58)]), (200, 200, 205, 255), INK)
    fill(img, ellipse(32, 20, 20, 7), rgba(c), INK)
    return img


def grain():
    """A white crayon grain that a stroke's colour tints; rows repeat seamlessly along the stroke."""
    img = canvas(32, 32)
    for y in range(32):
        for x in range(32):
            v = (x * 7 + y * 13 + (x * y) % 5) % 9
            img[y][x] = (255, 255, 255, 255 if v > 2 else 150)
    return img


def stamp(kind):
    img = canvas(96, 96)
    if kind == 'star':
        pts = [(48 + (44 if i % 2 == 0 else 18) * math.sin(math.pi * i / 5),
                48 - (44 if i % 2 == 0 else 18) * math.cos(math.pi * i / 5)) for i in range(10)]
        for i in range(10):  # five convex triangles around a pentagon
            if i % 2 == 0:
                fill(img, polygon([pts[i], pts[(i + 1) % 10], pts[(i + 9) % 10]]), WHITE)
        fill(img, polygon([pts[i] for i in range(1, 10, 2)]), WHITE)
    elif kind == 'heart':
        fill(img, circle(32, 36, 20), WHITE)
        fill(img, circle(64, 36, 20), WHITE)
        fill(img, polygon([(13, 42), (83, 42), (48, 86)]), WHITE)
    elif kind == 'flower':
        for i in range(6):
            a = math.pi * i / 3
            fill(img, circle(48 + 24 * math.cos(a), 48 + 24 * math.sin(a), 16), WHITE)
        fill(img, circle(48, 48, 16), (255, 255, 255, 255))
    else:  # sun
        fill(img, circle(48, 48, 26), WHITE)
        for i in range(8):
            a = math.pi * i / 4
            fill(img, circle(48 + 40 * math.cos(a), 48 + 40 * math.sin(a), 6), WHITE)
    return img


def arrow():
    img = canvas(64, 64)
    fill(img, polygon([(8, 4), (8, 52), (22, 40), (34, 60), (42, 56), (30, 36), (48, 34)]), WHITE, INK, 3)
    return img


def tool_button(kind):
    if kind == 'pencil':
        return pencil((80, 80, 80))
    if kind == 'crayon':
        return crayon((200, 120, 60))
    if kind == 'bucket':
        return bucket((60, 140, 220))
    if kind == 'brush':
        img = canvas(64, 64)
        fill(img, box(28, 4, 36, 36), (150, 100, 60, 255), INK)
        fill(img, polygon([(24, 36), (40, 36), (38, 54), (32, 62), (26, 54)]), (60, 60, 200, 255), INK)
        return img
    return stamp('star')


def part(w, h, inside):
    """A fillable part: white inside, a dark outline."""
    img = canvas(w, h)
    fill(img, inside, WHITE, INK, 3)
    return img


# Each shape's parts: name -> (width, height, inside), drawn at 100 pixels a board unit.
SHAPES = {
    'Paper': {'Sheet': (960, 1040, box(2, 2, 958, 1038))},
    'House': {'Wall': (420, 300, box(2, 2, 418, 298)),
              'Roof': (520, 220, polygon([(4, 216), (516, 216), (260, 4)])),
              'Door': (110, 180, box(2, 2, 108, 178)),
              'Window': (110, 110, box(2, 2, 108, 108)),
              'Sun': (160, 160, circle(80, 80, 76))},
    'Fish': {'Body': (480, 280, ellipse(240, 140, 236, 136)),
             'Tail': (200, 260, polygon([(196, 130), (4, 4), (4, 256)])),
             'Eye': (60, 60, circle(30, 30, 27)),
             'Fin': (160, 100, polygon([(4, 96), (156, 96), (60, 4)]))},
}


def main():
    for kind in ['pencil', 'crayon', 'brush', 'bucket', 'stamp']:
        save(f'Tools/{kind}', tool_button(kind))
    save('arrow', arrow())
    save('crayon_grain', grain())
    dot = canvas(48, 48)
    fill(dot, circle(24, 24, 22), WHITE)
    save('thickness', dot)
    for name, c in {'boy': (60, 120, 230), 'girl': (240, 110, 170)}.items():
        sex = canvas(48, 48)
        fill(sex, circle(24, 24, 22), rgba(c), INK)
        save(name, sex)
    for name, c in COLOURS.items():
        save(f'Pencil/{name}', pencil(c))
        save(f'Crayon/{name}', crayon(c))
        save(f'Bucket/{name}', bucket(c))
    for kind in ['star', 'heart', 'flower', 'sun']:
        save(f'Stamp/{kind}', stamp(kind))
    for shape, parts in SHAPES.items():
        for name, (w, h, inside) in parts.items():
            save(f'Shapes/{shape}_{name}', part(w, h, inside))
    tone('assets/Resources/Sound/Draw/stamp.wav', [660, 880], 0.2)
    tone('assets/Resources/Sound/Draw/fill.wav', [330, 440, 550], 0.3)


if __name__ == '__main__':
    main()
