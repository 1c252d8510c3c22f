#!/usr/bin/env python3
"""Writes the level templates under data/levels/ from the compact room descriptions below.

The game loads only the JSON this writes (the levels, the characters' templates and the level list with
the levels' display names); run it again after changing a room:
    python3 tools/levels/make_levels.py
`--check` writes nothing and fails, naming the files, when a shipped file differs from what it would write.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # nothing left behind in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fx  # noqa: E402  (the characters' effects, beside this file)

import props

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "data")

# Physics layers (data/Settings/Physics.json).
DEFAULT, WALL, FURNITURE, TRIGGER, PASSABLE, GHOST_BARRIER, TRAP, GROUND = 0, 1, 2, 3, 4, 5, 6, 7
GHOST, CITIZEN, HUNTER, DEAD_UNIT = 8, 9, 10, 11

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


def piece(name, layer, pos, parts, rot=None, kind=None):
    """A piece of furniture: one collider around its parts, each part a coloured box; or, with `kind`, the
    prop model of that kind (props.py) fitted to the collider instead of the boxes."""
    lo = [min(p[0][i] - p[1][i] / 2 for p in parts) for i in range(3)]
    hi = [max(p[0][i] + p[1][i] / 2 for p in parts) for i in range(3)]
    size = [round(hi[i] - lo[i], 3) for i in range(3)]
    center = [round((hi[i] + lo[i]) / 2, 3) for i in range(3)]
    obj = {
        "name": name,
        "layer": layer,
        "position": pos,
        "components": [{"type": "BoxCollider", "center": center, "size": size}],
        "children": ([props.dressed(kind, f"{name} Model", layer, center, size)] if kind else
                     [box(f"{name} {i + 1}", p[0], p[1], p[2], layer, collider=False) for i, p in enumerate(parts)]),
    }
    if rot is not None:
        obj["rotation"] = rot
    return obj


def table(name, pos, w, d, color, rot=None):
    h = 0.78
    legs = [([sx * (w / 2 - 0.08), h / 2 - 0.03, sz * (d / 2 - 0.08)], [0.1, h - 0.06, 0.1], color)
            for sx in (-1, 1) for sz in (-1, 1)]
    t = piece(name, FURNITURE, pos, [([0, h - 0.03, 0], [w, 0.06, d], color)] + legs, rot, kind="Table")
    # Seen, not felt. On the boards, whose tops are 0.02 up: under them it showed only in their gaps, in stripes.
    t["children"].append(props.placed("Rug", f"{name} Rug", [0, 0.02, 0], 0, [w + 1.2, 1, d + 1.2]))
    return t


def sofa(name, pos, w, color, rot=None):
    return piece(name, FURNITURE, pos, [
        ([0, 0.22, 0], [w, 0.44, 0.9], color),
        ([0, 0.6, -0.35], [w, 0.8, 0.2], color),
        ([-(w / 2 - 0.1), 0.4, 0], [0.2, 0.8, 0.9], color),
        ([w / 2 - 0.1, 0.4, 0], [0.2, 0.8, 0.9], color),
    ], rot, kind="Sofa")


def bed(name, pos, color, rot=None):
    return piece(name, FURNITURE, pos, [
        ([0, 0.2, 0], [1.6, 0.4, 2.2], [0.45, 0.3, 0.2, 1]),
        ([0, 0.47, 0.1], [1.5, 0.14, 1.9], color),
        ([0, 0.6, -0.9], [1.0, 0.16, 0.4], [0.95, 0.95, 0.92, 1]),
        ([0, 0.55, -1.05], [1.6, 1.1, 0.1], [0.45, 0.3, 0.2, 1]),
    ], rot, kind="Bed")


def bookcase(name, pos, w, rot=None):
    wood = [0.38, 0.25, 0.16, 1]
    parts = [([0, 1.0, 0], [w, 2.0, 0.4], wood)]
    colors = [[0.7, 0.2, 0.2, 1], [0.2, 0.4, 0.7, 1], [0.8, 0.7, 0.3, 1], [0.3, 0.6, 0.35, 1]]
    for row in range(3):
        parts.append(([0, 0.45 + row * 0.55, 0.17], [w - 0.2, 0.32, 0.1], colors[row % len(colors)]))
    return piece(name, FURNITURE, pos, parts, rot, kind="Bookcase")


def wardrobe(name, pos, rot=None):
    return piece(name, FURNITURE, pos, [
        ([0, 1.0, 0], [1.2, 2.0, 0.6], [0.5, 0.34, 0.22, 1]),
        ([0, 1.0, 0.31], [0.04, 1.8, 0.02], [0.25, 0.16, 0.1, 1]),
    ], rot, kind="Wardrobe")


def chair(name, pos, color, rot=None):
    return piece(name, FURNITURE, pos, [
        ([0, 0.45, 0], [0.5, 0.08, 0.5], color),
        ([0, 0.2, 0], [0.4, 0.4, 0.4], color),
        ([0, 0.75, -0.22], [0.5, 0.6, 0.06], color),
    ], rot, kind="Chair")


def fireplace(name, pos):
    """Brick chimney breast on the passable layer: the ghost can drift into it and hide there."""
    brick = [0.55, 0.28, 0.22, 1]
    return piece(name, PASSABLE, pos, [
        ([0, 1.25, 0], [2.0, 2.5, 0.9], brick),
        ([0, 0.35, 0.46], [1.0, 0.7, 0.04], [0.08, 0.06, 0.05, 1]),
    ], kind="Fireplace")


def shove_chair(name, pos, color, rot=None):
    """A chair that gets a shove and a spin when the ghost drifts into it."""
    c = chair(name, pos, color, rot)
    c["components"].append({"type": "Rigidbody", "mass": 4, "angularDrag": 0.3})
    c["children"].append({"name": "ShoveZone", "layer": TRIGGER, "position": [0, 0.6, 0], "components": [
        {"type": "SphereCollider", "radius": 0.9},
        {"type": "FurnitureTrigger", "_ghostForce": 100, "_littleJump": 20, "_torque": 10, "_culldown": 0.5}]})
    return c


def vase(name, pos, color):
    """A vase in pieces named with "_sh_", that shatters when the ghost drifts through it."""
    vid = name.replace(" ", "")
    pieces = []
    # Each piece keeps its box shape for the convex collider the fracture gives it; the model draws it.
    for i, (x, y, z) in enumerate(props.VASE_PIECES):
        pieces.append({"name": f"{name}_sh_{i + 1}", "layer": DEAD_UNIT, "position": [x, y, z], "components": [
            {"type": "MeshFilter", "mesh": {"shape": "Box", "size": [0.12, 0.14, 0.12]}},
            props.renderer(props.VASE, props.vase_piece(i), color)]})
    return {"name": name, "id": vid, "position": pos, "components": [
        props.renderer(props.VASE, props.VASE, color),
        {"type": "FractureDestruction", "id": vid + "Fracture", "_startForce": [0, 2, 0]}],
        "children": pieces + [{"name": "VaseZone", "layer": TRIGGER, "position": [0, 0.3, 0], "components": [
            {"type": "SphereCollider", "radius": 0.8},
            {"type": "TriggerHooks", "OnEnter": [{"target": {"ref": vid + "Fracture"}, "method": "Destruct"}]}]}]}


def scatter(name, markers, objects):
    """Objects placed over random marker points when the level is created."""
    ids = [f"{name.replace(' ', '')}{i + 1}" for i in range(len(objects))]
    objs = [dict(o, id=oid) for o, oid in zip(objects, ids)]
    return [{"name": name, "components": [
        {"type": "ObjectPositionRandomizer", "objectsList": [{"ref": oid} for oid in ids]}],
        "children": [{"name": f"Marker {i + 1}", "position": m} for i, m in enumerate(markers)]}] + objs


def book(i, color):
    return {"name": f"Book {i}", "layer": FURNITURE, "components": [
        {"type": "MeshFilter", "mesh": {"shape": "Box", "size": [0.3, 0.06, 0.22]}},
        {"type": "MeshRenderer", "materials": [{"color": color}]}]}


# A lamp lights its own corner of a room: its range is well under the room's size, so a flicker
# darkens and brightens that corner, not the whole room.
def lamp(name, pos, color, intensity=1.4, rng=4.5):
    return {
        "name": name,
        "layer": TRIGGER,
        "position": pos,
        "components": [{"type": "Light", "color": color, "intensity": intensity, "range": rng},
                       {"type": "SphereCollider", "radius": 2.2},
                       {"type": "LightNoise", "_randomDelay": [0.05, 0.25], "_randomIntensity": [0.2, 1.6]}],
        "children": [{"name": name + " Shade", "components": [props.renderer("Lamp")]}],
    }


# Bones of a 1.8 m figure in the model's space: name, position, size, mass fraction, mesh shape.
BONES = [
    ("Hips", [0, 0.95, 0], [0.34, 0.2, 0.22], 0.15, "Box"),
    ("Torso", [0, 1.3, 0], [0.4, 0.5, 0.24], 0.25, "Box"),
    ("Head", [0, 1.7, 0], [0.26, 0.28, 0.26], 0.08, "Sphere"),
    ("Upper Arm L", [-0.27, 1.36, 0], [0.1, 0.32, 0.1], 0.04, "Capsule"),
    ("Lower Arm L", [-0.27, 1.03, 0], [0.09, 0.3, 0.09], 0.03, "Capsule"),
    ("Upper Arm R", [0.27, 1.36, 0], [0.1, 0.32, 0.1], 0.04, "Capsule"),
    ("Lower Arm R", [0.27, 1.03, 0], [0.09, 0.3, 0.09], 0.03, "Capsule"),
    ("Upper Leg L", [-0.1, 0.65, 0], [0.13, 0.4, 0.13], 0.1, "Capsule"),
    ("Lower Leg L", [-0.1, 0.23, 0], [0.11, 0.44, 0.11], 0.07, "Capsule"),
    ("Upper Leg R", [0.1, 0.65, 0], [0.13, 0.4, 0.13], 0.1, "Capsule"),
    ("Lower Leg R", [0.1, 0.23, 0], [0.11, 0.44, 0.11], 0.07, "Capsule"),
]

# Each bone but the hips hangs from its parent in the body plan at the joint point between them (in the
# bone's own space): parent, anchor, twist about the bone's length, swing forwards/backwards (about x) and
# sideways (about z), in degrees either way.
JOINTS = {
    "Torso": ("Hips", [0, -0.25, 0], 20, 30, 15),
    "Head": ("Torso", [0, -0.14, 0], 40, 35, 25),
    "Upper Arm L": ("Torso", [0, 0.16, 0], 40, 70, 50),
    "Upper Arm R": ("Torso", [0, 0.16, 0], 40, 70, 50),
    "Lower Arm L": ("Upper Arm L", [0, 0.16, 0], 10, 70, 10),
    "Lower Arm R": ("Upper Arm R", [0, 0.16, 0], 10, 70, 10),
    "Upper Leg L": ("Hips", [0, 0.2, 0], 15, 50, 25),
    "Upper Leg R": ("Hips", [0, 0.2, 0], 15, 50, 25),
    "Lower Leg L": ("Upper Leg L", [0, 0.22, 0], 5, 70, 5),
    "Lower Leg R": ("Upper Leg R", [0, 0.22, 0], 5, 70, 5),
}


# Elbows and knees bend a long way forwards but hardly twist or bend sideways. As a swing that would be a
# cone 14 times longer than wide, which the cone-twist solver cannot hold (it flips across the narrow side
# each step); so they turn the joint's frame: its twist axis is the bend (x), its swing cone the other two.
HINGES = {"Lower Arm L", "Lower Arm R", "Lower Leg L", "Lower Leg R"}


def joint(name):
    parent, anchor, twist, forward, sideways = JOINTS[name]
    j = {"type": "CharacterJoint", "connectedBody": {"ref": parent.replace(" ", "") + "Body"}, "anchor": anchor}
    if name in HINGES:
        return j | {"axis": [1, 0, 0], "swingAxis": [0, 1, 0], "twistLimit": forward, "swingLimit1": twist,
                    "swingLimit2": sideways}
    return j | {"axis": [0, 1, 0], "swingAxis": [1, 0, 0], "twistLimit": twist, "swingLimit1": forward,
                "swingLimit2": sideways}


def bone(name, pos, size, mass):
    """A ragdoll bone: off the simulation while animated (body and collider switched off) until the ragdoll
    goes limp; its joint to the parent bone acts only while both bodies are on. The skinned model on the
    model object draws it: its joint of the same name follows this body while the ragdoll is limp."""
    bid = name.replace(" ", "")
    return {"id": bid, "name": name, "layer": DEAD_UNIT, "position": pos, "components": [
        {"type": "Rigidbody", "id": bid + "Body", "mass": mass, "isKinematic": True, "angularDrag": 0.5,
         "sleepAngularVelocity": 2.5,
         "enabled": False},
        {"type": "BoxCollider", "size": size, "enabled": False}] + ([joint(name)] if name in JOINTS else [])}


def figure():
    return [bone(n, p, sz, m) for n, p, sz, m, _ in BONES]


def sound(sid, name, mode=None):
    """A sound effect the character's hooks play (Settings/SoundSettings names them)."""
    return {"type": "SoundFx", "id": sid, "sound": name} | ({"mode": mode} if mode else {})


