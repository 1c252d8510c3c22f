"""Rebuilds every model: blender -b --factory-startup -P tools/art/build.py -- OUT_DIR [NAME...]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import humans  # noqa: E402

args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
out = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), "../../data/models"))
only = set(args[1:])
os.makedirs(out, exist_ok=True)
humans.build_all(out, only)
for mod in ("ghost", "furniture"):
    if os.path.exists(os.path.join(os.path.dirname(__file__), mod + ".py")):
        __import__(mod).build_all(out, only)
