#!/usr/bin/env bash
# Timing program (not a test) around the orvel binary: each of the four
# engines with weathering on, on the mass-budget audit scenarios of
# tests/scenarios/ (two spills each, coast, random walk, Runge-Kutta steps):
#   oil2d   oil in 2-D: spreading, evaporation, emulsification, dispersion
#   oil3d   oil in 3-D: rising droplets, the same weathering
#   hns2d   a chemical in 2-D: spreading, evaporation, entrainment,
#           dissolution, sorption, volatilisation, degradation
#   hns3d   a chemical in 3-D: the same fates
# The particle count (per spill) replaces the scenario's.  For each engine,
# count and thread count it runs the model `repeats` times (the thread
# counts interleaved within each repeat) and prints the median wall time,
# the speed-up over the first thread count, and whether every result file
# is byte for byte that of the first thread count.
#
#   bench/fate_bench.sh ORVEL_BINARY [counts] [threads] [repeats] [engines]
#   e.g. bench/fate_bench.sh build/bench/orvel "100000 1000000" "1 2 4 8" 3
#        bench/fate_bench.sh build/bench/orvel 100000 "1 8" 1 "oil2d hns3d"
#   bench/fate_bench.sh --scenario FOLDER ENGINE PARTICLES [HOURS STEP]
#     only writes the engine's scenario into FOLDER and prints its key; with
#     HOURS and STEP (s) the run lasts HOURS hours in steps of STEP, with
#     particle files at its start and end, the hourly forcing series cut or
#     lengthened (repeating their last line) to match: e.g. hns3d 100000 24
#     600, a day of the 3-D chemical in 600 s steps instead of 16 hours in
#     720 s steps
#
# A fifth engine, not in the default list: blowout, the subsea blowout of
# tests/scenarios/blowout (3-D oil: evaporation, emulsification, dispersion;
# one spill, four hours), its droplet file written for the particle count
# with the classes of the given lines repeated in order.
#
# The thread count goes to the run through ORVEL_THREADS; `default` runs
# without it (the count the run chooses itself).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scenarios="$here/../tests/scenarios"
# engine -> scenario folder and key
folder() {
  case "$1" in
    oil2d) echo "audit_oil2d AUD2" ;;
    oil3d) echo "audit_oil3d AUD3" ;;
    hns2d) echo "audit_hns2d AUH2" ;;
    hns3d) echo "audit_hns3d AUH3" ;;
    blowout) echo "blowout BLOW" ;;
    *) echo "unknown engine $1" >&2; exit 2 ;;
  esac
}

