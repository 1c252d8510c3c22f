"""Furniture, the house's fittings and the night garden, at the sizes the shared table gives
(tools/levels/props.py). Each stands on its origin with its front towards the game's +z (Blender's -Y)."""
import math
import os
import sys

import bpy
from mathutils import Matrix, Vector

import artlib as a

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levels"))
import props as table  # noqa: E402

WOOD = (0.45, 0.3, 0.19)
DARK_WOOD = (0.3, 0.19, 0.12)
LIGHT_WOOD = (0.62, 0.46, 0.3)
BRASS = (0.85, 0.7, 0.35)
LINEN = (0.93, 0.92, 0.87)


def B(x, y, z):
    """A point given in the game's frame (x right, y up, z front) as Blender coordinates."""
    return (-x, -z, y)


def bx(size, at, color, bevel=0.0):
    # size is (x, y, z) in the game's frame too
    return a.box("part", (size[0], size[2], size[1]), B(*at), color, bevel=bevel)


def cyl(r, h, at, color, verts=10, r2=None, flat=False):
    return a.cylinder("part", r, h, B(*at), color, verts=verts, radius2=r2, flat=flat)


def ball(size, at, color, segments=10, rings=6, flat=False):
    return a.sphere("part", (size[0], size[2], size[1]), B(*at), color, segments=segments, rings=rings, flat=flat)


def table_model():
    w, h, d = table.PROPS["Table"]["size"]
    p = [bx((w, 0.06, d), (0, h - 0.03, 0), WOOD, 0.015), bx((w - 0.12, 0.08, d - 0.12), (0, h - 0.1, 0), DARK_WOOD)]
    for sx in (-1, 1):
        for sz in (-1, 1):
            p.append(cyl(0.035, h - 0.06, (sx * (w / 2 - 0.09), (h - 0.06) / 2, sz * (d / 2 - 0.09)), DARK_WOOD, 6))
    return p


def chair_model():
    c = (0.55, 0.32, 0.2)
    p = [bx((0.46, 0.06, 0.46), (0, 0.45, 0), c, 0.01), bx((0.44, 0.04, 0.05), (0, 1.02, -0.21), c, 0.01),
         bx((0.4, 0.1, 0.04), (0, 0.8, -0.21), LINEN)]
    for sx in (-1, 1):
        p.append(bx((0.05, 0.6, 0.05), (sx * 0.2, 0.73, -0.21), c))
        for sz in (-1, 1):
            p.append(bx((0.045, 0.43, 0.045), (sx * 0.2, 0.215, sz * 0.2), c))
    p.append(bx((0.38, 0.05, 0.38), (0, 0.5, 0.01), (0.55, 0.2, 0.22), 0.02))  # cushion
    return p


def sofa_model():
    w, h, d = table.PROPS["Sofa"]["size"]
    fab, cush = (0.42, 0.3, 0.52), (0.5, 0.38, 0.6)
    p = [bx((w, 0.3, d), (0, 0.25, 0), fab, 0.04), bx((w, 0.6, 0.22), (0, 0.7, -0.34), fab, 0.06)]
    for sx in (-1, 1):
        p.append(bx((0.2, 0.62, d), (sx * (w / 2 - 0.1), 0.41, 0), fab, 0.06))
        p.append(bx(((w - 0.44) / 2 - 0.02, 0.14, d - 0.3), (sx * (w - 0.44) / 4, 0.47, 0.08), cush, 0.04))
        p.append(bx((0.3, 0.28, 0.1), (sx * (w / 2 - 0.42), 0.68, -0.2), (0.85, 0.7, 0.4), 0.04))
        for sz in (-1, 1):
            p.append(cyl(0.03, 0.1, (sx * (w / 2 - 0.08), 0.05, sz * (d / 2 - 0.08)), DARK_WOOD, 6))
    return p


def bed_model():
    w, h, d = table.PROPS["Bed"]["size"]
    p = [bx((w, 0.3, d), (0, 0.2, 0), WOOD, 0.03), bx((w - 0.1, 0.16, d - 0.25), (0, 0.42, 0.08), LINEN, 0.05),
         bx((w - 0.06, 0.1, d * 0.62), (0, 0.5, 0.38), (0.35, 0.45, 0.7), 0.04),  # blanket
         bx((w - 0.02, 0.04, 0.3), (0, 0.54, -0.08), (0.9, 0.85, 0.7), 0.02),  # its turned-down edge
         bx((w, 1.1, 0.08), (0, 0.55, -d / 2 + 0.04), DARK_WOOD, 0.02),
         bx((w, 0.6, 0.08), (0, 0.3, d / 2 - 0.04), DARK_WOOD, 0.02)]
    for sx in (-1, 1):
        p.append(bx((0.5, 0.14, 0.32), (sx * 0.34, 0.57, -d / 2 + 0.3), (0.97, 0.97, 0.95), 0.05))
    return p


