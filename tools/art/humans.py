"""The townsfolk: one skeleton whose bones are named and placed like the ragdoll's bodies in the character
templates (a bone per body, joined where the bodies' joints are), dressed a few ways, with the clips
their animators play (a clip per animator state, same name and length) and a few more."""
import math

import artlib as a

# (name, head, tail, parent): the ragdoll's bodies, in Blender's frame (left at +X, facing -Y).
BONES = [
    ("Hips", (0, 0, 0.86), (0, 0, 1.05), None),
    ("Torso", (0, 0, 1.05), (0, 0, 1.55), "Hips"),
    ("Head", (0, 0, 1.55), (0, 0, 1.86), "Torso"),
    ("Upper Arm L", (0.27, 0, 1.52), (0.27, 0, 1.19), "Torso"),
    ("Lower Arm L", (0.27, 0, 1.19), (0.27, 0, 0.88), "Upper Arm L"),
    ("Upper Arm R", (-0.27, 0, 1.52), (-0.27, 0, 1.19), "Torso"),
    ("Lower Arm R", (-0.27, 0, 1.19), (-0.27, 0, 0.88), "Upper Arm R"),
    ("Upper Leg L", (0.1, 0, 0.86), (0.1, 0, 0.45), "Hips"),
    ("Lower Leg L", (0.1, 0, 0.45), (0.1, 0, 0.02), "Upper Leg L"),
    ("Upper Leg R", (-0.1, 0, 0.86), (-0.1, 0, 0.45), "Hips"),
    ("Lower Leg R", (-0.1, 0, 0.45), (-0.1, 0, 0.02), "Upper Leg R"),
]

SKIN = (0.93, 0.76, 0.62)
DARK = (0.08, 0.07, 0.07)


def body(look):
    """Parts for one character; `look` picks colours, build and extras."""
    w = look.get("girth", 1.0)
    shirt, legs, shoes = look["shirt"], look["legs"], look.get("shoes", (0.18, 0.12, 0.1))
    hair, skin = look.get("hair", (0.3, 0.2, 0.12)), look.get("skin", SKIN)
    p = []
    # Hips and torso
    p.append(a.box("hips", (0.34 * w, 0.22 * w, 0.2), (0, 0, 0.95), legs, "Hips", bevel=0.03))
    p.append(a.box("chest", (0.4 * w, 0.25 * w, 0.3), (0, 0, 1.38), shirt, "Torso", bevel=0.05))
    p.append(a.box("belly", (0.36 * w, 0.24 * w, 0.22), (0, 0, 1.14), look.get("belly", shirt), "Torso", bevel=0.05))
    if look.get("skirt"):
        p.append(a.cylinder("skirt", 0.24 * w, 0.42, (0, 0, 0.78), look["skirt"], "Hips", verts=10, radius2=0.17 * w, flat=True))
    # Head, face, hair
    p.append(a.cylinder("neck", 0.06, 0.1, (0, 0, 1.57), skin, "Head", verts=6))
    p.append(a.sphere("head", (0.25, 0.26, 0.29), (0, 0, 1.7), skin, "Head", segments=10, rings=7))
    p.append(a.sphere("nose", (0.05, 0.06, 0.07), (0, -0.13, 1.69), skin, "Head", segments=6, rings=4))
    for side in (1, -1):
        p.append(a.sphere("eye", (0.045, 0.03, 0.05), (0.055 * side, -0.118, 1.73), DARK, "Head", segments=6, rings=4))
        p.append(a.box("brow", (0.06, 0.02, 0.015), (0.055 * side, -0.122, 1.77), hair, "Head"))
    p.append(a.box("mouth", (0.07, 0.02, 0.015), (0, -0.12, 1.63), (0.55, 0.25, 0.25), "Head"))
    style = look.get("hairStyle", "short")
    if style == "short":
        p.append(a.sphere("hair", (0.27, 0.28, 0.18), (0, 0.015, 1.8), hair, "Head", segments=10, rings=5, flat=True))
    elif style == "long":
        p.append(a.sphere("hair", (0.28, 0.29, 0.19), (0, 0.015, 1.8), hair, "Head", segments=10, rings=5, flat=True))
        p.append(a.box("hair back", (0.26, 0.08, 0.3), (0, 0.1, 1.64), hair, "Head", bevel=0.03))
    elif style == "bun":
        p.append(a.sphere("hair", (0.27, 0.28, 0.17), (0, 0.015, 1.8), hair, "Head", segments=10, rings=5, flat=True))
        p.append(a.sphere("bun", (0.12, 0.12, 0.12), (0, 0.1, 1.86), hair, "Head", segments=8, rings=5))
    hat = look.get("hat")
    if hat == "brim":
        p.append(a.cylinder("brim", 0.22, 0.02, (0, 0, 1.82), look["hatColor"], "Head", verts=12))
        p.append(a.cylinder("crown", 0.14, 0.14, (0, 0, 1.89), look["hatColor"], "Head", verts=12))
    elif hat == "cap":
        p.append(a.cylinder("cap", 0.145, 0.1, (0, 0.0, 1.84), look["hatColor"], "Head", verts=12))
        p.append(a.box("peak", (0.2, 0.1, 0.02), (0, -0.14, 1.81), look["hatColor"], "Head"))
        p.append(a.box("badge", (0.05, 0.02, 0.04), (0, -0.145, 1.86), (0.9, 0.8, 0.3), "Head"))
    # Arms: sleeve above, hand below
    for side, s in (("L", 1), ("R", -1)):
        x = 0.27 * s * (1 + (w - 1) * 0.5)
        p.append(a.cylinder("upper arm", 0.055 * w, 0.33, (x, 0, 1.355), shirt, "Upper Arm " + side, verts=7))
        p.append(a.cylinder("lower arm", 0.048 * w, 0.24, (x, 0, 1.07), look.get("sleeve", skin), "Lower Arm " + side, verts=7))
        p.append(a.sphere("hand", (0.08, 0.07, 0.1), (x, 0, 0.91), skin, "Lower Arm " + side, segments=6, rings=4))
        lx = 0.1 * s
        p.append(a.cylinder("thigh", 0.075 * w, 0.41, (lx, 0, 0.655), legs, "Upper Leg " + side, verts=7))
        p.append(a.cylinder("shin", 0.062, 0.38, (lx, 0, 0.25), look.get("socks", legs), "Lower Leg " + side, verts=7))
        p.append(a.box("shoe", (0.11, 0.2, 0.07), (lx, -0.04, 0.035), shoes, "Lower Leg " + side, bevel=0.02))
    for extra in look.get("extras", []):
        p.append(extra())
    return p


