#!/usr/bin/env python3
"""One Google Benchmark program run RUNS times over (its own repetitions, the cases
interleaved in each), printed per case as the median and spread (lowest-highest) of its
time and of each counter, with the load average at the start and the end.
Usage: bench/repeated.py PROGRAM [RUNS] [benchmark options...]  (default 3 runs, at least 3)"""
import json, os, subprocess, sys, tempfile
from collections import OrderedDict

from bench_arguments import MIN_RUNS, Runs, load_average

if len(sys.argv) < 2:
    sys.exit(__doc__)
program = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else MIN_RUNS
if runs < MIN_RUNS:
    sys.exit(f'{runs} runs: a median and its spread need at least {MIN_RUNS}')
print(f'load average at the start: {load_average()}')
with tempfile.NamedTemporaryFile(suffix='.json') as out:
    subprocess.run([program, f'--benchmark_repetitions={runs}', '--benchmark_enable_random_interleaving=true',
                    f'--benchmark_out={out.name}', '--benchmark_out_format=json'] + sys.argv[3:],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    report = json.load(open(out.name))
SKIPPED = {'name', 'run_name', 'run_type', 'family_index', 'per_family_instance_index', 'repetitions',
           'repetition_index', 'threads', 'iterations', 'time_unit', 'aggregate_name', 'aggregate_unit',
           'error_occurred', 'error_message', 'label', 'skipped'}
cases = OrderedDict()
for entry in report['benchmarks']:
    if entry.get('run_type') != 'iteration':
        continue
    figures = cases.setdefault(entry['run_name'], OrderedDict())
    for key, value in entry.items():
        if key in SKIPPED or not isinstance(value, (int, float)):
            continue
        unit = ' ' + entry.get('time_unit', 'ns') if key in ('real_time', 'cpu_time') else ''
        figures.setdefault((key, unit), Runs()).add(float(value))
for name, figures in sorted(cases.items()):
    print(name + ': ' + ', '.join(f'{key} {runs_of.text(3, unit)}' for (key, unit), runs_of in figures.items()))
print(f'load average at the end: {load_average()}')
