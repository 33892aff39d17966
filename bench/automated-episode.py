#!/usr/bin/env python3
"""The shipped episodes played as scripts/run plays them (-batchmode -automated on the built
Data folder, every episode of its solutions' episode file in order, a fresh save folder
each run), each figure against a baseline in the same run, as the median and spread of RUNS
rounds with the load average at the start and the end:
- the game time of the levels' runs (the sum of the level lines' times) against the wall
  time of the whole program (start-up, menus, building and runs), without and with
  -screenshot, alternated; it fails when two runs print different level lines;
- the wall time a level costs besides its run (loading, building, menus, result): the
  program's wall time less the runs' own ("timing: ..., X s of wall time in the runs") and
  less the start to the first frame (a -frames 1 run on the same data in the same round),
  over the number of levels;
- the peak resident memory of the run without screenshots against the peak of the empty
  scene's run below;
- the CPU time of a frame of the levels' runs as the episode without screenshots plays them
  (EGL started, a frame nobody captures left undrawn) against the main thread's CPU time in
  the physics steps of the same frames;
- the CPU time of a frame of the levels' runs drawing nothing (no EGL vendor, so nothing is
  rasterised; the player's own count over the run frames, "timing: N run frames, X ms
  of CPU each, Y ms in the physics steps" on its error output), against the main thread's
  CPU time in the physics steps of the same frames, and against the CPU time of a frame of
  an empty scene (a camera only, built from data/ by the data builder) run for fifty times
  as many frames, less its start-up;
- the heap allocations per frame of the start scene's steady frames and of the levels'
  runs (all their frames, and those that make no objects), and per level cycle (from one
  level's result to the next: the next level's load, its build, its run and its result),
  counted by bench/zozez-allocations (the same player with a counter; 0 is the goal for the
  steady frames; counts repeat, so one run).
Usage: bench/automated-episode.py [BUILD_DIR] [RUNS]  (default build, 3 runs, at least 3)"""
import json, os, re, shutil, subprocess, sys, tempfile, time

from bench_arguments import ROOT as root, Runs, arguments, load_average

build, runs, (player, tool, counted) = arguments('zozez', 'tools/DataBuilder/zozez-data', 'bench/zozez-allocations')
data = os.path.join(build, 'Data')
if not os.path.isdir(data):
    sys.exit(f'missing {data}: build the zozez_data target first')
work = tempfile.mkdtemp()
NO_DRAWING = dict(os.environ, __EGL_VENDOR_LIBRARY_FILENAMES=os.devnull)


EMPTY_SCENE = {"objects": [
    {"class": "GameObject", "fields": {"m_Name": "Main Camera", "m_Tag": 5, "m_IsActive": True},
     "components": [{"class": "Transform"}, {"class": "Camera", "fields": {"m_ClearFlags": 2}}]},
    {"class": "RenderSettings"}]}


