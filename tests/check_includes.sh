#!/usr/bin/env bash
# Keeps the layering honest, in both directions:
#  - game folders see only the engine's own headers: no third-party header, no backend;
#  - the engine never reaches up into the game;
#  - the profile, the bottom of the game, includes no other game folder.
set -eu
src=$1
game_folders="flow profile track character powerups obstacles missions meta services lab"
status=0

report() {  # title, offending lines
  if [ -n "$2" ]; then
    echo "$1"
    echo "$2"
    status=1
  fi
}

sources_of() {  # folders...
  for f in "$@"; do
    if [ -d "$src/$f" ]; then echo "$src/$f"; fi
  done
}

game_dirs=$(sources_of $game_folders)
third_party='#\s*include\s*[<"](SDL|GL/|GLES|epoxy|btBullet|Bullet|bullet|LinearMath|BulletCollision|BulletDynamics|nlohmann|fontconfig|ft2build|stb_|CLI/)'
if [ -n "$game_dirs" ]; then
  # shellcheck disable=SC2086
  report "third-party headers included by game code:" \
    "$(grep -rnE "$third_party" $game_dirs --include='*.h' --include='*.cpp' || true)"
  # shellcheck disable=SC2086
  report "engine backends included by game code (reach them through platform interfaces):" \
    "$(grep -rnE '#\s*include\s*"platform/backend/' $game_dirs --include='*.h' --include='*.cpp' || true)"
fi

game_alt=$(echo "$game_folders app" | tr ' ' '|')
report "game headers included by the engine:" \
  "$(grep -rnE "#\s*include\s*\"($game_alt)/" "$src/platform" --include='*.h' --include='*.cpp' || true)"

# The profile is the bottom of the game: every other folder may build on it, it on none of them.
if [ -d "$src/profile" ]; then
  others=$(echo "$game_folders app" | tr ' ' '\n' | grep -vx profile | paste -sd'|')
  report "the profile includes game folders above it:" \
    "$(grep -rnE "#\s*include\s*\"($others)/" "$src/profile" --include='*.h' --include='*.cpp' || true)"
fi

[ "$status" -eq 0 ] && echo "layering ok"
exit "$status"
