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
# "_sh_" (what the fracture code looks for) and sits at `offset` from the intact vase's origin (its middle).
VASE = "Vase"
VASE_HEIGHT = 0.46
VASE_PIECES = [(-0.06, -0.15, -0.06), (0.06, -0.15, -0.06), (-0.06, -0.15, 0.06), (0.06, -0.15, 0.06),
               (0, 0.01, -0.05), (0, 0.01, 0.05), (0, 0.13, 0)]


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
