#!/usr/bin/env python3
"""Reads haunt-sim --difficulty lines on standard input and prints them as a table, then the broken rules.

    build/bin/haunt-sim --difficulty --runs 5 | python3 tools/levels/difficulty_table.py
Exits with haunt-sim's verdict: 1 when a rule line came, else 0.
"""
import json
import sys


def main():
    rows, rules = [], []
    for line in sys.stdin:
        try:
            d = json.loads(line)
        except ValueError:
            continue
        if d.get("type") == "difficulty":
            rows.append(d)
        elif d.get("type") == "rule":
            rules.append(d["broken"])
    head = ("level", "bot wins", "bot median", "random wins", "idle 120 s", "into the threat", "start seen")
    table = [head] + [(r["level"], f'{r["bot_win_rate"]:.0%}',
                       "-" if r["bot_median_s"] is None else f'{r["bot_median_s"]:.1f} s',
                       f'{r["random_win_rate"]:.0%}', r["idle"], r["threat"], "yes" if r["start_seen"] else "no")
                      for r in rows]
    widths = [max(len(row[i]) for row in table) for i in range(len(head))]
    for n, row in enumerate(table):
        print("  ".join(cell.rjust(w) if i else cell.ljust(w) for i, (cell, w) in enumerate(zip(row, widths))))
        if n == 0:
            print("  ".join("-" * w for w in widths))
    for r in rules:
        print("rule broken: " + r)
    if rows and not rules:
        print(f"every rule holds ({rows[0].get('runs', '?')} runs a player and level)")
    sys.exit(1 if rules or not rows else 0)


if __name__ == "__main__":
    main()
