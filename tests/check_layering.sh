#!/usr/bin/env bash
# Fails when a game folder includes a platform library header directly, when an include runs
# against the order of the game's folders, or when the platform layer includes the game.
#
# The order (an arrow: "may include"):
#   records -> core -> battle -> render -> screens and network -> game
# A folder may include itself and any folder to its left; screens and network do not include
# each other. Every game folder may include the seam headers of src/platform/include (by their
# bare names) and nothing else of src/platform; the platform layer includes no game folder.
set -u
root=$1
status=0

hits=$(grep -rnE '#include[[:space:]]*[<"](SDL|GL/|AL/|ft2build|freetype|fontconfig|sys/socket|netinet|arpa/inet|iconv|stb_)' \
  "$root"/src/records "$root"/src/core "$root"/src/battle "$root"/src/render "$root"/src/screens \
  "$root"/src/network "$root"/src/game 2>/dev/null)
if [ -n "$hits" ]; then
  echo "game code includes platform headers:"; echo "$hits"; status=1
fi

# Every include of a game folder and of the platform layer, as "file:line:text".
includes=$(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]+[">]' \
  --include='*.h' --include='*.cpp' src/records src/core src/battle src/render src/screens \
  src/network src/game src/platform 2>/dev/null)

printf '%s\n' "$includes" | awk '
  BEGIN {
    rank["records"] = 0; rank["core"] = 1; rank["battle"] = 2; rank["render"] = 3
    rank["screens"] = 4; rank["network"] = 4; rank["game"] = 5
    order = "records -> core -> battle -> render -> screens and network -> game"
    status = 0
  }
  $0 != "" {
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    target = substr(rest, length(line) + 2)
    sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]/, "", target)
    sub(/[">].*/, "", target)
    if (index(target, "/") == 0) next
    split(file, f, "/"); from = f[2]
    to = target; sub(/\/.*/, "", to)
    broken = ""
    if (from == "platform") {
      if (to in rank) broken = "the platform layer includes no game folder"
    } else if (to == "platform") {
      broken = "game code reaches the platform only through the seam headers of src/platform/include"
    } else if ((from in rank) && (to in rank)) {
      if (rank[to] > rank[from]) broken = from " may not include " to " (" order ")"
      else if (rank[to] == 4 && rank[from] == 4 && from != to) broken = "screens and network do not include each other"
    }
    if (broken == "") next
    print file ":" line ": includes " target ": " broken
    status = 1
  }
  END { exit status }' || status=1

exit $status
