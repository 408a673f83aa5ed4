#!/bin/sh
# Installs the game into a temporary prefix and plays a headless round from there, from another
# folder and with the source tree hidden behind an empty mount, so that every scene, template,
# material and sound must come from the installed share/skidline.
#   installed_round.sh BUILD_DIR SOURCE_DIR [EMULATOR...]
set -eu
build=$1
src=$(cd "$2" && pwd -P)
shift 2

tmp=$(mktemp -d "${TMPDIR:-/tmp}/skidline-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
case "$tmp/" in "$src"/*) echo "FAIL: the temporary folder $tmp is inside the source tree"; exit 1 ;; esac

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log"
for f in bin/skidline share/skidline/scenes/awakeScene.json share/skidline/sounds \
         share/applications/skidline.desktop share/icons/hicolor/scalable/apps/skidline.svg; do
  [ -e "$tmp/prefix/$f" ] || { echo "FAIL: the install has no $f"; cat "$tmp/install.log"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$tmp/prefix/share/applications/skidline.desktop"
fi

# A private mount namespace, so the empty mount is seen by this run alone.
if ! unshare --mount --map-root-user true 2>/dev/null; then
  echo "SKIP: cannot make a private mount namespace here (unshare), the source tree stays visible"
  exit 77
fi
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
status=0
env -u SKIDLINE_ASSETS unshare --mount --map-root-user sh -c '
  mount -t tmpfs none "$1" && shift && exec "$@"' sh "$src" \
  "$@" "$tmp/prefix/bin/skidline" --headless --no-sound --autoplay --seconds 600 \
  --data-dir "$tmp/data" --report "$tmp/report.json" >"$tmp/run.log" 2>&1 || status=$?

fail() { echo "FAIL: $1"; cat "$tmp/run.log"; exit 1; }
[ "$status" -eq 0 ] || fail "the installed game exited with $status"
grep -q "the round is over after 2 races" "$tmp/run.log" || fail "the round did not end"
# A file the installed game cannot find shows as an error or a warning; how the autoplay judged
# its own driving ("warning: autoplay: ...") is the round tests' business, not the install's.
! grep -i "error\|warning" "$tmp/run.log" | grep -qv "warning: autoplay: " ||
  fail "the installed game reported problems"
[ "$(grep -c '"finished": true' "$tmp/report.json")" -eq 2 ] || fail "not both races finished"
echo "installed round played from $tmp/prefix"
