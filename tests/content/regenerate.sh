#!/usr/bin/env bash
# Reruns the scripts that write the generated content (textures, the scenery atlas, the race
# and free-roam content, the effects) into a copy of assets/ and fails when any file comes out
# other than the one in the tree: the scripts are deterministic (fixed seeds, our own noise),
# and nothing they write is edited by hand.
#   tests/content/regenerate.sh SOURCE_TREE
set -euo pipefail
src=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/skidline-content-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cp -r "$src/assets" "$tmp/assets"
export SKIDLINE_CONTENT_ASSETS=$tmp/assets
for script in tools/textures/make_textures.py tools/textures/make_scenery_atlas.py \
              tools/content/make_race_content.py tools/content/make_freeroam_content.py \
              tools/content/add_effects.py; do
  python3 "$src/$script" >/dev/null || { echo "regenerate: $script failed"; exit 1; }
done
if ! diff -rq "$src/assets" "$tmp/assets"; then
  echo "regenerate: the files above differ from what the content scripts write now"
  exit 1
fi
echo "regenerate: every generated file is what the scripts write"
