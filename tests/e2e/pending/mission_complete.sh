#!/usr/bin/env bash
# Not run by ctest yet (tests/e2e/pending is not collected): its key script does not yet fly
# well enough to bring the three attackers down before they reach the coast. Move it up into
# tests/e2e once it does.
# Plays mission 001 from start-up to "Mission Complete" (PhaseNo 30000..30049) with an attack
# run that brings the three attackers down; reports the end phase and its frame, or what kept
# it away.
# Usage: mission_complete.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2 tests=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

source "$tests/e2e/lib/mission_runs.sh"

# The attack: full throttle north toward the attackers, then target and fire again and again.
attack_frames=30000
{
  walk
  echo "1200 A down"
  echo "1800 A up"
  for f in $(seq 1900 40 $((attack_frames - 40))); do
    echo "$f D down"; echo "$((f + 2)) D up"
    echo "$((f + 10)) S down"; echo "$((f + 12)) S up"
  done
} > "$work/attack.txt"

run "$work/attack.txt" "$attack_frames" "$work/attack.out"
outcome "$work/attack.out" "Mission Complete" 30000 30049
echo "PASS"