def play(sid, method="Play"):
    return [{"target": {"ref": sid}, "method": method}]


def panic_sounds():
    """What a frightened character is heard doing; its panic's start plays the first two."""
    return [sound("scareSound", "Scare", "Combo"), sound("screamSound", "Scream"), sound("leapSound", "Leap")]


def panic_start():
    return play("scareSound") + play("screamSound")


def threat_sounds():
    """A threat's lock-on and throw (its trap and laser sound on their own objects)."""
    return [sound("radarSound", "RadarLock"), sound("throwSound", "TrapThrow")]


def zone(zid, name, radius, layer=TRIGGER, pos=(0, 1, 0)):
    return {"name": name, "layer": layer, "position": list(pos),
            "components": [{"type": "SphereCollider", "radius": radius}, {"type": "HumanZone", "id": zid}]}


def vision_fan(radius, color, rays=48):
    """The fan on the floor that shows how far the character sees before walls stop the view."""
    return {"name": "Vision", "position": [0, 0.12, 0], "components": [
        {"type": "MeshFilter", "mesh": {"shape": "Triangles"}},
        {"type": "MeshRenderer", "materials": [{"color": color}]},
        {"type": "FieldOfView", "_fieldOfView": 360, "_frameCount": rays, "_radius": radius,
         "_wallMask": ["Wall", "Passable"]}]}


def body(name, layer, speed):
    return [
        {"type": "NavMeshAgent", "speed": speed, "acceleration": 10, "angularSpeed": 360,
         "stoppingDistance": 0.2, "radius": 0.3, "height": 1.8},
        {"type": "NavAgent"},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 60},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8},
        {"type": "ContactShadow", "radius": 0.45, "opacity": 0.6},
    ]


def citizen_template():
    return {"name": "Citizen", "layer": CITIZEN, "components": body("Citizen", CITIZEN, 1.2) + [
        {"type": "Citizen", "_los": {"ref": "eyes"}},
        {"type": "PatrolCitizenState", "_moveSpeed": 1.0, "_visualZone": {"ref": "visualZone"},
         "_patrolDelay": [1, 4], "_patrolDistance": [1, 4]},
        {"type": "PanicCitizenState", "_moveSpeed": 3.5, "_ragdoll": {"ref": "ragdoll"}, "_jumpDistance": 0.9,
         "_runDelay": 0.9, "_jumpForce": [6, 4], "_randomJumpRotation": [10, 20],
         "OnStartStateFx": panic_start(), "OnJump": play("leapSound")},
        {"type": "EndGameCitizenState"},
        *panic_sounds()],
     "children": [
         {"id": "eyesObject", "name": "Eyes", "position": [0, 1.6, 0.1], "components": [
             {"type": "LineOfSee", "id": "eyes", "distanceEnter": 8, "distanceExit": 10,
              "_layerMask": ["Wall", "Furniture", "Passable"]}]},
         zone("visualZone", "VisualZone", 6.5),
         vision_fan(2.0, [1.0, 0.95, 0.6, 0.12]),
         {"id": "model", "name": "Model", "components": [
             {"type": "Animator", "controller": "animators/Citizen"},
             {"type": "UnitAnimatorController", "runSpeedMinRatio": 0.1},
             {"type": "Ragdoll", "id": "ragdoll", "hips": {"ref": "HipsBody"}, "standUpDuration": 1},
             props.character("Citizen")],
          "children": figure()}]}


