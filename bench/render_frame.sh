#!/usr/bin/env bash
# The cost of the race view's frame, as a player's GPU pays it: superMarioMap with its 8 cars on
# the autopilot at 1280x720 under Xvfb on Mesa's software rasteriser (llvmpipe, bound by the work
# per pixel as a phone's GPU is), for each quality level and render scale, on one pinned core
# (LP_NUM_THREADS=1) and on four (LP_NUM_THREADS=4). Prints frames per second, milliseconds per
# frame and per megapixel of the scene, the median of RUNS runs taken interleaved.
# --peer runs SuperTuxKart 1.4 (Debian package supertuxkart) in the same loop, on the same cores,
# and prints our frame rate over its own at the lowest, the default and the highest level
# (goals: 3x, 1.5x, 1x). --passes adds the milliseconds of each pass (--pass-times).
# --base DIR also runs an earlier build (DIR/skidline) at its own default level, for figures
# before and after a change, with its own assets; it needs only --stats (frames counted over two
# run lengths). --base-level L runs it at quality level L (a build that has --quality) instead.
# --leave-out PARTS draws ours without those parts (skidline --leave-out: sky, textures, hud,
# shading), to see what each costs in the moving race.
# Ours read $SKIDLINE_ASSETS when set (a copy keeps a long run from a changing tree).
# usage: bench/render_frame.sh [--peer] [--passes] [--base DIR] [--build DIR] [--core N]
#          [--runs N] [--seconds S] [--levels "0 1 2 3 4 5"] [--scales "1 0.7 0.5"] [--cores "1 4"]
#          [--leave-out PARTS]
set -euo pipefail
cd "$(dirname "$0")/.."

build=build core=3 runs=3 seconds=10 peer=0 passes=0 base="" base_level="" leave=""
levels="0 1 2 3 4 5" scales="1 0.7 0.5" coreset="1 4"
while [ $# -gt 0 ]; do
  case $1 in
    --peer) peer=1 ;;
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
    *) echo "usage: $0 [--peer] [--passes] [--build DIR] [--core N] [--runs N] [--seconds S]" \
         "[--levels L] [--scales S] [--cores \"1 4\"]" >&2; exit 2 ;;
  esac
  shift
