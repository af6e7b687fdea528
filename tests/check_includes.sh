#!/usr/bin/env bash
# Fails when code outside src/platform/ includes a third-party engine header.
set -eu
src=$1
bad=$(grep -rnE '#\s*include\s*[<"](SDL|GL/|GLES|epoxy|btBullet|Bullet|bullet|LinearMath|BulletCollision|BulletDynamics|nlohmann|fontconfig|ft2build|stb_)' \
      "$src" --include='*.h' --include='*.cpp' | grep -v "^$src/platform/" || true)
if [ -n "$bad" ]; then
  echo "third-party headers included outside src/platform/:"
  echo "$bad"
  exit 1
fi
echo "layering ok"