def trap_device(color, sounds=False):
    """The trap a character throws, resting on its holder behind the character's back until then."""
    holder = {"id": "trapHolder", "name": "TrapHolder", "position": [-0.25, 1.0, -0.2]}
    trap = {"id": "trap", "name": "Trap", "position": [-0.25, 1.0, -0.2], "components": [
        {"type": "PositionConstraint", "source": {"ref": "trapHolder"}},
        {"type": "HunterTrap", "id": "trapComponent", "_zone": {"ref": "trapZone"}, "visual": {"ref": "trapVisual"},
         "flyTime": 1, "activationDelay": 0.5, "activeDuration": 5, "deactivationDelay": 0.5} | ({
             "OnThrowFx": play("throwSound"), "OnLandFx": play("landSound"), "ActivateFX": play("armSound"),
             "OnCatchFx": play("snapSound")} if sounds else {})] + ([
        # Arming and the snap are heard as they happen: queued, the snap came after the defeat sting it causes.
        sound("landSound", "TrapLand"), sound("armSound", "TrapArm", "Immediate"),
        sound("snapSound", "TrapSnap", "Immediate")] if sounds else []),
        "children": [
            {"id": "trapVisual", "name": "TrapVisual", "scale": [0.5, 0.5, 0.5], "components": [
                {"type": "MeshFilter", "mesh": {"shape": "Cylinder", "size": [1, 0.6, 1]}},
                {"type": "MeshRenderer", "materials": [{"color": color}]}]},
            dict(zone("trapZone", "TrapZone", 1.3, TRAP, (0, 0, 0)), active=False)]}
    return holder, trap


def hunter_template():
    gun = {"id": "gun", "name": "Gun", "position": [0.3, 1.25, 0.35], "components": [
        {"type": "MeshFilter", "mesh": {"shape": "Box", "size": [0.08, 0.08, 0.4]}},
        {"type": "MeshRenderer", "materials": [{"color": [0.2, 0.2, 0.22, 1]}]}]}
    laser_end = {"id": "laserEnd", "name": "LaserEnd", "position": [0.3, 1.25, 0.55]}
    laser = {"name": "Laser", "components": [
        {"type": "LightningBolt", "id": "laser", "startObject": {"ref": "gun"}, "endObject": {"ref": "laserEnd"},
         "segments": 12, "chaosFactor": 0.15, "color": [0.45, 0.9, 1, 1], "width": 0.08},
        sound("laserSound", "LaserBurn", "Loop")]}
    holder, trap = trap_device([0.95, 0.55, 0.1, 1], sounds=True)
    return {"name": "Hunter", "layer": HUNTER, "components": body("Hunter", HUNTER, 1.5) + [
        {"type": "Hunter", "_los": {"ref": "eyes"}, "_visibleZone": {"ref": "visibleZone"}},
        {"type": "PatrolHunterState", "_moveSpeed": 1.0, "_radarZone": {"ref": "radarZone"},
         "_patrolDelay": [2, 5], "_patrolDistance": [0.5, 1.5]},
        {"type": "ScanedHuntState", "_moveSpeed": 1.4, "_radarZone": {"ref": "radarZone"},
         "_attackZone": {"ref": "attackZone"}, "OnStartStateFx": play("radarSound")},
        {"type": "AttackHunterState", "_moveSpeed": 2.2, "_followZone": {"ref": "followZone"},
         "_laserZone": {"ref": "laserZone"}, "_trapZone": {"ref": "trapZoneRange"}, "_trap": {"ref": "trapComponent"},
         "_laser": {"ref": "laser"}, "_dropCulldown": 2, "_dropDelay": 0.5,
         "OnLaserStartFx": play("laserSound"), "OnLaserEndFx": play("laserSound", "Stop")},
        {"type": "EndGameHunterState"},
        *threat_sounds()],
     "children": [
         {"id": "eyesObject", "name": "Eyes", "position": [0, 1.6, 0.1], "components": [
             {"type": "LineOfSee", "id": "eyes", "distanceEnter": 8, "distanceExit": 10,
              "_layerMask": ["Wall", "Furniture", "Passable"]}]},
         zone("radarZone", "RadarZone", 6),
         zone("attackZone", "AttackZone", 3.5),
         zone("visibleZone", "VisibleZone", 6),
         zone("followZone", "FollowZone", 8),
         zone("laserZone", "LaserZone", 5),
         zone("trapZoneRange", "TrapRange", 4),
         vision_fan(4.0, [1.0, 0.3, 0.2, 0.14]),
         gun, laser_end, laser, holder, trap,
         {"id": "model", "name": "Model", "components": [
             {"type": "Animator", "controller": "animators/Hunter"},
             {"type": "UnitAnimatorController", "runSpeedMinRatio": 0.1},
             {"type": "Ragdoll", "id": "ragdoll", "hips": {"ref": "HipsBody"}},
             props.character("Hunter")],
          "children": figure()}]}


def radar(rid, name, radius, pos=(0, 1, 0), extra=()):
    """A combat-kit radar: a sphere trigger on the zone layer (so it senses only the ghost)."""
    return {"id": rid + "Object", "name": name, "layer": TRIGGER, "position": list(pos), "components": [
        {"type": "SphereCollider", "radius": radius, "isTrigger": True},
        {"type": "TargetsRadar", "id": rid}, *extra]}


def node(state, *transitions):
    """A graph node by component id, with (trigger name, target state id) transitions."""
    return {"state": {"ref": state}, "transitions": [{"trigger": t, "state": {"ref": to}} for t, to in transitions]}


def stop_at_game_end():
    """The graph is switched off when the level is won or lost (its AiDisabled transition takes it to rest)."""
    return [{"type": "GlobalEventReaction", "eventType": e, "OnEvent": [{"target": {"ref": "agent"}, "method": "Disable"}]}
            for e in ("Victory", "Defeat")]


def watchman_template():
    """A night watchman built from the kit alone: walks his route, chases the ghost once it is in his
    sight, burns it with the laser and throws his trap from close by, and gives up when it is gone."""
    gun = {"id": "gun", "name": "Lantern Gun", "position": [0.3, 1.25, 0.35], "components": [
        {"type": "MeshFilter", "mesh": {"shape": "Box", "size": [0.1, 0.1, 0.35]}},
        {"type": "MeshRenderer", "materials": [{"color": [0.35, 0.3, 0.12, 1]}]}]}
    # While the laser is off its end and its hit glow are held at the gun, so the bolt's ends meet and
    # nothing shows; while it is on, the canon moves both onto the target after the constraints have run.
    hold = [{"type": "PositionConstraint", "source": {"ref": "gun"}}]
    beam_end = {"id": "beamEnd", "name": "BeamEnd", "position": [0.3, 1.25, 0.35], "components": hold}
    hit = {"id": "hitFx", "name": "LaserHit", "position": [0.3, 1.25, 0.35], "components": hold + [
        {"type": "MeshFilter", "mesh": {"shape": "Sphere", "size": [0.25, 0.25, 0.25]}},
        {"type": "MeshRenderer", "materials": [{"color": [1, 0.9, 0.4, 1]}]}]}
    # The canon's local height raises the beam's end that far above the ghost's root.
    canon = {"id": "canonObject", "name": "Canon", "position": [0, 0.25, 0], "components": [
        {"type": "CanonFX", "id": "canon", "hitFX": {"ref": "hitFx"},
         "ActivateFX": play("laserSound"), "DeactivateFX": play("laserSound", "Stop")},
        sound("laserSound", "LaserBurn", "Loop"),
        {"type": "LightningBolt", "id": "laser", "startObject": {"ref": "gun"}, "endObject": {"ref": "beamEnd"},
         "segments": 12, "chaosFactor": 0.15, "color": [1, 0.85, 0.35, 1], "width": 0.08}]}
    holder, trap = trap_device([0.95, 0.75, 0.1, 1], sounds=True)
    graph = {"type": "AiGraph", "radiusRadarEnter": {"ref": "enterRadar"}, "radiusRadarExit": {"ref": "exitRadar"},
             "lineOfSee": {"ref": "eyes"}, "aiNodes": [
                 node("any", ("AiEnabled", "route"), ("AiDisabled", "rest")),
                 node("route", ("LosEnter", "chase")),
                 node("chase", ("RangeEnter", "attack"), ("LosExit", "route"), ("AiStateExit", "route")),
                 node("attack", ("LosExit", "route"), ("RangeExit", "chase"))]}
    return {"name": "Watchman", "layer": HUNTER, "components": body("Watchman", HUNTER, 1.6) + [
        {"type": "AiTriggers"},
        {"type": "AiStateAny", "id": "any"},
        {"type": "AiStateIdle", "id": "rest"},
        {"type": "AiStateRoute", "id": "route", "_losDistanceEnter": 7, "_losDistanceExit": 9, "_moveSpeed": 2.4,
         "speedRatio": 0.5, "signRadius": 7, "idleTimeRange": [1, 2]},
        # Seen first inside the attack range (or again after hiding there), the ghost never arrives in it:
        # the chase asks the attack radar as it begins.
        {"type": "AiStateChase", "id": "chase", "chaseRadius": 9, "attackRadiusRadar": {"ref": "attackRadar"}},
        {"type": "AiStateAttack", "id": "attack", "_losDistanceEnter": 7, "_losDistanceExit": 9, "_moveSpeed": 1.6,
         "canon": {"ref": "canon"}, "OnStateEnterFx": play("radarSound")},  # the chase has no hook
        graph,  # before the weapon: the graph's state is what the watchman reports
        {"type": "AttackController", "signRadiusRadar": {"ref": "enterRadar"},
         "attackRadiusRadar": {"ref": "attackRadar"}},
        {"type": "TrapWeapon", "_trap": {"ref": "trapComponent"}, "attackDuration": 1, "attackDelay": 4},
        {"type": "AiAgent", "id": "agent"}, *stop_at_game_end(),
        *threat_sounds()],
     "children": [
         {"id": "eyesObject", "name": "Eyes", "position": [0, 1.6, 0.1], "components": [
             {"type": "LineOfSee", "id": "eyes", "distanceEnter": 7, "distanceExit": 9,
              "_layerMask": ["Wall", "Furniture", "Passable"]},
             {"type": "LosTrigger"}]},
         radar("enterRadar", "EnterRadar", 7),
         radar("exitRadar", "ExitRadar", 9),
         radar("attackRadar", "AttackRadar", 4.5, extra=[
             {"type": "AiObserverRange", "triggerType": "Enter"},
             {"type": "AiObserverRange", "triggerType": "Exit"}]),
         vision_fan(3.5, [1.0, 0.8, 0.2, 0.14]),
         gun, beam_end, hit, canon, holder, trap,
         {"id": "model", "name": "Model", "components": [
             {"type": "Animator", "controller": "animators/Hunter"},
             {"type": "UnitAnimatorController", "runSpeedMinRatio": 0.1},
             {"type": "Ragdoll", "id": "ragdoll", "hips": {"ref": "HipsBody"}},
             props.character("Watchman")],
          "children": figure()}]}


