#!/usr/bin/env python3
"""The shipped episodes played as scripts/run plays them (-batchmode -automated on the built
Data folder, every episode of its solutions' episode file in order), each against a
baseline in the same run:
- the game time of the levels' runs (the sum of the level lines' times) against the wall
  time of the whole program (start-up, menus, building and runs), fastest of RUNS;
- the peak resident memory of that run against the peak of the empty scene's run below;
- the CPU time of a frame of the levels' runs drawing nothing (no EGL vendor, so nothing is
  rasterised; the player's own count over the run frames, "timing: N run frames, X ms
  of CPU each" on its error output), against the CPU time of a frame of an empty scene (a
  camera only, built from data/ by the data builder) run for fifty times as many frames,
  less its start-up; fastest of RUNS each.
Usage: bench/automated-episode.py [BUILD_DIR] [RUNS]  (default build, 3 runs)"""
import json, os, re, resource, shutil, subprocess, sys, tempfile, time

from bench_arguments import ROOT as root, arguments

build, runs, (player, tool) = arguments('zozez', 'tools/DataBuilder/zozez-data')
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


def run(arguments, env=None, folder=None):
    """Wall seconds, CPU seconds (user + system) and the outcome (status, output, peak
    resident KiB) of one player run."""
    save = tempfile.mkdtemp(dir=work)
    log = os.path.join(save, 'output.txt')
    start = time.monotonic()
    with open(log, 'w') as out:
        child = subprocess.Popen([player, '-batchmode', '-datafolder', folder or data, '-savefolder', save] + arguments,
                                 stdout=out, stderr=subprocess.STDOUT, env=env)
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


try:
    best = None
    peak = 0
    levels = shipped_levels()
    for _ in range(runs):
        wall, cpu, done = run(['-automated'])
        times = [float(t) for t in re.findall(r'^level=\S+ outcome=completed time=([0-9.]+)', done.stdout, re.M)]
        if done.returncode != 0 or len(times) != levels:
            sys.exit('the episodes did not complete:\n' + done.stdout[-2000:])
        peak = max(peak, done.peak_kib)
        if best is None or wall < best[0]:
            best = (wall, sum(times))
    wall, game = best
    print(f'episodes ({levels} levels): game time of the runs {game:.2f} s, wall time {wall:.2f} s, '
          f'ratio {game / wall:.2f}')

    run_ms = None
    frames = 0
    for _ in range(runs):
        _, _, done = run(['-automated'], NO_DRAWING)
        if 'running without rendering' not in done.stdout:
            print('note: EGL still started; the CPU figures include rasterisation')
        found = re.search(r'^timing: (\d+) run frames, ([0-9.]+) ms of CPU each', done.stdout, re.M)
        if not found:
            sys.exit('the player printed no run frame figures:\n' + done.stdout[-2000:])
        frames = int(found.group(1))
        run_ms = float(found.group(2)) if run_ms is None else min(run_ms, float(found.group(2)))
    # An empty scene, less its start-up alone: its frames cost so little that it runs fifty
    # times as many for a figure above the start-up's own spread.
    empty = empty_data()
    empty_frames = frames * 50
    empty_ms = None
    for _ in range(runs):
        _, scene_cpu, _ = run(['-frames', str(empty_frames + 1)], NO_DRAWING, empty)
        _, startup_cpu, _ = run(['-frames', '1'], NO_DRAWING, empty)
        ms = max(scene_cpu - startup_cpu, 1e-9) * 1000 / empty_frames
        empty_ms = ms if empty_ms is None else min(empty_ms, ms)
    print(f'CPU per frame ({frames} frames of the levels\' runs, nothing rasterised): level run {run_ms:.3f} ms, '
          f'empty scene {empty_ms:.3f} ms, ratio {run_ms / empty_ms:.2f}')
    _, _, empty_run = run(['-frames', str(empty_frames + 1)], None, empty)
    print(f'peak memory: episodes {peak / 1024:.1f} MiB, empty scene {empty_run.peak_kib / 1024:.1f} MiB, '
          f'ratio {peak / max(empty_run.peak_kib, 1):.2f}')
finally:
    shutil.rmtree(work, ignore_errors=True)
