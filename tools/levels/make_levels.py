#!/usr/bin/env python3
"""Writes the level templates under data/levels/ from the compact room descriptions below.

The game loads only the JSON this writes; run it again after changing a room:
    python3 tools/levels/make_levels.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "data")

# Physics layers (data/Settings/Physics.json).
DEFAULT, WALL, FURNITURE, PASSABLE = 0, 1, 2, 4

WALL_HEIGHT = 2.5
WALL_COLOR = [0.72, 0.66, 0.58, 1]
FRONT_WALL_HEIGHT = 0.6  # low, so the camera sees over it


def box(name, pos, size, color, layer, rot=None, collider=True):
    obj = {
        "name": name,
        "layer": layer,
        "position": pos,
        "components": [
            {"type": "MeshFilter", "mesh": {"shape": "Box", "size": size}},
            {"type": "MeshRenderer", "materials": [{"color": color}]},
        ],
    }
    if rot is not None:
        obj["rotation"] = rot
    if collider:
        obj["components"].append({"type": "BoxCollider", "size": size})
    return obj


def piece(name, layer, pos, parts, rot=None):
    """A piece of furniture: one collider around its parts, each part a coloured box."""
    lo = [min(p[0][i] - p[1][i] / 2 for p in parts) for i in range(3)]
    hi = [max(p[0][i] + p[1][i] / 2 for p in parts) for i in range(3)]
    size = [round(hi[i] - lo[i], 3) for i in range(3)]
    center = [round((hi[i] + lo[i]) / 2, 3) for i in range(3)]
    obj = {
        "name": name,
        "layer": layer,
        "position": pos,
        "components": [{"type": "BoxCollider", "center": center, "size": size}],
        "children": [box(f"{name} {i + 1}", p[0], p[1], p[2], layer, collider=False) for i, p in enumerate(parts)],
    }
    if rot is not None:
        obj["rotation"] = rot
    return obj


def table(name, pos, w, d, color, rot=None):
    h = 0.78
    legs = [([sx * (w / 2 - 0.08), h / 2 - 0.03, sz * (d / 2 - 0.08)], [0.1, h - 0.06, 0.1], color)
            for sx in (-1, 1) for sz in (-1, 1)]
    return piece(name, FURNITURE, pos, [([0, h - 0.03, 0], [w, 0.06, d], color)] + legs, rot)


def sofa(name, pos, w, color, rot=None):
    return piece(name, FURNITURE, pos, [
        ([0, 0.22, 0], [w, 0.44, 0.9], color),
        ([0, 0.6, -0.35], [w, 0.8, 0.2], color),
        ([-(w / 2 - 0.1), 0.4, 0], [0.2, 0.8, 0.9], color),
        ([w / 2 - 0.1, 0.4, 0], [0.2, 0.8, 0.9], color),
    ], rot)


def bed(name, pos, color, rot=None):
    return piece(name, FURNITURE, pos, [
        ([0, 0.2, 0], [1.6, 0.4, 2.2], [0.45, 0.3, 0.2, 1]),
        ([0, 0.47, 0.1], [1.5, 0.14, 1.9], color),
        ([0, 0.6, -0.9], [1.0, 0.16, 0.4], [0.95, 0.95, 0.92, 1]),
        ([0, 0.55, -1.05], [1.6, 1.1, 0.1], [0.45, 0.3, 0.2, 1]),
    ], rot)


def bookcase(name, pos, w, rot=None):
    wood = [0.38, 0.25, 0.16, 1]
    parts = [([0, 1.0, 0], [w, 2.0, 0.4], wood)]
    colors = [[0.7, 0.2, 0.2, 1], [0.2, 0.4, 0.7, 1], [0.8, 0.7, 0.3, 1], [0.3, 0.6, 0.35, 1]]
    for row in range(3):
        parts.append(([0, 0.45 + row * 0.55, 0.17], [w - 0.2, 0.32, 0.1], colors[row % len(colors)]))
    return piece(name, FURNITURE, pos, parts, rot)


def wardrobe(name, pos, rot=None):
    return piece(name, FURNITURE, pos, [
        ([0, 1.0, 0], [1.2, 2.0, 0.6], [0.5, 0.34, 0.22, 1]),
        ([0, 1.0, 0.31], [0.04, 1.8, 0.02], [0.25, 0.16, 0.1, 1]),
    ], rot)


def chair(name, pos, color, rot=None):
    return piece(name, FURNITURE, pos, [
        ([0, 0.45, 0], [0.5, 0.08, 0.5], color),
        ([0, 0.2, 0], [0.4, 0.4, 0.4], color),
        ([0, 0.75, -0.22], [0.5, 0.6, 0.06], color),
    ], rot)


def fireplace(name, pos):
    """Brick chimney breast on the passable layer: the ghost can drift into it and hide there."""
    brick = [0.55, 0.28, 0.22, 1]
    return piece(name, PASSABLE, pos, [
        ([0, 1.25, 0], [2.0, 2.5, 0.9], brick),
        ([0, 0.35, 0.46], [1.0, 0.7, 0.04], [0.08, 0.06, 0.05, 1]),
    ])


def lamp(name, pos, color, intensity=1.4, rng=6):
    return {
        "name": name,
        "position": pos,
        "components": [{"type": "Light", "color": color, "intensity": intensity, "range": rng}],
        "children": [{
            "name": name + " Shade",
            "components": [
                {"type": "MeshFilter", "mesh": {"shape": "Sphere", "size": [0.3, 0.3, 0.3]}},
                {"type": "MeshRenderer", "materials": [{"color": [1, 0.9, 0.6, 1]}]},
            ],
        }],
    }


def post_volume(name, pos, size, inner, profile):
    """A box where the camera's image effects blend towards `profile` (full strength inside `inner`).
    The camera rides high behind the ghost, so the box must reach up to it."""
    return {
        "name": name,
        "layer": DEFAULT,
        "position": pos,
        "components": [
            {"type": "BoxCollider", "size": size, "isTrigger": True},
            {"type": "SphereCollider", "isTrigger": True, "enabled": False},
            {"type": "PostProcessVolume", "ShapeOfVolume": "BOX", "OuterBoxSize": size, "InnerBoxSize": inner,
             "profile": profile},
        ],
    }


def room(name, w, d, walls, furniture, ghost_at, lights, floor_color, volumes=()):
    """A rectangular room w x d centred on the origin, with outer walls, inner `walls` and `furniture`."""
    hw, hd, t = w / 2, d / 2, 0.4
    outer = [
        box("Wall North", [0, WALL_HEIGHT / 2, hd + t / 2], [w + 2 * t, WALL_HEIGHT, t], WALL_COLOR, WALL),
        box("Wall South", [0, FRONT_WALL_HEIGHT / 2, -hd - t / 2], [w + 2 * t, FRONT_WALL_HEIGHT, t],
            WALL_COLOR, WALL),
        box("Wall West", [-hw - t / 2, WALL_HEIGHT / 2, 0], [t, WALL_HEIGHT, d], WALL_COLOR, WALL),
        box("Wall East", [hw + t / 2, WALL_HEIGHT / 2, 0], [t, WALL_HEIGHT, d], WALL_COLOR, WALL),
    ]
    inner = [box(f"Wall {i + 1}", [x, WALL_HEIGHT / 2, z], [sx, WALL_HEIGHT, sz], WALL_COLOR, WALL)
             for i, (x, z, sx, sz) in enumerate(walls)]
    floor = {
        "name": "Floor",
        "layer": DEFAULT,
        "position": [0, -0.05, 0],
        "components": [
            {"type": "MeshFilter", "mesh": {"shape": "Box", "size": [w, 0.1, d]}},
            {"type": "MeshRenderer", "materials": [{"color": floor_color}]},
            {"type": "BoxCollider", "size": [w, 0.1, d]},
        ],
    }
    sun = {"name": "Sun", "rotation": [55, 25, 0],
           "components": [{"type": "Light", "fields": {"type": "Directional"}, "intensity": 0.75,
                           "color": [0.85, 0.88, 1.0]}]}
    return {
        "name": name,
        "children": [
            sun, *lights, floor,
            {"name": "Walls", "children": outer + inner},
            {"name": "Furniture", "children": furniture},
            {"name": "PlayerInput", "components": [
                {"type": "PlayerInput", "inputMode": "Common", "updateMode": "FixedUpdate",
                 "sensitivity": 1, "integrationDeph": 4, "fadingAfterRelease": 0}]},
            {"template": "templates/Ghost", "id": "ghost", "name": "Ghost", "position": ghost_at},
        ] + ([{"name": "PostFx", "children": list(volumes)}] if volumes else []),
    }


LEVELS = {
    "Level1": room(
        "Level1", 16, 12,
        # A partition with a doorway between the parlour (west) and the bedroom (east).
        walls=[(2.2, -3.5, 0.3, 5.0), (2.2, 4.25, 0.3, 3.5)],
        furniture=[
            table("Dining Table", [-3.2, 0, 0.2], 2.0, 1.1, [0.55, 0.38, 0.24, 1]),
            chair("Chair 1", [-3.9, 0, -0.75], [0.5, 0.33, 0.2, 1]),
            chair("Chair 2", [-2.5, 0, -0.75], [0.5, 0.33, 0.2, 1]),
            chair("Chair 3", [-3.2, 0, 1.2], [0.5, 0.33, 0.2, 1], rot=[0, 180, 0]),
            sofa("Sofa", [-5.6, 0, -4.7], 2.4, [0.35, 0.45, 0.6, 1]),
            bookcase("Bookcase", [-1.0, 0, 5.7], 1.8),
            fireplace("Fireplace", [-5.5, 0, 5.55]),
            bed("Bed", [5.6, 0, 3.9], [0.7, 0.3, 0.35, 1], rot=[0, 180, 0]),
            wardrobe("Wardrobe", [7.4, 0, -1.0], rot=[0, -90, 0]),
            table("Desk", [4.8, 0, -4.9], 1.4, 0.7, [0.45, 0.3, 0.2, 1]),
            chair("Desk Chair", [4.8, 0, -4.1], [0.3, 0.3, 0.35, 1], rot=[0, 180, 0]),
        ],
        ghost_at=[-1.0, 1.0, -2.5],
        lights=[lamp("Lamp Parlour", [-3.2, 2.2, 0.2], [1, 0.78, 0.5]),
                lamp("Lamp Bedroom", [5.0, 2.2, 1.0], [1, 0.7, 0.45])],
        floor_color=[0.42, 0.31, 0.22, 1],
        # The bedroom is a cold, dim place: a heavy vignette and a grey-blue grade while the camera is over it.
        volumes=[post_volume("Bedroom Gloom", [5.2, 9, -5], [5.6, 8, 14], [3.4, 6, 10], {
            "vignette": {"active": True, "settings": {"intensity": 0.85, "smoothness": 0.6, "roundness": 1,
                                                       "color": [0.02, 0.02, 0.06, 1]}},
            "colorGrading": {"active": True, "settings": {"postExposure": -0.6, "contrast": 1.25, "saturation": 0.35,
                                                           "colorFilter": [0.75, 0.85, 1.0, 1]}},
        })],
    ),
}


def main():
    os.makedirs(os.path.join(ROOT, "levels"), exist_ok=True)
    for name, level in LEVELS.items():
        with open(os.path.join(ROOT, "levels", name + ".json"), "w") as f:
            json.dump(level, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