def visitor_template():
    """A visitor built from the kit alone: wanders, stops to stare when the ghost is in sight, panics when
    the materialised ghost frightens it, runs to the nearest exit, leaps out and counts for victory."""
    graph = {"type": "AiGraph", "lineOfSee": {"ref": "eyes"}, "aiNodes": [
        node("any", ("AiEnabled", "idle"), ("AiDisabled", "idle"), ("Alert", "panic"), ("Die", "die")),
        node("idle", ("LosExit", "patrol")),
        node("patrol", ("LosEnter", "idle"))]}
    return {"name": "Visitor", "layer": CITIZEN, "components": body("Visitor", CITIZEN, 1.2) + [
        {"type": "AiTriggers"},
        {"type": "CitizenInstance"},
        {"type": "AiStateAny", "id": "any"},
        {"type": "AiStateIdle", "id": "idle"},
        {"type": "AiStatePatrol", "id": "patrol", "_losDistanceEnter": 6, "_losDistanceExit": 7, "_moveSpeed": 1.0,
         "patrolRadius": 2.5, "idleTimeRange": [1, 3], "minDistanceRatio": 0.4},
        {"type": "AiStatePanic", "id": "panic", "_moveSpeed": 3.5, "_runDelay": 0.9, "_jumpForce": [6, 4],
         "OnStateEnterFx": panic_start(), "OnJump": play("leapSound")},
        {"type": "AiStateDie", "id": "die"},
        graph,
        {"type": "AiAgent", "id": "agent"}, *stop_at_game_end(),
        *panic_sounds()],
     "children": [
         {"id": "eyesObject", "name": "Eyes", "position": [0, 1.6, 0.1], "components": [
             {"type": "LineOfSee", "id": "eyes", "distanceEnter": 6, "distanceExit": 7,
              "_layerMask": ["Wall", "Furniture", "Passable"]},
             {"type": "LosTrigger"}]},
         {"id": "panicZone", "name": "PanicZone", "layer": TRIGGER, "position": [0, 1, 0], "components": [
             {"type": "SphereCollider", "radius": 4.5, "isTrigger": True},
             {"type": "PanicTrigger", "_los": {"ref": "eyes"}}]},
         vision_fan(2.0, [0.7, 1.0, 0.7, 0.12]),
         {"id": "model", "name": "Model", "components": [
             {"type": "Animator", "controller": "animators/Citizen"},
             {"type": "UnitAnimatorController", "runSpeedMinRatio": 0.1},
             {"type": "Ragdoll", "id": "ragdoll", "hips": {"ref": "HipsBody"}, "standUpDuration": 1},
             props.character("Visitor")],
          "children": figure()}]}


DOOR = 1.6  # width of an exit in an outer wall


def side_walls(side, length, exits, center, height, t, horizontal):
    """One outer wall along x (horizontal) or z, cut open where exits are; exits are offsets along it."""
    cuts = sorted(exits)
    pieces, lo = [], -length / 2
    for c in cuts + [None]:
        hi = (c - DOOR / 2) if c is not None else length / 2
        if hi - lo > 0.01:
            mid, size = (lo + hi) / 2, hi - lo
            pos = [mid, height / 2, center] if horizontal else [center, height / 2, mid]
            dims = [size, height, t] if horizontal else [t, height, size]
            pieces.append(dict(box(f"Wall {side} {len(pieces) + 1}", pos, dims, WALL_COLOR, WALL),
                               children=[props.skirting(dims)]))
            if height >= WALL_HEIGHT:
                pieces += props.windows(side[0], lo, hi, center, t, horizontal)
        if c is not None:
            lo = c + DOOR / 2
    return pieces


def exit_point(i, side, offset, hw, hd, t):
    """A save point in the doorway, its jump position a step inside, and a barrier only the ghost meets."""
    out = {"N": ([offset, 0, hd + t / 2], [0, 0, -1.2]), "S": ([offset, 0, -hd - t / 2], [0, 0, 1.2]),
           "W": ([-hw - t / 2, 0, offset], [1.2, 0, 0]), "E": ([hw + t / 2, 0, offset], [-1.2, 0, 0])}
    pos, inward = out[side]
    barrier = [DOOR, 2.5, t] if side in "NS" else [t, 2.5, DOOR]
    return {"name": f"Exit {i + 1}", "position": pos, "components": [
        {"type": "CitizenSavePoint", "_delay": 0.5, "_jumpPosition": {"ref": f"jump{i + 1}"}}],
        "children": [
            {"id": f"jump{i + 1}", "name": "JumpPosition", "position": inward},
            {"name": "GhostBarrier", "layer": GHOST_BARRIER, "position": [0, 1.25, 0],
             "components": [{"type": "BoxCollider", "size": barrier}]},
            # On the boards, whose tops are 0.02 up: level with them it flickered through them.
            {"name": "Doormat", "position": [inward[0] * 0.6, 0.03, inward[2] * 0.6], "components": [
                {"type": "MeshFilter", "mesh": {"shape": "Box", "size": [1.2, 0.02, 1.2]}},
                {"type": "MeshRenderer", "materials": [{"color": [0.45, 0.33, 0.2, 1]}]}]}]
        + ([] if side == "S" else [props.door(side, pos, DOOR)])}


def townsfolk(citizens, hunters):
    out = []
    for i, (pos, coat) in enumerate(citizens):
        c = {"template": "templates/Citizen", "name": f"Citizen {i + 1}", "id": f"citizen{i + 1}", "position": pos}
        out.append(c)
    for i, (pos, yaw) in enumerate(hunters):
        out.append({"template": "templates/Hunter", "name": f"Hunter {i + 1}", "id": f"hunter{i + 1}",
                    "position": pos, "rotation": [0, yaw, 0]})
    return out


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


def gloom(name, pos, size, inner, vignette=0.85, exposure=-0.6, saturation=0.35, tint=(0.75, 0.85, 1.0)):
    """A dim, cold corner: a heavy vignette and a grey-blue grade while the camera is over it."""
    return post_volume(name, pos, size, inner, {
        "vignette": {"active": True, "settings": {"intensity": vignette, "smoothness": 0.6, "roundness": 1,
                                                   "color": [0.02, 0.02, 0.06, 1]}},
        "colorGrading": {"active": True, "settings": {"postExposure": exposure, "contrast": 1.25,
                                                       "saturation": saturation, "colorFilter": [*tint, 1]}},
    })


