#!/usr/bin/env python3
"""The camera views of the shipped levels, made from each level's building grid.

The level camera builds its tour from the level manager's start view, over the middle of the
level, to the goal view, and rests on the goal view while the player builds. This tool gives
every shipped level (data/levels/lNN.json) the goal view that frames its grid and the tour
duration, so that:

- a cell is 56 pixels high on a 768-pixel-high screen (size 768 / 112), larger only where
  the grid would not fit across a 3:4 window or between the tray and the objectives;
- the grid stands in the middle across and a little below the middle of the view, above the
  tray, clear of the objectives at the top left;
- the tour's two moves (out over the level, back in to the grid) take over a second each.

The goal view is stored as the level manager's `goalFrameOffset`: x and y from the goal
object to the view's centre, z the view's size as a negative viewing distance.

    level_views.py [--write] [levels folder]

Without --write it checks that every level holds the values it would write, and that its
grid, with the view kept inside the level's bounds, stands in the free part of the view on
3:4, 4:3 and 21:9 windows; it exits 1 naming each level that does not. The data build runs
the check. With --write it rewrites only those two values of each level file, in place.
"""

import argparse
import json
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PREFABS = os.path.join(ROOT, "data", "assets", "levels", "LevelPrefabs.json")

# A cell of one world unit is this many pixels high on a screen this high.
CELL_PIXELS = 56.0
SCREEN_HEIGHT = 768.0
# The narrowest window the game plays in, and the share of its width the grid may take.
NARROW_ASPECT = 0.75
ACROSS_SHARE = 0.94
# The free band of the view, from its bottom: above the tray, below the objectives.
BAND_BOTTOM = 0.12
BAND_TOP = 0.74
# Where the grid's centre stands, from the view's bottom.
GRID_CENTRE = 0.45
# The built tour's legs: two holds of half a share and two moves of a whole one.
TOUR_SECONDS = 3.5
# Windows the check frames the grid on: 3:4, 4:3 and 21:9.
ASPECTS = (576.0 / 768.0, 1024.0 / 768.0, 1680.0 / 720.0)
EPSILON = 1e-3

LEVEL_NAME = re.compile(r"^l\d\d\.json$")


def ceil2(value):
    return math.ceil(value * 100.0 - 1e-6) / 100.0


def round2(value):
    return round(value + 0.0, 2) + 0.0


def level_manager(level):
    for node in level["nodes"]:
        for part in node.get("description", []):
            if part.get("component") == "LevelManager":
                return node, part["members"]
    raise ValueError("no level manager")


def node_position(level, name):
    for node in level["nodes"]:
        if node.get("name") == name:
            return node.get("position", [0, 0, 0])
    raise ValueError("no object named " + name)


def prefab_bounds(prefab):
    data = json.load(open(PREFABS, encoding="utf-8"))
    for entry in data["objects"]:
        if entry.get("id") != prefab:
            continue
        for component in entry.get("components", []):
            bounds = component.get("fields", {}).get("levelBounds")
            if bounds is not None:
                return bounds
    raise ValueError("no level bounds in prefab " + prefab)


def grid_rect(members, start):
    """The grid's cells as a world rectangle (x0, y0, x1, y1), as the level lays them out:
    cell (x, y) is centred one unit per step from the start object, columns from
    (1 - width) / 2 to width / 2 (integer halves toward zero), row 0 the list's last row."""
    rows = members.get("gridRowsAlt" if members.get("useAltGrid") else "gridRows", [])
    width = 1
    count = 0
    for index, row in enumerate(rows):
        if row == 0:
            continue
        width = max(width, row.bit_length())
        count = index + 1
    if count == 0:
        raise ValueError("no grid")
    low = int((1 - width) / 2)
    high = width // 2
    return (start[0] + low - 0.5, start[1] - 0.5, start[0] + high + 0.5, start[1] + count - 0.5)


def build_view(grid):
    """The view (x, y, size) that frames the grid."""
    width = grid[2] - grid[0]
    height = grid[3] - grid[1]
    size = max(SCREEN_HEIGHT / (2.0 * CELL_PIXELS), width / (2.0 * NARROW_ASPECT * ACROSS_SHARE),
               height / (2.0 * (BAND_TOP - BAND_BOTTOM)))
    size = ceil2(size)
    x = 0.5 * (grid[0] + grid[2])
    y = 0.5 * (grid[1] + grid[3]) + (0.5 - GRID_CENTRE) * 2.0 * size
    return round2(x), round2(y), size


