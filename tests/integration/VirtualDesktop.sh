# Sourced by the windowed runs: starts an X server of their own (Xvfb) on a free display
# number, with a window manager when the run asks for one ("evilwm", which honours the
# whole-desktop state), and stops both and the run's player when the run ends. DISPLAY
# names the server. Exit 77 when the programs are missing.
#   start_desktop <width>x<height> [wm]
#   player_pid=<pid>   ends with the desktop
start_desktop() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }
  [ "${2:-}" != wm ] || command -v evilwm >/dev/null || { echo "evilwm missing (the whole desktop needs a window manager)"; exit 77; }
  local n
  desktop_display=""
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then desktop_display=":$n"; break; fi
  done
  [ -n "$desktop_display" ] || { echo "no free X display number"; exit 1; }
  Xvfb "$desktop_display" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  desktop_xvfb=$!
  desktop_wm=""
  player_pid=""
  trap stop_desktop EXIT
  export DISPLAY=$desktop_display
  for _ in $(seq 1 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
  if [ "${2:-}" = wm ]; then
    # The server has no core fonts but the cursor's, which is all evilwm draws with.
    evilwm -fn cursor >/dev/null 2>&1 &
    desktop_wm=$!
    for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
  fi
}
stop_desktop() {
  [ -n "$player_pid" ] && kill "$player_pid" 2>/dev/null
  [ -n "$desktop_wm" ] && kill "$desktop_wm" 2>/dev/null
  kill "$desktop_xvfb" 2>/dev/null
  wait 2>/dev/null
  [ -z "${desktop_cleanup:-}" ] || rm -rf "$desktop_cleanup"
}