def room(name, w, d, walls, furniture, ghost_at, lights, floor_color, exits=(), citizens=(), hunters=(),
         kit=(), ghost_components=(), volumes=(), ambient=None):
    """A rectangular room w x d centred on the origin: outer walls with exits (side, offset), inner `walls`
    (x, z, size x, size z[, height]: a low wall keeps the camera's view but not a citizen's eyes), furniture, the ghost, and its townsfolk; `kit` adds designer-built characters
    and what they need (routes), `ghost_components` components on the ghost, `ambient` the light every
    surface gets (the renderer's 0.25 when None)."""
    hw, hd, t = w / 2, d / 2, 0.4
    by_side = {k: [o for sd, o in exits if sd == k] for k in "NSWE"}
    outer = (side_walls("North", w + 2 * t, by_side["N"], hd + t / 2, WALL_HEIGHT, t, True) +
             side_walls("South", w + 2 * t, by_side["S"], -hd - t / 2, FRONT_WALL_HEIGHT, t, True) +
             side_walls("West", d, by_side["W"], -hw - t / 2, WALL_HEIGHT, t, False) +
             side_walls("East", d, by_side["E"], hw + t / 2, WALL_HEIGHT, t, False))
    inner = [dict(box(f"Wall {i + 1}", [x, h / 2, z], [sx, h, sz], WALL_COLOR, WALL),
                  children=[props.skirting([sx, h, sz])])
             for i, (x, z, sx, sz, h) in enumerate((*w, *(() if len(w) > 4 else (WALL_HEIGHT,))) for w in walls)]
    floor = {
        "name": "Floor",
        "layer": DEFAULT,
        "position": [0, -0.05, 0],
        "components": [
            {"type": "MeshFilter", "mesh": {"shape": "Box", "size": [w, 0.1, d]}},
            {"type": "MeshRenderer", "materials": [{"color": floor_color}]},
            {"type": "BoxCollider", "size": [w, 0.1, d]},
        ],
        "children": props.floor_boards(w, d, floor_color),
    }
    # Outside the house: a night lawn that catches whoever leaps out, on a layer the navigation mesh ignores.
    yard = {"name": "Yard", "layer": GROUND, "position": [0, -0.3, 0], "components": [
        {"type": "MeshFilter", "mesh": {"shape": "Box", "size": [w + 30, 0.4, d + 30]}},
        {"type": "MeshRenderer", "materials": [{"shader": "Garden", "color": [0.1, 0.17, 0.12, 1]}]},
        {"type": "BoxCollider", "size": [w + 30, 0.4, d + 30]}],
        "children": props.garden(w, d, t)}
    # The moon: the level's key light, the one that casts shadows.
    sun = {"name": "Sun", "rotation": [55, 25, 0],
           "components": [{"type": "Light", "fields": {"type": "Directional"}, "intensity": 0.75,
                           "color": [0.85, 0.88, 1.0], "shadows": True, "shadowStrength": 0.75,
                           **({"ambient": list(ambient)} if ambient is not None else {})}]}
    # The follow camera looks down steeply and stops following short of the walls, so it frames the rooms,
    # not the grounds beyond them. Its view reaches about 5.7 m behind the focus and far ahead of it: at
    # the south wall the focus stays 3.5 m in, so the low front wall sits at the screen's foot and the room
    # beyond, not the lawn, fills the screen up to the HUD.
    framing = {"type": "CameraFraming", "offset": [0, 13, -5.5], "lookOffset": [0, 0.3, 0.8],
               "focusMin": [round(-hw + 3.5, 2), round(-hd + 3.5, 2)], "focusMax": [round(hw - 3.5, 2), round(hd - 4, 2)]}
    return {
        "name": name,
        "components": [{"type": "EndGameGhostMode"}, framing],
        "children": [
            sun, *lights, floor, yard,
            {"name": "Walls", "children": outer + inner},
            {"name": "Furniture", "children": furniture},
            {"name": "Exits", "children": [exit_point(i, sd, o, hw, hd, t) for i, (sd, o) in enumerate(exits)]},
            {"name": "PlayerInput", "components": [
                {"type": "PlayerInput", "inputMode": "Common", "updateMode": "FixedUpdate",
                 "sensitivity": 1, "integrationDeph": 4, "fadingAfterRelease": 0}]},
            dict({"template": "templates/Ghost", "id": "ghost", "name": "Ghost", "position": ghost_at},
                 **({"components": list(ghost_components)} if ghost_components else {})),
            {"name": "Townsfolk", "children": townsfolk(citizens, hunters) + list(kit)},
        ] + ([{"name": "PostFx", "children": list(volumes)}] if volumes else []),
    }


def route(rid, name, points):
    """An AiRoute whose way points are its children, walked in order and round again."""
    return {"id": rid, "name": name, "components": [{"type": "AiRoute"}],
            "children": [{"name": f"{name} {i + 1}", "position": [x, 0, z]} for i, (x, z) in enumerate(points)]}


def watchmen(guards):
    """Watchmen (position, yaw, route id) from the Watchman template, each on a route of the level."""
    return [{"template": "templates/Watchman", "name": f"Watchman {i + 1}", "id": f"watchman{i + 1}",
             "position": pos, "rotation": [0, yaw, 0], "overrides": {"route": {"aiRoute": {"ref": rid}}}}
            for i, (pos, yaw, rid) in enumerate(guards)]


def visitors(people):
    return [{"template": "templates/Visitor", "name": f"Visitor {i + 1}", "id": f"visitor{i + 1}", "position": pos}
            for i, pos in enumerate(people)]


def hearth_start(fireplace_pos):
    """Where the ghost starts: inside the chimney breast at `fireplace_pos`, out of every citizen's sight."""
    return [fireplace_pos[0], 1.0, fireplace_pos[2]]


WOOD, DARK_WOOD = [0.55, 0.38, 0.24, 1], [0.45, 0.3, 0.2, 1]
RED, GREEN, BLUE, GOLD, PLUM = [0.75, 0.35, 0.3, 1], [0.4, 0.6, 0.35, 1], [0.3, 0.5, 0.7, 1], [0.8, 0.6, 0.25, 1], [0.6, 0.3, 0.6, 1]
WARM, COLD = [1, 0.78, 0.5], [0.8, 0.85, 1.0]

