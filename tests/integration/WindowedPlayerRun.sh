#!/usr/bin/env bash
# Starts the player in a window on a virtual X server and clicks through the menu screens as
# a user would: Play on the title, the group, the first level. Each click waits for the scene
# before it in the player's log. Exit 0 once the log shows the level scene loaded.
#   WindowedPlayerRun.sh <player> <data folder> <save folder> <log file>
set -u
player=$1 data=$2 save=$3 log=$4
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display number"; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
player_pid=""
cleanup() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 1 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$player" -datafolder "$data" -savefolder "$save" >"$log" 2>&1 &
player_pid=$!

# Waits until the log has the text (seconds: 90).
wait_for() {
  for _ in $(seq 1 900); do
    grep -q "$1" "$log" && return 0
    kill -0 "$player_pid" 2>/dev/null || { grep -q "$1" "$log" && return 0; echo "the player ended before: $1"; return 1; }
    sleep 0.1
  done
  echo "timed out waiting for: $1"
  return 1
}

wait_for "ScreenFlowCheck: state 1 StartScene" || exit 1
window=$(xdotool search --sync --name '^Zozez$' | head -n 1)
[ -n "$window" ] || { echo "no player window"; exit 1; }
echo "window $window"
# A click where the window shows the point (pixels from its top-left), after the screen settled.
click() {
  sleep 1
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mouseup 1
}
click 512 538            # Play, 4 units below the centre at 38.4 pixels a unit
wait_for "ScreenFlowCheck: state 2 EpisodeSelection" || exit 1
click 512 384            # the group's button at the centre
wait_for "ScreenFlowCheck: state 3 G0" || exit 1
click 219 192            # the first level: grid cells of 1024 / 7 pixels, the top row at 3/4 height
wait_for "ScreenFlowCheck: state 4 LevelScene" || exit 1
echo "level scene loaded"
exit 0
