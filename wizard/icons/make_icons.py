#!/usr/bin/env python3
"""Draws the wizard's own icons and pictures as PNG files beside this script.

Each picture is a list of shapes painted in order onto a transparent canvas, sampled 4x4 per pixel
for smooth edges. Run it again after changing a shape; the PNG files are committed with it.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4


def rgb(text, alpha=255):
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


# Shapes: functions (x, y) -> bool over pixel coordinates (floats).
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out ** 2


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def line(x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def gradient(top, bottom, height):
    """A colour function of y for vertical gradients."""
    def colour(x, y):
        t = max(0.0, min(1.0, y / height))
        return tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(4))
    return colour


def render(width, height, layers):
    pixels = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = (0, 0, 0, 0)
                    for shape, fill in layers:
                        if shape(x, y):
                            c = fill(x, y) if callable(fill) else fill
                            a = c[3] / 255.0
                            colour = tuple(colour[i] * (1 - a) + c[i] * a for i in range(3)) + (
                                colour[3] + (255 - colour[3]) * a,)
                    for i in range(4):
                        acc[i] += colour[i]
            n = SAMPLES * SAMPLES
            row.append(tuple(int(round(v / n)) for v in acc))
        pixels.append(row)
    return pixels


def write_png(name, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(data)


OUTLINE = rgb("303840")


def cylinder(x0, y0, w, h, body, top):
    rx, ry = w / 2, h / 7
    cx = x0 + rx
    return [
        (union(rect(x0, y0 + ry, x0 + w, y0 + h - ry), ellipse(cx, y0 + h - ry, rx, ry)), OUTLINE),
        (union(rect(x0 + 1, y0 + ry, x0 + w - 1, y0 + h - ry), ellipse(cx, y0 + h - ry, rx - 1, ry - 1)), body),
        (ellipse(cx, y0 + ry, rx, ry), OUTLINE),
        (ellipse(cx, y0 + ry, rx - 1, ry - 1), top),
    ]


def page(colour, mark):
    """A sheet with a folded corner and a coloured band: the file-type icons."""
    sheet = polygon([(2.5, 0.5), (10.5, 0.5), (14.5, 4.5), (14.5, 15.5), (2.5, 15.5)])
    inner = polygon([(3.5, 1.5), (10, 1.5), (13.5, 5), (13.5, 14.5), (3.5, 14.5)])
    return [(sheet, OUTLINE), (inner, rgb("ffffff")), (polygon([(10.5, 0.5), (10.5, 4.5), (14.5, 4.5)]), OUTLINE),
            (rect(3.5, 9, 13.5, 14.5), colour)] + mark


def folder(w, h, colour=rgb("e8b830")):
    back = polygon([(0.5, 2.5), (5.5, 2.5), (7, 4), (w - 0.5, 4), (w - 0.5, h - 0.5), (0.5, h - 0.5)])
    front = polygon([(2.5, 6.5), (w + 0.5, 6.5), (w - 1.5, h - 0.5), (0.5, h - 0.5)])
    return [(back, OUTLINE), (minus(back, minus(union(line(0.5, 2.5, 5.5, 2.5, 1), rect(0, 0, w, 100)),
                                               rect(1.5, 3.5, w - 1.5, h - 1.5))), colour),
            (front, OUTLINE), (polygon([(3.2, 7.5), (w - 0.8, 7.5), (w - 2.2, h - 1.5), (1.5, h - 1.5)]), rgb("f8d868"))]


def floppy(w, h):
    return [(rect(1, 0.5, w - 1, h - 0.5), OUTLINE), (rect(2, 1.5, w - 2, h - 1.5), rgb("3a68b8")),
            (rect(4, 1.5, w - 4, h / 2 - 0.5), rgb("ffffff")), (rect(5, h - 5, w - 5, h - 1.5), rgb("c0c8d0"))]


white, green, red = rgb("ffffff"), rgb("2e9a3e"), rgb("c83030")
grid_lines = [rect(2, 5.5, 14, 6.5), rect(2, 9.5, 14, 10.5), rect(6, 2, 7, 14), rect(10, 2, 11, 14)]

icons16 = {
    "database": cylinder(2, 1, 12, 14, rgb("d8a040"), rgb("f0d080")),
    "table": [(rect(1, 1.5, 15, 14.5), OUTLINE), (rect(2, 2.5, 14, 13.5), white), (rect(2, 2.5, 14, 5.5), rgb("6a9ad8"))]
             + [(g, rgb("8090a0")) for g in grid_lines],
    "type_xls": page(rgb("1f8a3a"), [(rect(5, 4, 6, 8), green), (rect(8, 4, 9, 8), green), (rect(4, 5.5, 10, 6.5), green)]),
    "type_dbf": page(rgb("c86414"), cylinder(4.5, 2, 6, 6, rgb("e89040"), rgb("f8c890"))),
    "type_txt": page(rgb("707880"), [(rect(4.5, 3, 10, 4), rgb("707880")), (rect(4.5, 5, 12, 6), rgb("707880")),
                                     (rect(4.5, 7, 9, 8), rgb("707880"))]),
    "type_csv": page(rgb("2a5ab0"), [(rect(4.5, 3, 6.5, 4.5), rgb("2a5ab0")), (rect(7.5, 3, 9.5, 4.5), rgb("2a5ab0")),
                                     (rect(4.5, 5.5, 6.5, 7), rgb("2a5ab0")), (rect(7.5, 5.5, 9.5, 7), rgb("2a5ab0"))]),
    "open": folder(16, 14),
    "save": floppy(16, 16),
    "field": [(rect(1, 5.5, 15, 10.5), OUTLINE), (rect(2, 6.5, 14, 9.5), rgb("f0e0a0")), (rect(3, 7.5, 8, 8.5), OUTLINE)],
    "preferences": [(ring(8, 8, 7, 3), OUTLINE), (ring(8, 8, 6, 3.8), rgb("9aa4b0"))]
                   + [(line(8 + 4 * math.cos(a), 8 + 4 * math.sin(a), 8 + 7.5 * math.cos(a), 8 + 7.5 * math.sin(a), 2.2), OUTLINE)
                      for a in [i * math.pi / 4 for i in range(8)]],
    "mapped": [(union(line(3, 8.5, 6.5, 12, 2.4), line(6.5, 12, 13, 4, 2.4)), green)],
    "blank": [],
    "view": [(ellipse(8, 8, 7.5, 4.5), OUTLINE), (ellipse(8, 8, 6.5, 3.5), white), (ellipse(8, 8, 2.8, 2.8), rgb("3a68b8")),
             (ellipse(8, 8, 1.2, 1.2), OUTLINE)],
}
icons18 = {
    "add_file": page(green, [])[:3] + [(union(rect(7, 7, 17, 10), rect(10.5, 3.5, 13.5, 13.5)), green)],
    "remove_file": page(red, [])[:3] + [(rect(7, 7, 17, 10), red)],
}
glyphs = {"fileopen": folder(16, 13), "filesave": floppy(16, 13), "folder": folder(16, 13, rgb("d8a020"))}

for name, layers in icons16.items():
    write_png(name + "16.png", render(16, 16, layers))
for name, layers in icons18.items():
    write_png(name + "18.png", render(18, 18, layers))
for name, layers in glyphs.items():
    write_png(name + ".png", render(16, 13, layers))

# The welcome picture (LOGO): a tall panel with a gradient, a database and a sheet flowing into it.
LOGO_W, LOGO_H = 164, 400
logo = [(rect(0, 0, LOGO_W, LOGO_H), gradient(rgb("1d4f8c"), rgb("7fb2e5"), LOGO_H))]
logo += [(ring(82, 150, 70 - 9 * i, 68 - 9 * i), rgb("ffffff", 40)) for i in range(6)]
for shape, fill in cylinder(42, 200, 80, 110, rgb("e0a840"), rgb("f8e0a0")):
    logo.append((shape, fill))
sheet = polygon([(30, 60), (92, 60), (116, 84), (116, 160), (30, 160)])
logo += [(sheet, OUTLINE), (polygon([(32, 62), (91, 62), (114, 85), (114, 158), (32, 158)]), white),
         (polygon([(92, 60), (92, 84), (116, 84)]), OUTLINE)]
logo += [(rect(40, 96 + 14 * i, 106, 104 + 14 * i), rgb("1f8a3a") if i % 2 == 0 else rgb("2a5ab0")) for i in range(4)]
logo += [(polygon([(72, 168), (92, 168), (92, 180), (104, 180), (82, 198), (60, 180), (72, 180)]), rgb("ffffff"))]
write_png("logo.png", render(LOGO_W, LOGO_H, logo))

app = [(rect(0, 0, 32, 32), (0, 0, 0, 0))] + [
    (lambda x, y, s=s: s(x / 2, y / 2), f) for s, f in cylinder(3, 1, 10, 14, rgb("e0a840"), rgb("f8e0a0"))]
app += [(polygon([(17, 14), (27, 14), (31, 18), (31, 31), (17, 31)]), OUTLINE),
        (polygon([(18, 15), (26.5, 15), (30, 18.5), (30, 30), (18, 30)]), white),
        (rect(19, 24, 29, 29), rgb("1f8a3a"))]
write_png("kelvado.png", render(32, 32, app))
