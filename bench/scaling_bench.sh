#!/usr/bin/env bash
# Timing program (not a test): every thread-scaling ratio in one run, for a
# binary and (optionally) the binary of an earlier version to compare with.
#   drift   the 10^6-particle drift of drift_bench.sh (Euler, files off):
#           8 threads against 1, 2 threads against 1, and one thread
#           against the earlier binary
#   oil2d   the 2-D oil engine with weathering, 10^5 particles in each of
#           two spills (fate_bench.sh): 8 against 1
#   hns3d   the 3-D chemical engine with every process, 10^5 particles in
#           each of two spills: 8 against 1
#   pulses  the continuous release of 288 pulses of 600 particles
#           (pulse_bench.sh): 8 against 1, one thread against the earlier
#   small   the drift of 10^4 particles: the default thread count against 1
#   busy    the 10^6 drift with three other processes keeping a core busy
#           each: the default count against a run given the free cores
# Each case runs every (binary, thread count) `repeats` times, interleaved
# within each repeat so that a change of the machine's load falls on all of
# them alike, and prints the median wall times, the ratios, the CPU time
# (user and system) of the many threads against that of one, whether the
# result files of every run equal those of the first (byte for byte), and
# the load before and after.  Run it on a quiet machine: the load line says
# how quiet it was.
#
#   bench/scaling_bench.sh ORVEL_BINARY [EARLIER_BINARY] [repeats] [cases]
#   e.g. bench/scaling_bench.sh build/rel/orvel /tmp/base/build/rel/orvel 5
#        bench/scaling_bench.sh build/rel/orvel "" 5 "drift pulses"
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bin="$(realpath "$1")"
earlier="${2:-}"
[ -n "$earlier" ] && earlier="$(realpath "$earlier")"
repeats="${3:-5}"
cases="${4:-drift oil2d hns3d pulses small busy}"
cores="$(nproc)"
busy=3
free=$((cores > busy ? cores - busy : 1))
work="$(mktemp -d)"
spinners=()
stop_spinners() {
  for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${spinners[@]}"; do wait "$pid" 2>/dev/null || true; done
  spinners=()
}
trap 'stop_spinners; rm -rf "$work"' EXIT

. "$here/bench_lib.sh"

# Writes case $1's scenario into folder $2 and prints its key.
scenario() {
  case "$1" in
    drift | busy) "$here/drift_bench.sh" --scenario "$2" 1000000 1 0 && echo BNCH ;;
    small) "$here/drift_bench.sh" --scenario "$2" 10000 1 0 && echo BNCH ;;
    oil2d | hns3d) "$here/fate_bench.sh" --scenario "$2" "$1" 100000 ;;
    pulses) "$here/pulse_bench.sh" --scenario "$2" pulses 288 600 && echo AUC2 ;;
  esac
}

# The runs of a case: "name binary threads" a line.
runs_of() {
  local many="$cores"
  case "$1" in
    drift | oil2d | hns3d | pulses)
      echo "new.1 $bin 1"
      echo "new.$many $bin $many"
      [ "$1" = drift ] && echo "new.2 $bin 2"
      if [ -n "$earlier" ]; then
        echo "earlier.1 $earlier 1"
        echo "earlier.$many $earlier $many"
        [ "$1" = drift ] && echo "earlier.2 $earlier 2"
      fi
      ;;
    small)
      echo "new.default $bin default"
      echo "new.1 $bin 1"
      [ -n "$earlier" ] && echo "earlier.default $earlier default" && echo "earlier.1 $earlier 1"
      ;;
    busy)
      echo "new.default $bin default"
      echo "new.$free $bin $free"
      [ -n "$earlier" ] && echo "earlier.default $earlier default" && echo "earlier.$free $earlier $free"
      ;;
  esac
  return 0
}

# The median wall time of run $2 of the case whose times are in file $1
# (column $3: 2 the wall time, 3 the CPU time).
median_of() { awk -v r="$2" -v c="${3:-2}" '$1 == r { print $c }' "$1" | median; }

