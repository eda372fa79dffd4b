#!/usr/bin/env bash
# A network battle between two runs of the headless runner on 127.0.0.1: a server (port
# picked by the system) and a client walk from the title through the login screen, the
# lobby's mission creation and participation, and the briefing into the battle, both paced
# at 60 frames a second of real time (the client starts once the server listens; the key
# timings leave seconds between what one machine does and what the other waits for). Every
# machine simulates the battle from the combined inputs, so for every lockstep frame both
# print the same state hash.
# Usage: net_lockstep.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2 tests=$3
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- server"; tail -5 "$work/server.out"; echo "--- client"; tail -5 "$work/client.out" 2>/dev/null; exit 1; }
source "$tests/e2e/lib/net_runs.sh"

{
  press 150 UP; press 160 RETURN          # title: network play
  press 260 LEFT; press 270 UP; press 280 RETURN   # login: server, OK
  press 900 P                             # lobby: create a mission
  for f in 910 920 930 940 950 960 970; do press $f RETURN; done   # yes, 2 players, ... offer
  press 1500 P                            # start the briefing
  for f in 1600 1610 1620 1630; do press $f RETURN; done   # plane, weapon, escorts, team
  echo "1900 A down"; echo "2000 A up"    # throttle up
  echo "2050 LEFT down"; echo "2150 LEFT up"
} >"$work/server.keys"
{
  press 150 UP; press 160 RETURN          # title: network play
  press 270 UP; press 280 RETURN          # login: client, OK
  press 1000 P; press 1010 RETURN         # take part: yes
  for f in 1400 1410 1420 1430; do press $f RETURN; done
  echo "1700 DOWN down"; echo "1800 DOWN up"   # pull
  echo "1800 RIGHT down"; echo "1900 RIGHT up"
} >"$work/client.keys"

"$headless" --data "$data" --frames 2600 --every 1 --realtime --keys "$work/server.keys" \
  --net-server "$work/port" >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 1 300); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "the server wrote no port"
"$headless" --data "$data" --frames 2300 --every 1 --realtime --keys "$work/client.keys" \
  --net-client "$work/port" >"$work/client.out" 2>"$work/client.err" \
  || fail "the client run exited $?"
wait "$server_pid" || { server_pid=""; fail "the server run exited $?"; }
server_pid=""

same_battle "$work/server.out" "$work/client.out"
grep -q "NetworkState=10000" "$work/client.out" || fail "the client never flew"
echo "ok: $common lockstep frames with the same hash on both machines"
