#!/usr/bin/env bash
# Starts the player in a window on a virtual X server and clicks through the menu screens as
# a user would: Play on the title, the group, the first level. Each click waits for the scene
# before it in the player's log. Exit 0 once the log shows the level scene loaded.
# With "episode" (the shipped data, whose screens log nothing) each click waits a few
# seconds instead, and in the first level the mouse drags the parts of its solution from
# the tray to their cells and presses play; exit 0 after the run's time, with the player
# ended, so that the save folder can be read. With a shots folder it takes window pictures
# (xwd) there: "grid.xwd" before the first drop, "placed.xwd" after it, "run.xwd" during the run.
#   WindowedPlayerRun.sh <player> <data folder> <save folder> <log file> [episode [shots folder]]
set -u
player=$1 data=$2 save=$3 log=$4 mode=${5:-menus} shots=${6:-}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }
[ -z "$shots" ] || command -v xwd >/dev/null || { echo "xwd missing"; exit 77; }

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

if [ "$mode" = "episode" ]; then
  wait_for "Initialize engine version" || exit 1
else
  wait_for "ScreenFlowCheck: state 1 StartScene" || exit 1
fi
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
# A drag from the first point to the second: up out of the tray first, as a finger does.
drag() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mousemove --window "$window" "$1" $(($2 - 60))
  sleep 0.2
  xdotool mousemove --window "$window" "$3" "$4"
  sleep 0.2
  xdotool mouseup 1
  sleep 0.5
}
# A picture of the window's contents, when a shots folder is given.
shot() {
  [ -z "$shots" ] || xwd -silent -id "$window" -out "$shots/$1.xwd" || echo "no picture $1"
}
if [ "$mode" = "episode" ]; then
  sleep 3
  click 512 538          # Play
  sleep 3
  click 512 384          # the episode's button
  sleep 3
  click 219 192          # l01
  sleep 8                # the camera's tour ends on the build grid
  # l01's solution: the tray holds the pilot, the frame and the wheel from the left; the
  # grid's cell (x, y) is at 512 + (x - 2) * 38.4, 384 - (y - 1) * 38.4.
  shot grid
  drag 492 688 435 384   # frame (0, 1)
  sleep 0.5
  shot placed
  drag 342 688 474 384   # pilot (1, 1)
  drag 492 688 512 384   # frame (2, 1)
  drag 642 688 435 422   # wheel (0, 0)
  drag 642 688 512 422   # wheel (2, 0)
  click 934 691          # play
  sleep 3
  shot run
  sleep 22               # the run reaches the goal in about 15 s and the result is saved
  echo "level run"
  exit 0
fi
click 512 538            # Play, 4 units below the centre at 38.4 pixels a unit
wait_for "ScreenFlowCheck: state 2 EpisodeSelection" || exit 1
click 512 384            # the group's button at the centre
wait_for "ScreenFlowCheck: state 3 G0" || exit 1
click 219 192            # the first level: grid cells of 1024 / 7 pixels, the top row at 3/4 height
wait_for "ScreenFlowCheck: state 4 LevelScene" || exit 1
echo "level scene loaded"
exit 0
