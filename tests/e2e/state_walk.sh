#!/usr/bin/env bash
# Walks the screens from start-up with a key script: start-up → title → main menu → back to
# the title (the menu's title item) → main menu again, and checks the order of the states and
# that each loading pause lasts its time on the fake clock (60 frames a second).
# Usage: state_walk.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat > "$work/keys.txt" <<'KEYS'
# title: decide → main menu
150 RETURN down
152 RETURN up
# main menu: down to the title item (the fifth), open its panel, choose it
250 DOWN down
251 DOWN up
256 DOWN down
257 DOWN up
262 DOWN down
263 DOWN up
268 DOWN down
269 DOWN up
280 RETURN down
281 RETURN up
290 RETURN down
291 RETURN up
# title again: decide → main menu
420 RETURN down
421 RETURN up
KEYS

"$headless" --data "$data" --frames 560 --every 1 --keys "$work/keys.txt" >"$work/run.out" 2>"$work/run.err" \
  || fail "the run exited $? ($(tail -3 "$work/run.err"))"

# The states in the order they were entered, each with the frame it was first seen and how
# many frames it lasted.
awk '{ split($1, f, "="); split($2, m, "="); if (m[2] != last) { if (last != "") print last, start, f[2] - start; last = m[2]; start = f[2] } }
     END { print last, start, "-" }' "$work/run.out" >"$work/states.txt"
order=$(awk '{ printf "%s ", $1 }' "$work/states.txt")
expected="1 18 19 20 98 99 100 18 19 20 98 99 100 "
[ "$order" = "$expected" ] || fail "states entered: '$order', expected '$expected'"

# Frames a state lasted, by its position in the walk.
lasted() { awk -v n="$1" 'NR == n { print $3 }' "$work/states.txt"; }
within() {  # within POSITION MIN MAX WHAT
  local got; got=$(lasted "$1")
  [ "$got" -ge "$2" ] && [ "$got" -le "$3" ] || fail "$4 lasted $got frames, expected $2..$3"
}
# Start-up counts as one slow frame, so the first 100 ms pause also runs the 60 frames that
# do not wait; after it the clock runs at 60 frames a second.
within 1 6 70 "the start-up pause (100 ms)"
within 3 47 50 "the title's loading pause (800 ms)"
within 6 59 62 "the menu's loading pause (1000 ms)"
within 9 47 50 "the title's loading pause, second visit (800 ms)"
within 12 59 62 "the menu's loading pause, second visit (1000 ms)"
# Set-ups take one frame; the menu's blocks for a second of clock without drawing.
within 2 1 1 "the title set-up"
within 5 1 1 "the menu set-up"

# The same run twice gives the same lines.
"$headless" --data "$data" --frames 560 --every 1 --keys "$work/keys.txt" >"$work/run2.out" 2>/dev/null \
  || fail "the second run exited $?"
cmp -s "$work/run.out" "$work/run2.out" || fail "two runs differ"
echo "ok"
