#!/usr/bin/env bash
# Start-up and memory of the game as a player meets them, from --stats:
#   first frame of the garage, from process start (headless and in a window),
#   peak resident memory while racing each map (headless and in a window).
# Without a display the window runs on Xvfb. Goals: first frame < 500 ms; a race < 60 MB
# resident headless and < 250 MB in a window.
# usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
bin="$build/skidline"
[ -x "$bin" ] || { echo "no $bin: build first (cmake --build $build)"; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

window=()
if [ -z "${DISPLAY:-}" ]; then
  if command -v xvfb-run >/dev/null; then
    window=(xvfb-run -a -s "-screen 0 1280x720x24")
  else
    echo "no display and no xvfb-run: skipping the window figures"
    window=(skip)
  fi
fi

# The value of one --stats field from a run of the game with these arguments.
stat() {
  local field=$1
  shift
  "$@" --no-sound --stats --data-dir "$data" 2>/dev/null | sed -n "s/.*$field=\([0-9.]*\).*/\1/p"
}
median() { sort -n | awk '{v[NR]=$1} END {print (NR ? v[int((NR+1)/2)] : "n/a")}'; }
measure() {
  local field=$1
  shift
  for _ in $(seq "$runs"); do stat "$field" "$@"; done | median
}
verdict() { awk -v v="$1" -v g="$2" 'BEGIN {print (v != "n/a" && v + 0 < g) ? "ok" : "MISSED"}'; }
report() {
  printf '%-44s %8s %-3s (goal < %s %s) %s\n' "$1" "$2" "$3" "$4" "$3" "$(verdict "$2" "$4")"
}

echo "skidline start-up and memory, median of $runs runs ($bin)"
v=$(measure first_frame_ms "$bin" --headless --frames 1)
report "first frame of the garage, headless" "$v" ms 500
for map in superMarioMap ComunityMap; do
  v=$(measure peak_rss_mb "$bin" --headless --scene "$map" --autoplay --seconds 40)
  report "resident memory racing $map, headless" "$v" MB 60
done
if [ "${window[0]:-}" != skip ]; then
  v=$(measure first_frame_ms "${window[@]}" "$bin" --frames 1)
  report "first frame of the garage, window" "$v" ms 500
  for map in superMarioMap ComunityMap; do
    v=$(runs=1 measure peak_rss_mb "${window[@]}" "$bin" --scene "$map" --autoplay --seconds 15)
    report "resident memory racing $map, window" "$v" MB 250
  done
fi
