#!/usr/bin/env python3
"""The shipped episodes' content, each against a baseline in the same run:
- the Data folder's build with the game's scenes (the episode's levels, atlas and sounds
  made by the data tools) against the build of the engine-only data (data/ with build
  settings that list the engine's own scene, Main.json, only), alternated;
- each level's solution run in the headless player: the game time of the run (the run
  timer's completion time) against the wall time the player's process took.
Each figure is the median and spread of RUNS runs (ratios taken run by run), with the load
average at the start and the end.
Usage: bench/episode-content.py [BUILD_DIR] [RUNS]  (default build, 3 runs, at least 3)"""
import json, os, re, shutil, subprocess, sys, tempfile, time

from bench_arguments import ROOT as root, Runs, arguments, load_average

build, runs, (tool, player) = arguments('tools/DataBuilder/zozez-data', 'zozez')
work = tempfile.mkdtemp()
GAME_SCENES = {"objects": [{"class": "BuildSettings", "fields": {
    "levels": ["scenes/StartScene.json", "scenes/LevelScene.json"], "isDebugBuild": False}}]}
ENGINE_SCENES = {"objects": [{"class": "BuildSettings", "fields": {
    "levels": ["scenes/Main.json"], "isDebugBuild": False}}]}


def sources(name):
    folder = os.path.join(work, name)
    shutil.copytree(os.path.join(root, 'data'), folder, symlinks=False)
    return folder


def timed(command):
    """Wall seconds of one run of the command."""
    start = time.monotonic()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def level_sources(level):
    # The level's solution as its preset and a level check pressing its controls (as the
    # episode's player test does).
    folder = sources('solution-' + level)
    with open(os.path.join(folder, 'managers/BuildSettings.json'), 'w') as f:
        json.dump(GAME_SCENES, f)
    with open(os.path.join(folder, f'solutions/{level}.json')) as f:
        presses = json.load(f)['presses']
    controls = ' '.join(f'{p["time"]}:{p["category"]}:{p["facing"]}' for p in presses)
    shutil.copy(os.path.join(folder, f'solutions/{level}.xml'), os.path.join(folder, 'assets/contraptions/Solution.xml'))
    with open(os.path.join(folder, 'assets/contraptions/Solution.json'), 'w') as f:
        json.dump({"objects": [{"class": "TextAsset", "id": "SolutionRecord", "fields": {
            "m_Name": "Solution", "m_Script": {"file": "assets/contraptions/Solution.xml"}}}]}, f)
    path = os.path.join(folder, f'levels/{level}.json')
    with open(path) as f:
        text = f.read()
    text = text.replace('"assets": [', '"assets": ["SolutionRecord", ', 1)
    text = text.replace(f'"levelName": "{level}"', f'"levelName": "{level}", "presetContraption": "SolutionRecord"', 1)
    with open(path, 'w') as f:
        f.write(text)
    check = {"class": "GameObject", "fields": {"m_Name": "Level Check", "m_IsActive": True}, "components": [
        {"class": "Transform"},
        {"class": "MonoBehaviour", "fields": {"m_Enabled": True, "m_Script": "SoundManagerScript"}},
        {"class": "MonoBehaviour", "fields": {"m_Enabled": True, "m_Script": "LevelCheckScript", "m_Level": level,
         "m_LevelPath": f"Assets/Resources/Levels/{level}.prefab", "m_RunSteps": 3000, "m_Presses": "",
         "m_ReportSteps": "", "m_ReportTypes": "", "m_Controls": controls}}]}
    scene = os.path.join(folder, 'scenes/StartScene.json')
    with open(scene) as f:
        text = f.read()
    text = text.replace('{ "class": "RenderSettings" }', json.dumps(check) + ',\n{ "class": "RenderSettings" }', 1)
    with open(scene, 'w') as f:
        f.write(text)
    return folder


try:
    print(f'load average at the start: {load_average()}')
    engine = sources('engine')
    with open(os.path.join(engine, 'managers/BuildSettings.json'), 'w') as f:
        json.dump(ENGINE_SCENES, f)
    episode = sources('episode')
    with open(os.path.join(episode, 'managers/BuildSettings.json'), 'w') as f:
        json.dump(GAME_SCENES, f)
    episode_s, engine_s, build_ratio = Runs(), Runs(), Runs()
    for _ in range(runs):
        episode_s.add(timed([tool, episode, os.path.join(work, 'EpisodeData')]))
        engine_s.add(timed([tool, engine, os.path.join(work, 'EngineData')]))
        build_ratio.add(episode_s.values[-1] / engine_s.values[-1])
    print(f'episode_data_build_s {episode_s.text(4)}  engine_data_build_s {engine_s.text(4)}  ratio {build_ratio.text(2)}')
    with open(os.path.join(root, 'data/solutions/episode.json')) as f:
        episode = json.load(f)
    for level in [name for e in episode.get('episodes', [episode]) for name in e['levels']]:
        folder = level_sources(level)
        data = os.path.join(work, 'Data-' + level)
        subprocess.run([tool, folder, data], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        game_s, wall_s, level_ratio = Runs(), Runs(), Runs()
        for _ in range(runs):
            start = time.monotonic()
            run = subprocess.run([player, '-batchmode', '-datafolder', data, '-savefolder', tempfile.mkdtemp(dir=work),
                                  '-frames', '6000'], capture_output=True, text=True)
            wall = time.monotonic() - start
            found = re.search(r'LevelCheck: completed at step (\d+) run time ([0-9.]+)', run.stdout + run.stderr)
            if not found:
                break
            game_s.add(float(found.group(2)))
            wall_s.add(wall)
            level_ratio.add(game_s.values[-1] / wall)
        if not found:
            print(f'{level}: the solution did not complete')
            continue
        print(f'{level} game_s {game_s.median():.3f}  wall_s {wall_s.text(3)}  ratio {level_ratio.text(2)}')
    print(f'load average at the end: {load_average()}')
finally:
    shutil.rmtree(work, ignore_errors=True)
