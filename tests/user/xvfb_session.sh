# What the end-to-end tests of real sdl2 windows share; sourced by each.
# Skips the test (exit 77) without Xvfb or xdotool. Then:
#   $tmp                    the test's own directory, removed at the end
#   fail MESSAGE            ends the test, showing what the program wrote
#   start_xvfb              a fresh Xvfb on a free display, as $DISPLAY
#   start_program NAME CMD  runs CMD in the background (its output in
#                           $tmp/out) and waits for its window, whose title
#                           matches the regular expression NAME: $wid,
#                           focused
#   end_program CODE        waits for the program, which must end with CODE
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 77; }

tmp=$(mktemp -d)
xpid=
ppid=
cleanup() {
  [ -n "$ppid" ] && kill "$ppid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Under the sanitizers SDL draws without the host's GL driver: the driver
# SDL loads and unloads again leaves allocations that the leak checker can
# no longer put a name to.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
fi

fail() {
  echo "FAIL: $*"
  [ -f "$tmp/results" ] && cat "$tmp/results"
  [ -f "$tmp/out" ] && cat "$tmp/out"
  exit 1
}

# Xvfb picks a free display and writes its number once it is ready.
start_xvfb() {
  # No session bus: without this, libdbus (which SDL asks at its start)
  # launches a bus of its own for the new display, which can hold the
  # program's start on a loaded machine.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-session-bus"
  mkfifo "$tmp/displayfd"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/displayfd" 2>"$tmp/xvfb.log" &
  xpid=$!
  read -r -t 20 display <"$tmp/displayfd" || fail "Xvfb did not start"
  export DISPLAY=":$display"
}

start_program() {
  local name=$1
  shift
  XDG_CACHE_HOME="$tmp" timeout 60 "$@" >"$tmp/out" 2>&1 &
  ppid=$!
  wid=$(timeout 20 xdotool search --sync --name "$name" | head -1) || fail "no window"
  xdotool windowfocus --sync "$wid" || fail "no focus"
}

end_program() {
  local code
  wait "$ppid"
  code=$?
  ppid=
  [ "$code" -eq "$1" ] || fail "exit code $code, not $1"
}
