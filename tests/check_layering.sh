#!/usr/bin/env bash
# Fails when a game folder includes a platform library header directly.
set -u
root=$1
hits=$(grep -rnE '#include[[:space:]]*[<"](SDL|GL/|AL/|ft2build|freetype|fontconfig|sys/socket|netinet|arpa/inet|iconv|stb_)' \
  "$root"/src/core "$root"/src/battle "$root"/src/render "$root"/src/screens "$root"/src/network 2>/dev/null)
if [ -n "$hits" ]; then
  echo "game code includes platform headers:"; echo "$hits"; exit 1
fi
exit 0
