#!/usr/bin/env python3
"""The heap allocations of the levels' runs by call site: runs the shipped episodes with
bench/zozez-allocation-sites (the player recording every run allocation's stack) and prints,
for the run frames that made no object, for those that made objects and for the level cycles
outside their runs (from the first level's result to the last), the sites that made the most,
each with its count per frame or per cycle and its innermost engine frames (the allocator's
own frames left out).
Usage: bench/allocation-sites.py [BUILD_DIR] [FRAMES_SHOWN] [SITES]  (default build, 8, 40)
With SITES_FILE set, reads that file of an earlier run instead of running the player."""
import collections, os, re, shutil, subprocess, sys, tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build'))
shown = int(sys.argv[2]) if len(sys.argv) > 2 else 8
limit = int(sys.argv[3]) if len(sys.argv) > 3 else 40
program = os.path.join(build, 'bench/zozez-allocation-sites')

# Frames of the allocation path itself, skipped from the innermost end of a stack.
ALLOCATOR = re.compile(r'^(MallocWithLabel|ReallocWithLabel|NewWithLabel|operator new|operator delete|'
                       r'__gnu_cxx::new_allocator|std::__new_allocator|std::allocator_traits|'
                       r'std::allocator<|std::_Vector_base<.*_M_allocate|'
                       r'stl_allocator|StlAllocator|.*::allocate\(|malloc_internal|MemoryManager::)')

frames = None
sites = os.environ.get('SITES_FILE')
if not sites:
    work = tempfile.mkdtemp()
    sites = os.path.join(work, 'sites.txt')
    done = subprocess.run([program, '-batchmode', '-automated', '-datafolder', os.path.join(build, 'Data'),
                           '-savefolder', work], capture_output=True, text=True,
                          env=dict(os.environ, ZZ_ALLOCATION_SITES=sites))
    found = re.search(r'^timing: (\d+) run frames, .* in the (\d+) frames that make no objects, [0-9.]+ in each '
                      r'of (\d+) level cycles', done.stdout + done.stderr, re.M)
    if done.returncode != 0 or not found:
        shutil.rmtree(work, ignore_errors=True)
        sys.exit(f'the episodes did not complete (status {done.returncode}):\n' + (done.stdout + done.stderr)[-2000:])
    frames = {'S': int(found.group(2)), 'O': int(found.group(1)) - int(found.group(2)), 'C': int(found.group(3))}
    with open(sites) as f:
        recorded = f.read()
    shutil.rmtree(work, ignore_errors=True)
    sites = None

stacks = []
if sites:
    with open(sites) as f:
        recorded = f.read()
for line in recorded.splitlines():
    kind, count, *trace = line.split()
    stacks.append((kind, int(count), trace))

# One addr2line call per module for every offset seen.
offsets = collections.defaultdict(set)
for _, _, trace in stacks:
    for frame in trace:
        module, _, offset = frame.rpartition('+')
        offsets[module].add(offset)
names = {}
for module, wanted in offsets.items():
    if not os.path.isfile(module):
        continue
    ordered = sorted(wanted)
    # A return address points after the call: look the call up one byte before.
    text = subprocess.run(['addr2line', '-f', '-C', '-e', module] + [hex(int(o, 16) - 1) for o in ordered],
                          capture_output=True, text=True).stdout.splitlines()
    for i, offset in enumerate(ordered):
        function, place = text[2 * i], text[2 * i + 1]
        place = re.sub(r' \(discriminator \d+\)', '', place)
        names[f'{module}+{offset}'] = (function, place.replace(root + '/', ''))

by_site = {'S': collections.Counter(), 'O': collections.Counter(), 'C': collections.Counter()}
for kind, count, trace in stacks:
    described = [names.get(frame, (frame, '?')) for frame in trace]
    while described and ALLOCATOR.match(described[0][0]):
        described.pop(0)
    key = tuple(f'{function[:110]}  {place}' for function, place in described[:shown])
    by_site[kind][key] += count

for kind, label, unit in (('S', 'run frames that made no object', 'frame'),
                          ('O', 'run frames that made objects', 'frame'),
                          ('C', 'level cycles outside their runs', 'cycle')):
    total = sum(by_site[kind].values())
    count = frames[kind] if frames else 0
    per = f', {total / count:.3f} per {unit}' if count else ''
    print(f'== {label}: {total} allocations' + (f' in {count} {unit}s' if frames else '') + per)
    for key, n in by_site[kind].most_common(limit):
        share = f' {n / count:.4f}/{unit}' if count else ''
        print(f'\n{n}{share}')
        for line in key:
            print('   ' + line)
    print()
