# Shared by the runs in which the test pilot also walks the menus (AUTOPILOT_MENUS=1): a data
# tree with some missions replaced, one run, and the pilot's event lines. Sourced with
# $headless, $data, $work and fail() defined.

# tree DIR [MISSION_NO FIXTURE_DIR]...: a data tree in DIR that shares the generated one's
# pictures, meshes and sounds, with the mission folders copied and, for each pair, the files
# of FIXTURE_DIR laid over mission MISSION_NO's (missing missions start from mission 001's).
tree() {
  local dir=$1
  shift
  mkdir -p "$dir/DataFile"
  local f
  for f in "$data"/*; do [ "$(basename "$f")" = DataFile ] || ln -s "$f" "$dir/"; done
  cp -r "$data"/DataFile/Mission* "$dir/DataFile/"
  while [ $# -ge 2 ]; do
    local m
    m=$(printf 'Mission%03d' "$1")
    [ -d "$dir/DataFile/$m" ] || cp -r "$data/DataFile/Mission001" "$dir/DataFile/$m"
    cp "$2"/*.txt "$dir/DataFile/$m/"
    shift 2
  done
}

# fly NAME DATA_DIR FRAMES [RUNNER OPTIONS...]: the pilot flies from start-up; stdout and the
# event lines go to $work/NAME.out and $work/NAME.err. Extra AUTOPILOT_* settings come from
# the caller's environment.
fly() {
  local name=$1 dir=$2 frames=$3
  shift 3
  AUTOPILOT_MENUS=1 "$headless" --data "$dir" --frames "$frames" --autopilot "$@" \
    >"$work/$name.out" 2>"$work/$name.err"
  local rc=$?
  [ $rc -eq 0 ] || fail "$name: the run exited $rc ($(tail -3 "$work/$name.err" | tr '\n' ' '))"
}

# The pilot's event lines of a run: "battle", "end", "lost", "debriefing".
events() { grep '^autopilot: ' "$work/$1.err" | sed 's/^autopilot: //'; }
# A field of an event line.
efield() { sed -n "s/.* $1=\([-0-9]*\).*/\1/p"; }
