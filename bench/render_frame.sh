#!/usr/bin/env bash
# The cost of the race view's frame, as a player's GPU pays it: superMarioMap with its 8 cars on
# the autopilot, render scale 1, HUD drawn, under Xvfb on Mesa's software rasteriser (llvmpipe,
# bound by the work per pixel as a phone's GPU is), for each quality level, on one pinned core
# (LP_NUM_THREADS=1) unless --cores says more. Prints frames per second, milliseconds per frame
# and per megapixel, the median of RUNS runs taken interleaved; then, from one counting run per
# level (--pass-fragments), draw calls, triangles and fragments per screen pixel (overdraw); and
# each level's frame time over the lowest's against the ladder's goals.
# --peer runs SuperTuxKart 1.4 (Debian package supertuxkart) in the same rounds on the same cores.
#   Its own "Average FPS" counts physics ticks (120 a second, at most 6 a frame), not pictures:
#   the peer's frames are counted at the swap by bench/gl_count (an LD_PRELOAD library built
#   here that wraps the GL calls the peer fetches through SDL; it also counts its draws,
#   triangles and fragments in one counting run). Prints our frame rate over the peer's
#   (goals at 1280x720: lowest 1.2x, Medium 0.8x, highest 0.4x; 1920x1080 lowest 1.0x).
# --slope also runs the lowest level and the peer at 960x540 and 1920x1080 and prints the ms per
#   megapixel between the two sizes (goal: ours at most the peer's).
# --shots DIR saves the race view at Very Low and Medium and the peer's, 1280x720, one core,
#   as DIR/race_very_low.png, race_medium.png and race_peer.png (needs ImageMagick). Ours are
#   stepped at a fixed 1/60 s, so that every level shows the same moment of the race (frame
#   $SHOT_FRAME, 480 by default: 3 s after the start, under the start gantry).
# --base DIR also runs an earlier build (DIR/skidline) at its own default level (--base-level L
#   at level L), with its own assets. --passes adds the milliseconds of each pass (--pass-times).
# --leave-out PARTS draws ours without those parts (skidline --leave-out: sky, textures, hud,
#   shading), to see what each costs in the moving race.
# --scene NAME races another map (ComunityMap) instead of superMarioMap.
# --touch drives ours on the on-screen controls (skidline --touch), which the HUD then shows.
# Ours read $SKIDLINE_ASSETS when set (a copy keeps a long run from a changing tree).
# usage: bench/render_frame.sh [--peer] [--slope] [--shots DIR] [--passes] [--base DIR]
#          [--build DIR] [--core N] [--runs N] [--seconds S] [--levels "0 1 2 3 4 5"]
#          [--scales "1"] [--cores "1"] [--leave-out PARTS] [--scene NAME] [--touch]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build core=12 runs=3 seconds=10 peer=0 passes=0 base="" base_level="" leave="" slope=0
touch=()
shots="" levels="0 1 2 3 4 5" scales="1" coreset="1" scene=superMarioMap
while [ $# -gt 0 ]; do
  case $1 in
    --peer) peer=1 ;;
    --slope) slope=1 ;;
    --shots) shots=$2; shift ;;
    --passes) passes=1 ;;
    --build) build=$2; shift ;;
    --base) base=$2; shift ;;
    --base-level) base_level=$2; shift ;;
    --core) core=$2; shift ;;
    --runs) runs=$2; shift ;;
    --seconds) seconds=$2; shift ;;
    --levels) levels=$2; shift ;;
    --scales) scales=$2; shift ;;
    --cores) coreset=$2; shift ;;
    --leave-out) leave=$2; shift ;;
    --touch) touch=(--touch) ;;
    --scene) scene=$2; shift ;;
    *) echo "usage: $0 [--peer] [--slope] [--shots DIR] [--passes] [--build DIR] [--core N]" \
         "[--runs N] [--seconds S] [--levels L] [--scales S] [--cores \"1 4\"]" >&2; exit 2 ;;
  esac
  shift