# Prints "label: a / b = ratio" from two medians.
ratio() {
  awk -v l="$1" -v a="$2" -v b="$3" -v na="$4" -v nb="$5" 'BEGIN {
    if (a > 0 && b > 0) printf "  %-46s %s %.3f s / %s %.3f s = %.2f\n", l, nb, b, na, a, b / a }'
}

echo "cores: $cores; repeats: $repeats; binary: $bin; earlier: ${earlier:-none}"
echo "load before: $(uptime)"
for c in $cases; do
  times="$work/$c.times"
  : >"$times"
  mapfile -t runs < <(runs_of "$c")
  key=""
  for r in "${runs[@]}"; do
    read -r name _ _ <<<"$r"
    key="$(scenario "$c" "$work/$c.$name")"
  done
  if [ "$c" = busy ]; then
    for _ in $(seq "$busy"); do
      sh -c 'while :; do :; done' &
      spinners+=("$!")
    done
    sleep 1
  fi
  echo "== $c (load: $(uptime | sed 's/.*load average: //'))"
  for _ in $(seq "$repeats"); do
    for r in "${runs[@]}"; do
      read -r name b t <<<"$r"
      echo "$name $(timed_run_cpu "$b" "$work/$c.$name" "$key" "$t")" >>"$times"
    done
  done
  stop_spinners
  first=""
  for r in "${runs[@]}"; do
    read -r name _ _ <<<"$r"
    first="${first:-$name}"
    printf '  %-18s median %8.3f s  (runs: %s)  same files as %s: %s\n' "$name" "$(median_of "$times" "$name")" \
      "$(awk -v r="$name" '$1 == r { printf "%s ", $2 }' "$times")" "$first" "$(same_files "$work/$c.$first" "$work/$c.$name")"
  done
  m() { median_of "$times" "$1"; }
  cpu() { median_of "$times" "$1" 3; }
  case "$c" in
    drift | oil2d | hns3d | pulses)
      ratio "$c: $cores threads against 1 (new)" "$(m "new.$cores")" "$(m new.1)" "new.$cores" new.1
      [ "$c" = drift ] && ratio "$c: 2 threads against 1 (new)" "$(m new.2)" "$(m new.1)" new.2 new.1
      ratio "$c: CPU time, $cores threads against 1 (new)" "$(cpu new.1)" "$(cpu "new.$cores")" new.1 "new.$cores"
      if [ -n "$earlier" ]; then
        ratio "$c: $cores threads against 1 (earlier)" "$(m "earlier.$cores")" "$(m earlier.1)" "earlier.$cores" earlier.1
        [ "$c" = drift ] && ratio "$c: 2 threads against 1 (earlier)" "$(m earlier.2)" "$(m earlier.1)" earlier.2 earlier.1
        ratio "$c: CPU time, $cores threads against 1 (earlier)" "$(cpu earlier.1)" "$(cpu "earlier.$cores")" earlier.1 "earlier.$cores"
        ratio "$c: one thread, new against earlier" "$(m earlier.1)" "$(m new.1)" earlier.1 new.1
      fi
      ;;
    small)
      ratio "small: default against one thread (new)" "$(m new.1)" "$(m new.default)" new.1 new.default
      [ -n "$earlier" ] && ratio "small: default against one thread (earlier)" "$(m earlier.1)" "$(m earlier.default)" earlier.1 earlier.default
      ;;
    busy)
      ratio "busy: default against $free threads (new)" "$(m "new.$free")" "$(m new.default)" "new.$free" new.default
      [ -n "$earlier" ] && ratio "busy: default against $free threads (earlier)" "$(m "earlier.$free")" "$(m earlier.default)" "earlier.$free" earlier.default
      ;;
  esac
  rm -rf "$work/$c".*
done
echo "load after: $(uptime)"