def clamp_to_level(bounds, aspect, x, y, size):
    """The camera's clamp of a settled view to the level's bounds."""
    size = min(size, bounds["width"] * 0.5 / aspect, bounds["height"] * 0.5)
    low_x = bounds["left"] + aspect * size
    high_x = bounds["left"] + bounds["width"] - aspect * size
    x = low_x if x < low_x else (high_x if x > high_x else x)
    low_y = bounds["top"] - bounds["height"] + size
    high_y = bounds["top"] - size
    y = low_y if y < low_y else (high_y if y > high_y else y)
    return x, y, size


def framing_faults(grid, bounds, x, y, size):
    faults = []
    for aspect in ASPECTS:
        cx, cy, s = clamp_to_level(bounds, aspect, x, y, size)
        half = aspect * s
        left = (grid[0] - (cx - half)) / (2.0 * half)
        right = (grid[2] - (cx - half)) / (2.0 * half)
        bottom = (grid[1] - (cy - s)) / (2.0 * s)
        top = (grid[3] - (cy - s)) / (2.0 * s)
        margin = (1.0 - ACROSS_SHARE) / 2.0
        if left < margin - EPSILON or right > 1.0 - margin + EPSILON:
            faults.append("at aspect %.2f the grid reaches past the view's sides (%.2f to %.2f)" % (aspect, left, right))
        if bottom < BAND_BOTTOM - EPSILON or top > BAND_TOP + EPSILON:
            faults.append("at aspect %.2f the grid leaves the free band (%.2f to %.2f of the height)" %
                          (aspect, bottom, top))
    return faults


def views_for(path):
    level = json.load(open(path, encoding="utf-8"))
    node, members = level_manager(level)
    start = node_position(level, "Start")
    goal = node_position(level, "Goal")
    bounds = members.get("levelBounds") or prefab_bounds(node["prefab"])
    grid = grid_rect(members, start)
    x, y, size = build_view(grid)
    offset = [round2(x - goal[0]), round2(y - goal[1]), -size]
    return members, offset, framing_faults(grid, bounds, x, y, size)


def number(value):
    text = ("%.2f" % value).rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def rewrite(path, offset):
    text = open(path, encoding="utf-8").read()
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if '"component": "LevelManager"' not in line:
            continue
        vector = '"goalFrameOffset": [%s]' % ", ".join(number(v) for v in offset)
        line, found = re.subn(r'"goalFrameOffset": \[[^\]]*\]', vector, line)
        if found != 1:
            raise ValueError("no goalFrameOffset on the level manager's line")
        line, found = re.subn(r'"introTransitionTime": [-0-9.eE]+', '"introTransitionTime": ' + number(TOUR_SECONDS),
                              line)
        if found != 1:
            raise ValueError("no introTransitionTime on the level manager's line")
        lines[i] = line
        break
    else:
        raise ValueError("no level manager line")
    open(path, "w", encoding="utf-8").write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--write", action="store_true", help="rewrite the levels' goal views and tour durations")
    parser.add_argument("levels", nargs="?", default=os.path.join(ROOT, "data", "levels"))
    args = parser.parse_args()
    failed = False
    for name in sorted(os.listdir(args.levels)):
        if not LEVEL_NAME.match(name):
            continue
        path = os.path.join(args.levels, name)
        try:
            members, offset, faults = views_for(path)
            if args.write:
                rewrite(path, offset)
                continue
            held = members.get("goalFrameOffset")
            if held is None or len(held) != 3 or any(abs(a - b) > 0.005 for a, b in zip(held, offset)):
                faults.append("goalFrameOffset is %s, the grid asks for %s" % (held, offset))
            if abs(members.get("introTransitionTime", -1.0) - TOUR_SECONDS) > 1e-6:
                faults.append("introTransitionTime is %s, not %s" % (members.get("introTransitionTime"), TOUR_SECONDS))
        except (OSError, ValueError, KeyError) as error:
            faults = [str(error)]
        for fault in faults:
            print("%s: %s" % (path, fault), file=sys.stderr)
            failed = True
    if failed and not args.write:
        print("level views: run tools/LevelViews/level_views.py --write after changing a level's grid or start",
              file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
