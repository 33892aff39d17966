#!/usr/bin/env bash
# Time to build the Data folder from data/ and time from process start to the end of the
# first frame (a fresh save folder each run), each against a baseline run in the same
# command: copying the built folder, and the player answering --help (process start without
# the engine). Each figure is the median and spread (lowest-highest) of the runs, the ratio
# that of the medians, with the load average at the start and the end.
# Usage: bench/data-build-and-boot.sh [BUILD_DIR] [RUNS]  (default build, 5 runs, at least 3)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
runs="${2:-5}"
[ "$runs" -ge 3 ] || { echo "$runs runs: a median and its spread need at least 3" >&2; exit 1; }
tool="$build/tools/DataBuilder/zozez-data"
player="$build/zozez"
for program in "$tool" "$player"; do
  [ -x "$program" ] || { echo "missing $program: build the zozez and zozez-data targets first" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

now() { date +%s.%N; }
# The median, lowest and highest seconds of the runs of a command ("median low high"); an
# argument @SAVE is a fresh folder in each run.
timed() {
  local start end run=0
  for _ in $(seq "$runs"); do
    run=$((run + 1))
    local args=()
    for a in "$@"; do
      if [ "$a" = @SAVE ]; then args+=("$work/save.$run.$RANDOM"); else args+=("$a"); fi
    done
    start=$(now); "${args[@]}" >/dev/null 2>&1; end=$(now)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
  done | sort -g | awk '{ t[NR] = $1 } END { print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), t[1], t[NR] }'
}

read -r build_s build_lo build_hi < <(timed "$tool" data "$work/Data")
read -r copy_s copy_lo copy_hi < <(timed cp -r "$work/Data" @SAVE)
read -r boot_s boot_lo boot_hi < <(timed "$player" -batchmode -frames 1 -datafolder "$work/Data" -savefolder @SAVE)
read -r bare_s bare_lo bare_hi < <(timed "$player" --help)
awk -v b="$build_s" -v bl="$build_lo" -v bh="$build_hi" -v c="$copy_s" -v cl="$copy_lo" -v ch="$copy_hi" -v n="$runs" \
  'BEGIN { printf "data_build_s %.4f (%.4f-%.4f)  copy_baseline_s %.4f (%.4f-%.4f)  ratio %.1f  (medians of %d runs)\n", b, bl, bh, c, cl, ch, b / c, n }'
awk -v b="$boot_s" -v bl="$boot_lo" -v bh="$boot_hi" -v s="$bare_s" -v sl="$bare_lo" -v sh="$bare_hi" -v n="$runs" \
  'BEGIN { printf "start_to_first_frame_s %.4f (%.4f-%.4f)  process_start_baseline_s %.4f (%.4f-%.4f)  ratio %.1f  (medians of %d runs)\n", b, bl, bh, s, sl, sh, b / s, n }'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
