#!/usr/bin/env bash
# Check program (not a test, not timed): whether a binary writes the same
# result files as an earlier one, byte for byte, on every thread count.
# Runs both binaries on the audit scenarios of tests/scenarios/ (every key
# of every audit_* folder) and on the scenarios of the timing programs
# (the drift with Euler and Runge-Kutta steps and particle files on, the
# four engines with weathering, the release in 288 pulses), each on every
# thread count given, and compares every file each run writes with the
# earlier binary's on one thread.  Prints one line a run and ends with
# status 1 when any file differs.
#
#   bench/same_results.sh ORVEL_BINARY EARLIER_BINARY [threads] [particles]
#   e.g. bench/same_results.sh build/rel/orvel /tmp/base/build/rel/orvel "1 3 8" 100000
#   (particles: of the drift and of each spill of the engines' scenarios)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scenarios="$here/../tests/scenarios"
bin="$(realpath "$1")"
earlier="$(realpath "$2")"
threads="${3:-1 3 8}"
np="${4:-100000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

. "$here/bench_lib.sh"

# Writes scenario $1 into folder $2 and prints its key.
prepare() {
  local name="$1" d="$2"
  rm -rf "$d"
  mkdir -p "$d"
  case "$name" in
    audit_*:*)
      local folder="${name%%:*}"
      cp "$scenarios/$folder"/* "$d"/
      echo "${name#*:}"
      ;;
    drift-euler) "$here/drift_bench.sh" --scenario "$d" "$np" 1 1 && echo BNCH ;;
    drift-rk4) "$here/drift_bench.sh" --scenario "$d" "$np" 2 1 && echo BNCH ;;
    engine-*) "$here/fate_bench.sh" --scenario "$d" "${name#engine-}" "$np" ;;
    pulses) "$here/pulse_bench.sh" --scenario "$d" pulses 288 600 && echo AUC2 ;;
  esac
}

cases=""
for dir in "$scenarios"/audit_*; do
  for run in "$dir"/*.run; do cases="$cases $(basename "$dir"):$(basename "$run" .run)"; done
done
cases="$cases drift-euler drift-rk4 engine-oil2d engine-oil3d engine-hns2d engine-hns3d pulses"

status=0
echo "load: $(uptime)"
for c in $cases; do
  ref="$work/ref"
  key="$(prepare "$c" "$ref")"
  timed_run "$earlier" "$ref" "$key" 1 >/dev/null
  for t in $threads; do
    d="$work/new"
    prepare "$c" "$d" >/dev/null
    timed_run "$bin" "$d" "$key" "$t" >/dev/null
    same="$(same_files "$ref" "$d")"
    # Both folders hold the same names (the inputs and every result).
    [ "$(ls "$ref" | wc -l)" = "$(ls "$d" | wc -l)" ] || same="no (another number of files)"
    printf '%-28s %-3s files %-4s same as the earlier binary on 1 thread: %s\n' "$c" "$t" "$(ls "$d" | wc -l)" "$same"
    [ "$same" = yes ] || status=1
  done
done
echo "load: $(uptime)"
exit "$status"
