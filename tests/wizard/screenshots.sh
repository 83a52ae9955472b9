#!/usr/bin/env bash
# Shows the wizard's real window on a private X server and checks the pictures it gets there.
#   screenshots.sh PROGRAM OUTDIR
# Xvfb picks a free display itself (-displayfd) and is stopped by its PID when the script ends, also
# when the check fails; the PNGs stay in OUTDIR.
set -euo pipefail
program=${1:?usage: screenshots.sh PROGRAM OUTDIR}
out=${2:?missing OUTDIR}
mkdir -p "$out"
work=$(mktemp -d /tmp/kv_screens_XXXXXX)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "screenshots: Xvfb did not report its display" >&2; exit 1; }

mkdir -p "$work/home"
DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb HOME="$work/home" KV_SCREENSHOTS="$out" \
  XDG_RUNTIME_DIR="$work" "$program"