done
bin="$build/skidline"
[ -x "$bin" ] || { echo "no $bin: build first (cmake --build $build)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (package xvfb)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# taskset's core list and llvmpipe's thread count for 1 or 4 cores.
cpus() { [ "$1" = 1 ] && echo "$core" || echo "$core-$((core + $1 - 1))"; }
xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")

# One run of the game; appends "fps [passes]" to its result file.
ours() {
  local n=$1 level=$2 scale=$3 data
  data=$(mktemp -d)
  local flags=(--data-dir "$data" --scene superMarioMap --autoplay --no-sound --size 1280x720
               --seconds "$seconds" --quality "$level" --render-scale "$scale" --frame-stats)
  [ "$passes" = 1 ] && flags+=(--pass-times)
  [ -n "$leave" ] && flags+=(--leave-out "$leave")
  LP_NUM_THREADS=$n "${xvfb[@]}" taskset -c "$(cpus "$n")" "$bin" "${flags[@]}" 2>/dev/null |
    awk '/^skidline frames:/ {sub(/.*fps=/, ""); sub(/ .*/, ""); fps=$0}
         /^skidline pass ms per frame:/ {sub(/^skidline pass ms per frame: /, ""); p=$0}
         END {print (fps == "" ? "n/a" : fps), p}' >>"$out/ours_${n}_${level}_${scale}"
  rm -rf "$data"
}

# The earlier build: frames per second from the frame counts of a short and a long run.
base_run() {
  local n=$1 data short=4 f1 f2
  data=$(mktemp -d)
  frames() {
    env -u SKIDLINE_ASSETS LP_NUM_THREADS=$n "${xvfb[@]}" taskset -c "$(cpus "$n")" \
      "$base/skidline" --data-dir "$data" \
      --scene superMarioMap --autoplay --no-sound --size 1280x720 --seconds "$1" --stats \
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
peer_ready() {
  export PATH=$PATH:/usr/games
  command -v supertuxkart >/dev/null || { echo "--peer: supertuxkart is not installed" >&2; return 1; }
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

peer_run() {
  local n=$1
  HOME=$stk_home LP_NUM_THREADS=$n "${xvfb[@]}" unshare -n sh -c 'ip link set lo up; exec "$@"' \
    sh taskset -c "$(cpus "$n")" supertuxkart --windowed --screensize=1280x720 \
    --disable-dynamic-lights --anisotropic=0 --profile-time=10 --numkarts=8 --track=lighthouse \
    --difficulty=2 --seed=1 --no-high-scores 2>&1 |
    sed -n 's/.*Average FPS[^0-9]*\([0-9.]*\).*/\1/p' | tail -1 >>"$out/peer_$n"
}

[ "$peer" = 1 ] && { peer_ready || peer=0; }

# Interleaved: every configuration once per round, the peer between them.
for round in $(seq "$runs"); do
  for n in $coreset; do
    [ "$peer" = 1 ] && peer_run "$n"
    [ -n "$base" ] && base_run "$n"
    for level in $levels; do
      for scale in $scales; do ours "$n" "$level" "$scale"; done
    done
  done
  echo "round $round of $runs done" >&2
done

median() { sort -n | awk '$1 != "n/a" && $1 != "" {v[++k]=$1} END {print (k ? v[int((k+1)/2)] : "n/a")}'; }
# The pass figures of the run whose fps is the median.
median_passes() { sort -n | awk '{l[NR]=$0} END {n=int((NR+1)/2); sub(/^[^ ]* ?/, "", l[n]); print l[n]}'; }
names=("Very Low" "Low" "Medium" "High" "Very High" "Ultra")

printf "%-5s %-12s %-5s %8s %9s %8s\n" cores level scale fps ms/frame ms/MP
for n in $coreset; do
  for level in $levels; do
    for scale in $scales; do
      f="$out/ours_${n}_${level}_${scale}"
      fps=$(cut -d' ' -f1 "$f" | median)
      awk -v c="$n" -v l="$level ${names[$level]:-}" -v s="$scale" -v f="$fps" 'BEGIN {
        if (f == "n/a") { printf "%-5s %-12s %-5s %8s\n", c, l, s, f; exit }
        ms = 1000 / f; mp = 1280 * 720 * s * s / 1e6
        printf "%-5s %-12s %-5s %8.1f %9.1f %8.1f\n", c, l, s, f, ms, ms / mp }'
      [ "$passes" = 1 ] && echo "      passes: $(median_passes <"$f")"
    done
  done
  if [ -n "$base" ]; then
    bf=$(median <"$out/base_$n")
    awk -v c="$n" -v f="$bf" -v lv="$base_level" 'BEGIN { if (f == "n/a") { printf "%-5s before: no figure\n", c; exit }
      printf "%-5s %-12s %-5s %8.1f %9.1f %8.1f\n", c, "before " lv, "1", f, 1000 / f, 1000 / f / 0.9216 }'
  fi
  if [ "$peer" = 1 ]; then
    pf=$(median <"$out/peer_$n")
    awk -v c="$n" -v f="$pf" 'BEGIN { if (f == "n/a") { printf "%-5s peer: no figure\n", c; exit }
      printf "%-5s %-12s %-5s %8.1f %9.1f %8.1f\n", c, "peer (STK)", "1", f, 1000 / f, 1000 / f / 0.9216 }'
  fi
done

if [ "$peer" = 1 ]; then
  echo
  lowest=$(echo "$levels" | tr ' ' '\n' | sort -n | head -1)
  highest=$(echo "$levels" | tr ' ' '\n' | sort -n | tail -1)
  default=0  # the game's default quality level
  first_scale=$(echo "$scales" | cut -d' ' -f1)
  for n in $coreset; do
    pf=$(median <"$out/peer_$n")
    for pair in "lowest:$lowest:3" "default:$default:1.5" "highest:$highest:1"; do
      IFS=: read -r what level goal <<<"$pair"
      fps=$(cut -d' ' -f1 "$out/ours_${n}_${level}_${first_scale}" 2>/dev/null | median || echo n/a)
      awk -v n="$n" -v w="$what" -v l="${names[$level]:-$level}" -v f="$fps" -v p="$pf" -v g="$goal" \
        'BEGIN { if (f == "n/a" || p == "n/a") { printf "%s core(s), %s: no figure\n", n, w; exit }
          r = f / p; printf "%s core(s), %-7s (%s): %.2fx the peer (goal %sx): %s\n", n, w, l, r, g,
          (r >= g ? "met" : "MISSED") }'
    done
  done
fi
