#!/usr/bin/env python3
"""The level critic: plays builds of the shipped levels in the headless player and judges
whether each level is a puzzle.

For every level of the groups, of the bonus episodes and of the named levels (both judged as
later levels) it plays, straight in that level (`zozez -batchmode -nographics -level <name>
-build <list>`: nothing is drawn, so no graphics driver is loaded), the shipped solution,
the pilot alone, each build of the solution less one part, a few with one more part of what the tray has left, a library of common builds (boxes on
wheels, engine cars on each wheel kind, the shipped car shapes) and a seeded set of random
builds from the level's tray and allowances; runs go in parallel processes, one per core,
each playing a list of builds one after the other in its level, and each build fares as it
would alone (the builds after one that completed the level or whose run took something that
outlasts it in its process, such as the level's secret box, start a new process), but for
the game's clock, which the scripts read as a float that loses bits as the process runs on:
a part timed by it (a punch's hold and return) may end a frame apart in a later build. It
also plays the solution, the pilot alone and the library in copies of the level with each
kind of placed object taken out. It prints a table per level and a summary, checks the rules
below and exits 1 when a level breaks one:

- no level outside the first block of its episode is completed by the pilot alone or by a
  build of the library;
- the parts a level introduces are needed: every build without one of them fails;
- the solution is lean: each build of it less one part fails or earns fewer stars;
- the parts a level introduces are used: the solution with the presses of each such part's
  category taken out (where it presses them) fails or earns fewer stars;
- the solution holds for a player's timing: with all its presses later by each of 0.2 to 1.6 s
  (a player's first press comes some moments after the play tap) it still completes the
  level, and up to 0.6 s later with three stars (a level whose notes hold this open, with
  "timingOpen" saying why, has these runs printed as open instead);
- the solution earns three stars, the random set's winning builds fewer on average, and some
  winning build of each level fewer than three;
- outside the first block at most 5 % of the random builds win;
- every placed object takes part (without it the solution's outcome or stars change, or the
  pilot alone or a common build that fails gets through), unless the level's notes name it
  scenery;
- no buildable cell lies inside the ground, no placed object stands on an open build cell (it
  would stand in the build and cover its parts), and no two levels share a solution or a
  ground.
"""