def bookcase_model():
    w, h, d = table.PROPS["Bookcase"]["size"]
    p = [bx((w, 0.04, d), (0, h - 0.02, 0), DARK_WOOD), bx((w, 0.06, d), (0, 0.03, 0), DARK_WOOD),
         bx((w, h, 0.02), (0, h / 2, -d / 2 + 0.01), WOOD)]
    for sx in (-1, 1):
        p.append(bx((0.04, h, d), (sx * (w / 2 - 0.02), h / 2, 0), DARK_WOOD))
    colors = [(0.7, 0.2, 0.2), (0.2, 0.4, 0.7), (0.8, 0.7, 0.3), (0.3, 0.6, 0.35), (0.5, 0.3, 0.5), (0.85, 0.8, 0.7)]
    k = 0
    for row in range(4):
        y = 0.06 + row * 0.48
        p.append(bx((w - 0.08, 0.03, d - 0.02), (0, y, 0), WOOD))
        x = -w / 2 + 0.08
        while x < w / 2 - 0.16:
            bw = 0.05 + 0.03 * ((k * 7) % 3)
            bh = 0.28 + 0.05 * ((k * 5) % 3)
            p.append(bx((bw, bh, d * 0.7), (x + bw / 2, y + 0.015 + bh / 2, 0.02), colors[k % len(colors)]))
            x += bw + 0.01
            k += 1
    return p


def wardrobe_model():
    w, h, d = table.PROPS["Wardrobe"]["size"]
    p = [bx((w, h - 0.1, d - 0.02), (0, (h - 0.1) / 2 + 0.08, -0.01), WOOD, 0.02),
         bx((w + 0.06, 0.08, d + 0.02), (0, h - 0.04, 0), DARK_WOOD, 0.02),
         bx((w - 0.04, 0.08, d - 0.04), (0, 0.04, 0), DARK_WOOD)]
    for sx in (-1, 1):
        p.append(bx((w / 2 - 0.06, h - 0.36, 0.02), (sx * w / 4, h / 2 + 0.02, d / 2 - 0.01), LIGHT_WOOD, 0.01))
        p.append(cyl(0.015, 0.02, (sx * 0.06, 1.05, d / 2 + 0.01), BRASS, 6))
    return p


def fireplace_model():
    w, h, d = table.PROPS["Fireplace"]["size"]
    brick, stone = (0.58, 0.3, 0.24), (0.72, 0.68, 0.62)
    p = [bx((w * 0.8, h, d - 0.2), (0, h / 2, -0.1), brick),  # the chimney breast up to the ceiling
         bx((w, 1.05, d), (0, 0.525, 0), brick, 0.02),
         bx((w + 0.1, 0.08, d + 0.12), (0, 1.09, 0.02), stone, 0.02),  # mantel shelf
         bx((1.0, 0.72, 0.06), (0, 0.36, d / 2), (0.07, 0.05, 0.05)),  # the hearth's mouth
         bx((1.2, 0.06, 0.3), (0, 0.03, d / 2 + 0.12), stone),
         bx((0.5, 0.1, 0.12), (0, 0.1, d / 2 - 0.02), (0.25, 0.15, 0.1)),  # logs
         ball((0.3, 0.25, 0.1), (0, 0.2, d / 2 - 0.02), (1.0, 0.55, 0.15), 8, 4),  # embers
         ball((0.18, 0.3, 0.08), (0.06, 0.28, d / 2 - 0.01), (1.0, 0.8, 0.3), 8, 4),
         bx((0.35, 0.45, 0.03), (0, 1.7, d / 2 - 0.08), (0.75, 0.65, 0.35)),  # a picture over the mantel
         bx((0.28, 0.36, 0.02), (0, 1.7, d / 2 - 0.065), (0.3, 0.4, 0.35))]
    for sx in (-1, 1):
        p.append(cyl(0.04, 0.22, (sx * 0.7, 1.24, 0.1), BRASS, 6))  # candlesticks
        p.append(cyl(0.02, 0.1, (sx * 0.7, 1.4, 0.1), LINEN, 6))
    return p


