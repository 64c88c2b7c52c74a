#!/bin/sh
# Records the bot's first seconds in the window (variable frame times, the real-time clock, the
# desktop's input mapping and its stand-in host), with F9 pressed on the way, then plays both
# replays: the whole run, headless, must end with the hash the window printed, and the F9 replay
# must be a whole replay that plays, in the window, to the hash it was saved with.
# Usage (under xvfb-run): replay_window_then_headless.sh ZANDOR WORK_DIR
zandor=$1
work=$2
rm -rf "$work" && mkdir -p "$work" || exit 1
export XDG_CACHE_HOME="$work/cache"
# The window's system libraries (X, Mesa, fontconfig) leave allocations LeakSanitizer reports.
window_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
ASAN_OPTIONS="$window_asan" "$zandor" --autoplay --screenshot-after 10 "$work/shot.png" --record "$work/window.zrpl" --data-dir "$work/data" \
    > "$work/window.txt" 2>&1 &
game=$!
# xdotool presses F9 in the window; without it the F9 part is skipped.
has_xdotool=no
command -v xdotool > /dev/null 2>&1 && has_xdotool=yes
# After the opening scene gave way to the main menu: the replay is the whole run, watched from there.
sleep 8
[ "$has_xdotool" = yes ] && xdotool search --sync --name Zandor key F9 > /dev/null 2>&1
wait $game || { cat "$work/window.txt"; echo "the window run failed"; exit 1; }
recorded=$(sed -n 's/^state hash \([0-9a-f]*\).*/\1/p' "$work/window.txt")
[ -n "$recorded" ] || { cat "$work/window.txt"; echo "the window printed no state hash"; exit 1; }
"$zandor" --headless --replay "$work/window.zrpl" > "$work/replay.txt" 2>&1
status=$?
cat "$work/replay.txt"
[ "$status" -eq 0 ] || { echo "the headless replay did not end with the window's hash $recorded"; exit 1; }
grep -q "^state hash $recorded " "$work/replay.txt" || { echo "expected state hash $recorded"; exit 1; }
[ "$has_xdotool" = yes ] || { echo "no xdotool: F9 not checked"; exit 0; }
saved=$(ls "$work"/data/replays/replay-*.zrpl 2>/dev/null | head -1)
[ -n "$saved" ] || { cat "$work/window.txt"; echo "F9 wrote no replay in the data folder"; exit 1; }
ASAN_OPTIONS="$window_asan" "$zandor" --replay "$saved" > "$work/saved.txt" 2>&1
status=$?
cat "$work/saved.txt"
grep -q "^replay ended in scene " "$work/saved.txt" || { echo "the F9 replay did not play"; exit 1; }
[ "$status" -eq 0 ] || { echo "the F9 replay did not end with the hash it was saved with"; exit 1; }
