#!/usr/bin/env bash
# A server and three clients through the delaying proxy (50 ms one way, jitter ±20 ms, bytes
# never reordered): 3000 lockstep frames of battle with the same state hash on every machine
# for every frame it shares with the server, and each machine's lockstep frames a second
# printed (60 expected, at least 50 checked, for a loaded machine).
# Usage: net_delay_4peers.sh HEADLESS DATA_DIR TESTS_DIR
source "$(dirname "$0")/lib/net_session.sh" "$@"
net_session_battle 4 50 20 "${NET_MIN_FPS:-50}"