done
bin="$build/skidline"
[ -x "$bin" ] || { echo "no $bin: build first (cmake --build $build)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (package xvfb)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
lowest=$(echo "$levels" | tr ' ' '\n' | sort -n | head -1)
highest=$(echo "$levels" | tr ' ' '\n' | sort -n | tail -1)
names=("Very Low" "Low" "Medium" "High" "Very High" "Ultra")

# taskset's core list for 1 or n cores.
cpus() { [ "$1" = 1 ] && echo "$core" || echo "$core-$((core + $1 - 1))"; }
# A screen that holds the largest window.
xvfb=(xvfb-run -a -s "-screen 0 1920x1080x24")

# One run of the game; appends "fps [passes]" to its result file.
ours() {
  local n=$1 level=$2 scale=$3 size=${4:-1280x720} data
  data=$(mktemp -d)
  local flags=(--data-dir "$data" --scene "$scene" --autoplay --no-sound --size "$size"
               --seconds "$seconds" --quality "$level" --render-scale "$scale" --frame-stats)
  [ "$passes" = 1 ] && flags+=(--pass-times)
  [ -n "$leave" ] && flags+=(--leave-out "$leave")
  flags+=("${touch[@]}")
  LP_NUM_THREADS=$n "${xvfb[@]}" taskset -c "$(cpus "$n")" "$bin" "${flags[@]}" 2>/dev/null |
    awk '/^skidline frames:/ {sub(/.*fps=/, ""); sub(/ .*/, ""); fps=$0}
         /^skidline pass ms per frame:/ {sub(/^skidline pass ms per frame: /, ""); p=$0}
         END {print (fps == "" ? "n/a" : fps), p}' >>"$out/ours_${n}_${level}_${scale}_${size}"
  rm -rf "$data"
}

# Draw calls, triangles and fragments per pixel of one level (one core, 1280x720, scale 1).
ours_counts() {
  local level=$1 data
  data=$(mktemp -d)
  LP_NUM_THREADS=1 "${xvfb[@]}" taskset -c "$core" "$bin" --data-dir "$data" \
    --scene "$scene" --autoplay "${touch[@]}" --no-sound --size 1280x720 --seconds "$seconds" \
    --quality "$level" --frame-stats --pass-fragments 2>/dev/null |
    awk '/^skidline draws per frame:/ {for (i = 5; i <= NF; ++i) {split($i, kv, "="); d[kv[1]] = kv[2]}}
         /^skidline fragments per pixel:/ {for (i = 5; i <= NF; ++i) {split($i, kv, "="); f[kv[1]] = kv[2]}}
         END {printf "%s %s %s %s %s\n", d["draws"], d["triangles"], f["total"], f["ui"], d["cameras"]}' \
    >"$out/counts_$level"
  rm -rf "$data"
}

# The earlier build: frames per second from the frame counts of a short and a long run.
base_run() {
  local n=$1 data short=4 f1 f2
  data=$(mktemp -d)
  frames() {
    env -u SKIDLINE_ASSETS LP_NUM_THREADS=$n "${xvfb[@]}" taskset -c "$(cpus "$n")" \
      "$base/skidline" --data-dir "$data" \
      --scene "$scene" --autoplay --no-sound --size 1280x720 --seconds "$1" --stats \
      ${base_level:+--quality "$base_level"} \
      2>/dev/null | sed -n 's/.*frames=\([0-9]*\).*/\1/p'
  }
  f1=$(frames "$short")
  rm -rf "$data" && data=$(mktemp -d)
  f2=$(frames "$seconds")
  awk -v a="$f1" -v b="$f2" -v s="$seconds" -v t="$short" \
    'BEGIN {print (a != "" && b != "" && s > t) ? (b - a) / (s - t) : "n/a"}' >>"$out/base_$n"
  rm -rf "$data"
}

stk_home=/tmp/skidline-peer-stk
gl_count="$out/gl_count.so"
peer_ready() {
  export PATH=$PATH:/usr/games
  command -v supertuxkart >/dev/null || { echo "--peer: supertuxkart is not installed" >&2; return 1; }
  cc -O2 -shared -fPIC -o "$gl_count" bench/gl_count/gl_count.c -ldl ||
    { echo "--peer: bench/gl_count/gl_count.c does not build (needs a C compiler)" >&2; return 1; }
  if [ ! -f "$stk_home/.config/supertuxkart/config-0.10/config.xml" ]; then
    echo "first start of the peer (config, texture cache)..." >&2
    HOME=$stk_home supertuxkart --no-graphics --profile-time=1 --numkarts=1 >/dev/null 2>&1 || true
    sed -i 's|<enable_internet value="0" />|<enable_internet value="2" />|' \
      "$stk_home/.config/supertuxkart/config-0.10/config.xml"
    HOME=$stk_home LP_NUM_THREADS=4 "${xvfb[@]}" unshare -n sh -c 'ip link set lo up; exec "$@"' \
      sh supertuxkart --windowed --screensize=1280x720 --disable-dynamic-lights --anisotropic=0 \
      --profile-time=3 --numkarts=8 --track=lighthouse --no-high-scores >/dev/null 2>&1 || true
  fi
}

# The peer with bench/gl_count preloaded; extra environment first (GL_COUNT_...=...).
peer_game() {
  local n=$1 size=$2
  shift 2
  env HOME=$stk_home LP_NUM_THREADS="$n" LD_PRELOAD="$gl_count" \
    GL_COUNT_PIXELS=$((${size%x*} * ${size#*x})) "$@" \
    "${xvfb[@]}" unshare -n sh -c 'ip link set lo up; exec "$@"' \
    sh taskset -c "$(cpus "$n")" supertuxkart --windowed --screensize="$size" \
    --disable-dynamic-lights --anisotropic=0 --profile-time=10 --numkarts=8 --track=lighthouse \
    --difficulty=2 --seed=1 --no-high-scores 2>&1
}

# Frames shown per second (only the swaps timed) and the peer's own figure.
peer_run() {
  local n=$1 size=${2:-1280x720}
  peer_game "$n" "$size" GL_COUNT_QUERIES=0 |
    awk '/gl_count shown fps=/ {sub(/.*fps=/, ""); sub(/ .*/, ""); f=$0}
         /Average FPS/ {sub(/.*Average FPS[^0-9]*/, ""); t=$0}
         END {print (f == "" ? "n/a" : f), (t == "" ? "n/a" : t)}' >>"$out/peer_${n}_${size}"
}

peer_counts() {
  peer_game 1 1280x720 GL_COUNT_SKIP=120 |
    awk '/^gl_count frames=/ {for (i = 2; i <= NF; ++i) {split($i, kv, "="); c[kv[1]] = kv[2]}}
         END {printf "%s %s %s\n", c["draws"], c["triangles"], c["overdraw"]}' >"$out/counts_peer"
}

[ "$peer" = 1 ] && { peer_ready || peer=0; }
slope_sizes=""
[ "$slope" = 1 ] && slope_sizes="960x540 1920x1080"

# Interleaved: every configuration once per round, the peer between them.
for round in $(seq "$runs"); do
  for n in $coreset; do
    [ "$peer" = 1 ] && peer_run "$n"
    [ -n "$base" ] && base_run "$n"
    for level in $levels; do
      for scale in $scales; do ours "$n" "$level" "$scale"; done
    done
    for size in $slope_sizes; do
      [ "$peer" = 1 ] && peer_run "$n" "$size"
      ours "$n" "$lowest" 1 "$size"
    done
  done
  echo "round $round of $runs done" >&2
done
for level in $levels; do ours_counts "$level"; done
[ "$peer" = 1 ] && peer_counts

median() { sort -n | awk '$1 != "n/a" && $1 != "" {v[++k]=$1} END {print (k ? v[int((k+1)/2)] : "n/a")}'; }
# The pass figures of the run whose fps is the median.
median_passes() { sort -n | awk '{l[NR]=$0} END {n=int((NR+1)/2); sub(/^[^ ]* ?/, "", l[n]); print l[n]}'; }
fps_of() { [ -f "$1" ] && cut -d' ' -f1 "$1" | median || echo n/a; }
row() {  # cores, label, scale, size, fps
  awk -v c="$1" -v l="$2" -v s="$3" -v z="$4" -v f="$5" 'BEGIN {
    if (f == "n/a") { printf "%-5s %-14s %-5s %-9s %8s\n", c, l, s, z, f; exit }
    split(z, wh, "x"); ms = 1000 / f; mp = wh[1] * wh[2] * s * s / 1e6
    printf "%-5s %-14s %-5s %-9s %8.1f %9.1f %8.1f\n", c, l, s, z, f, ms, ms / mp }'
}

printf "%-5s %-14s %-5s %-9s %8s %9s %8s\n" cores level scale size fps ms/frame ms/MP
for n in $coreset; do
  for level in $levels; do
    for scale in $scales; do
      f="$out/ours_${n}_${level}_${scale}_1280x720"
      row "$n" "$level ${names[$level]:-}" "$scale" 1280x720 "$(fps_of "$f")"
      [ "$passes" = 1 ] && echo "      passes: $(median_passes <"$f")"
    done
  done
  for size in $slope_sizes; do
    row "$n" "$lowest ${names[$lowest]:-}" 1 "$size" "$(fps_of "$out/ours_${n}_${lowest}_1_${size}")"
  done
  if [ -n "$base" ]; then
    row "$n" "before $base_level" 1 1280x720 "$(median <"$out/base_$n")"
  fi
  if [ "$peer" = 1 ]; then
    for size in 1280x720 $slope_sizes; do
      row "$n" "peer (STK)" 1 "$size" "$(fps_of "$out/peer_${n}_${size}")"
    done
    own=$(cut -d' ' -f2 "$out/peer_${n}_1280x720" | median)
    echo "      (the peer's own \"Average FPS\" at 1280x720: $own, its physics ticks per second)"
  fi
done

echo
printf "%-14s %8s %10s %9s %9s %8s\n" level draws triangles overdraw "of it HUD" cameras
for level in $levels; do
  read -r d t f u c <"$out/counts_$level" || true
  printf "%-14s %8s %10s %9s %9s %8s\n" "$level ${names[$level]:-}" "${d:-n/a}" "${t:-n/a}" \
    "${f:-n/a}" "${u:-n/a}" "${c:-n/a}"
done
if [ "$peer" = 1 ]; then
  read -r d t f <"$out/counts_peer" || true
  printf "%-14s %8s %10s %9s %9s %8s\n" "peer (STK)" "${d:-n/a}" "${t:-n/a}" "${f:-n/a}" "" ""
  echo "(the peer's triangles are those of its direct draws; draws and fragments are all)"
fi

# Goals: a level's frame time over the lowest's; ours over the peer.
verdict() { awk -v r="$1" -v g="$2" -v w="$3" 'BEGIN {
  if (r == "n/a") { print "no figure"; exit }
  ok = (w == "max") ? r <= g : r >= g; printf "%.2fx (goal %s %sx): %s\n", r, (w == "max" ? "<=" : ">="), g, (ok ? "met" : "MISSED") }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "n/a" || b == "n/a" || b == 0) ? "n/a" : a / b }'; }
echo
for n in $coreset; do
  lo=$(fps_of "$out/ours_${n}_${lowest}_1_1280x720")
  for pair in "2:1.5" "3:2.2" "5:3"; do
    IFS=: read -r level goal <<<"$pair"
    case " $levels " in *" $level "*) ;; *) continue ;; esac
    f=$(fps_of "$out/ours_${n}_${level}_1_1280x720")
    echo "$n core(s), ${names[$level]} frame time over ${names[$lowest]}'s: $(verdict "$(ratio "$lo" "$f")" "$goal" max)"
  done
  [ "$peer" = 1 ] || continue
  p=$(fps_of "$out/peer_${n}_1280x720")
  shown=" "
  for pair in "$lowest:1.2" "2:0.8" "$highest:0.4"; do
    IFS=: read -r level goal <<<"$pair"
    case " $levels " in *" $level "*) ;; *) continue ;; esac
    case "$shown" in *" $level "*) continue ;; esac
    shown="$shown$level "
    f=$(fps_of "$out/ours_${n}_${level}_1_1280x720")
    echo "$n core(s), ${names[$level]} at 1280x720 over the peer: $(verdict "$(ratio "$f" "$p")" "$goal" min)"
  done
  [ "$slope" = 1 ] || continue
  f=$(fps_of "$out/ours_${n}_${lowest}_1_1920x1080")
  p=$(fps_of "$out/peer_${n}_1920x1080")
  echo "$n core(s), ${names[$lowest]} at 1920x1080 over the peer: $(verdict "$(ratio "$f" "$p")" 1.0 min)"
  slope_of() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "n/a" || b == "n/a") { print "n/a"; exit }
    print (1000 / b - 1000 / a) / ((1920 * 1080 - 960 * 540) / 1e6) }'; }
  so=$(slope_of "$(fps_of "$out/ours_${n}_${lowest}_1_960x540")" "$f")
  sp=$(slope_of "$(fps_of "$out/peer_${n}_960x540")" "$p")
  awk -v o="$so" -v p="$sp" -v n="$n" 'BEGIN { if (o == "n/a" || p == "n/a") { print n " core(s), slope: no figure"; exit }
    printf "%s core(s), ms per megapixel from 960x540 to 1920x1080: ours %.1f, the peer %.1f: %s\n", n, o, p, (o <= p ? "met" : "MISSED") }'
done

# The pictures: ours at the lowest level and at Medium, and the peer's, all 1280x720 on one core.
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  for pair in "0:race_very_low" "2:race_medium"; do
    IFS=: read -r level name <<<"$pair"
    data=$(mktemp -d)
    LP_NUM_THREADS=1 "${xvfb[@]}" taskset -c "$core" "$bin" --data-dir "$data" \
      --scene "$scene" --autoplay --no-sound --size 1280x720 --seconds 14 --quality "$level" \
      --frame-time 0.0166667 --screenshot-at-frame "${SHOT_FRAME:-480}" "$shots/$name.png" >/dev/null 2>&1 || true
    rm -rf "$data"
    [ -f "$shots/$name.png" ] && echo "saved $shots/$name.png"
  done
  if [ "$peer" = 1 ]; then
    peer_game 1 1280x720 GL_COUNT_QUERIES=0 GL_COUNT_SHOT="$out/peer.ppm" \
      GL_COUNT_SHOT_AT="${PEER_SHOT_FRAME:-220}" >/dev/null
    convert "$out/peer.ppm" "$shots/race_peer.png" && echo "saved $shots/race_peer.png"
  fi
fi
