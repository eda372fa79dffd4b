#!/usr/bin/env bash
# A server and a client through the delaying proxy (50 ms one way, jitter ±20 ms, bytes never
# reordered): 3000 lockstep frames of battle with the same state hash on both machines for
# every frame they share, and each machine's lockstep frames a second printed (the eight
# frames of input delay carry this round trip, and a frame whose input is late waits for it
# within the frame: 60 a second expected, at least 50 checked, for a loaded machine).
# Usage: net_delay_2peers.sh HEADLESS DATA_DIR TESTS_DIR
source "$(dirname "$0")/lib/net_session.sh" "$@"
net_session_battle 2 50 20 "${NET_MIN_FPS:-50}"
