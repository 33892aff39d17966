#!/usr/bin/env python3
"""The level critic (tools/LevelCritic/level_critic.py) on the built Data folder: its
parallel run (one player process per core) against the same builds played one process at a
time, over a few levels (LEVELS, default l02,l07,l17) with its full random set, alternated
RUNS times: `ratio` = one at a time / parallel per round, median and spread of the rounds. Then one parallel run over every shipped level
with the full random set, whose wall time is the figure the critic is held to (a few minutes
on 15 cores). Both print the load average they ran at.
Usage: bench/level-critic.py [BUILD_DIR] [RUNS]  (default build, 3 runs)"""
import os, subprocess, sys, time

from bench_arguments import ROOT as root, arguments

build, runs, (player, tool) = arguments('zozez', 'tools/DataBuilder/zozez-data')
data = os.path.join(build, 'Data')
if not os.path.isdir(data):
    sys.exit(f'missing {data}: build the zozez_data target first')
critic = os.path.join(root, 'tools', 'LevelCritic', 'level_critic.py')
levels = os.environ.get('LEVELS', 'l02,l07,l17')
cores = os.cpu_count() or 1


def run(jobs, chosen, objects=True):
    """Wall seconds of one critic run and the one-minute load when it ended."""
    command = [sys.executable, critic, '--data', data, '--player', player, '--data-builder', tool,
               '--jobs', str(jobs)]
    if chosen:
        command += ['--levels', chosen]
    if jobs == 1:
        command += ['--chunk', '100000']
    if not objects:
        command.append('--no-objects')
    started = time.time()
    # Exit status 1 only says a level breaks a rule: the timing holds either way.
    proc = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    elapsed = time.time() - started
    if proc.returncode not in (0, 1) or 'critic: ' not in proc.stdout:
        sys.exit(proc.stdout)
    return elapsed, os.getloadavg()[0]


alone, parallel = [], []
for _ in range(runs):
    alone.append(run(1, levels, objects=False))
    parallel.append(run(cores, levels, objects=False))
ratios = sorted(a / p for (a, _), (p, _) in zip(alone, parallel))
median = ratios[len(ratios) // 2] if len(ratios) % 2 else (ratios[len(ratios) // 2 - 1] + ratios[len(ratios) // 2]) / 2
print(f'critic {levels}, {cores} jobs: ratio median {median:.2f}, spread {ratios[0]:.2f} to {ratios[-1]:.2f} '
      f'(one at a time / parallel s: {", ".join(f"{a:.1f}/{p:.1f}" for (a, _), (p, _) in zip(alone, parallel))}; '
      f'load {", ".join(f"{l:.0f}" for _, l in alone + parallel)})')
whole, load = run(cores, '')
print(f'critic over every level, {cores} jobs: {whole:.1f} s (load {load:.0f})')