# The levels in playing order: file name, display name, layout. Each brings in one idea or combines two.
LEVELS = [
    # The first scare: two citizens in the parlour; the ghost starts in the bedroom, out of their sight.
    ("Level1", "The First Scare", room(
        "Level1", 16, 12,
        # A partition with a doorway between the parlour (west) and the bedroom (east).
        walls=[(2.2, -3.5, 0.3, 5.0), (2.2, 4.25, 0.3, 3.5)],
        furniture=[
            table("Dining Table", [-3.2, 0, 0.2], 2.0, 1.1, WOOD),
            chair("Chair 1", [-3.9, 0, -0.75], [0.5, 0.33, 0.2, 1]),
            chair("Chair 2", [-2.5, 0, -0.75], [0.5, 0.33, 0.2, 1]),
            shove_chair("Chair 3", [-3.2, 0, 1.2], [0.5, 0.33, 0.2, 1], rot=[0, 180, 0]),
            sofa("Sofa", [-5.6, 0, -4.7], 2.4, [0.35, 0.45, 0.6, 1]),
            bookcase("Bookcase", [-1.0, 0, 5.7], 1.8),
            fireplace("Fireplace", [-5.5, 0, 5.55]),
            bed("Bed", [5.6, 0, 3.9], [0.7, 0.3, 0.35, 1], rot=[0, 180, 0]),
            wardrobe("Wardrobe", [7.4, 0, -1.0], rot=[0, -90, 0]),
            table("Desk", [4.8, 0, -4.9], 1.4, 0.7, DARK_WOOD),
            shove_chair("Desk Chair", [4.8, 0, -4.1], [0.3, 0.3, 0.35, 1], rot=[0, 180, 0]),
            {"name": "Props", "children": [vase("Desk Vase", [4.4, 0.78, -4.9], [0.3, 0.55, 0.75, 1])] + scatter(
                "Book Scatter", [[-6.5, 0.03, 2.0], [-4.5, 0.03, 3.6], [-1.5, 0.03, -3.2], [0.5, 0.03, 3.8],
                                 [-6.8, 0.03, -2.5], [0.8, 0.03, -4.8]],
                [book(1, [0.7, 0.2, 0.2, 1]), book(2, [0.2, 0.4, 0.7, 1]), book(3, [0.8, 0.7, 0.3, 1])])},
        ],
        ghost_at=[3.5, 1.0, 5.2],
        lights=[lamp("Lamp Parlour", [-3.2, 2.2, 0.2], WARM), lamp("Lamp Bedroom", [5.0, 2.2, 1.0], [1, 0.7, 0.45])],
        floor_color=[0.42, 0.31, 0.22, 1],
        exits=[("W", -2.0), ("E", 3.5), ("N", 4.0)],
        # The first room a player sees: dimmer and colder than the parlour, but every piece still readable.
        volumes=[gloom("Bedroom Gloom", [5.2, 12, -5], [5.6, 8, 14], [3.4, 6, 10], vignette=0.6, exposure=-0.25,
                       saturation=0.6)],
        citizens=[([-4.0, 0, -1.5], None), ([-2.5, 0, 3.0], RED)],
    )),
    # Two rooms and a corridor: a citizen in each room to begin with, two more further in.
    ("Level2", "The Corridor", room(
        "Level2", 22, 12,
        # A corridor 2.1 m wide joins the west and east rooms between two shut store rooms; the southern
        # one's walls are low, so the camera sees into the corridor over them.
        walls=[(-3.5, 3.6, 0.3, 4.8), (3.5, 3.6, 0.3, 4.8), (0.0, 1.2, 7.3, 0.3),
               (-3.5, -3.6, 0.3, 4.8, FRONT_WALL_HEIGHT), (3.5, -3.6, 0.3, 4.8, FRONT_WALL_HEIGHT),
               (0.0, -1.2, 7.3, 0.3, FRONT_WALL_HEIGHT)],
        furniture=[
            fireplace("Corridor Hearth", [0.0, 0, 0.75]),
            table("West Table", [-7.0, 0, 0.0], 1.6, 1.0, WOOD),
            sofa("West Sofa", [-8.0, 0, 4.6], 2.2, [0.5, 0.3, 0.3, 1], rot=[0, 180, 0]),
            bookcase("West Shelves", [-6.0, 0, -5.75], 2.0, rot=[0, 180, 0]),
            bed("East Bed", [8.9, 0, 3.0], [0.3, 0.45, 0.65, 1], rot=[0, -90, 0]),
            wardrobe("East Wardrobe", [6.0, 0, -5.6], rot=[0, 180, 0]),
            table("East Desk", [6.5, 0, 1.0], 1.4, 0.7, DARK_WOOD),
            shove_chair("East Chair", [6.5, 0, 0.2], [0.3, 0.3, 0.35, 1]),
        ],
        ghost_at=[0.0, 1.0, 0.75],
        lights=[lamp("Lamp West", [-7.0, 2.2, 0.0], WARM), lamp("Lamp East", [7.0, 2.2, 0.0], COLD)],
        floor_color=[0.36, 0.3, 0.26, 1],
        exits=[("W", 3.0), ("E", -3.0)],
        citizens=[([-8.5, 0, -3.5], None), ([-5.0, 0, 3.5], GOLD), ([8.5, 0, -3.0], PLUM), ([5.0, 0, 4.0], GREEN)],
    )),
    # The first hunter: he keeps to the hall's east end; the citizens stroll in the west and the middle.
    ("Level3", "The First Hunter", room(
        "Level3", 20, 12,
        walls=[(-3.0, -3.5, 0.3, 5.0), (-3.0, 4.5, 0.3, 3.0)],
        furniture=[
            fireplace("Hall Hearth", [-7.5, 0, 5.55]),
            table("Hall Table", [1.0, 0, 1.0], 1.6, 1.0, WOOD),
            sofa("Hall Sofa", [5.0, 0, 4.8], 2.4, [0.35, 0.45, 0.6, 1], rot=[0, 180, 0]),
            bookcase("Library Shelves", [-8.2, 0, -5.75], 2.4, rot=[0, 180, 0]),
            table("Library Desk", [-7.0, 0, 0.5], 1.4, 0.7, DARK_WOOD),
            wardrobe("Hall Wardrobe", [9.4, 0, -3.0], rot=[0, -90, 0]),
        ],
        ghost_at=hearth_start([-7.5, 0, 5.55]),
        lights=[lamp("Lamp Library", [-6.5, 2.2, 0.0], WARM), lamp("Lamp Hall", [3.0, 2.2, 1.0], WARM)],
        floor_color=[0.33, 0.27, 0.22, 1],
        exits=[("W", -3.0), ("N", 2.0), ("S", -6.0)],
        volumes=[post_volume("Hunter's Corner", [7.5, 12, -8], [6.0, 6, 10], [4.0, 4, 7], {
            "colorGrading": {"active": True, "settings": {"saturation": 0.6, "contrast": 1.1,
                                                           "colorFilter": [0.8, 1.0, 0.65, 1]}}})],
        citizens=[([-6.0, 0, -2.5], None), ([-1.5, 0, 2.5], RED), ([2.0, 0, -3.0], GOLD)],
        hunters=[([8.0, 0, 1.0], -90)],
    )),
    # Two hunters, one in each wing of an L-shaped house; the citizens mingle between them.
    ("Level4", "Two Hunters", room(
        "Level4", 22, 16,
        walls=[(-4.0, -5.0, 0.3, 6.0), (-4.0, 4.0, 0.3, 8.0), (4.0, 4.5, 0.3, 7.0), (4.0, -5.5, 0.3, 5.0),
               (8.25, 0.0, 5.5, 0.3)],
        furniture=[
            fireplace("North Hearth", [0.0, 0, 7.55]),
            table("Hall Table", [0.0, 0, 0.0], 1.6, 1.0, WOOD),
            sofa("West Sofa", [-8.0, 0, 6.6], 2.4, [0.35, 0.45, 0.6, 1], rot=[0, 180, 0]),
            table("West Table", [-7.5, 0, -2.0], 1.6, 1.0, DARK_WOOD),
            bed("East Bed", [9.5, 0, 5.5], [0.7, 0.3, 0.35, 1], rot=[0, -90, 0]),
            bookcase("East Shelves", [5.6, 0, -7.55], 2.4, rot=[0, 180, 0]),
            table("East Desk", [7.5, 0, -3.5], 1.4, 0.7, DARK_WOOD),
        ],
        ghost_at=hearth_start([0.0, 0, 7.55]),
        lights=[lamp("Lamp West", [-7.5, 2.2, 0.0], WARM), lamp("Lamp Hall", [0.0, 2.2, 2.0], WARM),
                lamp("Lamp East", [7.5, 2.2, 3.0], COLD), lamp("Lamp Study", [7.5, 2.2, -4.0], COLD)],
        floor_color=[0.34, 0.27, 0.22, 1],
        exits=[("W", 2.0), ("S", -8.0), ("E", 1.5), ("S", 8.0)],
        volumes=[gloom("Study Dark", [7.5, 12, -11], [7.0, 6, 10], [5.0, 4, 7])],
        citizens=[([-7.0, 0, 4.0], None), ([1.5, 0, 3.5], GOLD),
                  ([8.0, 0, 2.5], GREEN), ([6.0, 0, -2.0], PLUM)],
        hunters=[([-7.5, 0, -6.5], 90), ([9.5, 0, -6.0], -90)],
    )),
    # The haunted house's props: visitors who panic at the ghost's boo, a watchman in the gallery, and
    # the props the ghost can knock about.
    ("Level5", "The Haunted House", room(
        "Level5", 20, 14,
        # The visitors' parlour and hall (west), and the gallery the watchman walks (east), behind a wall
        # whose only doorway is at its south end, out of sight of his route.
        walls=[(3.5, 1.3, 0.3, 11.4), (-4.5, -4.5, 4.0, 0.3)],
        furniture=[
            table("Parlour Table", [-5.5, 0, 1.5], 1.6, 1.0, [0.5, 0.33, 0.22, 1]),
            shove_chair("Parlour Chair", [-5.5, 0, 0.6], [0.45, 0.3, 0.2, 1]),
            shove_chair("Hall Chair", [-1.0, 0, -2.0], [0.45, 0.3, 0.2, 1]),
            sofa("Hall Sofa", [0.0, 0, 6.2], 2.2, [0.4, 0.2, 0.3, 1], rot=[0, 180, 0]),
            {"name": "Props", "children": [vase("Parlour Vase", [-5.9, 0.78, 1.7], [0.7, 0.4, 0.6, 1]),
                                           vase("Gallery Vase", [7.5, 0.78, 2.0], [0.4, 0.6, 0.7, 1])] + scatter(
                "Candle Scatter", [[-1.5, 0.03, 5.0], [-8.0, 0.03, -2.5], [0.5, 0.03, 2.5], [-2.0, 0.03, -2.0],
                                   [1.5, 0.03, 5.5]],
                [book(1, [0.9, 0.85, 0.6, 1]), book(2, [0.9, 0.85, 0.6, 1])])},
            bookcase("Gallery Shelves", [9.75, 0, 0.0], 2.4, rot=[0, -90, 0]),
            table("Gallery Table", [7.5, 0, 2.0], 1.2, 1.2, [0.45, 0.3, 0.2, 1]),
            fireplace("Parlour Hearth", [-6.5, 0, -6.55]),
            wardrobe("Hall Wardrobe", [-9.4, 0, 5.0], rot=[0, 90, 0]),
        ],
        ghost_at=hearth_start([-6.5, 0, -6.55]),
        lights=[lamp("Lamp Parlour", [-5.5, 2.2, 1.5], [1, 0.75, 0.5]), lamp("Lamp Gallery", [6.5, 2.2, 0.0], COLD)],
        floor_color=[0.3, 0.24, 0.2, 1],
        exits=[("W", -2.0), ("N", -6.0), ("S", -1.0)],
        # The watchman's gallery is lit cold and dim.
        volumes=[gloom("Gallery Gloom", [6.75, 12, -8], [6.5, 6, 14], [4.5, 4, 10], vignette=0.7)],
        kit=[route("gallery", "Gallery Route", [(6.0, 5.0), (9.0, 5.0), (9.0, -1.0), (6.0, -1.0)])] +
            watchmen([([6.0, 0, 5.0], 90, "gallery")]) +
            visitors([[-6.5, 0, 3.5], [-3.0, 0, 5.0], [-7.0, 0, -1.0], [0.5, 0, 1.0], [6.5, 0, -4.5]]),
        ghost_components=[{"type": "ScareTrigger", "booRadius": 5, "checkLayer": ["Citizen"]}],
    )),
    # A crowd: ten citizens in a ballroom, two hunters at the doors.
    ("Level6", "The Crowd", room(
        "Level6", 24, 16,
        walls=[(-8.0, -3.0, 0.3, 10.0), (8.0, 3.0, 0.3, 10.0)],
        furniture=[
            fireplace("Ballroom Hearth", [-10.5, 0, 7.55]),
            table("Buffet", [0.0, 0, 6.0], 3.0, 1.0, WOOD),
            table("Round Table 1", [-3.5, 0, -1.0], 1.2, 1.2, DARK_WOOD),
            table("Round Table 2", [3.5, 0, 1.0], 1.2, 1.2, DARK_WOOD),
            sofa("Cloakroom Sofa", [-10.5, 0, -6.6], 2.0, [0.35, 0.45, 0.6, 1]),
            bookcase("Library Shelves", [10.5, 0, 7.55], 2.0),
        ],
        ghost_at=hearth_start([-10.5, 0, 7.55]),
        lights=[lamp("Lamp Ballroom 1", [-3.0, 2.2, 2.0], WARM), lamp("Lamp Ballroom 2", [3.0, 2.2, -2.0], WARM),
                lamp("Lamp Library", [10.0, 2.2, 0.0], COLD)],
        floor_color=[0.4, 0.32, 0.24, 1],
        exits=[("W", -5.0), ("E", 5.0), ("N", 4.0), ("S", -4.0)],
        citizens=[([-5.0, 0, 4.0], None), ([-2.0, 0, 3.0], RED), ([1.0, 0, 4.0], GREEN), ([4.0, 0, 4.5], GOLD),
                  ([-4.0, 0, -4.0], BLUE), ([0.0, 0, -2.5], PLUM), ([3.0, 0, -5.0], RED), ([5.5, 0, -2.0], GREEN),
                  ([-10.0, 0, 2.0], GOLD), ([10.0, 0, -3.0], BLUE)],
        hunters=[([-10.0, 0, -4.0], 90), ([10.0, 0, 4.0], -90)],
    )),
    # Hiding in a chimney breast: three rooms, a hunter walking the hall; the hall's hearth hides the
    # ghost from his eyes (his radar still finds it).
    ("Level7", "The Chimney", room(
        "Level7", 18, 14,
        # Kitchen (west), hall (middle) and study (east), joined by doorways.
        walls=[(-3.0, -4.5, 0.3, 5.0), (-3.0, 4.5, 0.3, 5.0), (3.0, -3.75, 0.3, 6.5), (3.0, 5.25, 0.3, 3.5)],
        furniture=[
            table("Kitchen Table", [-6.0, 0, 0.0], 1.6, 1.0, [0.6, 0.45, 0.3, 1]),
            shove_chair("Kitchen Chair 1", [-6.5, 0, -0.9], [0.55, 0.4, 0.25, 1]),
            shove_chair("Kitchen Chair 2", [-5.5, 0, 0.9], [0.55, 0.4, 0.25, 1], rot=[0, 180, 0]),
            wardrobe("Dresser", [-8.4, 0, 4.5], rot=[0, 90, 0]),
            sofa("Hall Sofa", [0.0, 0, 1.0], 2.2, [0.55, 0.3, 0.45, 1], rot=[0, 180, 0]),
            bookcase("Study Shelves", [6.0, 0, 6.75], 2.4),
            table("Study Desk", [6.5, 0, -1.0], 1.6, 0.8, [0.4, 0.27, 0.18, 1]),
            chair("Study Chair", [6.5, 0, -1.8], [0.3, 0.25, 0.25, 1]),
            {"name": "Props", "children": [vase("Study Vase", [6.0, 0.78, -1.0], [0.75, 0.45, 0.3, 1])]},
            bed("Guest Bed", [7.8, 0, -4.0], [0.3, 0.45, 0.65, 1], rot=[0, -90, 0]),
            fireplace("Hall Hearth", [0.0, 0, 6.55]),
            fireplace("Kitchen Hearth", [-6.0, 0, -6.55]),
        ],
        ghost_at=hearth_start([0.0, 0, 6.55]),
        lights=[lamp("Lamp Kitchen", [-6.0, 2.2, 0.0], [1, 0.82, 0.55]),
                lamp("Lamp Hall", [0.0, 2.2, 2.0], [1, 0.75, 0.5]),
                lamp("Lamp Study", [6.0, 2.2, 1.0], COLD)],
        floor_color=[0.36, 0.3, 0.26, 1],
        exits=[("W", -4.0), ("N", -6.0), ("E", 2.0), ("S", 6.0)],
        # A sickly grade near the hunter's post at the hall's south end.
        volumes=[post_volume("Hunter's Post", [0.0, 12, -12], [6.0, 6, 8], [4.0, 4, 5], {
            "colorGrading": {"active": True, "settings": {"saturation": 0.6, "contrast": 1.1,
                                                           "colorFilter": [0.8, 1.0, 0.65, 1]}},
            "vignette": {"active": True, "settings": {"intensity": 0.5, "smoothness": 0.5, "roundness": 1,
                                                       "color": [0.05, 0.08, 0.02, 1]}}})],
        citizens=[([-6.0, 0, -3.0], None), ([-6.5, 0, 3.5], GOLD), ([5.0, 0, 3.5], GREEN), ([5.5, 0, -3.0], RED)],
        hunters=[([0.0, 0, -5.0], 0)],
    )),
    # The watchman's route: he walks round the middle of the gallery; the citizens stand in the alcoves.
    ("Level8", "The Watchman", room(
        "Level8", 20, 16,
        walls=[(0.0, 0.0, 6.0, 4.0), (-6.5, 4.0, 0.3, 8.0), (6.5, -4.0, 0.3, 8.0)],
        furniture=[
            fireplace("Gallery Hearth", [-8.5, 0, 7.55]),
            bookcase("Alcove Shelves", [8.0, 0, 7.75], 2.4),
            sofa("Gallery Sofa", [-3.0, 0, -7.0], 2.4, [0.5, 0.2, 0.25, 1]),
            table("Alcove Table", [-8.5, 0, -4.0], 1.2, 1.2, WOOD),
            table("East Table", [8.5, 0, 1.0], 1.2, 1.2, DARK_WOOD),
        ],
        ghost_at=hearth_start([-8.5, 0, 7.55]),
        lights=[lamp("Lamp North", [0.0, 2.2, 5.0], WARM), lamp("Lamp South", [0.0, 2.2, -5.0], COLD)],
        floor_color=[0.3, 0.24, 0.2, 1],
        exits=[("W", -6.0), ("E", 6.0), ("N", 4.0)],
        volumes=[gloom("Gallery Gloom", [0.0, 12, -10], [10.0, 6, 10], [7.0, 4, 7], vignette=0.7)],
        citizens=[([-8.5, 0, 1.5], None), ([-4.0, 0, 6.5], RED), ([8.5, 0, -3.0], GREEN), ([4.0, 0, -6.5], GOLD),
                  ([8.5, 0, 5.0], BLUE)],
        kit=[route("gallery", "Gallery Route", [(-4.5, 3.5), (4.5, 3.5), (4.5, -3.5), (-4.5, -3.5)])] +
            watchmen([([-4.5, 0, 3.5], 90, "gallery")]),
    )),
    # The trap and escaping it: a hunter stands between the ghost and the far room, so a careless
    # crossing of the middle earns a trap; the parlour and the bedroom must both be visited.
    ("Level9", "The Trap", room(
        "Level9", 22, 14,
        # Each side room has two doorways onto the middle one, so there is always a way round him.
        walls=[(-3.5, -6.0, 0.3, 2.0), (-3.5, -0.5, 0.3, 5.0), (-3.5, 5.5, 0.3, 3.0),
               (3.5, -6.0, 0.3, 2.0), (3.5, -0.5, 0.3, 5.0), (3.5, 5.5, 0.3, 3.0)],
        furniture=[
            fireplace("Parlour Hearth", [-8.0, 0, 6.55]),
            table("Parlour Table", [-7.0, 0, -1.0], 1.6, 1.0, WOOD),
            sofa("Parlour Sofa", [-8.0, 0, -5.6], 2.4, [0.5, 0.25, 0.3, 1]),
            table("Middle Table", [0.0, 0, 4.5], 1.2, 1.2, DARK_WOOD),
            bed("Bedroom Bed", [9.5, 0, 0.5], [0.55, 0.25, 0.4, 1], rot=[0, -90, 0]),
            wardrobe("Bedroom Wardrobe", [7.0, 0, -6.4], rot=[0, 0, 0]),
            bookcase("Bedroom Shelves", [6.5, 0, 6.75], 2.0),
        ],
        ghost_at=hearth_start([-8.0, 0, 6.55]),
        lights=[lamp("Lamp Parlour", [-7.0, 2.2, -1.0], WARM), lamp("Lamp Middle", [0.0, 2.2, 0.0], [1, 0.7, 0.45]),
                lamp("Lamp Bedroom", [7.5, 2.2, 0.0], COLD)],
        floor_color=[0.3, 0.26, 0.22, 1],
        exits=[("W", -3.0), ("E", 4.0), ("S", 0.0)],
        citizens=[([-6.0, 0, 2.5], None), ([-9.0, 0, -3.0], RED), ([-6.5, 0, -5.0], BLUE), ([7.0, 0, -2.0], GREEN)],
        hunters=[([0.0, 0, -1.5], 0)],
    )),
    # The finale: the manor's gallery and three rooms, two hunters in the far corners and a watchman on the
    # gallery.
    ("Level10", "The Manor", room(
        "Level10", 22, 18,
        # A long gallery across the north, three rooms below it.
        walls=[(-8.0, 2.0, 6.0, 0.3), (3.5, 2.0, 9.0, 0.3), (-3.5, -3.5, 0.3, 11.0), (3.5, -4.5, 0.3, 9.0)],
        furniture=[
            bookcase("Gallery Shelves 1", [-5.0, 0, 8.75], 2.4),
            bookcase("Gallery Shelves 2", [4.0, 0, 8.75], 2.4),
            sofa("Gallery Sofa", [0.0, 0, 8.4], 2.4, [0.5, 0.2, 0.25, 1], rot=[0, 180, 0]),
            table("Dining Table", [-7.5, 0, -3.0], 2.2, 1.1, [0.5, 0.33, 0.2, 1]),
            shove_chair("Dining Chair 1", [-8.1, 0, -3.9], [0.45, 0.3, 0.2, 1]),
            shove_chair("Dining Chair 2", [-6.9, 0, -2.1], [0.45, 0.3, 0.2, 1], rot=[0, 180, 0]),
            bed("Master Bed", [8.5, 0, -5.0], [0.55, 0.25, 0.4, 1], rot=[0, -90, 0]),
            wardrobe("Master Wardrobe", [10.4, 0, 0.0], rot=[0, -90, 0]),
            table("Parlour Table", [0.0, 0, -3.5], 1.2, 1.2, [0.55, 0.4, 0.28, 1]),
            {"name": "Props", "children": [vase("Parlour Vase", [0.0, 0.78, -3.5], [0.5, 0.7, 0.5, 1])]},
            fireplace("Parlour Hearth", [0.0, 0, -8.55]),
        ],
        ghost_at=hearth_start([0.0, 0, -8.55]),
        lights=[lamp("Lamp Gallery", [0.0, 2.2, 5.0], WARM), lamp("Lamp Dining", [-7.0, 2.2, -3.0], [1, 0.8, 0.55]),
                lamp("Lamp Parlour", [0.0, 2.2, -3.5], [0.9, 0.7, 0.5]), lamp("Lamp Master", [7.0, 2.2, -2.0], COLD)],
        floor_color=[0.33, 0.25, 0.2, 1],
        exits=[("N", -9.0), ("N", 9.0), ("W", -5.0), ("E", -2.0)],
        # The dining room is the manor's dark cellar of a room.
        volumes=[gloom("Dining Dark", [-7.25, 12, -12], [7.5, 6, 11], [5.5, 4, 8], vignette=0.95, exposure=-0.9)],
        citizens=[([-8.0, 0, 5.5], None), ([2.0, 0, 6.0], GOLD), ([-7.0, 0, -1.0], PLUM), ([-6.0, 0, -5.5], GREEN),
                  ([1.5, 0, -1.5], RED), ([-1.5, 0, -6.0], BLUE), ([6.5, 0, -1.0], GOLD), ([5.0, 0, 5.5], GREEN)],
        hunters=[([-9.5, 0, -7.5], 0), ([9.0, 0, -7.0], 0)],
        kit=[route("gallery", "Gallery Route", [(-8.0, 4.5), (8.0, 4.5)])] + watchmen([([-8.0, 0, 4.5], 90, "gallery")]),
    )),
]


