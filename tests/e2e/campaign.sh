#!/usr/bin/env bash
# Walks the campaign from a new player's start-up in one run of the game: the test pilot flies
# each battle and, between them, decides through the debriefing, the main menu, the mission
# card, the briefing and the plane selection, as a player at the keyboard would. The money and
# the owned planes are whatever the game keeps from one mission to the next.
#   the winning path: 001 → 002 → 003 (the transport escorted through) → 004 → 006 → 007, whose
#   win leads back to 001, flown once more with the money kept;
#   the branch's other outcome: the same start with the pilot idle over 003, so the transport
#   is lost, which still goes to the debriefing and on to 005 (won, → 006) instead of 004.
# Usage: campaign.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2 tests=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

source "$tests/e2e/lib/pilot_runs.sh"

# check NAME "MISSION:LO:HI:NEXT ...": the run's battles, in order, each ending with a phase in
# [LO, HI] and naming NEXT, each debriefed on to NEXT, each starting with the money the last
# debriefing left; the money grows at every debriefing, the owned planes stay.
check() {
  local name=$1 expected=$2
  events "$name" >"$work/$name.events"
  grep -q '^lost ' "$work/$name.events" && fail "$name: the player's plane was lost: $(grep -m1 '^lost ' "$work/$name.events")"
  local i=0 step mission lo hi next money=0 owned=""
  for step in $expected; do
    IFS=: read -r mission lo hi next <<<"$step"
    i=$((i + 1))
    local battle end debrief
    battle=$(grep '^battle ' "$work/$name.events" | sed -n "${i}p")
    end=$(grep '^end ' "$work/$name.events" | sed -n "${i}p")
    debrief=$(grep '^debriefing ' "$work/$name.events" | sed -n "${i}p")
    [ -n "$battle" ] || fail "$name: battle $i (mission $mission) never started ($(tail -1 "$work/$name.events"))"
    [ "$(echo "$battle" | efield mission)" = "$mission" ] || fail "$name: battle $i flew $battle, expected mission $mission"
    [ "$(echo "$battle" | efield money)" = "$money" ] || fail "$name: battle $i started with other money than the last debriefing left ($money): $battle"
    [ -z "$owned" ] || [ "$(echo "$battle" | efield owned)" = "$owned" ] || fail "$name: the owned planes changed: $battle"
    owned=$(echo "$battle" | efield owned)
    [ -n "$end" ] || fail "$name: mission $mission never ended"
    local phase
    phase=$(echo "$end" | efield phase)
    { [ "$phase" -ge "$lo" ] && [ "$phase" -le "$hi" ]; } || fail "$name: mission $mission ended with phase $phase, expected $lo..$hi ($end)"
    [ "$(echo "$end" | efield next)" = "$next" ] || fail "$name: mission $mission named mission $(echo "$end" | efield next) next, expected $next"
    echo "$name: mission $mission: $end"
    [ -n "$debrief" ] || break  # the last battle of the run need not be debriefed
    [ "$(echo "$debrief" | efield next)" = "$next" ] || fail "$name: the debriefing of mission $mission goes on to $(echo "$debrief" | efield next), expected $next"
    local paid
    paid=$(echo "$debrief" | efield money)
    [ "$paid" -gt "$money" ] || fail "$name: no reward for mission $mission (money $money, then $paid)"
    money=$paid
  done
  [ "$i" -gt 0 ] || fail "$name: nothing expected"
}

complete=30000:30049

# The winning path, and 001 again after 007.
AUTOPILOT_BATTLES=7 fly win "$data" 300000
check win "1:$complete:2 2:$complete:3 3:$complete:4 4:$complete:6 6:$complete:7 7:$complete:1 1:$complete:2"

# The other outcome of 003: the transport lost, on to 005, which meets the path again at 006.
AUTOPILOT_IDLE=3 AUTOPILOT_BATTLES=4 fly branch "$data" 200000
check branch "1:$complete:2 2:$complete:3 3:30050:30099:5 5:$complete:6"

echo "PASS"
