# A network battle of several runs of the headless runner on 127.0.0.1, sourced by the e2e
# scripts: one server and N-1 clients walk from the title through the login screen, the
# lobby's mission creation (N players) and participation, and the briefing into the battle,
# paced in real time (see the timeline below). The clients may connect through the delaying
# proxy. Every run prints its state hash for every lockstep frame; the hashes are compared by
# lockstep frame, and each run's lockstep frames a second in the battle are reported.
#
# Set before calling net_session_run:
#   NET_PEERS               machines in the battle (2..10)
#   NET_DELAY NET_JITTER    one-way delay and jitter of the proxy in ms (no proxy when unset)
#   NET_LOCKSTEP            lockstep frames every run flies before it stops
# After it: $work/peer<i>.out (0 the server), $work/peer<i>.pairs (lockstep frame, hash),
# and net_session_check / net_session_fps.

# Sourcing it with the script's arguments (HEADLESS DATA_DIR TESTS_DIR) sets headless, data
# and a scratch directory work, removed with every run left at the end.
set -u
headless=$1 data=$2
work=$(mktemp -d)
lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
net_pids=()
proxy_pid=""
trap net_session_cleanup EXIT

net_session_cleanup() {
  local p
  for p in "${net_pids[@]}" $proxy_pid; do kill -CONT "$p" 2>/dev/null; kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}

net_fail() {
  echo "FAIL: $*"
  local i
  for ((i = 0; i < NET_PEERS; i++)); do
    echo "--- peer $i"; tail -3 "$work/peer$i.out" 2>/dev/null; tail -5 "$work/peer$i.err" 2>/dev/null
  done
  exit 1
}

# press FRAME KEY: down at FRAME, up two frames later.
press() { echo "$1 $2 down"; echo "$(($1 + 2)) $2 up"; }

# The key scripts share one timeline: every run starts its first frame at once (each waits
# until all have loaded), the title and the login
# screen come by frame 290, the server listens from then, the clients log in at 420 (a client
# waits on the login screen until the server listens, then catches up), the server offers a
# mission for NET_PEERS players from 560, the clients take part at 780, the briefing starts at
# 870 and everybody is ready at 960. Before the battle the runs are paced at NET_LOBBY_RATE
# frames a second (90 by default), in it at 60.
net_server_keys() {
  local f i
  press 150 UP; press 160 RETURN
  press 260 LEFT; press 270 UP; press 280 RETURN
  press 560 P; press 570 RETURN
  f=580
  for ((i = 2; i < NET_PEERS; i++)); do press $f UP; f=$((f + 8)); done
  for i in 1 2 3 4 5 6; do press $f RETURN; f=$((f + 10)); done
  press 870 P
  for f in 930 940 950 960; do press $f RETURN; done
  echo "1000 A down"; echo "1100 A up"
  echo "1150 LEFT down"; echo "1250 LEFT up"
}

# A client's key script: network play, client, take part, choose in the briefing, and fly a
# little differently from the others.
net_client_keys() {
  local i=$1
  press 150 UP; press 160 RETURN
  press 410 UP; press 420 RETURN
  press 780 P; press 790 RETURN
  for f in 930 940 950 960; do press $f RETURN; done
  echo "$((1000 + 20 * i)) DOWN down"; echo "$((1100 + 20 * i)) DOWN up"
  if ((i % 2)); then echo "1150 RIGHT down"; echo "1250 RIGHT up"; else echo "1150 S down"; echo "1200 S up"; fi
}

# Starts every run (and the proxy first, when there is one); returns at once. The clients wait
# for the port file they connect to.
net_session_run() {
  local frames=$((3 * NET_LOCKSTEP + 2000)) i port_file=$work/port rate=${NET_LOBBY_RATE:-90}
  if [ -n "${NET_DELAY:-}" ]; then
    python3 "$lib_dir/delay_proxy.py" "$work/proxy_port" "$work/port" "$NET_DELAY" "${NET_JITTER:-0}" &
    proxy_pid=$!
    port_file=$work/proxy_port  # written once the server listens
  fi
  net_server_keys >"$work/server.keys"
  mkdir "$work/started"
  "$headless" --data "$data" --frames $((frames + 600)) --every 1 --realtime --lobby-rate "$rate" \
    --start-together "$work/started" "$NET_PEERS" \
    --keys "$work/server.keys" --stop-lockstep $((NET_LOCKSTEP + 20)) --net-server "$work/port" \
    >"$work/peer0.out" 2>"$work/peer0.err" &
  net_pids+=($!)
  for ((i = 1; i < NET_PEERS; i++)); do
    net_client_keys $i >"$work/client$i.keys"
    "$headless" --data "$data" --frames $frames --every 1 --realtime --lobby-rate "$rate" \
      --start-together "$work/started" "$NET_PEERS" \
      --keys "$work/client$i.keys" --stop-lockstep "$NET_LOCKSTEP" --net-client "$port_file" \
      >"$work/peer$i.out" 2>"$work/peer$i.err" &
    net_pids+=($!)
  done
}

