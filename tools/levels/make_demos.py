#!/usr/bin/env python3
"""Writes the demo input scripts under data/demo/, one per level of the level list, from the bot's play.

For each level the bot (haunt-sim --bot SEED) plays from the level's start in the world seed the demo
run uses (1), its touches up to the first result are kept as an input script, and the first script that
wins the level when played back is the level's demo. Run it again after changing a level or the game's
rules, with the simulator built:
    python3 tools/levels/make_demos.py [path/to/haunt-sim] [LEVEL...]
"""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "data")
SECONDS = 200  # a demo must win within this much game time
SEEDS = range(1, 31)


def won(trace, level):
    want = f'"report":"finished","level":"{level}","completed":true'
    with open(trace, encoding="utf-8") as f:
        return any(want in line for line in f)


def run(sim, args, trace):
    subprocess.run([sim, "--data", ROOT, "--seed", "1", "--seconds", str(SECONDS), "--trace", trace] + args,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    args = sys.argv[1:]
    sim = args.pop(0) if args and not args[0].isdigit() else os.path.join("build", "bin", "haunt-sim")
    with open(os.path.join(ROOT, "Settings", "LevelsList.json"), encoding="utf-8") as f:
        levels = json.load(f)["levels"]
    wanted = [int(a) for a in args] or range(1, len(levels) + 1)
    os.makedirs(os.path.join(ROOT, "demo"), exist_ok=True)
    failed = []
    with tempfile.TemporaryDirectory() as tmp:
        trace, script = os.path.join(tmp, "t.jsonl"), os.path.join(tmp, "demo.json")
        for n in wanted:
            stem = os.path.basename(levels[n - 1])
            for seed in SEEDS:
                run(sim, ["--level", str(n), "--bot", str(seed), "--record", script], trace)
                if not won(trace, n):
                    continue
                run(sim, ["--level", str(n), "--input", script], trace)  # the script alone must win too
                if won(trace, n):
                    os.replace(script, os.path.join(ROOT, "demo", stem + ".json"))
                    print(f"level {n} ({stem}): the bot's play with seed {seed}")
                    break
            else:
                failed.append(n)
                print(f"level {n} ({stem}): no seed won; the demo is unchanged")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
