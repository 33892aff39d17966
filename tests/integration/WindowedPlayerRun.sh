#!/usr/bin/env bash
# Starts the player in a window on a virtual X server and clicks through the menu screens as
# a user would: Play on the title, the group, the first level. Each click waits for the scene
# before it in the player's log. Exit 0 once the log shows the level scene loaded.
# With "episode" (the shipped data, whose screens log nothing) each step waits for the window
# to show what it awaits, asking the probe program about pictures of the window (xwd): the
# title, the group, the level selection (also after the window is made 800 x 600), the build
# view once its camera rests. In the first level the mouse drags the parts of its solution
# from the tray to their cells, each waited for on its cell, and presses play; the window is
# minimised and restored during the run. Exit 0 once the run is on screen and the save folder
# holds the level's stars, with the player ended, so that the save folder can be read. With
# a shots folder it keeps window pictures there: "grid.xwd" before the first drop,
# "placed.xwd" after it, "run.xwd" during the run. A wait that passes its deadline fails with
# its step's name and what the probe last saw.
#   WindowedPlayerRun.sh <player> <data folder> <save folder> <log file> [episode <probe> [shots folder]]
set -u
player=$1 data=$2 save=$3 log=$4 mode=${5:-menus} probe=${6:-} shots=${7:-}
if [ "$mode" = "episode" ]; then
  command -v xwd >/dev/null && command -v xprop >/dev/null || { echo "xwd or xprop missing"; exit 77; }
  [ -x "$probe" ] || { echo "no probe program: $probe"; exit 1; }
fi

. "$(dirname "$0")/VirtualDesktop.sh"
pictures=$(mktemp -d)
desktop_cleanup=$pictures
start_desktop 1280x1024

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
# A click where the window shows the point (pixels from its top-left).
click() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mouseup 1
}
# A drag from the first point to the second: up out of the tray first, as a finger does. The
# pauses pace the moves so that the player sees each.
drag() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.2
  xdotool mousemove --window "$window" "$1" $(($2 - 60))
  sleep 0.2
  xdotool mousemove --window "$window" "$3" "$4"
  sleep 0.2
  xdotool mouseup 1
}
# Waits (seconds: 120) until the probe answers yes about a fresh picture of the window,
# "$pictures/now.xwd":
#   await <step> settled|moving|gone <question> [arguments after the picture]
# "settled" also wants the picture unchanged since the one before, so that what shows has
# come to rest before the next input; "gone" waits for the answer no instead.
await() {
  local step=$1 rest=$2 question=$3 answer="" deadline=$((SECONDS + 120))
  shift 3
  rm -f "$pictures/before.xwd"
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$player_pid" 2>/dev/null || { echo "the player ended before: $step ($answer)"; return 1; }
    if xwd -silent -id "$window" -out "$pictures/now.xwd" 2>/dev/null; then
      answer=$("$probe" "$question" "$pictures/now.xwd" "$@")
      case "$rest:$?" in
        gone:1|moving:0) return 0 ;;
        settled:0) cmp -s "$pictures/now.xwd" "$pictures/before.xwd" && return 0 ;;
      esac
      mv "$pictures/now.xwd" "$pictures/before.xwd"
    fi
    sleep 0.25
  done
  echo "timed out waiting for: $step ($answer)"
  return 1
}
# Keeps the last awaited picture in the shots folder, when one is given.
keep() {
  [ -z "$shots" ] || cp "$pictures/now.xwd" "$shots/$1.xwd"
}
# Drags a part from the tray to a cell and waits for the cell to show it at rest.
place() {
  cp "$pictures/now.xwd" "$pictures/empty.xwd"
  drag "$2" "$3" "$4" "$5"
  await "$1 on its cell" settled changed "$pictures/empty.xwd" "$4" "$5" 12 || exit 1
}
if [ "$mode" = "episode" ]; then
  await "the title" settled screen title || exit 1
  click 512 538          # Play
  await "the group selection" settled screen groups || exit 1
  click 358 384          # the first episode's button, 4 units left of the centre (two buttons 8 apart)
  await "the level selection" settled screen levels || exit 1
  # A smaller window: the selection lays itself out for its new size, and a click where l01
  # shows opens it (cells of 800 / 7 pixels, the top row a quarter of the height down).
  # Once the selection has gone, the window takes its first size again for the level.
  xdotool windowsize "$window" 800 600
  await "the level selection at 800x600" settled level-grid || exit 1
  click 171 150          # l01
  await "l01 opening from the selection at 800x600" gone level-grid || exit 1
  xdotool windowsize "$window" 1024 768
  await "the build view after the camera's tour" settled screen build || exit 1
  # l01's solution: the tray holds the pilot, the frame and the wheel from the left; the
  # build view shows cells 56 pixels high, the grid's cell (x, y) at 512 + x * 56,
  # 246 - (y - 1) * 56.
  keep grid
  place "the frame at (-1, 1)" 397 688 456 246
  keep placed
  place "the pilot at (0, 1)" 247 688 512 246
  place "the frame at (1, 1)" 397 688 568 246
  place "the wheel at (-1, 0)" 547 688 456 302
  place "the wheel at (1, 0)" 547 688 568 302
  click 934 691          # play
  await "the contraption running" moving running || exit 1
  keep run
  # Minimised and restored, as a window manager marks the window, while it keeps the keyboard
  # focus: the run pauses and then goes on to the goal.
  xprop -id "$window" -f _NET_WM_STATE 32a -set _NET_WM_STATE _NET_WM_STATE_HIDDEN
  wait_for "applicationDidEnterBackground" || exit 1
  xprop -id "$window" -remove _NET_WM_STATE
  wait_for "applicationWillEnterForeground" || exit 1
  deadline=$((SECONDS + 120))
  until stars=$("$probe" stars "$save" l01); do
    kill -0 "$player_pid" 2>/dev/null || { echo "the player ended before l01's result was saved ($stars)"; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "timed out waiting for: l01's result in the save folder ($stars)"; exit 1; }
    sleep 0.25
  done
  echo "level run: $stars"
  exit 0
fi
# A screen takes clicks only once its opening has played, which its log line does not mark:
# the click is repeated until the log shows the next screen (a click too early is ignored).
click_until() {
  local x=$1 y=$2 text=$3
  for _ in $(seq 1 24); do
    click "$x" "$y"
    for _ in $(seq 1 50); do
      grep -q "$text" "$log" && return 0
      kill -0 "$player_pid" 2>/dev/null || { echo "the player ended before: $text"; return 1; }
      sleep 0.1
    done
  done
  echo "timed out waiting for: $text"
  return 1
}
click_until 512 538 "ScreenFlowCheck: state 2 EpisodeSelection" || exit 1 # Play, 4 units below the centre at 38.4 pixels a unit
click_until 512 384 "ScreenFlowCheck: state 3 G0" || exit 1               # the group's button at the centre
click_until 219 192 "ScreenFlowCheck: state 4 LevelScene" || exit 1       # the first level: grid cells of 1024 / 7 pixels, the top row at 3/4 height
echo "level scene loaded"
exit 0
