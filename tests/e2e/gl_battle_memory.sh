#!/usr/bin/env bash
# Resident memory in a mission 001 battle on the OpenGL backend, reached as a player gets
# there: the runner's test pilot walks the title, the menus, the briefing and the plane
# choice, then flies the battle for a while. The runner's --memory lines give the resident
# memory at the first battle frame and its peak over the battle's frames; both must stay
# under 150 MB with llvmpipe's own thread count (the game's default). Not run under the
# sanitizers, whose shadow memory is resident too.
# Usage: gl_battle_memory.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2
limit=150
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

if ldd "$headless-gl" 2>/dev/null | grep -q 'lib[at]san'; then
  echo "skipped: a sanitizer build"
  exit 0
fi
(cd "$data" && env -u LP_NUM_THREADS AUTOPILOT_MENUS=1 AUTOPILOT_BATTLES=1 \
  "$headless" --gl --autopilot --memory --frames 1500 >"$work/out" 2>"$work/err")
rc=$?
[ $rc -eq 0 ] || fail "the run exited $rc ($(tail -3 "$work/err" | tr '\n' ' '))"
first=$(sed -n 's/^memory: first battle frame [0-9]* rss=\([0-9.]*\) MB.*/\1/p' "$work/err" | head -1)
peak=$(sed -n 's/^memory: battle 1 peak rss=\([0-9.]*\) MB.*/\1/p' "$work/err" | head -1)
[ -n "$first" ] && [ -n "$peak" ] || fail "no battle was reached ($(grep '^memory: frame' "$work/err" | tail -1))"
echo "resident memory in the battle: $first MB at its first frame, $peak MB at most"
awk -v f="$first" -v p="$peak" -v l="$limit" 'BEGIN { exit !(f < l && p < l) }' ||
  fail "the battle holds more than $limit MB ($first MB at its first frame, $peak MB at most)"
grep '^memory:   ' "$work/err" | head -6
echo "ok"