def lamp_model():
    return [cyl(0.16, 0.2, (0, 0.02, 0), (1.0, 0.88, 0.6), 12, r2=0.08, flat=True),
            ball((0.12, 0.12, 0.12), (0, -0.02, 0), (1.0, 0.97, 0.8), 8, 5),
            cyl(0.01, 0.8, (0, 0.5, 0), (0.15, 0.15, 0.15), 4)]


def rug_model():
    p = [bx((1.0, 0.01, 1.0), (0, 0.005, 0), (0.55, 0.18, 0.16)), bx((0.84, 0.012, 0.84), (0, 0.006, 0), (0.75, 0.55, 0.3)),
         bx((0.66, 0.014, 0.66), (0, 0.007, 0), (0.5, 0.16, 0.15)), bx((0.3, 0.016, 0.3), (0, 0.008, 0), (0.2, 0.3, 0.45))]
    return p


def door_model():
    w, h, d = table.PROPS["Door"]["size"]
    frame = (0.93, 0.9, 0.84)
    p = [bx((w, 0.12, d), (0, h - 0.06, 0), frame, 0.01)]
    for sx in (-1, 1):
        p.append(bx((0.1, h, d), (sx * (w / 2 - 0.05), h / 2, 0), frame, 0.01))
    # The leaf stands open, swung out into the night; light falls out of the opening onto the step.
    leaf = bx((0.05, h - 0.16, w - 0.26), (w / 2 - 0.12, (h - 0.16) / 2, (w - 0.26) / 2 + 0.05), (0.4, 0.2, 0.15), 0.01)
    p.append(leaf)
    p.append(cyl(0.03, 0.04, (w / 2 - 0.16, 1.05, w - 0.4), BRASS, 6))
    p.append(bx((w, 0.04, 0.6), (0, 0.02, 0.3), (0.5, 0.48, 0.45)))  # the step
    return p


def window_model():
    w, h, d = table.PROPS["Window"]["size"]
    frame = (0.93, 0.9, 0.84)
    p = [bx((w - 0.12, h - 0.12, 0.02), (0, h / 2, 0), (0.1, 0.16, 0.32)),  # night through the glass
         bx((w, 0.08, d), (0, 0.04, 0), frame), bx((w, 0.08, d), (0, h - 0.04, 0), frame),
         bx((0.05, h, d * 0.8), (0, h / 2, 0), frame), bx((w, 0.05, d * 0.8), (0, h * 0.55, 0), frame),
         bx((w + 0.16, 0.05, d + 0.1), (0, 0.0, 0.04), frame),
         ball((0.1, 0.1, 0.02), (0.3, 0.95, 0.005), (0.95, 0.95, 0.8), 6, 4)]  # the moon
    for sx in (-1, 1):
        p.append(bx((0.06, h, d), (sx * (w / 2 - 0.03), h / 2, 0), frame))
        p.append(bx((0.24, h + 0.1, 0.05), (sx * (w / 2 + 0.1), h / 2, 0.08), (0.55, 0.15, 0.2), 0.02))  # curtains
    return p


def floor_model():
    w, _, d = table.PROPS["Floor"]["size"]
    p = []
    planks = 10
    tones = [(0.5, 0.34, 0.22), (0.46, 0.31, 0.2), (0.54, 0.37, 0.24), (0.48, 0.32, 0.21)]
    pw = w / planks
    for i in range(planks):
        x = -w / 2 + pw * (i + 0.5)
        # Boards of two lengths, their joints staggered.
        split = d * (0.3 + 0.4 * ((i * 3) % 5) / 4)
        for z0, z1, k in ((-d / 2, -d / 2 + split, i), (-d / 2 + split, d / 2, i + 1)):
            p.append(bx((pw - 0.012, 0.02, z1 - z0 - 0.01), (x, 0.01, (z0 + z1) / 2), tones[k % len(tones)]))
    return p


def tree_model():
    p = [cyl(0.14, 1.8, (0, 0.9, 0), (0.28, 0.2, 0.14), 7, r2=0.09, flat=True)]
    greens = [(0.12, 0.22, 0.16), (0.1, 0.2, 0.18), (0.14, 0.26, 0.17)]
    for i, (x, y, z, r) in enumerate([(0, 2.4, 0, 1.2), (0.5, 3.1, 0.2, 0.85), (-0.45, 3.0, -0.25, 0.9), (0.1, 3.6, 0, 0.7)]):
        p.append(ball((r * 2, r * 1.7, r * 2), (x, y, z), greens[i % 3], 8, 5, flat=True))
    return p


