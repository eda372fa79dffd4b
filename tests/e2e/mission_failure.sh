#!/usr/bin/env bash
# Plays mission 001 from start-up to its failure with a key script: a run that lets the
# attackers through ("Mission Failure": PhaseNo 30050 and above, by the coast line or the
# ten-minute limit). It reports the first end phase and the frame it came, or what kept it away.
# (The attack run to "Mission Complete" is mission_complete.sh.)
# Usage: mission_failure.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2 tests=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

source "$tests/e2e/lib/mission_runs.sh"

# Letting them through: in the battle only short pulls on the stick (the down arrow) that keep
# the plane off the ground, until the lead attacker reaches the coast (about 16,000 frames into
# the battle; the ten-minute limit would come at 36,000).
idle_frames=$((battle_by + 20000))
{
  walk
  for f in $(seq 720 4 "$idle_frames"); do echo "$f DOWN down"; echo "$((f + 2)) DOWN up"; done
} > "$work/idle.txt"

run "$work/idle.txt" "$idle_frames" "$work/idle.out" --end-margin 300
outcome "$work/idle.out" "Mission Failure" 30050 99999

echo "PASS"