def empty_data():
    """A Data folder whose only scene holds a camera."""
    sources = os.path.join(work, 'empty-sources')
    shutil.copytree(os.path.join(root, 'data'), sources, symlinks=False)
    with open(os.path.join(sources, 'scenes/Empty.json'), 'w') as f:
        json.dump(EMPTY_SCENE, f)
    with open(os.path.join(sources, 'managers/BuildSettings.json'), 'w') as f:
        json.dump({"objects": [{"class": "BuildSettings", "fields": {
            "levels": ["scenes/Empty.json"], "isDebugBuild": False}}]}, f)
    folder = os.path.join(work, 'EmptyData')
    subprocess.run([tool, sources, folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return folder


class Done:
    def __init__(self, returncode, stdout, peak_kib):
        self.returncode, self.stdout, self.peak_kib = returncode, stdout, peak_kib


def episode_times(done):
    """The levels' run times of the completed episodes; exits when the run failed, an episode
    or a level did not complete, or a level line is missing."""
    levels = re.findall(r'^level=(\S+) outcome=(\S+) time=([0-9.]+)', done.stdout, re.M)
    listed = re.findall(r'^episode=\S+ completed=(\d+)/(\d+)$', done.stdout, re.M)
    expected = shipped_levels()
    if (done.returncode != 0 or not listed or any(k != n for k, n in listed)
            or sum(int(n) for _, n in listed) != expected or len(levels) != expected
            or any(outcome != 'completed' for _, outcome, _ in levels)):
        sys.exit(f'the episodes did not complete (status {done.returncode}):\n' + done.stdout[-2000:])
    return [float(t) for _, _, t in levels]


def run(arguments, env=None, folder=None, program=None):
    """Wall seconds, CPU seconds (user + system) and the outcome (status, output, peak
    resident KiB) of one player run."""
    save = tempfile.mkdtemp(dir=work)
    log = os.path.join(save, 'output.txt')
    start = time.monotonic()
    with open(log, 'w') as out:
        child = subprocess.Popen([program or player, '-batchmode', '-datafolder', folder or data, '-savefolder', save]
                                 + arguments, stdout=out, stderr=subprocess.STDOUT, env=env)
        _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    with open(log, errors='replace') as out:
        text = out.read()
    cpu = usage.ru_utime + usage.ru_stime
    return wall, cpu, Done(os.waitstatus_to_exitcode(status), text, usage.ru_maxrss)


def shipped_levels():
    """The number of levels of the solutions' episode file (one episode or several)."""
    with open(os.path.join(data, 'Raw/Solutions/episode.json')) as f:
        episode = json.load(f)
    return sum(len(e['levels']) for e in episode.get('episodes', [episode]))


TIMING = re.compile(r'^timing: (\d+) run frames, ([0-9.]+) ms of CPU each.*, ([0-9.]+) ms in the physics steps, '
                    r'([0-9.]+) s of wall time in the runs$', re.M)


def timing(done):
    """(run frames, CPU ms a run frame, physics ms a run frame, wall seconds of the runs)."""
    found = TIMING.search(done.stdout)
    if not found:
        sys.exit('the player printed no run frame figures:\n' + done.stdout[-2000:])
    return int(found.group(1)), float(found.group(2)), float(found.group(3)), float(found.group(4))


try:
    print(f'load average at the start: {load_average()}')
    levels = shipped_levels()
    # With and without screenshots, one after the other in each round, each with the start to
    # the first frame measured in the same round; every run's level lines must match the
    # first run's (batch runs repeat exactly).
    ratio = {False: Runs(), True: Runs()}
    walls = {False: Runs(), True: Runs()}
    overhead = {False: Runs(), True: Runs()}
    boot = Runs()
    peak = Runs()
    drawn_over_physics, drawn_ms = Runs(), Runs()
    lines = None
    game = 0.0
    for _ in range(runs):
        boot_wall, _, _ = run(['-frames', '1'])
        boot.add(boot_wall)
        for shots in (False, True):
            arguments = ['-automated'] + (['-screenshot', tempfile.mkdtemp(dir=work)] if shots else [])
            wall, cpu, done = run(arguments)
            game = sum(episode_times(done))
            if not shots:
                peak.add(done.peak_kib / 1024)
            printed = re.findall(r'^level=.*$', done.stdout, re.M)
            if lines is None:
                lines = printed
            elif printed != lines:
                sys.exit('two runs printed different level lines:\n' + '\n'.join(lines) + '\n--\n' + '\n'.join(printed))
            _, frame_ms, step_ms, run_wall = timing(done)
            if not shots:
                drawn_ms.add(frame_ms)
                drawn_over_physics.add(frame_ms / step_ms)
            ratio[shots].add(game / wall)
            walls[shots].add(wall)
            overhead[shots].add((wall - run_wall - boot_wall) / levels)
    print(f'start to the first frame: {boot.text(3, " s")}')
    for shots in (False, True):
        label = 'with screenshots' if shots else 'without screenshots'
        print(f'episodes ({levels} levels) {label}: game time of the runs {game:.2f} s, wall time '
              f'{walls[shots].text(2, " s")}, ratio {ratio[shots].text(2)}; a level besides its run '
              f'{overhead[shots].text(3, " s")}')

    print(f'CPU per frame of the levels\' runs without screenshots (EGL, frames not captured left undrawn): '
          f'{drawn_ms.text(3, " ms")}, ratio frame / physics {drawn_over_physics.text(2)}')

    run_ms, physics_ms, over_physics = Runs(), Runs(), Runs()
    frames = 0
    for _ in range(runs):
        _, _, done = run(['-automated'], NO_DRAWING)
        episode_times(done)
        if 'running without rendering' not in done.stdout:
            print('note: EGL still started; the CPU figures include rasterisation')
        frames, frame_ms, step_ms, _ = timing(done)
        run_ms.add(frame_ms)
        physics_ms.add(step_ms)
        over_physics.add(frame_ms / step_ms)
    print(f'CPU per frame of the levels\' runs ({frames} frames, nothing rasterised): {run_ms.text(3, " ms")}, of '
          f'which the physics steps {physics_ms.text(3, " ms")}, ratio frame / physics {over_physics.text(2)}')
    # An empty scene, less its start-up alone: its frames cost so little that it runs fifty
    # times as many for a figure above the start-up's own spread.
    empty = empty_data()
    empty_frames = frames * 50
    empty_ms, over_empty, empty_peak = Runs(), Runs(), Runs()
    for i in range(runs):
        _, scene_cpu, _ = run(['-frames', str(empty_frames + 1)], NO_DRAWING, empty)
        _, startup_cpu, _ = run(['-frames', '1'], NO_DRAWING, empty)
        ms = max(scene_cpu - startup_cpu, 1e-9) * 1000 / empty_frames
        empty_ms.add(ms)
        over_empty.add(run_ms.values[i] / ms)
        _, _, empty_run = run(['-frames', str(empty_frames + 1)], None, empty)
        empty_peak.add(empty_run.peak_kib / 1024)
    print(f'CPU per frame of an empty scene: {empty_ms.text(4, " ms")}, ratio level run / empty {over_empty.text(1)}')
    print(f'peak memory: episodes {peak.text(1, " MiB")}, empty scene {empty_peak.text(1, " MiB")}, '
          f'ratio {peak.median() / max(empty_peak.median(), 1e-9):.2f}')

    # Heap allocations, counted by the same player built with a counter: the start scene's
    # steady frames (the second half of a -frames run) and the levels' run frames.
    _, _, done = run(['-frames', '600'], program=counted)
    steady = re.search(r'^allocations: (\d+) steady frames, ([0-9.]+) heap allocations each', done.stdout, re.M)
    _, _, done = run(['-automated'], program=counted)
    episode_times(done)
    level = re.search(r'^timing: (\d+) run frames, [0-9.]+ ms of CPU each, ([0-9.]+) heap allocations each, '
                      r'([0-9.]+) in the (\d+) frames that make no objects, ([0-9.]+) in each of (\d+) level cycles',
                      done.stdout, re.M)
    if not steady or not level:
        sys.exit('the counting player printed no allocation figures:\n' + done.stdout[-2000:])
    print(f'heap allocations per frame: start scene {steady.group(2)} ({steady.group(1)} steady frames), '
          f'levels\' runs {level.group(2)} ({level.group(1)} frames), {level.group(3)} in the {level.group(4)} '
          f'run frames that make no objects; {level.group(5)} per level cycle (next, load, build, run, result; '
          f'{level.group(6)} cycles)')
    print(f'load average at the end: {load_average()}')
finally:
    shutil.rmtree(work, ignore_errors=True)
