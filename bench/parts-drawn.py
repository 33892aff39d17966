#!/usr/bin/env python3
"""The cost of drawing the contraption: the CPU time of a frame of the first episode's runs
(-batchmode -automated, rasterised on the machine's EGL driver; the player's own count over
the run frames, "timing: N run frames, X ms of CPU each") with the parts drawn, against the
same episode built with every part prefab's renderers off (data/assets/parts/FamilyParts.json
and BasicParts.json with "m_Enabled": false on each MeshRenderer), alternated, a fresh save
folder each run; the median and spread of RUNS rounds (the ratio taken in each round) with the
load average at the start and the end.
Usage: bench/parts-drawn.py [BUILD_DIR] [RUNS]  (default build, 3 runs, at least 3)"""
import json, os, re, shutil, subprocess, sys, tempfile

from bench_arguments import ROOT as root, Runs, arguments, load_average

build, runs, (player, tool) = arguments('zozez', 'tools/DataBuilder/zozez-data')
work = tempfile.mkdtemp()
PART_FILES = ('assets/parts/FamilyParts.json', 'assets/parts/BasicParts.json')


def switch_renderers_off(node):
    """Every MeshRenderer under the object (its components and children) disabled; the count."""
    count = 0
    for component in node.get('components', []):
        if component.get('class') == 'MeshRenderer':
            component.setdefault('fields', {})['m_Enabled'] = False
            count += 1
    for child in node.get('children', []):
        count += switch_renderers_off(child)
    return count


def built_data(name, parts_drawn):
    """A Data folder of the repository's data/, with or without the parts' renderers."""
    sources = os.path.join(work, name + '-sources')
    shutil.copytree(os.path.join(root, 'data'), sources, symlinks=False)
    if not parts_drawn:
        switched = 0
        for relative in PART_FILES:
            path = os.path.join(sources, relative)
            with open(path) as f:
                document = json.load(f)
            switched += sum(switch_renderers_off(o) for o in document['objects'])
            with open(path, 'w') as f:
                json.dump(document, f)
        if switched == 0:
            sys.exit('the part prefabs have no renderers to switch off')
    folder = os.path.join(work, name)
    subprocess.run([tool, sources, folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return folder


def run_frame_ms(folder):
    """(run frames, CPU ms per run frame) of one automated episode on the folder."""
    save = tempfile.mkdtemp(dir=work)
    done = subprocess.run([player, '-batchmode', '-automated', '-datafolder', folder, '-savefolder', save],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if 'running without rendering' in done.stdout:
        sys.exit('the player drew nothing (no EGL driver): the figure needs rasterising')
    if done.returncode != 0:
        sys.exit('the episode did not complete:\n' + done.stdout[-2000:])
    found = re.search(r'^timing: (\d+) run frames, ([0-9.]+) ms of CPU each', done.stdout, re.M)
    if not found:
        sys.exit('the player printed no run frame figures:\n' + done.stdout[-2000:])
    return int(found.group(1)), float(found.group(2))


try:
    print(f'load average at the start: {load_average()}')
    drawn = built_data('Drawn', True)
    hidden = built_data('Hidden', False)
    figures = {'drawn': Runs(), 'hidden': Runs()}
    ratio = Runs()
    frames = {}
    for _ in range(runs):
        # Alternated, so that a change in the machine's load touches both sides alike.
        for name, folder in (('drawn', drawn), ('hidden', hidden)):
            frames[name], ms = run_frame_ms(folder)
            figures[name].add(ms)
        ratio.add(figures['drawn'].values[-1] / figures['hidden'].values[-1])
    print(f'CPU per frame of the levels\' runs: parts drawn {figures["drawn"].text(3, " ms")} ({frames["drawn"]} frames), '
          f'parts\' renderers off {figures["hidden"].text(3, " ms")} ({frames["hidden"]} frames), ratio {ratio.text(2)}')
    print(f'load average at the end: {load_average()}')
finally:
    shutil.rmtree(work, ignore_errors=True)
