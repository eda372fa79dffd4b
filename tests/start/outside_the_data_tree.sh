#!/usr/bin/env bash
# The game started where there is no data tree, with none beside its executable, prints one
# line naming the directories it looked at and exits with a failure, before any window.
# Usage: outside_the_data_tree.sh <tirvane>
set -euo pipefail
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/work"
cp "$game" "$tmp/bin/tirvane"
cd "$tmp/work"
set +e
timeout 20 "$tmp/bin/tirvane" >"$tmp/out" 2>"$tmp/err" </dev/null
rc=$?
set -e
cat "$tmp/out" "$tmp/err"
[ "$rc" -eq 1 ] || { echo "exit status $rc, 1 expected"; exit 1; }
[ "$(wc -l <"$tmp/err")" -eq 1 ] || { echo "one line expected"; exit 1; }
grep -q "tirvane: no data tree: $tmp/work holds no DataFile directory, nor do $tmp/bin/../data and $tmp/bin/data" "$tmp/err" \
  || { echo "the message does not name the directories"; exit 1; }
[ ! -s "$tmp/out" ] || { echo "nothing else expected"; exit 1; }
echo "ok"
