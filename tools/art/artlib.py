"""Shared Blender helpers for the model scripts: low-poly parts coloured per vertex, an armature whose
bone names are the game's contract, rigid skinning, clips as keyed actions, binary glTF export.

Blender is Z-up; a character faces -Y with its left side at +X. The exporter turns that into glTF's
Y-up, +Z forward; the game's loader turns glTF into its own left-handed frame."""
import math

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

FPS = 30


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.render.fps = FPS


def _color_layer(mesh):
    # Per vertex: each part is its own piece of mesh, and Blender 3.4's exporter scrambles per-corner colours.
    if "Col" not in mesh.color_attributes:
        mesh.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
    return mesh.color_attributes["Col"]


def linear(color):
    """glTF vertex colours are linear light; the scripts give colours as seen (sRGB)."""
    def f(c):
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return tuple(f(c) for c in color[:3]) + (tuple(color[3:4]) or (1.0,))


def paint(obj, color):
    layer = _color_layer(obj.data)
    c = linear(color)
    for d in layer.data:
        d.color = c


def _finish(obj, name, color, bone, flat):
    obj.name = name
    paint(obj, color)
    for p in obj.data.polygons:
        p.use_smooth = not flat
    if bone:
        obj.vertex_groups.new(name=bone).add(range(len(obj.data.vertices)), 1.0, "REPLACE")
    return obj


def _place(obj, loc, rot, scale):
    obj.location = Vector(loc)
    if rot:
        obj.rotation_euler = Euler([math.radians(a) for a in rot])
    obj.scale = Vector(scale)
    bpy.context.view_layer.update()
    # Bake the placement so joined parts keep it and the object sits at the origin.
    obj.data.transform(obj.matrix_world)
    obj.matrix_world = Matrix.Identity(4)


def box(name, size, loc, color, bone=None, rot=None, bevel=0.0):
    bpy.ops.mesh.primitive_cube_add(size=1)
    obj = bpy.context.active_object
    _place(obj, loc, rot, size)
    if bevel > 0:
        bm = bmesh.new()
        bm.from_mesh(obj.data)
        bmesh.ops.bevel(bm, geom=bm.edges[:], offset=bevel, segments=1, affect="EDGES")
        bm.to_mesh(obj.data)
        bm.free()
    return _finish(obj, name, color, bone, True)


def cylinder(name, radius, depth, loc, color, bone=None, rot=None, verts=8, radius2=None, flat=False):
    if radius2 is None:
        bpy.ops.mesh.primitive_cylinder_add(vertices=verts, radius=radius, depth=depth)
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=verts, radius1=radius, radius2=radius2, depth=depth)
    obj = bpy.context.active_object
    _place(obj, loc, rot, (1, 1, 1))
    return _finish(obj, name, color, bone, flat)


def sphere(name, size, loc, color, bone=None, rot=None, segments=10, rings=6, flat=False):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, radius=0.5)
    obj = bpy.context.active_object
    _place(obj, loc, rot, size)
    return _finish(obj, name, color, bone, flat)


def join(name, parts):
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    return obj


def armature(name, bones):
    """bones: (name, head, tail, parent) in order, parents first."""
    data = bpy.data.armatures.new(name)
    rig = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for bname, head, tail, parent in bones:
        b = data.edit_bones.new(bname)
        b.head, b.tail = Vector(head), Vector(tail)
        b.roll = 0
        if parent:
            b.parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    return rig


def bind(mesh_obj, rig):
    mesh_obj.parent = rig
    mod = mesh_obj.modifiers.new("Armature", "ARMATURE")
    mod.object = rig


def _delta(rig, bone, euler_deg):
    """A rotation given about the armature's axes (degrees), as the bone's own pose rotation."""
    rest = rig.data.bones[bone].matrix_local.to_quaternion()
    world = Euler([math.radians(a) for a in euler_deg]).to_quaternion()
    return rest.inverted() @ world @ rest


def clip(rig, name, length, pose_at, samples=None, loop=True):
    """Keys `pose_at(t)` -> {bone: (rx, ry, rz) degrees about armature axes, '@Hips': (dx, dy, dz) offset}
    at `samples` evenly spaced times over `length` seconds (a looping clip ends on its first pose)."""
    action = bpy.data.actions.new(name)
    rig.animation_data_create()
    rig.animation_data.action = action
    frames = max(2, round(length * FPS))
    n = samples or max(2, frames // 3)
    for pb in rig.pose.bones:
        pb.rotation_mode = "QUATERNION"
    for i in range(n + 1):
        t = length * i / n
        pose = pose_at(0.0 if (loop and i == n) else t)
        frame = round(t * FPS)
        for pb in rig.pose.bones:
            rot = pose.get(pb.name, (0, 0, 0))
            pb.rotation_quaternion = _delta(rig, pb.name, rot)
            pb.keyframe_insert("rotation_quaternion", frame=frame)
            off = pose.get("@" + pb.name)
            if off is not None or pb.parent is None:
                # Offsets are about armature axes too; the bone's location is in its rest frame.
                rest = rig.data.bones[pb.name].matrix_local.to_3x3()
                pb.location = rest.inverted() @ Vector(off or (0, 0, 0))
                pb.keyframe_insert("location", frame=frame)
    for fc in action.fcurves:
        for k in fc.keyframe_points:
            k.interpolation = "LINEAR"
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, action)
    rig.animation_data.action = None
    return action


def export(path):
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_colors=True,
        export_normals=True,
        export_texcoords=False,
        export_materials="NONE",
        export_animations=True,
        export_nla_strips=True,
        export_skins=True,
        export_def_bones=False,
        export_optimize_animation_size=True,
        export_force_sampling=False,
        export_cameras=False,
        export_lights=False,
        export_extras=False,
        export_yup=True,
        export_apply=False,
    )


def wave(t, length, cycles=1.0, phase=0.0):
    return math.sin(2 * math.pi * (cycles * t / length + phase))


def ramp(t, a, b):
    """0 before a, 1 after b, smooth between."""
    if t <= a:
        return 0.0
    if t >= b:
        return 1.0
    x = (t - a) / (b - a)
    return x * x * (3 - 2 * x)
