#!/usr/bin/env bash
# Plays mission 001 from start-up to its failure with a key script: a run that lets the
# attackers through ("Mission Failure": PhaseNo 30050 and above, by the coast line or the
# ten-minute limit). It reports the first end phase and the frame it came, or what kept it away.
# (The attack run to "Mission Complete" is in pending/mission_complete.sh.)
# Usage: mission_failure.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

battle_by=1200  # the frame by which the walk has reached the battle

walk() {
  # Decide every 30 frames until the battle (title, main menu, mission card, briefing,
  # plane selection).
  for f in $(seq 150 30 1110); do echo "$f RETURN down"; echo "$((f + 2)) RETURN up"; done
}

# Letting them through: in the battle only short pulls on the stick (the down arrow) that keep
# the plane off the ground; the attackers reach the coast, or the ten-minute limit (36000
# frames) comes, at the latest.
idle_frames=$((battle_by + 36000 + 600))
{
  walk
  for f in $(seq 720 4 "$idle_frames"); do echo "$f DOWN down"; echo "$((f + 2)) DOWN up"; done
} > "$work/idle.txt"

run() {  # run KEYS FRAMES OUT
  "$headless" --data "$data" --frames "$2" --every 10 --keys "$1" >"$3" 2>"$3.err"
  local rc=$?
  [ $rc -eq 0 ] || fail "$(basename "$1" .txt) run exited $rc after $(tail -1 "$3" | cut -d' ' -f1) ($(tail -3 "$3.err" | tr '\n' ' '))"
}

field() { sed -n "s/.*$1=\([-0-9]*\).*/\1/p"; }

# Checks one run: reached the battle, then the first frame with PhaseNo >= 30000 lies in
# [lo, hi]. A plane lost (MainFlag 1700 game-over camera) or no end is reported.
outcome() {  # outcome OUT NAME LO HI
  local out=$1 name=$2 lo=$3 hi=$4
  grep -q 'MainFlag=1000 ' "$out" || fail "$name: the walk never reached the battle ($(tail -1 "$out"))"
  local end phase frame
  end=$(awk '{ split($4, p, "="); if (p[2] + 0 >= 30000) { print; exit } }' "$out")
  if [ -z "$end" ]; then
    local down
    down=$(grep -m1 'MainFlag=17[0-9][0-9] ' "$out")
    [ -n "$down" ] && fail "$name: the player's plane was lost before the mission ended: $down"
    fail "$name: no end condition met by the last frame ($(tail -1 "$out"))"
  fi
  phase=$(echo "$end" | field PhaseNo)
  frame=$(echo "$end" | field frame)
  { [ "$phase" -ge "$lo" ] && [ "$phase" -le "$hi" ]; } \
    || fail "$name: the mission ended with PhaseNo $phase at frame $frame, expected $lo..$hi"
  echo "$name: PhaseNo $phase at frame $frame"
}

run "$work/idle.txt" "$idle_frames" "$work/idle.out"
outcome "$work/idle.out" "Mission Failure" 30050 99999

echo "PASS"
