#!/usr/bin/env bash
# Installs the built tree into a temporary prefix (DESTDIR, as a package build does; nothing
# is built) and plays the installed player headless from a folder outside the tree, with a
# home of its own: every level of the episodes completes, its saves go to the home's XDG
# folders and nothing below the prefix changes. Where a mount namespace can be made, the
# build tree is hidden from the run (an empty folder over it), as if it were deleted. The
# installed player then finds the data through $XDG_DATA_DIRS when it stands alone elsewhere.
#   InstallRun.sh <build folder>
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=/usr
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 </dev/null ||
  { cat "$work/install.log"; echo "the install failed"; exit 1; }
installed=$root$prefix
for file in bin/zozez bin/zozez-data bin/zozez-levelc share/zozez/mainData share/zozez/Raw/Solutions/episode.json; do
  [ -e "$installed/$file" ] || { echo "not installed: $file"; exit 1; }
done

touch "$work/stamp"
mkdir -p "$work/elsewhere" "$work/home"
# A user's environment with nothing of the tree in it.
# A sanitizer build keeps the sanitizer options it was started with.
sanitizer_env=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -n "${!name:-}" ] && sanitizer_env+=("$name=$(printf %q "${!name}")")
done
player_env=(env -i PATH=/usr/bin:/bin HOME="$work/home" LANGUAGE=en XDG_DATA_DIRS=/nonexistent "${sanitizer_env[@]}")
run="${player_env[*]} '$installed/bin/zozez' -batchmode -automated"
hidden=no
if unshare --mount true 2>/dev/null; then
  (cd "$work/elsewhere" && unshare --mount sh -c "mount -t tmpfs none '$build' && $run") >"$work/play.log" 2>&1
  status=$?
  hidden=yes
else
  (cd "$work/elsewhere" && sh -c "$run") >"$work/play.log" 2>&1
  status=$?
fi
echo "build tree hidden from the run: $hidden"
grep -E "^(level|episode)=" "$work/play.log"
[ "$status" -eq 0 ] || { tail -n 40 "$work/play.log"; echo "the installed player ended with $status"; exit 1; }
levels=$(grep -c "^level=" "$work/play.log")
completed=$(grep -c "^level=.* outcome=completed " "$work/play.log")
[ "$levels" -gt 0 ] && [ "$levels" -eq "$completed" ] || { echo "$completed of $levels levels completed"; exit 1; }
if grep "^episode=" "$work/play.log" | grep -vE "completed=([0-9]+)/\1$"; then
  echo "an episode was not completed"
  exit 1
fi
[ -f "$work/home/.local/share/zozez/progress.dat" ] || { echo "no progress in the home's XDG data folder"; exit 1; }
changed=$(find "$root" -newer "$work/stamp")
[ -z "$changed" ] || { echo "written below the prefix: $changed"; exit 1; }

# The player alone in another folder finds the installed data through $XDG_DATA_DIRS.
mkdir -p "$work/alone"
cp "$installed/bin/zozez" "$work/alone/zozez"
(cd "$work/elsewhere" && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_DATA_DIRS="/nonexistent:$installed/share" \
  "${sanitizer_env[@]}" "$work/alone/zozez" -batchmode -frames 5) >"$work/alone.log" 2>&1 ||
  { tail -n 20 "$work/alone.log"; echo "the player alone did not find the installed data"; exit 1; }
echo "installed player plays: $completed levels"
exit 0
