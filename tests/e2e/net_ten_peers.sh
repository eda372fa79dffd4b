#!/usr/bin/env bash
# Ten machines on 127.0.0.1 (a server and nine clients, no delay): login, the lobby's mission
# for ten players, the briefing and 3000 lockstep frames of battle, with the same state hash
# on every machine for every frame it shares with the server; each machine's lockstep frames a
# second are printed.
# Usage: net_ten_peers.sh HEADLESS DATA_DIR TESTS_DIR
source "$(dirname "$0")/lib/net_session.sh" "$@"
net_session_battle 10 "" "" "${NET_MIN_FPS:-45}"
