#!/bin/sh
# Peak resident memory of a headless run of the open map played by autoplay (a lap, the jump,
# the stunt and the reset), median of three. Usage: bench/freeroam_memory.sh [build dir]
build=${1:-build}
dir=$(mktemp -d)
for i in 1 2 3; do
  "$build/skidline" --headless --no-sound --autoplay --scene canyonPark --stats \
    --data-dir "$dir/data$i" 2>&1 | sed -n 's/.*peak_rss_mb=\([0-9.]*\).*/\1/p'
done | sort -n | sed -n 2p | sed 's/^/open map, headless, peak resident MB (median of 3): /'
rm -rf "$dir"
