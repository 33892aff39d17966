#!/usr/bin/env bash
# Time to build the Data folder from data/ and time from process start to the end of the
# first frame, each against a baseline run in the same command: copying the built folder,
# and the player answering --help (process start without the engine).
# Usage: bench/data-build-and-boot.sh [BUILD_DIR] [RUNS]  (default build, 5 runs; the start also
# gives its median)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-5}"
tool="$build/tools/DataBuilder/zozez-data"
player="$build/zozez"
for program in "$tool" "$player"; do
  [ -x "$program" ] || { echo "missing $program: build the zozez and zozez-data targets first" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
# The fastest and the median of the runs of a command, in seconds ("fastest median").
timed() {
  local start end
  for _ in $(seq "$runs"); do
    start=$(now); "$@" >/dev/null 2>&1; end=$(now)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
  done | sort -g | awk '{ t[NR] = $1 } END { print t[1], (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }'
}
fastest() {
  timed "$@" | cut -d' ' -f1
}

build_s=$(fastest "$tool" data "$work/Data")
copy_s=$(fastest cp -r "$work/Data" "$work/Copy.$RANDOM")
read -r boot_s boot_median_s < <(timed "$player" -batchmode -frames 1 -datafolder "$work/Data" -savefolder "$work/save")
bare_s=$(fastest "$player" --help)
awk -v b="$build_s" -v c="$copy_s" 'BEGIN { printf "data_build_s %.4f  copy_baseline_s %.4f  ratio %.1f\n", b, c, b / c }'
awk -v b="$boot_s" -v m="$boot_median_s" -v s="$bare_s" \
  'BEGIN { printf "start_to_first_frame_s %.4f  median %.4f  process_start_baseline_s %.4f  ratio %.1f\n", b, m, s, b / s }'
