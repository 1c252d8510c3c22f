"""The one list of prop and character models, shared by the level tool (which places them) and the art
scripts under tools/art (which build them at these sizes).

A prop model stands on its origin, front towards +z, and measures `size` (x, y, z) in metres; the level tool
scales it to the collider it dresses. Colliders stay boxes: the models are only what the player sees."""

MODELS = "models/"

PROPS = {
    "Table": {"size": (1.2, 0.78, 0.8)},
    "Sofa": {"size": (2.0, 1.0, 0.9)},
    "Bed": {"size": (1.6, 1.1, 2.2)},
    "Bookcase": {"size": (1.2, 2.0, 0.4)},
    "Wardrobe": {"size": (1.2, 2.0, 0.62)},
    "Chair": {"size": (0.5, 1.05, 0.5)},
    "Fireplace": {"size": (2.0, 2.5, 0.94)},
    "Lamp": {"size": (0.3, 0.3, 0.3)},  # a hanging shade around the light
    "Rug": {"size": (1.0, 0.02, 1.0)},
    "Door": {"size": (1.4, 2.3, 0.45)},  # an open door in its frame: the exits
    "Window": {"size": (1.2, 1.3, 0.12)},
    "Floor": {"size": (2.0, 0.02, 2.0)},  # a tile of boards
    "Tree": {"size": (2.4, 4.2, 2.4)},
    "Bush": {"size": (1.2, 0.8, 1.2)},
    "Fence": {"size": (2.0, 0.9, 0.1)},
    "GardenLamp": {"size": (0.3, 1.8, 0.3)},
}

# The vase: the intact one and its pre-broken pieces, one node each in models/Vase. A piece's node name holds
# "_sh_" (what the fracture code looks for) and its middle sits at its offset from the intact vase's origin
# (the foot of the vase). The glaze is white: the level tints each vase.
VASE = "Vase"
VASE_HEIGHT = 0.46
VASE_PIECES = [(-0.06, 0.08, -0.06), (0.06, 0.08, -0.06), (-0.06, 0.08, 0.06), (0.06, 0.08, 0.06),
               (0, 0.24, -0.05), (0, 0.24, 0.05), (0, 0.36, 0)]


def vase_piece(i):
    return f"{VASE}_sh_{i + 1}"


# The townsfolk and the ghost: a template's model and, for citizens, the looks it is picked from.
CHARACTERS = {
    "Citizen": ["CitizenA", "CitizenB", "CitizenC"],
    "Visitor": ["Visitor"],
    "Hunter": ["Hunter"],
    "Watchman": ["Watchman"],
    "Ghost": ["Ghost"],
}


def path(name):
    return MODELS + name


def renderer(name, node=None, color=None):
    """The component that draws model `name` (or one node of it), tinted by `color` (white keeps its own)."""
    c = {"type": "ModelRenderer", "model": path(name), "materials": [{"color": list(color or [1, 1, 1, 1])}]}
    if node:
        c["node"] = node
    return c


def character(template):
    looks = CHARACTERS[template]
    c = renderer(looks[0])
    if len(looks) > 1:
        c["variants"] = [path(n) for n in looks]
    return c


def dressed(kind, name, layer, center, size, rot=None):
    """A child object showing prop `kind` fitted to a box of `size` centred at `center` (its parent's space)."""
    native = PROPS[kind]["size"]
    scale = [round(size[i] / native[i], 3) if native[i] > 0.05 else 1 for i in range(3)]
    obj = {"name": name, "layer": layer, "position": [center[0], round(center[1] - size[1] / 2, 3), center[2]],
           "scale": scale, "components": [renderer(kind)]}
    if rot is not None:
        obj["rotation"] = rot
    return obj


