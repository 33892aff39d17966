"""What the benchmark scripts share: the checkout, the build folder and the run count from
the command line ([BUILD_DIR] [RUNS], default build and 3), and a check that the programs
(paths inside the build folder) were built."""
import os, sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def arguments(*programs):
    """(build folder, runs, the programs' full paths); exits naming a program not built."""
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build')
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    paths = [os.path.join(build, program) for program in programs]
    for path in paths:
        if not os.access(path, os.X_OK):
            sys.exit(f'missing {path}: build the zozez, zozez-data and zozez_data targets first')
    return build, runs, paths
