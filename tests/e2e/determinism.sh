#!/usr/bin/env bash
# Flies mission 001 from start-up with a fixed key and pad script (title, main menu, mission
# card, briefing, plane selection, battle; then throttle, rolls, pulls, camera changes and
# commands) and checks that the simulation's state hash is the same every frame in two runs,
# and in the debug build when its preset has been configured (build-debug/).
# Usage: determinism.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2 tests=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

frames=2400
battle_by=1200  # the frame by which the walk has reached the battle

{
  # Decide every 30 frames until the battle: each screen on the way takes one decide (the
  # main menu two), and a decide during a loading pause does nothing.
  for f in $(seq 150 30 1110); do echo "$f RETURN down"; echo "$((f + 2)) RETURN up"; done
  cat <<'KEYS'
# in the battle: full throttle, roll right, pull, chase camera, fire, target, weapon set
1200 A down
1320 A up
1330 RIGHT down
1390 RIGHT up
1400 DOWN down
1500 DOWN up
1510 L down
1512 L up
1550 S down
1552 S up
1560 D down
1562 D up
1570 Q down
1572 Q up
# fly-by camera (its random draws are in the same stream), then the pad: stick and camera
1600 L down
1602 L up
1700 pad y 800
1750 pad BUTTON 11 down
1755 pad BUTTON 11 up
1800 pad y 0
1850 pad x -600
1950 pad x 0
2000 Z down
2100 Z up
2150 F down
2250 F up
KEYS
} > "$work/keys.txt"

run() {  # run EXE OUT
  "$1" --data "$data" --frames $frames --every 1 --keys "$work/keys.txt" >"$2" 2>"$2.err" \
    || fail "$1 exited $? ($(tail -3 "$2.err"))"
}

run "$headless" "$work/a.out"
run "$headless" "$work/b.out"

# The walk reached the battle, and the simulation moves in it.
battle_line=$(awk -v f=$battle_by '{ split($1, a, "="); if (a[2] == f) print }' "$work/a.out")
echo "$battle_line" | grep -q 'MainFlag=1000 ' || fail "not in the battle at frame $battle_by: $battle_line"
distinct=$(awk -v f=$battle_by '{ split($1, a, "="); if (a[2] >= f) print $5 }' "$work/a.out" | sort -u | wc -l)
[ "$distinct" -ge $((frames - battle_by - 5)) ] || fail "only $distinct different hashes in $((frames - battle_by)) battle frames"
grep -q 'MainFlag=1700\|MainFlag=1710' "$work/a.out" && fail "the scripted flight crashed: $(grep -m1 'MainFlag=17' "$work/a.out")"

cmp -s "$work/a.out" "$work/b.out" || fail "two runs differ: $(diff "$work/a.out" "$work/b.out" | head -4)"

# Other input gives another flight: the hash covers what the input changes.
sed 's/^2000 Z down$/2000 V down/; s/^2100 Z up$/2100 V up/' "$work/keys.txt" > "$work/keys2.txt"
"$headless" --data "$data" --frames $frames --every 1 --keys "$work/keys2.txt" >"$work/c.out" 2>/dev/null \
  || fail "the run with other input exited $?"
[ "$(sed -n 2050p "$work/a.out")" != "$(sed -n 2050p "$work/c.out")" ] || fail "the hash does not see the rudder"

# The debug build flies the same bits. Where the debug preset has been configured
# (build-debug/), its runner is brought up to date first; otherwise that half is skipped.
debug_dir="$tests/../build-debug"
if [ -d "$debug_dir" ] && [ -f "$debug_dir/build.ninja" -o -f "$debug_dir/Makefile" ]; then
  cmake --build "$debug_dir" --target tirvane-headless >"$work/debug-build.log" 2>&1 \
    || fail "the debug runner does not build: $(tail -5 "$work/debug-build.log")"
  run "$debug_dir/bin/tirvane-headless" "$work/d.out"
  cmp -s "$work/a.out" "$work/d.out" \
    || fail "the debug build differs from this build: $(diff "$work/a.out" "$work/d.out" | head -4)"
  echo "ok (two runs and the debug build agree)"
else
  echo "ok (two runs agree; the debug preset is not configured at build-debug/, that comparison skipped)"
fi