# Clips. Rotations are degrees about the armature's axes: +X swings a hanging limb back and tips the
# torso forward; +Z turns the body to its left (seen from above).
def idle(t):
    b = a.wave(t, 2.0)
    return {"Torso": (1.5 * b, 0, 0), "Head": (-1.5 * b, 0, 2 * a.wave(t, 2.0, 0.5)),
            "Upper Arm L": (0, -4, 0), "Upper Arm R": (0, 4, 0),
            "Lower Arm L": (-6, 0, 0), "Lower Arm R": (-6, 0, 0), "@Hips": (0, 0, -0.006 * (1 + b))}


def gait(t, length, swing, knee, arm, elbow, lean, bob):
    s = a.wave(t, length)
    c = a.wave(t, length, phase=0.25)
    return {
        "Upper Leg L": (-swing * s, 0, 0), "Upper Leg R": (swing * s, 0, 0),
        "Lower Leg L": (knee * max(0.0, c), 0, 0), "Lower Leg R": (knee * max(0.0, -c), 0, 0),
        "Upper Arm L": (arm * s, -5, 0), "Upper Arm R": (-arm * s, 5, 0),
        "Lower Arm L": (-elbow, 0, 0), "Lower Arm R": (-elbow, 0, 0),
        "Torso": (lean, 0, 4 * s), "Head": (-lean * 0.5, 0, -3 * s), "Hips": (0, 0, -5 * s),
        "@Hips": (0, 0, -bob * abs(c)),
    }


def walk(t):
    return gait(t, 1.0, 24, 40, 20, 15, 3, 0.03)


def run(t):
    return gait(t, 0.6, 42, 85, 40, 85, 14, 0.06)


