#!/usr/bin/env bash
# Three machines on 127.0.0.1 (a server and two clients). In the battle the second client's
# process is stopped (SIGSTOP) for longer than the server waits for flight input: the server
# takes it for gone after the time-out, and it and the other client fly on, with the same
# state hash for every lockstep frame they share; the stopped client agrees with them on every
# frame it flew.
# Usage: net_stopped_peer.sh HEADLESS DATA_DIR TESTS_DIR
source "$(dirname "$0")/lib/net_session.sh" "$@"
NET_PEERS=3 NET_LOCKSTEP=1500
start=$SECONDS
net_session_run
stopped=${net_pids[2]}
# Stopped once the server has flown 300 lockstep frames, for 12 s (the time-out is 10 s).
for _ in $(seq 1 600); do
  grep -q "NetworkState=10000 lockstep=300 " "$work/peer0.out" 2>/dev/null && break
  sleep 0.1
done
grep -q "NetworkState=10000 lockstep=300 " "$work/peer0.out" || net_fail "the battle did not reach frame 300"
kill -STOP "$stopped"
sleep 12
kill -CONT "$stopped"
wait "${net_pids[0]}" || net_fail "the server exited $?"
wait "${net_pids[1]}" || net_fail "the first client exited $?"
kill "$stopped" 2>/dev/null
wait "$stopped" 2>/dev/null
net_pids=()
grep -q "no flight input within the time-out" "$work/peer0.err" || net_fail "the server did not drop the stopped client"
net_session_check 1200 0 1
net_session_check 200 0 2
# The server's longest wait for a lockstep frame: the time-out, not the whole stop.
longest=$(awk '/NetworkState=10000 / {
    for (i = 1; i <= NF; i++) { if ($i ~ /^lockstep=/) l = substr($i, 10) + 0; if ($i ~ /^ms=/) t = substr($i, 4) + 0 }
    if (l != last) { if (seen && t - since > gap) gap = t - since; since = t; last = l; seen = 1 }
  } END { print gap + 0 }' "$work/peer0.out")
echo "the server stood $longest ms at most; the stopped client flew $(wc -l <"$work/peer2.pairs") lockstep frames"
[ "$longest" -ge 9000 ] && [ "$longest" -le 11900 ] || net_fail "the server stood $longest ms (the time-out is 10 s, the stop 12 s)"
echo "ok: the server and the first client flew on and agree on $(wc -l <"$work/joined1") lockstep frames ($((SECONDS - start)) s)"