# Waits for every run; fails when one exits with an error.
net_session_wait() {
  local i
  for ((i = 0; i < ${#net_pids[@]}; i++)); do
    wait "${net_pids[$i]}" || net_fail "peer $i exited $?"
  done
  net_pids=()
}

# lockstep frame -> hash of one run's battle lines.
net_pairs() { sed -n 's/.*hash=\([0-9a-f]*\) NetworkState=10000 lockstep=\([0-9]*\).*/\2 \1/p' "$1" | sort -u -n -k1,1; }

# net_session_check MIN_FRAMES PEERS...: the hashes of the given runs agree on every lockstep
# frame they share, and each shares at least MIN_FRAMES with the server (peer 0).
net_session_check() {
  local min=$1 i common differ
  shift
  net_pairs "$work/peer0.out" >"$work/peer0.pairs"
  for i in "$@"; do
    [ "$i" = 0 ] && continue
    net_pairs "$work/peer$i.out" >"$work/peer$i.pairs"
    join "$work/peer0.pairs" "$work/peer$i.pairs" >"$work/joined$i"
    common=$(wc -l <"$work/joined$i")
    [ "$common" -ge "$min" ] || net_fail "peer $i shares only $common lockstep frames with the server"
    differ=$(awk '$2 != $3' "$work/joined$i" | head -3)
    [ -z "$differ" ] || net_fail "peer $i differs from the server: $differ"
  done
  local moving
  moving=$(awk '{print $2}' "$work/peer0.pairs" | sort -u | wc -l)
  [ "$moving" -ge 100 ] || net_fail "the battle stood still ($moving distinct states)"
}

# net_session_fps I FROM TO: lockstep frames a second of run I from the battle frame in which
# it first flew lockstep frame FROM to the one in which it first flew TO (from the times of its
# battle lines), and its stalls between: battle frames that flew nothing. Prints "fps stalls".
net_session_fps() {
  awk -v from="$2" -v to="$3" '
    /NetworkState=10000 / && !done {
      l = -1; t = -1
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^lockstep=/) l = substr($i, 10) + 0
        if ($i ~ /^ms=/) t = substr($i, 4) + 0
      }
      if (l < from) next
      if (t0 == "") { t0 = t; last = l; next }
      if (l == last) stalls++
      last = l
      if (l >= to) { t1 = t; done = 1 }
    }
    END {
      if (!done || t1 <= t0) { print "0 0"; exit }
      printf "%.1f %d\n", (to - from) * 1000.0 / (t1 - t0), stalls
    }' "$work/peer$1.out"
}

# net_session_report FROM TO MIN_FPS PEERS...: prints each run's lockstep frames a second and
# stalls between lockstep frames FROM and TO; fails when one is below MIN_FPS (kept low: the
# machine may be loaded, the hashes are what must hold).
net_session_report() {
  local from=$1 to=$2 min=$3 i fps stalls
  shift 3
  for i in "$@"; do
    read -r fps stalls < <(net_session_fps "$i" "$from" "$to")
    echo "peer $i: $fps lockstep frames a second, $stalls stalled frames (lockstep $from..$to)"
    awk -v f="$fps" -v m="$min" 'BEGIN { exit !(f >= m) }' || net_fail "peer $i flew $fps lockstep frames a second (at least $min expected)"
  done
}

# net_session_battle PEERS DELAY JITTER MIN_FPS: a battle of PEERS machines (the clients through
# the proxy when DELAY is not empty) of 3000 lockstep frames; every client agrees with the
# server on every frame they share (at least 2500), and every machine's lockstep frames a
# second are printed and checked against MIN_FPS.
net_session_battle() {
  local start=$SECONDS link="no delay"
  NET_PEERS=$1 NET_LOCKSTEP=3000
  if [ -n "$2" ]; then NET_DELAY=$2 NET_JITTER=$3 link="$2 ± $3 ms one way"; fi
  net_session_run
  net_session_wait
  net_session_check 2500 $(seq 0 $((NET_PEERS - 1)))
  net_session_report 200 2900 "$4" $(seq 0 $((NET_PEERS - 1)))
  echo "ok: $NET_PEERS machines ($link) agree on every lockstep frame they share ($((SECONDS - start)) s)"
}