# Copies the scenario into $1 with np particles per spill (the ninth record
# of the run-control file).
prepare() {
  local d="$1" src="$2" key="$3" np="$4"
  rm -rf "$d"
  mkdir -p "$d"
  cp "$scenarios/$src"/* "$d"/
  awk -v np="$np" '/^[*\/]/ { print; next } { n++; if (n == 9) print np " 0"; else print }' \
    "$scenarios/$src/$key.run" >"$d/$key.run"
  # A blowout reads one droplet line (diameter, rise speed) per particle
  # after the heading: the given lines over and over, in order.
  if [ -f "$d/DropletDiametersAndFlotSpeed.txt" ]; then
    awk -v np="$np" 'NR == 1 { print; next } { line[++n] = $0 }
      END { for (p = 0; p < np; ++p) print line[p % n + 1] }' \
      "$scenarios/$src/DropletDiametersAndFlotSpeed.txt" >"$d/DropletDiametersAndFlotSpeed.txt"
  fi
}

# Makes the scenario in $1 (key $2) last $3 hours in steps of $4 seconds:
# in the run file the step, and the interval of the particle files the whole
# run (files at its start and end); in the configuration
# the horizon (the record before the currents' kind, uniform series) and the
# record counts of the three series, which must be hourly; each series file
# cut or lengthened by its last line to hours + 1 records.
set_horizon() {
  local d="$1" key="$2" hours="$3" step="$4" f
  awk -v step="$step" -v end="$((hours * 3600))" '/^[*\/]/ { print; next }
    { n++ } n == 10 { $0 = step "." } n == 13 { $2 = end "." } { print }' \
    "$d/$key.run" >"$d/$key.run.new"
  awk -v h="$hours" '
    { line[NR] = $0 }
    !/^[*\/]/ { rec[++n] = NR; if (!k && $0 ~ /^ *2( +0)+ *$/ && NF == 6) k = n }
    END {
      # k: the currents as a uniform series; waves and wind follow at k + 7
      # and k + 12, the record counts at k + 3, k + 9 and k + 14.
      if (!k || split(line[rec[k + 7]], w) < 1 || w[1] != 2 || split(line[rec[k + 12]], v) < 1 || v[1] != 2) {
        print "fate_bench: the forcing is not three uniform series" > "/dev/stderr"; exit 1
      }
      line[rec[k - 1]] = h
      split("3 9 14", at)
      for (i = 1; i <= 3; ++i) {
        r = rec[k + at[i]]; m = split(line[r], x)
        if (x[1] != 1) { print "fate_bench: a series is not hourly: " line[r] > "/dev/stderr"; exit 1 }
        x[2] = h + 1; s = x[1]; for (j = 2; j <= m; ++j) s = s " " x[j]; line[r] = s
      }
      for (i = 1; i <= NR; ++i) print line[i]
    }' "$d/$key.cfg" >"$d/$key.cfg.new"
  mv "$d/$key.run.new" "$d/$key.run"
  mv "$d/$key.cfg.new" "$d/$key.cfg"
  for f in lstcurr.pre lstcurr3D.pre lstwaves.pre lstwinds.pre; do
    [ -f "$d/$f" ] || continue
    awk -v head="$([ "$f" = lstcurr3D.pre ] && echo 2 || echo 0)" -v n="$((hours + 1))" '
      NR <= head { print; next } { line[++m] = $0 }
      END { for (i = 1; i <= n; ++i) print line[i <= m ? i : m] }' "$d/$f" >"$d/$f.new"
    mv "$d/$f.new" "$d/$f"
  done
}

if [ "${1:-}" = --scenario ]; then
  read -r src key <<<"$(folder "$3")"
  prepare "$2" "$src" "$key" "$4"
  [ $# -ge 6 ] && set_horizon "$2" "$key" "$5" "$6"
  echo "$key"
  exit 0
fi
bin="$(realpath "$1")"
counts="${2:-100000 1000000}"
threads="${3:-1 2 4 8}"
repeats="${4:-3}"
engines="${5:-oil2d oil3d hns2d hns3d}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

. "$here/bench_lib.sh"

printf '%-6s %-8s %-7s %9s %8s %s\n' engine particles thr wall_s speedup same_files
for engine in $engines; do
  read -r src key <<<"$(folder "$engine")"
  for np in $counts; do
    declare -A walls=()
    first=""
    for _ in $(seq "$repeats"); do
      for t in $threads; do
        d="$work/$engine.$t"
        prepare "$d" "$src" "$key" "$np"
        walls[$t]="${walls[$t]:-} $(timed_run "$bin" "$d" "$key" "$t")"
        first="${first:-$t}"
      done
    done
    base=""
    for t in $threads; do
      wall="$(printf '%s\n' ${walls[$t]} | median)"
      base="${base:-$wall}"
      same="$(same_files "$work/$engine.$first" "$work/$engine.$t")"
      awk -v e="$engine" -v np="$np" -v t="$t" -v w="$wall" -v b="$base" -v s="$same" 'BEGIN {
        if (w <= 0) w = 0.005
        printf "%-6s %-8d %-7s %9.2f %8.2f %s\n", e, np, t, w, b / w, s }'
    done
    unset walls
  done
done