def solid_boxes(level):
    """Floor-plan rectangles (x0, z0, x1, z1) of the level's walls and furniture colliders."""
    out = []

    def walk(obj, origin):
        pos = [origin[i] + obj.get("position", [0, 0, 0])[i] for i in range(3)]
        swap = abs(obj.get("rotation", [0, 0, 0])[1]) % 180 == 90
        for c in obj.get("components", []):
            if c["type"] == "BoxCollider" and not c.get("isTrigger") and obj.get("layer") in (WALL, FURNITURE, PASSABLE):
                cx, _, cz = c.get("center", [0, 0, 0])
                sx, _, sz = c["size"]
                if swap:
                    cx, cz, sx, sz = cz, cx, sz, sx
                out.append((pos[0] + cx - sx / 2, pos[2] + cz - sz / 2, pos[0] + cx + sx / 2, pos[2] + cz + sz / 2))
        for child in obj.get("children", []):
            walk(child, pos)

    walk(level, [0, 0, 0])
    return out


def check_exits(name, level):
    """A citizen must reach every exit's jump point: nothing solid within a step of it."""
    boxes = solid_boxes(level)
    exits = next(c for c in level["children"] if c["name"] == "Exits")["children"]
    for e in exits:
        jump = e["children"][0]["position"]
        x, z = e["position"][0] + jump[0], e["position"][2] + jump[2]
        for x0, z0, x1, z1 in boxes:
            dx, dz = max(x0 - x, 0, x - x1), max(z0 - z, 0, z - z1)
            if (dx * dx + dz * dz) ** 0.5 < 0.45:  # a citizen is 0.3 wide
                raise SystemExit(f"{name}: {e['name']}'s jump point ({x:.1f}, {z:.1f}) is blocked by a wall or furniture")


