#!/usr/bin/env bash
# The headless runner runs the real main loop for N frames, repeatably, and rejects bad input.
# Usage: headless_run.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat > "$work/keys.txt" <<'KEYS'
# a few keys through the window procedure
10 RETURN down
12 RETURN up
30 DOWN down
31 DOWN up
40 pad x -1000
41 pad BUTTON 1 down
45 pad BUTTON 1 up
KEYS

"$headless" --data "$data" --frames 600 --every 100 --keys "$work/keys.txt" >"$work/a.out" 2>"$work/a.err" \
  || fail "run 1 exited $? ($(tail -3 "$work/a.err"))"
"$headless" --data "$data" --frames 600 --every 100 --keys "$work/keys.txt" >"$work/b.out" 2>/dev/null \
  || fail "run 2 exited $?"
[ "$(wc -l <"$work/a.out")" -eq 6 ] || fail "expected 6 state lines, got: $(cat "$work/a.out")"
tail -1 "$work/a.out" | grep -q '^frame=600 MainFlag=[0-9-]* GameMode=[0-9-]* PhaseNo=[0-9-]* hash=[0-9a-f]*$' \
  || fail "bad final line: $(tail -1 "$work/a.out")"
cmp -s "$work/a.out" "$work/b.out" || fail "two runs differ: $(diff "$work/a.out" "$work/b.out")"

# Bad input: a malformed key script, a missing key file, a missing data directory, bad numbers.
printf '5 NOSUCHKEY down\n' > "$work/bad.txt"
"$headless" --data "$data" --frames 10 --keys "$work/bad.txt" >/dev/null 2>"$work/err"
[ $? -eq 2 ] && grep -q 'NOSUCHKEY' "$work/err" || fail "malformed script not reported"
"$headless" --data "$data" --frames 10 --keys "$work/none.txt" >/dev/null 2>&1
[ $? -eq 2 ] || fail "missing key file not reported"
"$headless" --data "$work/nowhere" --frames 10 >/dev/null 2>&1
[ $? -eq 2 ] || fail "missing data directory not reported"
"$headless" --frames -3 >/dev/null 2>&1
[ $? -eq 2 ] || fail "negative frame count accepted"
echo "ok"