import argparse
import concurrent.futures
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The part types the levels offer: name (as the tray's order file names them), the control
# category its presses go to and how a random build presses it ("toggle" once near the start,
# "repeat" in beats, "once" at some moment, or not at all), and whether taps turn it.
PARTS = {
    1: ("Balloon", 1, "once", False),
    3: ("BalloonBunch", 1, "once", False),
    4: ("Propeller", None, None, True),
    5: ("Frame", None, None, False),
    7: ("Wheel", None, None, False),
    8: ("DriveWheel", 8, "toggle", False),
    10: ("Pilot", None, None, False),
    11: ("SpringShort", 9, "once", False),
    13: ("Booster", 13, "repeat", True),
    14: ("Pole", None, None, False),
    15: ("Umbrella", None, None, True),
    16: ("Engine", 16, "toggle", False),
    17: ("Rocket", 17, "once", True),
    19: ("WheelLarge", None, None, False),
    21: ("Wing", None, None, True),
    22: ("Rotor", None, None, True),
    23: ("PoweredWheel", 23, "toggle", False),
    27: ("WheelMotor", 27, "toggle", False),
    28: ("Strut", None, None, True),
    29: ("Flap", 29, "repeat", True),
    30: ("Rope", 30, "once", False),
    31: ("Hook", 31, "once", True),
    33: ("Thruster", 33, "repeat", True),
    34: ("Release", 34, "once", True),
    35: ("Expander", None, None, True),
    37: ("Switch", 37, "toggle", False),
    39: ("Link", None, None, False),
    40: ("Drag", None, None, False),
    41: ("Fan", None, None, True),
    42: ("Passenger", None, None, False),
    43: ("MoodCharacter", None, None, False),
    44: ("Explosive", 44, "once", False),
    45: ("Punch", 45, "repeat", True),
    46: ("Scaler", 46, "toggle", True),
    47: ("EffectSwitch", 47, "toggle", False),
}
PILOT, FRAME, LINK, ENGINE, MOTOR_WHEEL = 10, 5, 39, 16, 27
# Parts that run only held inside a holder (the game refuses a build with one in a cell of its
# own), and the holders: the frames and the link.
HELD_PARTS = (16, 25, 26, 37, 43)
HOLDERS = (5, 18, 39)
WHEELS = (7, 8, 19, 23, 27)

# What the level table says of each level for the rules: the part types it introduces (each
# needed) and the placed objects (by node name) that are scenery only.
LEVEL_NOTES_FILE = "LevelNotes.json"

# Prefabs that are the level's frame, never one of its objects.
FRAME_PREFABS = {"EpisodeLevelManagerPrefab", "StartPointPrefab", "GoalPrefab", "ShieldedGoalPrefab", "GroundPrefab",
                 "EffectVisualsPrefab"}

# The level bounds every level manager has (the level manager prefab's): the ground reaches them.
BOUNDS = {"left": -40.0, "right": 100.0, "bottom": -20.0}

# The rules' thresholds.
RANDOM_WIN_SHARE = 0.05
# The delays of the solution's presses a player's timing may add (seconds), and the longest
# that must still earn three stars.
LATE_DELAYS = (0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6)
LATE_STAR_DELAY = 0.6
STRUCTURE_SEEDS = 1

# A build's line; it ends with " found=" and the kinds its run took that outlast it in the
# process (secret, box, collectible, pickup), comma-separated.
LINE = re.compile(r"^level=(\S+) build=(\S+) outcome=(completed|failed) time=([0-9.]+) stars=([0-3])"
                  r"(?: found=([a-z]+(?:,[a-z]+)*))?$")


# ---------------------------------------------------------------- level data


def point_in_polygon(x, y, polygon):
    inside = False
    n = len(polygon)
    for i in range(n):
        x1, y1 = polygon[i]
        x2, y2 = polygon[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            cross = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < cross:
                inside = not inside
    return inside


class Level:
    """A level source read for the critic: its tray, grid, ground, objects and objectives."""

    def __init__(self, sources, name, block, episode, file=None):
        self.name = name
        self.block = block  # 0 for the first block of its episode
        self.episode = episode
        self.file = file or name  # the level source's file name
        path = os.path.join(sources, "levels", self.file + ".json")
        with open(path) as f:
            self.text = f.read()
        self.source = json.loads(self.text)
        self.allowances = {}
        self.grid_rows = []
        self.time_limit = 0.0
        self.build_rule = None
        self.start = (0.0, 0.0)
        self.grounds = []  # (node name, [(x, y)...]) in world units
        self.objects = []  # (node name, prefab)
        for node in self.source["nodes"]:
            prefab = node.get("prefab")
            for part in node.get("description", []):
                members = part.get("members", {})
                if part.get("component") == "LevelManager":
                    for allowance in members.get("partAllowances", []):
                        self.allowances[allowance["partType"]] = allowance["count"]
                    self.grid_rows = members.get("gridRows", [])
                elif part.get("component") == "TimedChallenge":
                    self.time_limit = float(members.get("limit", 0))
                elif part.get("component") == "BuildChallenge":
                    self.build_rule = members
            if prefab == "StartPointPrefab":
                self.start = tuple(node["position"][:2])
            if "terrain" in node:
                # A piece without a collider is drawn only: nothing stands on it.
                if node["terrain"].get("collider", True):
                    ox, oy = node.get("position", [0, 0, 0])[:2]
                    self.grounds.append((node["name"], [(ox + x, oy + y) for x, y in node["terrain"]["outline"]]))
            elif prefab not in FRAME_PREFABS:
                self.objects.append((node.get("name", node.get("group", "")), prefab))
        self.cells = self._cells()

    def _cells(self):
        width = 1
        count = 0
        for i, mask in enumerate(self.grid_rows):
            if mask:
                for bit in range(30, -1, -1):
                    if mask & (1 << bit):
                        width = max(width, bit + 1)
                        break
                count = i + 1
        low = int((1 - width) / 2)
        cells = []
        for r in range(count):
            mask = self.grid_rows[r]
            for bit in range(width):
                if mask & (1 << bit):
                    cells.append((low + bit, count - 1 - r))
        return cells

    def cell_in_ground(self, cell):
        """Whether the cell's square reaches into the ground (its middle or a corner, a tenth in)."""
        cx = self.start[0] + cell[0]
        cy = self.start[1] + cell[1]
        probes = [(cx, cy)] + [(cx + dx * 0.4, cy + dy * 0.4) for dx in (-1, 1) for dy in (-1, 1)]
        return any(point_in_polygon(x, y, polygon) for _, polygon in self.grounds for x, y in probes)

    def free_cells(self):
        return [c for c in self.cells if not self.cell_in_ground(c)]

    def objects_on_cells(self):
        """(node name, prefab, cell) of each placed object whose position lies in an open build
        cell's square: it would stand in the build and meet the parts put there."""
        found = []

        def walk(nodes, ox, oy, group):
            for node in nodes:
                x, y = node.get("position", [0, 0, 0])[:2]
                name = "/".join(n for n in (group, node.get("name", node.get("group", ""))) if n)
                if "children" in node:
                    walk(node["children"], ox + x, oy + y, name)
                    continue
                if "terrain" in node or node.get("prefab") in FRAME_PREFABS or node.get("prefab") is None:
                    continue
                for cx, cy in self.free_cells():
                    if abs(self.start[0] + cx - ox - x) < 0.5 and abs(self.start[1] + cy - oy - y) < 0.5:
                        found.append((name, node["prefab"], (cx, cy)))

        walk(self.source["nodes"], 0.0, 0.0, "")
        return found


def read_part_order(sources):
    names = {v[0]: k for k, v in PARTS.items()}
    order = []
    with open(os.path.join(sources, "assets", "parts", "PartOrder.txt")) as f:
        for line in f:
            line = line.strip()
            if line in names:
                order.append(names[line])
    return order


def read_groups(sources):
    """[(episode, [levels])] from the start scene's game data."""
    with open(os.path.join(sources, "scenes", "StartScene.json")) as f:
        scene = json.load(f)
    for obj in scene["objects"]:
        if obj.get("id") == "StartGameData":
            return [(g["name"], [entry["name"] for entry in g["levels"]]) for g in obj["fields"]["groups"]]
    raise SystemExit("level_critic: the start scene holds no game data groups")


# The bonus episodes come after both episodes: judged as later levels, never as a first block.
BONUS_EPISODE, BONUS_BLOCK = "bonus", 1
# The named levels of the special-level menu: a list of their own, judged as its first block (its
# first levels are free, as a group's first block is).
NAMED_EPISODE, NAMED_BLOCK = "named", 0


def read_episode_levels(sources):
    """The levels of the game data's one-level episodes (the short name of each episode's
    asset path: after the last '/', before the last '_')."""
    path = os.path.join(sources, "assets", "screens", "Episodes.json")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        screen = json.load(f)
    names = []
    for obj in screen["objects"]:
        if obj.get("id") == "GameEpisodeSet":
            for episode in obj["fields"]["episodes"]:
                asset = episode["assetPath"].rsplit("/", 1)[-1]
                names.append(asset.rsplit("_", 1)[0] if "_" in asset else asset)
    return names


def read_special_levels(sources):
    """The game data's special (named) levels, in list order: (short name, level file name). A
    reference's asset is the level's own prefab (its file's name); the short name, which the
    player prints and the solutions carry, is that name before its last '_'."""
    with open(os.path.join(sources, "scenes", "StartScene.json")) as f:
        scene = json.load(f)
    names = []
    for obj in scene["objects"]:
        if obj.get("id") == "StartGameData":
            for reference in obj["fields"].get("specialLevels", []):
                asset = reference["assetPath"].rsplit("/", 1)[-1].rsplit(".", 1)[0]
                names.append((asset.rsplit("_", 1)[0] if "_" in asset else asset, asset))
    return names


# ---------------------------------------------------------------- builds


class Build:
    def __init__(self, name, kind, parts, presses, taps=None, raw=None):
        self.name = name
        self.kind = kind  # solution, pilot, less, unpressed, late, more, library, random
        self.parts = parts  # [(x, y, type)]
        self.presses = presses  # [(time, category, facing)]
        self.taps = taps or {}  # (x, y) -> taps
        self.raw = raw  # the shipped files' texts, written as they are
        self.note = ""

    def types(self):
        return [t for _, _, t in self.parts]

    def record(self):
        units = "".join(
            '    <ContraptionDatasetUnit x="%d" y="%d" partType="%d" rot="0" flipped="false" />\n' % (x, y, t)
            for x, y, t in self.parts)
        return ('<?xml version="1.0" encoding="utf-8"?>\n<ContraptionDataset>\n  <ContraptionDatasetList>\n' + units +
                "  </ContraptionDatasetList>\n</ContraptionDataset>\n")

    def presses_file(self, tray, budget):
        return json.dumps({
            "tray": tray,
            "timeBudget": budget,
            "presses": [{"time": round(t, 3), "category": c, "facing": f} for t, c, f in self.presses],
            "taps": [{"x": x, "y": y, "taps": n} for (x, y), n in sorted(self.taps.items()) if n],
        })

    def key(self):
        return tuple(sorted(self.parts))


def read_solution(sources, level):
    folder = os.path.join(sources, "solutions")
    with open(os.path.join(folder, level + ".xml")) as f:
        xml = f.read()
    with open(os.path.join(folder, level + ".json")) as f:
        presses_text = f.read()
    parts = [(int(x), int(y), int(t)) for x, y, t in
             re.findall(r'x="(-?\d+)" y="(-?\d+)" partType="(\d+)"', xml)]
    doc = json.loads(presses_text)
    presses = [(p["time"], p["category"], p["facing"]) for p in doc.get("presses", [])]
    taps = {(t["x"], t["y"]): t["taps"] for t in doc.get("taps", [])}
    return Build("solution", "solution", parts, presses, taps, raw=(xml, presses_text))


def wildcard(presses):
    return [(t, c, -1) for t, c, _ in presses]


def one_part_less(solution):
    builds = []
    for i, (x, y, t) in enumerate(solution.parts):
        if t == PILOT:
            continue
        parts = solution.parts[:i] + solution.parts[i + 1:]
        taps = {k: v for k, v in solution.taps.items() if k != (x, y)}
        build = Build("less-%d-%s-%d-%d" % (i, PARTS[t][0], x, y), "less", parts, wildcard(solution.presses), taps)
        build.note = "without the %s at %d,%d" % (PARTS[t][0], x, y)
        builds.append(build)
    return builds


def unpressed(solution, introduces):
    """The solution with every press of one category taken out, for each part type the level
    introduces whose category the solution presses (taps kept): the introduced part must be
    used, not only carried."""
    xml, presses_text = solution.raw
    builds = []
    for t in introduces:
        category = PARTS[t][1]
        if category is None or not any(c == category for _, c, _ in solution.presses):
            continue
        doc = json.loads(presses_text)
        doc["presses"] = [p for p in doc.get("presses", []) if p["category"] != category]
        presses = [(at, c, f) for at, c, f in solution.presses if c != category]
        build = Build("unpressed-%s" % PARTS[t][0], "unpressed", list(solution.parts), presses, dict(solution.taps),
                      raw=(xml, json.dumps(doc)))
        build.note = "without pressing its %s" % PARTS[t][0]
        builds.append(build)
    return builds


def late(solution):
    """The solution with all its presses later by each of LATE_DELAYS (taps kept), as a player
    presses after the play tap; none for a solution that presses nothing."""
    if not solution.presses:
        return []
    xml, presses_text = solution.raw
    builds = []
    for delay in LATE_DELAYS:
        doc = json.loads(presses_text)
        doc["presses"] = [dict(p, time=round(p["time"] + delay, 3)) for p in doc.get("presses", [])]
        presses = [(round(at + delay, 3), c, f) for at, c, f in solution.presses]
        build = Build("late-%d" % round(delay * 1000), "late", list(solution.parts), presses, dict(solution.taps),
                      raw=(xml, json.dumps(doc)))
        build.note = "with its presses %.1f s later" % delay
        build.delay = delay
        builds.append(build)
    return builds


def one_part_more(level, solution, most=9, per_type=3):
    """The solution with one more part of a type the tray has left, at free cells next to it
    (right, left, above, below of each part in turn; for each type up to three of them, spread
    over that list): builds the objectives tell apart."""
    used = {}
    for _, _, t in solution.parts:
        used[t] = used.get(t, 0) + 1
    free = set(level.free_cells())
    taken = {(x, y) for x, y, _ in solution.parts}
    cells = []
    for x, y, _ in solution.parts:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            c = (x + dx, y + dy)
            if c in free and c not in taken and c not in cells:
                cells.append(c)
    # A part that must be held goes into a holder of the solution that holds nothing.
    holding = {(x, y) for x, y, t in solution.parts if t in HELD_PARTS}
    holders = [(x, y) for x, y, t in solution.parts if t in HOLDERS and (x, y) not in holding]
    builds = []
    for t in sorted(level.allowances):
        spots = holders if t in HELD_PARTS else cells
        if level.allowances[t] - used.get(t, 0) <= 0 or t == PILOT or not spots:
            continue
        count = min(per_type, len(spots))
        for cell in [spots[(i * len(spots)) // count] for i in range(count)]:
            build = Build("more-%s-%d-%d" % (PARTS[t][0], cell[0], cell[1]), "more",
                          solution.parts + [(cell[0], cell[1], t)], wildcard(solution.presses), dict(solution.taps))
            build.note = "with a %s at %d,%d" % (PARTS[t][0], cell[0], cell[1])
            builds.append(build)
            if len(builds) >= most:
                return builds
    return builds


# The library: shapes drawn bottom row last; P pilot, F frame (a link where the tray has no
# frames), E an engine held in a frame, W a wheel of the kind.
LIBRARY_SHAPES = [
    ("box", ["FPF", "W.W"]),
    ("long-box", ["FPFFF", "W...W"]),
    ("car", ["FPFEF", "W...W"]),
    ("short-car", ["FPEF", "W..W"]),
    ("cart", ["PF", "WW"]),
    ("tall-car", [".P.", "FEF", "W.W"]),
    ("tall-box", [".P.", "FFF", "W.W"]),
]


def shape_parts(rows, wheel, frame):
    parts = []
    height = len(rows)
    for r, row in enumerate(rows):
        y = height - 1 - r
        for x, c in enumerate(row):
            t = {"P": PILOT, "F": frame, "E": frame, "W": wheel}.get(c)
            if t is not None:
                parts.append((x, y, t))
    # The held engines after every holder: a part dropped on a holder goes inside it.
    for r, row in enumerate(rows):
        for x, c in enumerate(row):
            if c == "E":
                parts.append((x, height - 1 - r, ENGINE))
    return parts


def fits(level, parts):
    counts = {}
    for _, _, t in parts:
        counts[t] = counts.get(t, 0) + 1
    return all(level.allowances.get(t, 0) >= n for t, n in counts.items())


def place(level, parts, preferred_x):
    """The shape moved onto free cells of the grid: first at the preferred column, then
    nearest to it; None when it fits nowhere."""
    free = set(level.free_cells())
    if not free:
        return None
    xs = sorted({x for x, _ in free}, key=lambda x: (abs(x - preferred_x), x))
    ys = sorted({y for _, y in free})
    for dy in ys:
        for dx in xs:
            moved = [(x + dx, y + dy, t) for x, y, t in parts]
            if all((x, y) in free for x, y, _ in moved):
                return moved
    return None


def standard_presses(types):
    presses = []
    for category in sorted({PARTS[t][1] for t in types if PARTS[t][2] == "toggle"}):
        presses.append((0.0, category, -1))
    return presses


def library(level, solution):
    builds = []
    frame = FRAME if level.allowances.get(FRAME) else LINK
    preferred = min(x for x, _, _ in solution.parts)
    for wheel in WHEELS:
        if not level.allowances.get(wheel):
            continue
        for shape, rows in LIBRARY_SHAPES:
            parts = shape_parts(rows, wheel, frame)
            if not fits(level, parts):
                continue
            placed = place(level, parts, preferred)
            if placed is None:
                continue
            build = Build("lib-%s-%s" % (shape, PARTS[wheel][0]), "library", placed, standard_presses([t for _, _, t in placed]))
            build.note = "%s on %s" % (shape, PARTS[wheel][0])
            builds.append(build)
    return builds


def random_presses(rng, types):
    presses = []
    for category, kind in sorted({(PARTS[t][1], PARTS[t][2]) for t in types if PARTS[t][2]}):
        if kind == "toggle":
            presses.append((rng.choice([0.0, 0.0, round(rng.uniform(0.0, 3.0), 2)]), category, -1))
        elif kind == "once":
            for _ in range(rng.randint(1, 3) if category == 1 else 1):
                presses.append((round(rng.uniform(0.0, 6.0), 2), category, -1))
        elif kind == "repeat":
            period = rng.uniform(0.35, 1.3)
            at = rng.uniform(0.0, 3.0)
            for _ in range(rng.randint(3, 12)):
                presses.append((round(at, 2), category, -1))
                at += period
    presses.sort()
    return presses


def random_build(rng, level, index):
    free = level.free_cells()
    if not free:
        return None
    pool = [t for t, n in level.allowances.items() if t != PILOT for _ in range(n)]
    total = rng.randint(1, len(pool)) if pool else 0
    rng.shuffle(pool)
    pilot_cell = rng.choice(free)
    parts = [(pilot_cell[0], pilot_cell[1], PILOT)]
    taken = {pilot_cell}
    freeset = set(free)
    chosen = pool[:total]
    # Parts that must be held come after the holders, each into one that holds nothing yet.
    chosen.sort(key=lambda t: t in HELD_PARTS)
    empty_holders = []
    for t in chosen:
        if t in HELD_PARTS and empty_holders:
            cell = empty_holders.pop(rng.randrange(len(empty_holders)))
            parts.append((cell[0], cell[1], t))
            continue
        frontier = sorted({(x + dx, y + dy) for x, y in taken for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                           if (x + dx, y + dy) in freeset and (x + dx, y + dy) not in taken})
        if not frontier:
            break
        cell = rng.choice(frontier)
        taken.add(cell)
        parts.append((cell[0], cell[1], t))
        if t in HOLDERS:
            empty_holders.append(cell)
    taps = {(x, y): rng.randint(0, 3) for x, y, t in parts if PARTS[t][3]}
    types = [t for _, _, t in parts]
    build = Build("rand-%03d" % index, "random", parts, random_presses(rng, types), taps)
    return build


# ---------------------------------------------------------------- running


class Runner:
    def __init__(self, player, data, jobs, chunk, budget, workdir, verbose):
        self.player = player
        self.data = data
        self.jobs = jobs
        self.chunk = chunk
        self.budget = budget
        self.workdir = workdir
        self.verbose = verbose

    def write(self, level, builds, tray, folder):
        os.makedirs(folder, exist_ok=True)
        for b in builds:
            if b.raw is not None:
                xml, presses = b.raw
                doc = json.loads(presses)
                doc["timeBudget"] = self.budget
                presses = json.dumps(doc)
            else:
                xml, presses = b.record(), b.presses_file(tray, self.budget)
            with open(os.path.join(folder, b.name + ".xml"), "w") as f:
                f.write(xml)
            with open(os.path.join(folder, b.name + ".json"), "w") as f:
                f.write(presses)

    def tasks(self, level, builds, data, folder):
        """(level, data, list file, build names) per process: the builds share processes in
        lists of up to `chunk`, one after the other in the same level, the ones the rules look
        at one by one (solution, pilot, less, unpressed, late, more, library) in lists of their
        own and the random ones in theirs."""
        tasks = []
        single = [b for b in builds if b.kind != "random"]
        shared = [b for b in builds if b.kind == "random"]
        groups = [part[i:i + self.chunk] for part in (single, shared) for i in range(0, len(part), self.chunk)]
        for i, part in enumerate(groups):
            list_file = os.path.join(folder, "list-%04d.txt" % i)
            tasks.append((level, data, list_file, [b.name for b in part]))
        return tasks

    def run_task(self, task):
        """Each build's (completed, time, stars, the kinds it took that outlast its run), and
        the player processes it took."""
        level, data, list_file, names = task
        results = {}
        processes = 0
        remaining = list(names)
        # A completed build ends its process (the level opens afresh for the next), as does
        # a process that dies: the next one starts from the first build left unplayed. What a
        # run takes that outlasts it (a secret box or pickup that stays hidden, a box back in
        # its found look) changes the level for the rest of its process, so the process is
        # ended at that build's line and the builds after it start a new one, where the level
        # opens as it stands: each build fares as it would alone.
        while remaining:
            with open(list_file, "w") as f:
                f.write("".join(n + ".xml\n" for n in remaining))
            save = tempfile.mkdtemp(prefix="save-", dir=self.workdir)
            processes += 1
            proc = subprocess.Popen([self.player, "-batchmode", "-nographics", "-datafolder", data, "-level", level, "-build",
                                     list_file, "-savefolder", save], stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True, errors="replace")
            output = []
            for line in proc.stdout:
                output.append(line)
                m = LINE.match(line.strip())
                if m and m.group(1) == level and m.group(2) in remaining and m.group(2) not in results:
                    found = tuple(m.group(6).split(",")) if m.group(6) else ()
                    results[m.group(2)] = (m.group(3) == "completed", float(m.group(4)), int(m.group(5)), found)
                    if found:
                        proc.kill()
                        break
            proc.stdout.close()
            proc.wait()
            shutil.rmtree(save, ignore_errors=True)
            played = [n for n in remaining if n in results]
            if not played:
                if self.verbose:
                    sys.stderr.write("".join(output)[-3000:])
                # The first build cannot be played: it counts as failed, the others go on.
                results[remaining[0]] = (False, 0.0, 0, ())
            remaining = [n for n in remaining if n not in results]
        return results, processes

    def run_all(self, tasks):
        """Every build's result by (level, data, name), and the player processes started."""
        results = {}
        processes = 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=self.jobs) as pool:
            for (level, data, _, _), (found, started) in zip(tasks, pool.map(self.run_task, tasks)):
                processes += started
                for name, result in found.items():
                    results[(level, data, name)] = result
        return results, processes


def build_variant_data(sources, builder, level, node_names, folder):
    """A data folder built from the sources with the named nodes of the level taken out."""
    # A copy of the sources (the builder takes no files from outside its folder), the
    # level's file written anew.
    variant = os.path.join(folder, "sources")
    shutil.copytree(sources, variant, symlinks=True)
    level_file = os.path.join(variant, "levels", level + ".json")
    with open(level_file) as f:
        source = json.load(f)
    source["nodes"] = [n for n in source["nodes"] if n.get("name", n.get("group")) not in node_names]
    with open(level_file, "w") as f:
        json.dump(source, f)
    data = os.path.join(folder, "Data")
    proc = subprocess.run([builder, variant, data], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if proc.returncode != 0:
        raise SystemExit("level_critic: the data without %s/%s did not build:\n%s" % (level, ", ".join(node_names),
                                                                                   proc.stdout))
    return data


# ---------------------------------------------------------------- judging


def describe(build):
    return " ".join("%s@%d,%d" % (PARTS[t][0], x, y) for x, y, t in build.parts)


def stars_text(results):
    return "".join(str(r[2]) if r[0] else "-" for r in results)


def judge(level, notes, builds, results, object_results):
    """The level's figures and the rules it breaks."""
    broken = []
    open_rules = []
    by_kind = {}
    for b in builds:
        by_kind.setdefault(b.kind, []).append(b)
    res = {b.name: results[b.name] for b in builds}
    solution = by_kind["solution"][0]
    sol = res[solution.name]
    introduces = notes.get("introduces", [])
    scenery = set(notes.get("scenery", []))
    later = level.block > 0

    if not sol[0] or sol[2] != 3:
        broken.append("the solution earns %s, not three stars" % ("no completion" if not sol[0] else "%d" % sol[2]))
    pilot = by_kind["pilot"][0]
    if res[pilot.name][0] and later:
        broken.append("the pilot alone completes it")
    for b in by_kind.get("library", []):
        if res[b.name][0] and later:
            broken.append("the library's %s completes it (%d stars)" % (b.note, res[b.name][2]))
    for b in by_kind.get("less", []):
        r = res[b.name]
        if r[0] and r[2] >= sol[2]:
            broken.append("the solution %s still earns %d stars" % (b.note, r[2]))
    for b in by_kind.get("unpressed", []):
        r = res[b.name]
        if r[0] and r[2] >= sol[2]:
            broken.append("the solution %s still earns %d stars" % (b.note, r[2]))
    # A level whose notes hold its timing open ("timingOpen": why) has its late runs reported,
    # not counted as broken.
    timing = open_rules if notes.get("timingOpen") else broken
    for b in by_kind.get("late", []):
        r = res[b.name]
        if not r[0]:
            timing.append("the solution %s fails" % b.note)
        elif b.delay <= LATE_STAR_DELAY and r[2] < 3:
            timing.append("the solution %s earns %d stars" % (b.note, r[2]))
    for t in introduces:
        winners = [b for b in builds if t not in b.types() and res[b.name][0]]
        if winners:
            b = winners[0]
            broken.append("%d builds without the %s it introduces complete it (%s %s: %s)" % (
                len(winners), PARTS[t][0], b.kind, b.note or b.name, describe(b)))
    randoms = by_kind.get("random", [])
    wins = [b for b in randoms if res[b.name][0]]
    share = len(wins) / len(randoms) if randoms else 0.0
    if later and share > RANDOM_WIN_SHARE:
        broken.append("%.1f %% of the random builds win (at most %.0f %%)" % (share * 100, RANDOM_WIN_SHARE * 100))
    if wins and sum(res[b.name][2] for b in wins) / len(wins) >= sol[2]:
        broken.append("the random set's winning builds earn as many stars as the solution on average")
    winners = [b for b in builds if b.kind not in ("solution", "late") and res[b.name][0]]
    if not any(res[b.name][2] < 3 for b in winners):
        broken.append("no winning build earns fewer than three stars")
    for node, (prefab, without) in object_results.items():
        if all(n in scenery for n in node.split(" + ")):
            continue
        r = without[solution.name]
        # An object takes part when without it the solution fares otherwise, or a build it
        # stops (the pilot alone, a common build) gets through.
        opened = [n for n, w in without.items() if n != solution.name and w[0] and not res[n][0]]
        if r[0] == sol[0] and r[2] == sol[2] and not opened:
            broken.append("without its %s (%s) the solution still earns %d stars and nothing else gets through: "
                          "scenery not named as such" % (node, prefab, r[2]))
    for name, prefab, cell in level.objects_on_cells():
        broken.append("the level's %s (%s) stands on the build cell %d,%d" % (name, prefab, cell[0], cell[1]))
    in_ground = [c for c in level.cells if level.cell_in_ground(c)]
    if in_ground:
        broken.append("%d buildable cells lie in the ground (%s)" % (len(in_ground), ", ".join("%d,%d" % c for c in in_ground[:6])))
    if any(res[b.name][0] for b in builds if b.kind == "solution") and any(
            (x, y) in in_ground for x, y, _ in solution.parts):
        broken.append("the solution places parts in the ground")

    smallest = min((b for b in builds if res[b.name][0]), key=lambda b: (len(b.parts), -res[b.name][2]), default=None)
    figures = {
        "solution": {"completed": sol[0], "time": sol[1], "stars": sol[2], "parts": len(solution.parts)},
        "pilot": res[pilot.name][:3],
        "less": stars_text([res[b.name] for b in by_kind.get("less", [])]),
        "late": stars_text([res[b.name] for b in by_kind.get("late", [])]),
        "open": open_rules,
        "timing_open": notes.get("timingOpen", ""),
        "library": {b.note: res[b.name] for b in by_kind.get("library", [])},
        "library_wins": sum(1 for b in by_kind.get("library", []) if res[b.name][0]),
        "library_count": len(by_kind.get("library", [])),
        "random": len(randoms),
        "random_wins": len(wins),
        "random_share": share,
        "random_mean_stars": (sum(res[b.name][2] for b in wins) / len(wins)) if wins else None,
        "smallest": None if smallest is None else {
            "parts": len(smallest.parts), "kind": smallest.kind, "name": smallest.name,
            "types": sorted(PARTS[t][0] for t in smallest.types()), "stars": res[smallest.name][2]},
        "objects": {node: {"prefab": prefab, "completed": w[solution.name][0], "stars": w[solution.name][2],
                           "opens": [n for n, x in w.items() if n != solution.name and x[0] and not res[n][0]],
                           "scenery": all(n in scenery for n in node.split(" + "))}
                    for node, (prefab, w) in object_results.items()},
    }
    return figures, broken


def shared(levels, solutions):
    """Pairs of levels with the same solution or the same ground."""
    broken = {}
    names = list(levels)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            if solutions[a].key() == solutions[b].key():
                broken.setdefault(b, []).append("its solution is %s's" % a)
            ga = sorted(tuple(map(tuple, p)) for _, p in levels[a].grounds)
            gb = sorted(tuple(map(tuple, p)) for _, p in levels[b].grounds)
            if ga == gb:
                broken.setdefault(b, []).append("its ground is %s's" % a)
    return broken


def ground_to_bounds(level):
    """The ground reaches the level's bounds: its left and right edges and, across the whole
    width, its bottom."""
    polygons = [p for _, p in level.grounds]
    if not polygons:
        return ["it has no ground"]
    faults = []
    left = min(x for p in polygons for x, _ in p)
    right = max(x for p in polygons for x, _ in p)
    if left > BOUNDS["left"]:
        faults.append("its ground starts at x %.1f, inside the bounds' left edge %.0f" % (left, BOUNDS["left"]))
    if right < BOUNDS["right"]:
        faults.append("its ground ends at x %.1f, inside the bounds' right edge %.0f" % (right, BOUNDS["right"]))
    step = 0.5
    x = BOUNDS["left"] + 0.25
    gaps = []
    while x < BOUNDS["right"]:
        if not any(point_in_polygon(x, BOUNDS["bottom"] + 0.25, p) for p in polygons):
            gaps.append(x)
        x += step
    if gaps:
        faults.append("no ground at the bounds' bottom from x %.1f to %.1f" % (gaps[0], gaps[-1]))
    return faults


# ---------------------------------------------------------------- report


def level_table(level, builds, results, figures, broken):
    lines = ["## %s (%s, block %d): %d builds" % (level.name, level.episode, level.block + 1, len(builds))]
    lines.append("| build | parts | outcome | time | stars |")
    lines.append("|---|---|---|---|---|")
    for b in builds:
        if b.kind == "random":
            continue
        r = results[b.name]
        lines.append("| %s %s | %d | %s | %.2f | %d |" % (b.kind, b.note or b.name, len(b.parts),
                                                       "completed" if r[0] else "failed", r[1], r[2]))
    for b in [b for b in builds if b.kind == "random" and results[b.name][0]][:12]:
        r = results[b.name]
        lines.append("| random %s: %s | %d | completed | %.2f | %d |" % (b.name, describe(b), len(b.parts), r[1], r[2]))
    f = figures
    lines.append("| random (%d) | | %d won (%.1f %%) | | %s |" % (
        f["random"], f["random_wins"], f["random_share"] * 100,
        "mean %.2f" % f["random_mean_stars"] if f["random_mean_stars"] is not None else "-"))
    for node, o in f["objects"].items():
        lines.append("| without %s (%s)%s | | %s%s | | %d |" % (
            node, o["prefab"], " scenery" if o["scenery"] else "", "completed" if o["completed"] else "failed",
            (", and then " + ", ".join(o["opens"]) + " win") if o["opens"] else "", o["stars"]))
    for rule in broken:
        lines.append("- BROKEN: " + rule)
    return "\n".join(lines)


def summary_table(levels, figures, broken):
    lines = ["| level | block | solution | pilot | less one part | pressed later | library won | random won | mean stars | smallest win | broken |",
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    for name, level in levels.items():
        f = figures[name]
        s = f["solution"]
        small = f["smallest"]
        lines.append("| %s | %s %d | %s %.2f s %d* (%d parts) | %s | %s | %s | %d/%d | %d/%d (%.1f %%) | %s | %s | %d |" % (
            name, level.episode, level.block + 1, "won" if s["completed"] else "failed", s["time"], s["stars"], s["parts"],
            "won" if f["pilot"][0] else "failed", f["less"] or "-", f["late"] or "-", f["library_wins"], f["library_count"],
            f["random_wins"], f["random"], f["random_share"] * 100,
            "%.2f" % f["random_mean_stars"] if f["random_mean_stars"] is not None else "-",
            "-" if small is None else "%d parts (%s)" % (small["parts"], small["kind"]), len(broken[name])))
    return "\n".join(lines)


# ---------------------------------------------------------------- main


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sources", default=os.path.join(root, "data"), help="the data sources (default: data)")
    parser.add_argument("--data", default=os.path.join(root, "build", "Data"), help="the built Data folder")
    parser.add_argument("--player", default=os.path.join(root, "build", "zozez"))
    parser.add_argument("--data-builder", default=os.path.join(root, "build", "tools", "DataBuilder", "zozez-data"))
    parser.add_argument("--levels", default="",
                        help="comma-separated levels (default: every level of the groups, the bonus episodes and the named levels)")
    parser.add_argument("--random", type=int, default=300, help="random builds per level (default 300)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="parallel player processes")
    parser.add_argument("--chunk", type=int, default=25, help="builds per player process")
    parser.add_argument("--budget", type=float, default=30.0, help="game seconds a run may take")
    parser.add_argument("--no-objects", action="store_true",
                        help="skip the runs without each kind of placed object (every object of one prefab)")
    parser.add_argument("--json", help="write the figures and broken rules to this file")
    parser.add_argument("--results", help="write every build's parts, outcome, time and stars, and what it took that outlasts its run, to this file")
    parser.add_argument("--tables", action="store_true", help="print every level's table")
    parser.add_argument("--keep", help="keep the builds and lists in this folder")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()

    started = time.time()
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), LEVEL_NOTES_FILE)) as f:
        notes = json.load(f)
    order = read_part_order(args.sources)
    groups = read_groups(args.sources)
    wanted = [n for n in args.levels.split(",") if n]
    levels = {}
    for episode, names in groups:
        for i, name in enumerate(names):
            if not wanted or name in wanted:
                levels[name] = Level(args.sources, name, i // 5, episode)
    for name in read_episode_levels(args.sources):
        if (not wanted or name in wanted) and name not in levels:
            levels[name] = Level(args.sources, name, BONUS_BLOCK, BONUS_EPISODE)
    for name, file in read_special_levels(args.sources):
        if (not wanted or name in wanted) and name not in levels:
            levels[name] = Level(args.sources, name, NAMED_BLOCK, NAMED_EPISODE, file)
    if wanted and set(wanted) - set(levels):
        raise SystemExit("level_critic: no group, episode or named level holds %s" %
                         ", ".join(sorted(set(wanted) - set(levels))))

    workdir = args.keep or tempfile.mkdtemp(prefix="level-critic-")
    os.makedirs(workdir, exist_ok=True)
    runner = Runner(args.player, args.data, args.jobs, args.chunk, args.budget, workdir, args.verbose)
    plan = {}
    solutions = {}
    tasks = []
    for name, level in levels.items():
        solution = read_solution(args.sources, name)
        solutions[name] = solution
        pilot_cell = next((x, y) for x, y, t in solution.parts if t == PILOT)
        pilot = Build("pilot", "pilot", [(pilot_cell[0], pilot_cell[1], PILOT)], [])
        pilot.note = "alone"
        rng = random.Random("%d-%s" % (args.seed, name))
        randoms = [b for b in (random_build(rng, level, i) for i in range(args.random)) if b is not None]
        builds = ([solution, pilot] + one_part_less(solution) +
                  unpressed(solution, notes.get(name, {}).get("introduces", [])) + late(solution) +
                  one_part_more(level, solution) +
                  library(level, solution) + randoms)
        tray = [t for t in order if level.allowances.get(t)]
        folder = os.path.join(workdir, name)
        runner.write(name, builds, tray, folder)
        plan[name] = builds
        tasks += runner.tasks(name, builds, args.data, folder)
        # The solution in copies of the level without each of its objects.
        if not args.no_objects:
            kinds = {}
            for node, prefab in level.objects:
                kinds.setdefault(prefab or node, []).append(node)
            for prefab, nodes in kinds.items():
                node = " + ".join(nodes)
                variant = os.path.join(workdir, name + "-without-" + re.sub(r"[^A-Za-z0-9]", "_", node))
                data = build_variant_data(args.sources, args.data_builder, level.file, nodes, variant)
                probes = [b for b in builds if b.kind in ("solution", "pilot", "library")]
                runner.write(name, probes, tray, variant)
                tasks += runner.tasks(name, probes, data, variant)
                plan.setdefault("objects", []).append((name, node, prefab, data))
    results, processes = runner.run_all(tasks)

    figures = {}
    broken = {}
    sharing = shared(levels, solutions)
    for name, level in levels.items():
        res = {b.name: results[(name, args.data, b.name)] for b in plan[name]}
        object_results = {node: (prefab, {b.name: results[(lvl, data, b.name)] for b in plan[name]
                                          if (lvl, data, b.name) in results})
                          for lvl, node, prefab, data in plan.get("objects", []) if lvl == name}
        figures[name], broken[name] = judge(level, notes.get(name, {}), plan[name], res, object_results)
        broken[name] += sharing.get(name, []) + ground_to_bounds(level)
        if args.tables:
            print(level_table(level, plan[name], res, figures[name], broken[name]))
            print()
    print(summary_table(levels, figures, broken))
    runs = len(tasks) and sum(len(t[3]) for t in tasks)
    elapsed = time.time() - started
    print()
    print("critic: %d levels, %d runs in %d processes, %.1f s with %d jobs" % (len(levels), runs, processes, elapsed,
                                                                            args.jobs))
    failing = {n: b for n, b in broken.items() if b}
    for name, f in figures.items():
        for rule in f["open"]:
            print("%s: open (%s): %s" % (name, f["timing_open"], rule))
    for name, rules in failing.items():
        for rule in rules:
            print("%s: %s" % (name, rule))
    if args.results:
        with open(args.results, "w") as f:
            json.dump({name: [{"name": b.name, "kind": b.kind, "note": b.note, "parts": b.parts,
                               "result": results[(name, args.data, b.name)][:3],
                               "found": list(results[(name, args.data, b.name)][3])} for b in plan[name]]
                       for name in levels}, f)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"levels": figures, "broken": broken, "runs": runs, "processes": processes, "seconds": elapsed}, f, indent=1,
                      default=list)
    if not args.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
