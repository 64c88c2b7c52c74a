#!/bin/sh
# Starts the game where no display answers and checks that it says so in one line, pointing at
# --headless, and exits with 1 instead of opening an invisible window.
# Usage: expect_no_display.sh ZANDOR DATA_DIR [NAME=VALUE ...]   (extra environment for the game)
zandor=$1
data=$2
shift 2
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$zandor" --data-dir "$data" 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 1 ] || { echo "expected exit status 1, got $status"; exit 1; }
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "expected one line"; exit 1; }
printf '%s' "$out" | grep -q 'no display.*use --headless' || { echo "expected 'no display: ... use --headless'"; exit 1; }
