#!/usr/bin/env bash
# Timing program (not a test): the speed of the working tree (the current
# checkout with its uncommitted changes) against a fixed reference commit,
# every engine.  Both are built the same way (Release, no tests, target
# orvel): the reference in a detached git worktree of its own,
# BUILD_ROOT/ref-SHA (kept, and reused while it stands at that commit), built
# in BUILD_ROOT/ref-SHA-build, the working tree in BUILD_ROOT/work.  Each
# case's scenario is written once, by the timing scripts of this checkout,
# and both binaries run it:
#   drift    10^6 particles drifting 24 h, Euler, no particle files (BNCH)
#   oil2d    2-D oil with weathering, two spills of 10^5 particles (AUD2)
#   oil3d    3-D oil, the same (AUD3)
#   hns2d    2-D chemical with every process, two spills of 10^5 (AUH2)
#   hns3d    3-D chemical, two spills of 10^5, 24 h in 600 s steps (AUH3)
#   blowout  subsea blowout of 3-D oil, 2 x 10^4 particles, 4 h (BLOW)
#   pulses   288 five-minute pulses of 600 particles of 2-D oil (AUC2)
# For each case and thread count the two binaries run in turn, reference
# first (ref, new, ref, new ...), `repeats` times each after one pair that
# is not counted, each run in a fresh copy of the scenario, the whole
# process timed.  One line per case and thread count: the median wall times,
# the ratio new / ref of the medians and the median of the ratios of the
# pairs.  The load before and after says how quiet the machine was.
#
#   bench/compare.sh REF [repeats] [cases] [threads]
#   e.g. bench/compare.sh 0607b8b
#        bench/compare.sh 0607b8b 3 "drift hns3d" "1 8"
#   (defaults: 5 repeats, every case, one thread; REF any git revision)
#
# ORVEL_JOBS=N limits the build's parallel jobs (default 3: the machine is
# shared); ORVEL_COMPARE_DIR sets BUILD_ROOT (default build/compare of this
# checkout).  The status is non-zero when a build or a run fails.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/.." && pwd)"
all_cases="drift oil2d oil3d hns2d hns3d blowout pulses"
[ $# -ge 1 ] || { sed -n '/^#   bench/,/^#   (/p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
ref="$1"
repeats="${2:-5}"
cases="${3:-$all_cases}"
threads="${4:-1}"
jobs="${ORVEL_JOBS:-3}"
root="${ORVEL_COMPARE_DIR:-$top/build/compare}"
for c in $cases; do
  case " $all_cases " in *" $c "*) ;; *) echo "compare: unknown case $c (cases: $all_cases)" >&2; exit 2 ;; esac
done

. "$here/bench_lib.sh"

sha="$(git -C "$top" rev-parse --verify --quiet "$ref^{commit}")" ||
  { echo "compare: $ref is not a commit" >&2; exit 2; }
short="$(git -C "$top" rev-parse --short "$sha")"
mkdir -p "$root"
root="$(cd "$root" && pwd)"

# Configures and builds the orvel binary of source folder $1 in $2; on a
# failure prints the log's end and stops.
build() {
  local src="$1" dir="$2"
  mkdir -p "$dir"
  if ! { cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF &&
    ninja -C "$dir" -j "$jobs" orvel; } >"$dir/compare-build.log" 2>&1; then
    tail -n 40 "$dir/compare-build.log" >&2
    echo "compare: the build of $src failed (log: $dir/compare-build.log)" >&2
    exit 1
  fi
}

# The reference's worktree: reused when it stands at the commit, else
# (re)made there.
tree="$root/ref-$short"
if [ ! -e "$tree/.git" ] || [ "$(git -C "$tree" rev-parse HEAD)" != "$sha" ]; then
  if [ -e "$tree/.git" ]; then
    git -C "$tree" checkout -q --detach "$sha"
  else
    # -f: the folder may still be registered after it was deleted by hand.
    rm -rf "$tree"
    git -C "$top" worktree add -q -f --detach "$tree" "$sha"
  fi
fi
echo "building $short in $tree-build and the working tree in $root/work ($jobs jobs)"
build "$tree" "$tree-build"
build "$top" "$root/work"
ref_bin="$tree-build/orvel"
new_bin="$root/work/orvel"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Writes case $1's scenario into folder $2 and prints its key.
scenario() {
  case "$1" in
    drift) "$here/drift_bench.sh" --scenario "$2" 1000000 1 0 && echo BNCH ;;
    oil2d | oil3d | hns2d) "$here/fate_bench.sh" --scenario "$2" "$1" 100000 ;;
    hns3d) "$here/fate_bench.sh" --scenario "$2" hns3d 100000 24 600 ;;
    blowout) "$here/fate_bench.sh" --scenario "$2" blowout 20000 ;;
    pulses) "$here/pulse_bench.sh" --scenario "$2" pulses 288 600 && echo AUC2 ;;
  esac
}

# Runs binary $1 (named $2) on case $3 (key $4) on $5 threads in a fresh
# copy of the scenario and prints its wall time in seconds; a run that
# fails stops the comparison with the end of its output.
run() {
  local bin="$1" name="$2" c="$3" key="$4" t="$5" d="$work/run" status=0
  rm -rf "$d"
  cp -r "$work/$c" "$d"
  (cd "$d" && env $(threads_env "$t") /usr/bin/time -f '%e' -o "$work/time.txt" "$bin" "$key" >"$work/out.txt" 2>&1) ||
    status=$?
  if [ "$status" != 0 ]; then
    tail -n 20 "$work/out.txt" >&2
    echo "compare: $c on $t threads: the $name binary ($bin) ended with status $status" >&2
    exit 1
  fi
  tail -n 1 "$work/time.txt"
}

state="clean"
[ -n "$(git -C "$top" status --porcelain)" ] && state="with uncommitted changes"
cpu="$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || true)"
[ -n "$cpu" ] || cpu="$(lscpu 2>/dev/null | awk -F': *' '/^Model name/ { print $2; exit }')"
echo "ref $short ($(git -C "$top" log -1 --format=%s "$sha" | cut -c1-60))"
echo "new $(git -C "$top" rev-parse --short HEAD), working tree $state"
echo "cpu: ${cpu:-unknown}, $(nproc) cores; $repeats runs each, interleaved"
echo "load before: $(uptime)"
for c in $cases; do
  key="$(scenario "$c" "$work/$c")"
  for t in $threads; do
    run "$ref_bin" ref "$c" "$key" "$t" >/dev/null
    run "$new_bin" new "$c" "$key" "$t" >/dev/null
    refs=() news=()
    for _ in $(seq "$repeats"); do
      refs+=("$(run "$ref_bin" ref "$c" "$key" "$t")")
      news+=("$(run "$new_bin" new "$c" "$key" "$t")")
    done
    a="$(printf '%s\n' "${refs[@]}" | median)"
    b="$(printf '%s\n' "${news[@]}" | median)"
    pairs="$(for i in "${!refs[@]}"; do
      awk -v r="${refs[$i]}" -v n="${news[$i]}" 'BEGIN { print n / (r > 0 ? r : 0.005) }'
    done | median)"
    awk -v c="$c" -v t="$t" -v a="$a" -v b="$b" -v p="$pairs" 'BEGIN {
      printf "%-8s %3s thr  ref %6.2f s  new %6.2f s  ratio %5.2f  (pairs %5.2f)\n", c, t, a, b, b / (a > 0 ? a : 0.005), p }'
  done
  rm -rf "$work/$c"
done
echo "load after: $(uptime)"