def placed(kind, name, pos, yaw=0, scale=None, color=None):
    """A prop model of `kind` standing at `pos`, turned by `yaw` degrees (its front from +z)."""
    obj = {"name": name, "position": [round(v, 3) for v in pos], "components": [renderer(kind, color=color)]}
    if yaw:
        obj["rotation"] = [0, yaw, 0]
    if scale:
        obj["scale"] = [round(v, 3) for v in scale]
    return obj


def skirting(wall_size):
    """A skirting board round the foot of a wall box of `wall_size` (a child of the wall, which is centred)."""
    sx, sy, sz = wall_size
    return {"name": "Skirting", "position": [0, round(-sy / 2 + 0.06, 3), 0], "components": [
        {"type": "MeshFilter", "mesh": {"shape": "Box", "size": [round(sx + 0.04, 3), 0.12, round(sz + 0.04, 3)]}},
        {"type": "MeshRenderer", "materials": [{"color": [0.93, 0.9, 0.84, 1]}]}]}


def windows(side, lo, hi, center, t, horizontal):
    """Windows on the room side of a tall outer wall piece from `lo` to `hi` along it, one every 3 m."""
    length = hi - lo
    count = int(length // 3.0)
    out = []
    inward = {"N": -1, "S": 1, "W": 1, "E": -1}[side]
    yaw = {"N": 180, "S": 0, "W": 90, "E": -90}[side]
    for k in range(count):
        along = lo + length * (k + 0.5) / count
        face = center + inward * (t / 2 + 0.02)
        pos = [along, 0.9, face] if horizontal else [face, 0.9, along]
        out.append(placed("Window", f"Window {side} {k + 1}", pos, yaw))
    return out


def door(side, pos, width):
    """The door frame of an exit in a tall wall, its door swung open to the outside."""
    yaw = {"N": 0, "S": 180, "W": -90, "E": 90}[side]
    native = PROPS["Door"]["size"]
    return placed("Door", "Door", [0, 0, 0], yaw, [width / native[0], 1, 1])


def floor_boards(w, d, tint):
    """Boards over a floor of w x d (children of the floor box, whose top is 0.05 above its middle)."""
    tw, td = PROPS["Floor"]["size"][0], PROPS["Floor"]["size"][2]
    nx, nz = max(1, round(w / tw)), max(1, round(d / td))
    sx, sz = w / nx, d / nz
    top = max(tint[:3])
    color = [round(c / top, 3) for c in tint[:3]] + [1] if top > 0 else None
    return [placed("Floor", f"Boards {i * nz + k + 1}", [-w / 2 + sx * (i + 0.5), 0.05, -d / 2 + sz * (k + 0.5)], 0,
                   [sx / tw, 1, sz / td], color) for i in range(nx) for k in range(nz)]


def garden(w, d, t):
    """The night garden round the house: trees and bushes behind it, hedges of bushes and fences at the
    sides, lamps by the path. Its own fixed pattern per house size, so every run looks the same."""
    hw, hd = w / 2 + t, d / 2 + t
    out = []
    xs = [-hw - 1.5 + i * 3.1 for i in range(int((w + 2 * t + 3) / 3.1) + 1)]
    for i, x in enumerate(xs):
        out.append(placed("Tree", f"Tree {i + 1}", [x, 0.2, hd + 2.6 + (i % 2) * 1.6], (i * 47) % 360,
                          [0.85 + 0.1 * (i % 3)] * 3))
        out.append(placed("Bush", f"Bush {i + 1}", [x + 1.5, 0.2, hd + 1.0], (i * 71) % 360))
    for s, x in (("W", -hw - 1.2), ("E", hw + 1.2)):
        n = int((2 * hd) // 2.0)
        for k in range(n):
            out.append(placed("Fence", f"Fence {s} {k + 1}", [x, 0.2, -hd + 2.0 * (k + 0.5)], 90))
        out.append(placed("Tree", f"Tree {s}", [x * 1.25, 0.2, hd + 0.5], 30))
        out.append(placed("GardenLamp", f"Garden Lamp {s}", [x * 0.96, 0.2, -hd - 1.2]))
    return out
