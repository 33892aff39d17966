#!/usr/bin/env bash
# Plays the player's window on a virtual desktop of 1600 x 1200 with a window manager: moved
# to (120, 90) and made 800 x 600, F11 puts it on the whole desktop and back and on it again,
# and the player is ended there (SIGTERM, as a session ends). The second start comes back on
# the whole desktop and F11 brings it to its place and size; a third start with a fresh save
# folder and -fullscreen is on the whole desktop. After each step a line
# "geometry <step> <x>,<y> <w>x<h>" (the window's corner and size as the X server has them)
# and a picture "<step>.xwd" in the shots folder, taken once the window shows the title at
# rest. Exit 0 when every step was seen.
#   WindowPlacementRun.sh <player> <data folder> <save folder> <fresh save folder> <shots folder>
set -u
player=$1 data=$2 save=$3 fresh=$4 shots=$5
command -v xwd >/dev/null && command -v xprop >/dev/null || { echo "xwd or xprop missing"; exit 77; }
. "$(dirname "$0")/VirtualDesktop.sh"
start_desktop 1600x1200 wm

window=""
# Starts the player and waits (seconds: 90) for its window.
start() {
  "$player" -datafolder "$data" "$@" >>"$shots/player.log" 2>&1 &
  player_pid=$!
  for _ in $(seq 1 900); do
    window=$(xdotool search --name '^Zozez$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    kill -0 "$player_pid" 2>/dev/null || { echo "the player ended before its window showed"; return 1; }
    sleep 0.1
  done
  echo "no player window"
  return 1
}
# The window's corner and size.
geometry() {
  xdotool getwindowgeometry "$window" | awk '/Position/ {split($2, p, ","); x = p[1]; y = p[2]} /Geometry/ {s = $2}
                                             END {print x "," y " " s}'
}
# Whether a picture holds more than one colour: a window the player has not drawn into yet is
# one flat colour, and stays at rest while a busy machine delays the first frame.
drawn() {
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); m = len(d) // 2
sys.exit(0 if len(set(d[m:m + 400000])) > 8 else 1)' "$1"
}
# Waits (seconds: 60) for the window to have the size, then for its picture to be drawn and at
# rest (two alike, after the first frames of the new size), and keeps it as <step>.xwd.
settle() {
  local step=$1 size=$2 deadline=$((SECONDS + 60))
  until [ "$(geometry | cut -d' ' -f2)" = "$size" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "timed out waiting for $step at $size ($(geometry))"; return 1; }
    sleep 0.1
  done
  rm -f "$shots/before.xwd"
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.5
    xwd -silent -id "$window" -out "$shots/$step.xwd" 2>/dev/null || continue
    cmp -s "$shots/$step.xwd" "$shots/before.xwd" && drawn "$shots/$step.xwd" &&
      { echo "geometry $step $(geometry)"; return 0; }
    cp "$shots/$step.xwd" "$shots/before.xwd"
  done
  echo "timed out waiting for $step to come to rest"
  return 1
}
# F11 with the pointer over the window, which has the keyboard focus then.
f11() {
  xdotool mousemove --window "$window" 40 40
  sleep 0.2
  xdotool key F11
}
# Ends the player as a session does and waits for it (seconds: 60).
stop() {
  kill -TERM "$player_pid"
  for _ in $(seq 1 600); do
    kill -0 "$player_pid" 2>/dev/null || { wait "$player_pid"; player_pid=""; return 0; }
    sleep 0.1
  done
  echo "the player did not end"
  return 1
}

start -savefolder "$save" || exit 1
settle first 1024x768 || exit 1
xdotool windowmove "$window" 120 90 windowsize "$window" 800 600
settle moved 800x600 || exit 1
f11
settle whole 1600x1200 || exit 1
f11
settle back 800x600 || exit 1
f11
settle whole-again 1600x1200 || exit 1
stop || exit 1

start -savefolder "$save" || exit 1
settle second 1600x1200 || exit 1
f11
settle second-back 800x600 || exit 1
stop || exit 1

start -savefolder "$fresh" -fullscreen || exit 1
settle flag 1600x1200 || exit 1
stop || exit 1
echo "placement run done"
exit 0
