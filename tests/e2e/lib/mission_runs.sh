# Shared by the mission runs of the headless runner: the walk from start-up to the battle, one
# run, and the check of its outcome. Sourced with $headless, $data and fail() defined.

battle_by=1200  # the frame by which the walk has reached the battle

walk() {
  # Decide every 30 frames until the battle (title, main menu, mission card, briefing,
  # plane selection). The frames spent on the title and the menu (whose demo and drawing
  # draw from the shared generator) decide the generator's state when the battle starts, so
  # the first decide's frame picks which of the battle's possible courses the runs fly.
  for f in $(seq 153 30 1113); do echo "$f RETURN down"; echo "$((f + 2)) RETURN up"; done
}

run() {  # run KEYS FRAMES OUT [RUNNER OPTIONS...]
  local keys=$1 frames=$2 out=$3
  shift 3
  "$headless" --data "$data" --frames "$frames" --every 10 --keys "$keys" "$@" >"$out" 2>"$out.err"
  local rc=$?
  [ $rc -eq 0 ] || fail "$(basename "$keys" .txt) run exited $rc after $(tail -1 "$out" | cut -d' ' -f1) ($(tail -3 "$out.err" | tr '\n' ' '))"
}

field() { sed -n "s/.*$1=\([-0-9]*\).*/\1/p"; }

# Checks one run: reached the battle, then the first frame with PhaseNo >= 30000 lies in
# [lo, hi]. A plane lost (MainFlag 1700 game-over camera) or no end is reported.
outcome() {  # outcome OUT NAME LO HI
  local out=$1 name=$2 lo=$3 hi=$4
  grep -q 'MainFlag=1000 ' "$out" || fail "$name: the walk never reached the battle ($(tail -1 "$out"))"
  local end phase frame
  end=$(awk '{ split($4, p, "="); if (p[2] + 0 >= 30000) { print; exit } }' "$out")
  if [ -z "$end" ]; then
    local down
    down=$(grep -m1 'MainFlag=17[0-9][0-9] ' "$out")
    [ -n "$down" ] && fail "$name: the player's plane was lost before the mission ended: $down"
    fail "$name: no end condition met by the last frame ($(tail -1 "$out"))"
  fi
  phase=$(echo "$end" | field PhaseNo)
  frame=$(echo "$end" | field frame)
  { [ "$phase" -ge "$lo" ] && [ "$phase" -le "$hi" ]; } \
    || fail "$name: the mission ended with PhaseNo $phase at frame $frame, expected $lo..$hi"
  echo "$name: PhaseNo $phase at frame $frame"
}