def terrify(t):
    # A start: jump back, hands up to the face, knees shaking, then turning to flee.
    up = a.ramp(t, 0.0, 0.2) * (1 - 0.4 * a.ramp(t, 0.75, 1.0))
    shake = 3 * a.wave(t, 1.0, 8)
    return {"Torso": (-14 * up, 0, shake), "Head": (-18 * up, 0, 2 * shake),
            "Upper Arm L": (-150 * up, -20 * up, 0), "Upper Arm R": (-150 * up, 20 * up, 0),
            "Lower Arm L": (-40 * up, 0, 0), "Lower Arm R": (-40 * up, 0, 0),
            "Upper Leg L": (-12 * up, 0, 0), "Upper Leg R": (-12 * up, 0, 0),
            "Lower Leg L": (22 * up + shake, 0, 0), "Lower Leg R": (22 * up - shake, 0, 0),
            "@Hips": (0, 0.08 * up, -0.06 * up)}


def attack(length, moment):
    # Raise the right arm to aim, hold it through the moment, lower it by the end.
    def f(t):
        aim = a.ramp(t, 0.0, moment) * (1 - a.ramp(t, length * 0.85, length))
        kick = math.exp(-30 * max(0.0, t - moment)) if t >= moment else 0.0
        return {"Upper Arm R": (-85 * aim - 10 * kick, 0, 0), "Lower Arm R": (-5 * aim, 0, 0),
                "Upper Arm L": (-50 * aim, 0, -30 * aim), "Lower Arm L": (-60 * aim, 0, 0),
                "Torso": (4 * aim - 6 * kick, 0, 12 * aim), "Head": (0, 0, -10 * aim),
                "Upper Leg L": (-10 * aim, 0, 0), "Upper Leg R": (8 * aim, 0, 0)}
    return f


def die(t):
    d = a.ramp(t, 0.0, 1.2)
    k = a.ramp(t, 0.0, 0.6)
    return {"Upper Leg L": (-80 * k, 0, 0), "Upper Leg R": (-80 * k, 0, 0),
            "Lower Leg L": (100 * k, 0, 0), "Lower Leg R": (100 * k, 0, 0),
            "Torso": (60 * a.ramp(t, 0.5, 1.2), 0, 0), "Head": (20 * d, 0, 0),
            "Upper Arm L": (-30 * d, 0, -20 * d), "Upper Arm R": (-30 * d, 0, 20 * d),
            "@Hips": (0, 0, -0.42 * k - 0.25 * a.ramp(t, 0.6, 1.2))}


def leap(t):
    # A dive: crouch, push off, arms forward, legs trailing.
    crouch = a.ramp(t, 0.0, 0.2) * (1 - a.ramp(t, 0.2, 0.35))
    fly = a.ramp(t, 0.2, 0.45)
    return {"Upper Leg L": (-50 * crouch + 30 * fly, 0, 0), "Upper Leg R": (-50 * crouch + 20 * fly, 0, 0),
            "Lower Leg L": (90 * crouch + 30 * fly, 0, 0), "Lower Leg R": (90 * crouch + 50 * fly, 0, 0),
            "Upper Arm L": (40 * crouch - 170 * fly, 0, 0), "Upper Arm R": (40 * crouch - 170 * fly, 0, 0),
            "Torso": (30 * crouch + 50 * fly, 0, 0), "Head": (-30 * fly, 0, 0),
            "@Hips": (0, 0, -0.2 * crouch)}


def limp_fall(t):
    # Knocked off the feet: everything goes slack and drops.
    f = a.ramp(t, 0.0, 0.7)
    flail = (1 - f) * 25 * a.wave(t, 1.0, 3)
    return {"Torso": (-50 * f, 0, 0), "Head": (-30 * f, 0, 15 * f),
            "Upper Arm L": (-100 * f + flail, -40 * f, 0), "Upper Arm R": (-80 * f - flail, 50 * f, 0),
            "Lower Arm L": (-30 * f, 0, 0), "Lower Arm R": (-50 * f, 0, 0),
            "Upper Leg L": (-60 * f, 0, 0), "Upper Leg R": (-30 * f, 0, 0),
            "Lower Leg L": (40 * f, 0, 0), "Lower Leg R": (70 * f, 0, 0),
            "@Hips": (0, 0.1 * f, -0.7 * f)}


def throw(t):
    # Wind up behind the shoulder, release at 0.45 s, follow through.
    back = a.ramp(t, 0.0, 0.35) * (1 - a.ramp(t, 0.35, 0.5))
    through = a.ramp(t, 0.35, 0.55) * (1 - a.ramp(t, 0.75, 1.0))
    return {"Upper Arm R": (60 * back - 120 * through, 0, 20 * back), "Lower Arm R": (-90 * back - 10 * through, 0, 0),
            "Torso": (-8 * back + 18 * through, 0, -20 * back + 20 * through),
            "Upper Arm L": (-40 * back, 0, 0), "Upper Leg L": (-20 * through, 0, 0), "Upper Leg R": (10 * through, 0, 0)}


