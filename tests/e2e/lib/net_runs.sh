# Shared by the network runs of the headless runner on 127.0.0.1: key presses and the check
# that the machines flew the same battle. Sourced with fail() defined.

# press FRAME KEY: down at FRAME, up two frames later.
press() { echo "$1 $2 down"; echo "$(($1 + 2)) $2 up"; }

# same_battle OUT...: every lockstep frame of the battle (network state 10000) that all the
# runs printed carries the same state hash on each, at least 200 such frames, and the battle
# moved (100 distinct states or more). Sets $common to the number of shared frames.
same_battle() {
  local joined="" out
  for out in "$@"; do
    sed -n 's/.*hash=\([0-9a-f]*\) NetworkState=10000 lockstep=\([0-9]*\).*/\2 \1/p' "$out" |
      sort -u -n -k1,1 >"$out.pairs"
    if [ -z "$joined" ]; then
      joined="$out.joined"
      cp "$out.pairs" "$joined"
    else
      join "$joined" "$out.pairs" >"$joined.next" && mv "$joined.next" "$joined"
    fi
  done
  common=$(wc -l <"$joined")
  [ "$common" -ge 200 ] || fail "only $common lockstep frames seen on all $# machines"
  local differ moving
  differ=$(awk '{ for (i = 3; i <= NF; ++i) if ($i != $2) { print; break } }' "$joined" | head -3)
  [ -z "$differ" ] || fail "the machines differ: $differ"
  moving=$(awk '{print $2}' "$joined" | sort -u | wc -l)
  [ "$moving" -ge 100 ] || fail "the battle stood still ($moving distinct states)"
}
