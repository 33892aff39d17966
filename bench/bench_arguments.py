"""What the benchmark scripts share: the checkout, the build folder and the run count from
the command line ([BUILD_DIR] [RUNS], default build and 3, at least 3), a check that the
programs (paths inside the build folder) were built, the machine's load average and the
median and spread of repeated runs."""
import os, statistics, sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIN_RUNS = 3


def arguments(*programs):
    """(build folder, runs, the programs' full paths); exits naming a program not built."""
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build')
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else MIN_RUNS
    if runs < MIN_RUNS:
        sys.exit(f'{runs} runs: a median and its spread need at least {MIN_RUNS}')
    paths = [os.path.join(build, program) for program in programs]
    for path in paths:
        if not os.access(path, os.X_OK):
            sys.exit(f'missing {path}: build the zozez, zozez-data and zozez_data targets first')
    return build, runs, paths


def load_average():
    """The one-, five- and fifteen-minute load averages, as text."""
    with open('/proc/loadavg') as f:
        return ' '.join(f.read().split()[:3])


class Runs:
    """The values one figure took in repeated runs."""

    def __init__(self):
        self.values = []

    def add(self, value):
        self.values.append(value)

    def median(self):
        return statistics.median(self.values)

    def text(self, digits=3, unit=''):
        """'median (lowest-highest, N runs)'."""
        low, high = min(self.values), max(self.values)
        return (f'{self.median():.{digits}f}{unit} ({low:.{digits}f}-{high:.{digits}f}{unit}, '
                f'{len(self.values)} runs)')