def bush_model():
    return [ball((1.2, 0.8, 1.1), (0, 0.4, 0), (0.11, 0.22, 0.15), 8, 5, flat=True),
            ball((0.7, 0.6, 0.7), (0.35, 0.45, 0.2), (0.14, 0.26, 0.16), 7, 4, flat=True),
            ball((0.08, 0.08, 0.08), (0.2, 0.7, 0.45), (0.8, 0.75, 0.9), 5, 3),
            ball((0.08, 0.08, 0.08), (-0.3, 0.6, 0.4), (0.85, 0.8, 0.95), 5, 3)]


def fence_model():
    w, h, d = table.PROPS["Fence"]["size"]
    white = (0.8, 0.8, 0.76)
    p = [bx((w, 0.07, 0.04), (0, 0.3, 0), white), bx((w, 0.07, 0.04), (0, 0.7, 0), white)]
    n = 7
    for i in range(n):
        x = -w / 2 + w * (i + 0.5) / n
        p.append(bx((0.1, h - 0.08, 0.03), (x, (h - 0.08) / 2, 0.03), white))
        p.append(cyl(0.05, 0.08, (x, h - 0.04, 0.03), white, 4, r2=0.0, flat=True))
    return p


def garden_lamp_model():
    iron = (0.12, 0.12, 0.14)
    return [cyl(0.08, 0.1, (0, 0.05, 0), iron, 8), cyl(0.035, 1.5, (0, 0.8, 0), iron, 6),
            bx((0.2, 0.26, 0.2), (0, 1.65, 0), (1.0, 0.85, 0.5)), cyl(0.16, 0.1, (0, 1.82, 0), iron, 4, r2=0.02, flat=True)]


def vase():
    """The intact vase and, as separate nodes, its pieces: each piece holds the part of the vase around it."""
    h = table.VASE_HEIGHT
    glaze, band = (0.95, 0.95, 0.95), (0.98, 0.85, 0.45)
    intact = a.join(table.VASE, [cyl(0.09, 0.04, (0, 0.02, 0), glaze, 12),
                                 ball((0.26, 0.24, 0.26), (0, 0.14, 0), glaze, 12, 6),
                                 cyl(0.12, h * 0.3, (0, 0.22, 0), glaze, 12, r2=0.06),
                                 cyl(0.05, h * 0.2, (0, h * 0.8, 0), glaze, 12, r2=0.075),
                                 cyl(0.121, 0.03, (0, 0.18, 0), band, 12)])
    pieces = [intact]
    for i, (x, y, z) in enumerate(table.VASE_PIECES):
        size = (0.12, 0.14, 0.12) if i < 4 else ((0.16, 0.1, 0.08) if i < 6 else (0.12, 0.12, 0.12))
        shard = a.join(table.vase_piece(i), [
            bx(size, (0, 0, 0), glaze, 0.01),
            bx((size[0] * 0.9, 0.02, size[2] * 0.9), (0, size[1] * 0.3, 0), band)])
        # A shard is tilted a little, as broken pieces are, and sits at its offset from the vase's middle.
        shard.rotation_euler = (0.3 * ((i % 3) - 1), 0.2 * ((i % 2) * 2 - 1), 0.25 * i)
        shard.location = Vector(B(x, y, z))
        pieces.append(shard)
    return pieces


MODELS = {
    "Table": table_model, "Chair": chair_model, "Sofa": sofa_model, "Bed": bed_model, "Bookcase": bookcase_model,
    "Wardrobe": wardrobe_model, "Fireplace": fireplace_model, "Lamp": lamp_model, "Rug": rug_model,
    "Door": door_model, "Window": window_model, "Floor": floor_model, "Tree": tree_model, "Bush": bush_model,
    "Fence": fence_model, "GardenLamp": garden_lamp_model,
}


def build_all(out, only=None):
    for name, make in MODELS.items():
        if only and name not in only:
            continue
        a.reset()
        a.join(name, make())
        a.export(f"{out}/{name}.glb")
    if not only or table.VASE in only:
        a.reset()
        vase()
        a.export(f"{out}/{table.VASE}.glb")