def level_files():
    """Every file this tool writes: path under data/ -> its JSON text."""
    out = {}

    def put(path, value):
        out[path] = json.dumps(value, indent=1) + "\n"

    templates = fx.wire({"Citizen": citizen_template(), "Hunter": hunter_template(),
                         "Watchman": watchman_template(), "Visitor": visitor_template()})
    for name, template in templates.items():
        put(os.path.join("templates", name + ".json"), template)
    for name, _, level in LEVELS:
        check_exits(name, level)
        put(os.path.join("levels", name + ".json"), level)
    out[os.path.join("Settings", "LevelsList.json")] = json.dumps(
        {"type": "LevelsList", "levels": [f"levels/{name}" for name, _, _ in LEVELS],
         "titles": [title for _, title, _ in LEVELS]}, indent=1, ensure_ascii=False) + "\n"
    return out


def main():
    files = level_files()
    if sys.argv[1:] == ["--check"]:
        # The suite's check: every shipped file is what its description gives.
        stale = []
        for path, text in files.items():
            try:
                with open(os.path.join(ROOT, path), encoding="utf-8") as f:
                    fresh = f.read() == text
            except OSError:
                fresh = False
            if not fresh:
                stale.append(path)
        for path in stale:
            print(f"data/{path} is stale against tools/levels/make_levels.py; run python3 tools/levels/make_levels.py")
        sys.exit(1 if stale else 0)
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(ROOT, path)), exist_ok=True)
        with open(os.path.join(ROOT, path), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
