#!/usr/bin/env bash
# Measuring program (not a test): where the blocks of each parallel loop
# ran, from a build with the pool's trace (-DORVEL_POOL_TRACE):
#   cmake -S . -B build/trace -DCMAKE_BUILD_TYPE=Release -DORVEL_TESTS=OFF \
#         -DCMAKE_CXX_FLAGS=-DORVEL_POOL_TRACE
#   cmake --build build/trace --target orvel
# Runs the binary in a prepared scenario folder on the given thread count
# and prints, for each loop (the routine that posts it): the loops run, the
# blocks, the mean shares (threads) a loop was dealt to, and per loop the
# blocks run on another thread than the last block of the same index (the
# items it reads were written on another core: each block of 4,096
# particles is 64 cache lines for each byte a particle it reads), on
# another processor, and outside their owner's share, and the tails (sums
# in particle order) run on another thread than their block; then the
# loop's wall time over the run (from its post to its return, ms), the
# share of its blocks the posting thread ran, the mean time of a block on
# the posting thread and on the workers (microseconds), and the mean time
# from a post to the first block a worker starts.  The counts
# depend on the machine's load (a descheduled thread's blocks are taken by
# the others): the load is printed before and after.
#
#   bench/block_trace.sh ORVEL_TRACE_BINARY FOLDER KEY THREADS
#   e.g. bench/drift_bench.sh --scenario /tmp/drift 1000000 1 0
#        bench/block_trace.sh build/trace/orvel /tmp/drift BNCH 8
set -euo pipefail

bin="$(realpath "$1")"
dir="$2"
key="$3"
threads="$4"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

echo "load before: $(uptime)"
(cd "$dir" && ORVEL_THREADS="$threads" "$bin" "$key" >/dev/null 2>"$log") || { cat "$log" >&2; exit 1; }
echo "load after:  $(uptime)"
grep -q '^pool-trace ' "$log" || { echo "no trace: build the binary with -DORVEL_POOL_TRACE" >&2; exit 1; }
printf '%-44s %6s %8s %6s %12s %12s %12s %12s %9s %7s %8s %8s %8s\n' loop loops blocks shares "other-thread" \
  "other-cpu" "not-own" "tail-other" "wall-ms" "poster" "post-us" "work-us" "first-us"
echo "(other-thread .. tail-other: blocks a loop; poster: share of the blocks; post-us, work-us: a block's time on"
echo " the posting thread, on the workers; first-us: a post to a worker's first block)"
grep '^pool-trace ' "$log" | while read -r _ addr _ jobs _ blocks _ shares _ other _ cpu _ own _ tails _ tail_other \
  _ wall _ poster _ post_us _ work_us _ first_us; do
  # The loop body's symbol names the routine that posts the loop.
  name="$(addr2line -C -f -e "$bin" "$addr" | sed -n 1p |
    sed -E 's/^orvel::parallel_detail::job<//; s/\{lambda[^}]*\}//g; s/\(anonymous namespace\):://g; s/orvel:://g; s/\(.*//')"
  awk -v n="$name" -v j="$jobs" -v b="$blocks" -v s="$shares" -v o="$other" -v c="$cpu" -v w="$own" -v t="$tails" \
    -v to="$tail_other" -v wall="$wall" -v p="$poster" -v pu="$post_us" -v wu="$work_us" -v fu="$first_us" 'BEGIN {
    printf "%-44s %6d %8d %6.2f %12.1f %12.1f %12.1f %12.1f %9.1f %7.3f %8.1f %8.1f %8.1f\n", substr(n, 1, 44), j, b,
      s, o / j, c / j, w / j, (t > 0 ? to / j : 0), wall, p / b, pu, wu, fu }'
done
