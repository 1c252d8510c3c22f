"""The ghost: a sheet draped over a floating figure, a face on the front, a wavy hem. Its origin is the
middle of the character controller (the floor is 0.75 below); its clips are the ghost animator's states
(Idle, Move, Die) plus Turn, the look back towards the camera."""
import math

import bmesh
import bpy
from mathutils import Vector

import artlib as a

BONES = [
    ("Root", (0, 0, -0.75), (0, 0, -0.45), None),
    ("Body", (0, 0, -0.45), (0, 0, 0.2), "Root"),
    ("Head", (0, 0, 0.2), (0, 0, 0.7), "Body"),
    ("Hem", (0, 0, -0.45), (0, 0.05, -0.7), "Body"),
    ("Arm L", (0.3, 0, 0.05), (0.55, 0, -0.1), "Body"),
    ("Arm R", (-0.3, 0, 0.05), (-0.55, 0, -0.1), "Body"),
]

SHEET = (0.88, 0.93, 1.0)
HEM = (0.78, 0.85, 0.98)
FACE = (0.05, 0.05, 0.12)


def sheet():
    """A lathed sheet: round head, a body that widens to a scalloped hem, weighted from hem to head."""
    mesh = bpy.data.meshes.new("sheet")
    obj = bpy.data.objects.new("sheet", mesh)
    bpy.context.scene.collection.objects.link(obj)
    bm = bmesh.new()
    around = 16
    # (height, radius) from the crown down
    profile = [(0.72, 0.0), (0.68, 0.17), (0.58, 0.3), (0.42, 0.37), (0.22, 0.38), (0.0, 0.4), (-0.25, 0.44),
               (-0.5, 0.5), (-0.66, 0.54)]
    rings = []
    top = bm.verts.new((0, 0, profile[0][0]))
    for z, r in profile[1:]:
        ring = []
        for i in range(around):
            ang = 2 * math.pi * i / around
            zz = z
            if z < -0.6:  # scallops
                zz += 0.07 * math.cos(ang * 4)
            ring.append(bm.verts.new((r * math.cos(ang), r * math.sin(ang), zz)))
        rings.append(ring)
    for i in range(around):
        bm.faces.new((top, rings[0][i], rings[0][(i + 1) % around]))
    for k in range(len(rings) - 1):
        for i in range(around):
            j = (i + 1) % around
            bm.faces.new((rings[k][i], rings[k + 1][i], rings[k + 1][j], rings[k][j]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
    bm.to_mesh(mesh)
    bm.free()
    for p in mesh.polygons:
        p.use_smooth = True
    layer = mesh.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
    for v in mesh.vertices:
        layer.data[v.index].color = a.linear(HEM if v.co.z < -0.45 else SHEET)
    groups = {n: obj.vertex_groups.new(name=n) for n in ("Head", "Body", "Hem")}
    for v in mesh.vertices:
        z = v.co.z
        head = a.ramp(z, 0.1, 0.3)
        hem = a.ramp(-z, 0.3, 0.6)
        body = max(0.0, 1 - head - hem)
        for n, w in (("Head", head), ("Body", body), ("Hem", hem)):
            if w > 0:
                groups[n].add([v.index], w, "REPLACE")
    return obj


def parts():
    p = [sheet()]
    for side in (1, -1):
        p.append(a.sphere("eye", (0.12, 0.06, 0.17), (0.13 * side, -0.34, 0.42), FACE, "Head", segments=8, rings=5))
        p.append(a.sphere("arm", (0.26, 0.16, 0.14), (0.42 * side, -0.02, -0.02), SHEET, "Arm " + ("L" if side > 0 else "R"),
                          rot=(0, 25 * side, 0), segments=8, rings=5))
    p.append(a.sphere("mouth", (0.14, 0.06, 0.11), (0, -0.36, 0.22), FACE, "Head", segments=8, rings=5))
    return p


def idle(t):
    b = a.wave(t, 2.0)
    return {"@Root": (0, 0, 0.05 * b), "Hem": (6 * a.wave(t, 2.0, 2), 0, 0), "Head": (0, 0, 4 * a.wave(t, 2.0, 1, 0.25)),
            "Arm L": (0, 10 * b, 0), "Arm R": (0, -10 * b, 0)}


def move(t):
    b = a.wave(t, 1.0)
    return {"Body": (14, 0, 3 * b), "Hem": (28 + 8 * a.wave(t, 1.0, 2), 0, 0), "Head": (-8, 0, 0),
            "Arm L": (20, 30, 0), "Arm R": (20, -30, 0), "@Root": (0, 0, 0.03 * a.wave(t, 1.0, 2))}


def turn(t):
    # A look over the shoulder as the ghost turns back to face the camera.
    k = math.sin(math.pi * min(1.0, t / 0.5))
    return {"Head": (0, 0, 25 * k), "Body": (0, 0, 10 * k), "Hem": (-10 * k, 0, 0)}


def die(t):
    # Caught: a shudder, arms thrown up, the sheet crumpling at the hem.
    s = a.ramp(t, 0.0, 0.5)
    shake = 12 * a.wave(t, 1.5, 9) * (1 - a.ramp(t, 1.0, 1.5))
    return {"Body": (0, 0, shake), "Head": (-20 * s, 0, -shake), "Arm L": (0, 60 * s, 0), "Arm R": (0, -60 * s, 0),
            "Hem": (-20 * s, 0, 0), "@Root": (0, 0, 0.1 * s)}


def build_all(out, only=None):
    if only and "Ghost" not in only:
        return
    a.reset()
    rig = a.armature("Ghost Rig", BONES)
    mesh = a.join("Ghost", parts())
    a.bind(mesh, rig)
    a.clip(rig, "Idle", 2.0, idle, samples=8)
    a.clip(rig, "Move", 1.0, move, samples=8)
    a.clip(rig, "Turn", 0.5, turn, samples=6, loop=False)
    a.clip(rig, "Die", 1.5, die, samples=15, loop=False)
    a.export(f"{out}/Ghost.glb")
