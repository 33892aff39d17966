#!/usr/bin/env python3
"""The first episode played as scripts/run plays it (-batchmode -automated on the built
Data folder), each against a baseline in the same run:
- the game time of the levels' runs (the sum of the level lines' times) against the wall
  time of the whole program (start-up, menus, building and runs), fastest of RUNS;
- the CPU time of the whole episode drawing nothing (no EGL vendor, so nothing is
  rasterised; menus, building and runs, less its start-up) per frame of its levels' runs,
  against the CPU time per frame of the first scene alone (the title, no episode) run for
  as many frames, less its start-up.
Usage: bench/automated-episode.py [BUILD_DIR] [RUNS]  (default build, 3 runs)"""
import os, re, resource, shutil, subprocess, sys, tempfile, time

from bench_arguments import arguments

build, runs, (player,) = arguments('zozez')
data = os.path.join(build, 'Data')
if not os.path.isdir(data):
    sys.exit(f'missing {data}: build the zozez_data target first')
work = tempfile.mkdtemp()
NO_DRAWING = dict(os.environ, __EGL_VENDOR_LIBRARY_FILENAMES=os.devnull)


def run(arguments, env=None):
    """Wall seconds, CPU seconds (user + system) and output of one player run."""
    save = tempfile.mkdtemp(dir=work)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    done = subprocess.run([player, '-batchmode', '-datafolder', data, '-savefolder', save] + arguments,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, done


try:
    best = None
    for _ in range(runs):
        wall, cpu, done = run(['-automated'])
        times = [float(t) for t in re.findall(r'^level=\S+ outcome=completed time=([0-9.]+)', done.stdout, re.M)]
        if done.returncode != 0 or len(times) != 5:
            sys.exit('the episode did not complete:\n' + done.stdout[-2000:])
        if best is None or wall < best[0]:
            best = (wall, sum(times))
    wall, game = best
    print(f'episode: game time of the runs {game:.2f} s, wall time {wall:.2f} s, ratio {game / wall:.2f}')

    _, episode_cpu, done = run(['-automated'], NO_DRAWING)
    if 'running without rendering' not in done.stdout:
        print('note: EGL still started; the CPU figures include rasterisation')
    frames = int(sum(float(t) for t in re.findall(r' time=([0-9.]+)', done.stdout)) / 0.02)
    # The first scene alone: the same frame count and its start-up, less the start-up alone.
    _, scene_cpu, _ = run(['-frames', str(frames)], NO_DRAWING)
    _, startup_cpu, _ = run(['-frames', '1'], NO_DRAWING)
    _, episode_startup, _ = run(['-automated', '-frames', '1'], NO_DRAWING)
    episode_cost = max(episode_cpu - episode_startup, 1e-6)
    scene_cost = max(scene_cpu - startup_cpu, 1e-6)
    print(f'CPU per run frame ({frames} frames of 0.02 s): whole episode {episode_cost * 1000 / frames:.3f} ms, '
          f'first scene alone {scene_cost * 1000 / frames:.3f} ms, ratio {episode_cost / scene_cost:.2f}')
finally:
    shutil.rmtree(work, ignore_errors=True)
