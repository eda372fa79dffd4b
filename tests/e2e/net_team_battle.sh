#!/usr/bin/env bash
# A team battle of three runs of the headless runner on 127.0.0.1: a server and two clients
# walk through the login, the lobby (the server creates a mission of three players in the
# team mode, both clients take part) and the briefing, where the server and the first client
# stay in team 1 and the second client chooses team 2. In the battle the second client dives
# into the sea; with team 2's only human plane down, team 1 is the last team standing and
# every machine ends the battle in the same lockstep frame, long before the time limit. All
# three print the same state hash for every lockstep frame they share.
# Usage: net_team_battle.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2 tests=$3
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "${KEEP_WORK:-}" ] && echo "work: $work" || rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for m in server one two; do echo "--- $m"; tail -3 "$work/$m.out" 2>/dev/null; tail -3 "$work/$m.err" 2>/dev/null; done
  exit 1
}
source "$tests/e2e/lib/net_runs.sh"

{
  press 150 UP; press 160 RETURN                   # title: network play
  press 260 LEFT; press 270 UP; press 280 RETURN   # login: server, OK
  press 900 P; press 910 RETURN                    # lobby: create a mission, yes
  press 920 UP; press 930 RETURN                   # three players
  press 940 UP; press 950 RETURN                   # the team battle
  for f in 960 970 980 990; do press $f RETURN; done   # time, area, escorts, offer
  press 1500 P                                     # start the briefing
  for f in 1600 1610 1620 1630; do press $f RETURN; done   # plane, weapon, escorts, team 1
  echo "1900 A down"; echo "2000 A up"             # throttle up
} >"$work/server.keys"
client() {  # client KEYS-FILE JOIN-FRAME TEAM-UP DIVE
  {
    press 150 UP; press 160 RETURN                 # title: network play
    press 270 UP; press 280 RETURN                 # login: client, OK
    press "$2" P; press $(($2 + 10)) RETURN        # take part: yes
    for f in 1400 1410 1420; do press $f RETURN; done   # plane, weapon, escorts
    [ "$3" = 1 ] && press 1425 UP                  # team 2
    press 1430 RETURN                              # the team
    # Full throttle and two seconds of pushing the nose down: a dive into the sea (the battle
    # starts about frame 1435; the slack is for a machine that starts late).
    [ "$4" = 1 ] && { echo "1600 A down"; echo "1800 A up"; echo "1600 UP down"; echo "1720 UP up"; }
  } >"$1"
}
client "$work/one.keys" 1000 0 0
client "$work/two.keys" 1040 1 1

"$headless" --data "$data" --frames 2700 --every 1 --realtime --keys "$work/server.keys" \
  --net-server "$work/port" >"$work/server.out" 2>"$work/server.err" &
pids+=($!)
for _ in $(seq 1 300); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "the server wrote no port"
for m in one two; do
  "$headless" --data "$data" --frames 2450 --every 1 --realtime --keys "$work/$m.keys" \
    --net-client "$work/port" >"$work/$m.out" 2>"$work/$m.err" &
  pids+=($!)
done
for i in 0 1 2; do wait "${pids[$i]}" || fail "run $i exited $?"; done
pids=()

for m in server one two; do grep -q "NetworkState=10000" "$work/$m.out" || fail "$m never flew"; done
same_battle "$work/server.out" "$work/one.out" "$work/two.out"

# The lockstep frame in which each machine entered the results.
ends=""
for m in server one two; do
  end=$(sed -n 's/.*NetworkState=10100 lockstep=\([0-9]*\).*/\1/p' "$work/$m.out" | head -1)
  [ -n "$end" ] || fail "$m never reached the results"
  ends="$ends $end"
done
set -- $ends
[ "$1" = "$2" ] && [ "$1" = "$3" ] || fail "the battle ended in different frames:$ends"
[ "$1" -gt 100 ] && [ "$1" -lt 18000 ] || fail "the battle ended in frame $1, not by the last team standing"
echo "ok: $common lockstep frames with the same hash on three machines; team 1 won in lockstep frame $1"
