#!/usr/bin/env bash
# Mission 001 on the OpenGL backend, from start-up: the walk to the battle, the opening scene
# (watched for a while, then skipped), the battle flown by the runner's test pilot to its kills
# and "Mission Complete", and the debriefing with its replay. The headless run of the same keys
# picks the frames by the states it prints; the OpenGL runs must print the same lines (state
# hashes included), one drawing every frame up to the battle, one drawing only the frames it
# saves. The frames stay in the build tree (e2e-frames/gl_mission beside the data tree):
# scene, battle, complete, debriefing and replay, each named with its frame number.
# Usage: gl_mission_frames.sh HEADLESS DATA_DIR TESTS_DIR
set -u
headless=$1 data=$2 tests=$3
check=$(dirname "$headless")/frame_check
shots=$(cd "$(dirname "$data")" && pwd)/e2e-frames/gl_mission
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

source "$tests/e2e/lib/mission_runs.sh"
[ -x "$check" ] || fail "no frame checker at $check"

# first FLAG OUT: the first frame whose MainFlag is FLAG.
first() { grep -m1 "MainFlag=$1 " "$2" | field frame; }
flag_at() { grep -m1 "^frame=$1 " "$2" | field MainFlag; }

# The walk's decides up to the opening scene, then one decide a while into it.
walk > "$work/walk.txt"
run "$work/walk.txt" "$battle_by" "$work/walk.out"
scene=$(first 1010 "$work/walk.out")
[ -n "$scene" ] || fail "the walk never reached the opening scene ($(tail -1 "$work/walk.out"))"
skip=$((scene + 240))
{
  awk -v s="$scene" '$1 < s' "$work/walk.txt"
  echo "$skip RETURN down"
  echo "$((skip + 2)) RETURN up"
} > "$work/keys.txt"

frames=$((battle_by + 24000))
margin=1400  # "Mission Complete", the way to the debriefing and some of its replay
"$headless" --data "$data" --frames "$frames" --every 1 --keys "$work/keys.txt" --autopilot \
  --end-margin "$margin" > "$work/headless.out" 2> "$work/headless.err" \
  || fail "the headless run exited $? ($(tail -3 "$work/headless.err" | tr '\n' ' '))"
outcome "$work/headless.out" "Mission Complete" 30000 30049

battle=$(first 1000 "$work/headless.out")
complete=$(awk '{ split($4, p, "="); if (p[2] + 0 >= 30000) { print $1; exit } }' "$work/headless.out" | field frame)
debriefing=$(first 2000 "$work/headless.out")
[ -n "$debriefing" ] || fail "the run never reached the debriefing ($(tail -1 "$work/headless.out"))"
last=$(tail -1 "$work/headless.out" | field frame)
shot_scene=$((scene + 120))
shot_battle=$((battle + 300))
shot_complete=$((complete + 60))
shot_debriefing=$((debriefing + 30))
shot_replay=$((last - 10))
[ "$(flag_at $shot_scene "$work/headless.out")" = 1010 ] || fail "frame $shot_scene is not in the scene"
[ "$(flag_at $shot_battle "$work/headless.out")" = 1000 ] || fail "frame $shot_battle is not in the battle"
[ "$(flag_at $shot_complete "$work/headless.out")" = 1000 ] || fail "frame $shot_complete is not in the battle"
[ "$(flag_at $shot_replay "$work/headless.out")" = 2000 ] || fail "frame $shot_replay is not in the debriefing"
[ $((shot_replay - shot_debriefing)) -ge 300 ] || fail "the replay ran only $((shot_replay - shot_debriefing)) frames"

rm -rf "$shots"
mkdir -p "$shots"
# Every frame drawn, up to the battle frame: the lines are the headless run's.
upto=$((shot_battle + 1))
"$headless" --gl --data "$data" --frames "$upto" --every 1 --keys "$work/keys.txt" --autopilot \
  --shots "$shots/raw" --shot-frames "$shot_scene,$shot_battle" > "$work/gl-drawn.out" 2> "$work/gl-drawn.err" \
  || fail "the OpenGL run exited $? ($(tail -3 "$work/gl-drawn.err" | tr '\n' ' '))"
cmp -s <(head -n "$upto" "$work/headless.out") <(head -n "$upto" "$work/gl-drawn.out") \
  || fail "the OpenGL run's states differ from the headless run's: $(diff <(head -n "$upto" "$work/headless.out") "$work/gl-drawn.out" | head -2 | tr '\n' ' ')"
# The whole run, drawing only the frames it saves.
"$headless" --gl --data "$data" --frames "$frames" --every 1 --keys "$work/keys.txt" --autopilot \
  --end-margin "$margin" --shots "$shots/raw" --draw-only-shots \
  --shot-frames "$shot_complete,$shot_debriefing,$shot_replay" > "$work/gl.out" 2> "$work/gl.err" \
  || fail "the OpenGL run exited $? ($(tail -3 "$work/gl.err" | tr '\n' ' '))"
cmp -s "$work/headless.out" "$work/gl.out" \
  || fail "the OpenGL run's states differ from the headless run's: $(diff "$work/headless.out" "$work/gl.out" | head -2 | tr '\n' ' ')"

name() { printf '%s/%s-%06d.png' "$shots" "$1" "$2"; }
for s in scene:$shot_scene battle:$shot_battle complete:$shot_complete debriefing:$shot_debriefing replay:$shot_replay; do
  f=$(printf '%s/raw/%06d.png' "$shots" "${s#*:}")
  [ -s "$f" ] || fail "no frame ${s#*:} (${s%%:*}) was saved"
  cp "$f" "$(name "${s%%:*}" "${s#*:}")"
done
scene_png=$(name scene $shot_scene) battle_png=$(name battle $shot_battle)
complete_png=$(name complete $shot_complete) debriefing_png=$(name debriefing $shot_debriefing)
replay_png=$(name replay $shot_replay)

"$check" varied "$scene_png" || fail "the scene frame is one uniform colour"
# The heading tape stands at (260, 93)-(380, 120).
"$check" green "$battle_png" 260 93 380 120 100 || fail "the battle frame has no HUD at the heading tape"
"$check" varied "$complete_png" || fail "the frame after the kills is one uniform colour"
"$check" differ "$debriefing_png" "$battle_png" 10 || fail "the debriefing frame looks like the battle"
"$check" differ "$replay_png" "$debriefing_png" 0.5 || fail "the replay does not move"
echo "frames in $shots"
echo "PASS"
