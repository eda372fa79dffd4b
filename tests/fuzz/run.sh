#!/usr/bin/env bash
# Runs one fuzz target for a bounded time over a working copy of its seed corpus; fails on any
# finding (crash, sanitizer report, leak, timeout, out of memory), whose input is kept as
# <work>/findings/<kind>-<hash>. Prints the run's length and executions.
# Usage: run.sh <target> <seed corpus> <work directory> <seconds>
set -euo pipefail
# (The targets change their working directory: every path is made absolute first.)
target=$(realpath "$1") seeds=$(realpath "$2") work=$3 seconds=$4
mkdir -p "$work/corpus"
work=$(realpath "$work")
rm -rf "$work/findings"  # the last run's findings; this run makes its own
mkdir -p "$work/findings"
log="$work/log"
set +e
"$target" "$work/corpus" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=262144 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$work/findings/" \
  >"$log" 2>&1
rc=$?
set -e
grep -E "^Done|stat::number_of_executed_units|stat::peak_rss_mb|INFO: seed corpus" "$log" || true
if [ "$rc" -ne 0 ] || ls "$work/findings/"* >/dev/null 2>&1; then
  tail -n 60 "$log"
  echo "$(basename "$target"): finding(s) in $work/findings:"
  ls -l "$work/findings"
  exit 1
fi
echo "$(basename "$target"): no finding in $seconds s"
