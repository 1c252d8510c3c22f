#!/usr/bin/env python3
"""Writes the demo input scripts under data/demo/ from waypoint plans.

A plan is a list of steps for the ghost, which moves at 5 units a second at full deflection:
  ("go", [(x, z), ...])   keep a finger down and steer through the points in turn (invisible all along);
  ("wait", seconds)       lift the finger and stand still (the ghost materialises after 0.5 + 1.5 s).
The script drives the floating stick as a finger would: down at the centre, then moves that deflect it
fully towards each next point. Run it again after changing a plan:
    python3 tools/levels/make_demos.py
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "data")
SPEED = 5.0          # the ghost's default speed
RADIUS = 150         # the stick's radius in pixels
CENTRE = (540, 900)  # where the finger lands (1080 x 1920 screen, origin bottom-left)
START = 1.0          # the level is up half a second in; start a little after


def script(start, plan):
    steps, t, pos = [], START, list(start)
    for kind, arg in plan:
        if kind == "go":
            steps.append({"t": round(t, 3), "touch": "down", "x": CENTRE[0], "y": CENTRE[1]})
            t += 0.02
            for x, z in arg:
                dx, dz = x - pos[0], z - pos[1]
                dist = math.hypot(dx, dz)
                if dist < 1e-6:
                    continue
                fx, fy = CENTRE[0] + dx / dist * RADIUS, CENTRE[1] + dz / dist * RADIUS
                steps.append({"t": round(t, 3), "touch": "move", "x": round(fx, 1), "y": round(fy, 1)})
                t += dist / SPEED
                pos = [x, z]
            steps.append({"t": round(t, 3), "touch": "up", "x": CENTRE[0], "y": CENTRE[1]})
            t += 0.05
        elif kind == "wait":
            t += arg
    return steps


DEMOS = {
    "Level1": ((3.5, 5.2), [
        ("go", [(4.5, 1.5), (4.5, 0.0)]),
        ("wait", 4.0),
        ("go", [(1.0, 0.8), (-1.0, 0.8), (-3.0, -2.2)]),
        ("wait", 6.0),
    ]),
    "Level2": ((0.0, 4.8), [
        ("wait", 2.2),
        ("go", [(-1.5, 2.2), (-3.5, 1.7), (-4.8, 2.5)]),
        ("wait", 4.5),
        ("go", [(-3.5, 1.7), (-1.0, 3.0), (2.0, 2.6), (4.0, 2.2), (5.5, 1.0)]),
        ("wait", 8.0),
    ]),
    "Level3": ((-2.0, 6.5), [
        ("wait", 2.2),
        ("go", [(-4.2, 3.5), (-4.2, 1.0), (-5.0, 0.8)]),
        ("wait", 4.5),
        ("go", [(-4.2, 1.0), (-4.2, 3.0), (-2.0, 3.0), (-2.0, 1.0), (-0.5, -1.5)]),
        ("wait", 4.5),
        ("go", [(1.0, 0.5), (3.5, 1.0), (5.0, -0.5)]),
        ("wait", 4.5),
        # Whoever wandered off between the rooms: appear again where the parlour meets the master bedroom.
        ("go", [(3.0, 1.0), (1.5, -1.5)]),
        ("wait", 6.0),
    ]),
    # The haunted house: show up among the three visitors in the parlour, out of the watchman's sight.
    "Level4": ((1.0, -3.0), [
        ("wait", 1.0),
        ("go", [(-2.0, 0.5), (-4.5, 2.7)]),
        ("wait", 9.0),
    ]),
}


def main():
    os.makedirs(os.path.join(ROOT, "demo"), exist_ok=True)
    for name, (start, plan) in DEMOS.items():
        with open(os.path.join(ROOT, "demo", name + ".json"), "w") as f:
            f.write("[\n" + ",\n".join("  " + json.dumps(s) for s in script(start, plan)) + "\n]\n")


if __name__ == "__main__":
    main()
