#!/usr/bin/env bash
# The test pilot's skills on small missions of its own (tests/fixtures/pilot): a bombing and
# missile attack on a sailing ship and a gun base, the same with bombs alone, escort of a
# transport that two fighters attack (and, with the pilot idle, the transport lost), and a
# flight past a coordinate. Each run walks from start-up through the menus to the battle.
# Usage: pilot_skills.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2 tests=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

source "$tests/e2e/lib/pilot_runs.sh"
fixtures=$tests/fixtures/pilot

# ended NAME LO HI: the run's first battle ended with a phase in [LO, HI]; prints its line.
ended() {
  local line phase
  line=$(events "$1" | grep -m1 '^end ')
  if [ -z "$line" ]; then
    events "$1" | grep -q '^lost ' && fail "$1: the player's plane was lost ($(events "$1" | grep -m1 '^lost '))"
    fail "$1: the battle never ended ($(tail -1 "$work/$1.out"))"
  fi
  phase=$(echo "$line" | efield phase)
  { [ "$phase" -ge "$2" ] && [ "$phase" -le "$3" ]; } || fail "$1: ended with phase $phase, expected $2..$3 ($line)"
  echo "$1: $line"
}

for f in ground escort pass; do tree "$work/$f" 1 "$fixtures/common" 1 "$fixtures/$f"; done

# Ground attack: both targets gone by the end (150 s); then with bombs only.
# The player's plane carries 150 missiles and 50 bombs: the ship takes missiles, the gun base
# bombs; with bombs alone the sailing ship is bombed too.
# used NAME FIELD: what the run fired of 150 missiles or 50 bombs.
used() {
  local left full=50
  left=$(events "$1" | grep -m1 '^end ' | efield "$2")
  [ "$2" = missiles ] && full=150
  echo $((full - left))
}
for run in ground bombs; do
  [ $run = bombs ] && export AUTOPILOT_BOMBS=1
  fly $run "$work/ground" 11000 --end-margin 30
  unset AUTOPILOT_BOMBS
  ended $run 30000 30049
  [ "$(events $run | grep -m1 '^end ' | efield grounds)" = 0 ] || fail "$run: targets left at the end"
done
[ "$(used ground missiles)" -gt 0 ] && [ "$(used ground bombs)" -gt 0 ] \
  || fail "ground: fired $(used ground missiles) missiles and $(used ground bombs) bombs, expected both kinds"
[ "$(used bombs missiles)" = 0 ] && [ "$(used bombs bombs)" -gt 0 ] \
  || fail "bombs: fired $(used bombs missiles) missiles and $(used bombs bombs) bombs, expected bombs alone"
echo "ground: $(used ground missiles) missiles and $(used ground bombs) bombs; bombs alone: $(used bombs bombs)"

# Escort: won with the transport alive; an idle pilot loses it.
fly escort "$work/escort" 30000 --end-margin 30
ended escort 30000 30049
AUTOPILOT_IDLE=1 fly escort_idle "$work/escort" 30000 --end-margin 30
ended escort_idle 30050 99999

# A coordinate to pass.
fly pass "$work/pass" 14000 --end-margin 30
ended pass 30000 30049
echo "PASS"