def build(name, look, attack_len, moment, out):
    a.reset()
    rig = a.armature(name + " Rig", BONES)
    mesh = a.join(name, body(look))
    a.bind(mesh, rig)
    a.clip(rig, "Idle", 2.0, idle, samples=8)
    a.clip(rig, "Walk", 1.0, walk, samples=12)
    a.clip(rig, "Run", 0.6, run, samples=12)
    a.clip(rig, "Terrify", 1.0, terrify, samples=16, loop=False)
    a.clip(rig, "Attack", attack_len, attack(attack_len, moment), samples=12, loop=False)
    a.clip(rig, "Die", 1.5, die, samples=10, loop=False)
    a.clip(rig, "Leap", 0.8, leap, samples=10, loop=False)
    a.clip(rig, "LimpFall", 1.0, limp_fall, samples=10, loop=False)
    a.clip(rig, "Throw", 1.0, throw, samples=12, loop=False)
    a.export(f"{out}/{name}.glb")


def gun():
    # A radar gun in the right hand, pointing down the forearm.
    return a.box("gun", (0.07, 0.09, 0.24), (-0.27, -0.03, 0.85), (0.25, 0.27, 0.3), "Lower Arm R", bevel=0.015)


def backpack():
    return a.box("pack", (0.3, 0.14, 0.36), (0, 0.19, 1.33), (0.55, 0.5, 0.2), "Torso", bevel=0.04)


def lantern():
    return a.cylinder("lantern", 0.05, 0.12, (0.27, 0, 0.8), (1.0, 0.85, 0.4), "Lower Arm L", verts=6)


def baton():
    return a.cylinder("baton", 0.022, 0.4, (-0.27, -0.1, 0.88), (0.12, 0.1, 0.1), "Lower Arm R", rot=(70, 0, 0), verts=6)


def camera():
    return a.box("camera", (0.14, 0.07, 0.09), (0, -0.15, 1.22), (0.15, 0.15, 0.18), "Torso", bevel=0.01)


LOOKS = {
    "CitizenA": ({"shirt": (0.3, 0.5, 0.78), "legs": (0.25, 0.25, 0.33), "hair": (0.35, 0.22, 0.12)}, 1.0, 0.4),
    "CitizenB": ({"shirt": (0.8, 0.35, 0.35), "legs": (0.85, 0.76, 0.62), "skirt": (0.55, 0.22, 0.3),
                  "hair": (0.75, 0.55, 0.25), "hairStyle": "long", "socks": (0.9, 0.85, 0.8)}, 1.0, 0.4),
    "CitizenC": ({"shirt": (0.35, 0.6, 0.35), "belly": (0.3, 0.52, 0.3), "legs": (0.42, 0.32, 0.22),
                  "hair": (0.55, 0.55, 0.55), "hairStyle": "bun", "girth": 1.18, "skin": (0.75, 0.55, 0.4)}, 1.0, 0.4),
    "Visitor": ({"shirt": (0.95, 0.75, 0.25), "legs": (0.75, 0.68, 0.5), "hair": (0.15, 0.1, 0.08),
                 "hat": "brim", "hatColor": (0.9, 0.88, 0.75), "extras": [camera]}, 1.0, 0.4),
    "Hunter": ({"shirt": (0.42, 0.45, 0.3), "legs": (0.3, 0.3, 0.25), "sleeve": (0.42, 0.45, 0.3),
                "hair": (0.2, 0.15, 0.1), "hat": "brim", "hatColor": (0.35, 0.28, 0.18), "shoes": (0.15, 0.12, 0.1),
                "extras": [gun, backpack]}, 1.2, 0.5),
    "Watchman": ({"shirt": (0.18, 0.22, 0.38), "legs": (0.15, 0.17, 0.28), "sleeve": (0.18, 0.22, 0.38),
                  "hair": (0.4, 0.4, 0.42), "hat": "cap", "hatColor": (0.14, 0.16, 0.3), "girth": 1.1,
                  "extras": [lantern, baton]}, 1.2, 0.5),
}


def build_all(out, only=None):
    for name, (look, attack_len, moment) in LOOKS.items():
        if only and name not in only:
            continue
        build(name, look, attack_len, moment, out)
