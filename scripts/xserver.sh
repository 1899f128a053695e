# Sourced by the real-window benchmarks: a private X server and a program's window.
#   start_xvfb WxH        Xvfb on a free display (sets xvfb, DISPLAY)
#   window_of PID LABEL   waits up to 10 s for PID's window (sets win), or prints a row and exits 1
start_xvfb() {
  local d=80
  while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
  Xvfb :$d -screen 0 "$1"x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY=:$d
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$d ] && break; sleep 0.1; done
}
window_of() {
  win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "| $2 | no window appeared |"; exit 1; }
}
