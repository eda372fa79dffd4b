#!/usr/bin/env bash
# Plays mission 001 from start-up to "Mission Complete" (PhaseNo 30000..30049): after the walk
# to the battle the runner's test pilot flies the player's plane through key presses, breaks
# away from the escorts' missiles, comes round behind the three attackers and shoots them
# down. Reports the end phase and its frame, or what kept it away.
# Usage: mission_complete.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2 tests=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

source "$tests/e2e/lib/mission_runs.sh"

attack_frames=$((battle_by + 24000))
walk > "$work/attack.txt"
run "$work/attack.txt" "$attack_frames" "$work/attack.out" --autopilot --end-margin 300
outcome "$work/attack.out" "Mission Complete" 30000 30049
echo "PASS"
