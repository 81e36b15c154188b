#!/usr/bin/env bash
# sample_zone.sh [--crowd] [tzvm_t10k options...]
#
# Runs the sample installation's zone through ./run.sh (the program beside the stand-in
# servers, headless, the last picture kept) and prints the host time a field over fields
# 715-1115 from the --log steps (QeDB::Swap) and the swaps more than two fields apart (late
# frames). --crowd adds 47 players standing in front of the start point to the sample
# scenario: 50 characters in view. Options after it go to the program, e.g.
#   bench/zone_frame/sample_zone.sh --clock stepped --frames 1200
#   bench/zone_frame/sample_zone.sh --crowd --clock stepped --frames 1200 --gs-threads 1
#   taskset -c 0,1 bench/zone_frame/sample_zone.sh --clock realtime --frames 1200
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "${1:-}" = "--crowd" ]; then
  shift
  {
    cat "$root/peers/zone/scenarios/sample.zs"
    echo "# 47 more players in a grid in front of the start point: 50 characters in view."
    for i in $(seq 0 46); do
      printf 'on GAMEOK char-pc ActIndex=0x%x UniqueNo=0x%x x=%d y=0 z=%d dir=%d name="Crowd%02d"\n' \
        $((0x410 + i)) $((0x2000 + i)) $((10 + i % 8 * 2)) $((-20 + i / 8 * 2)) $((i * 37 % 256)) "$i"
    done
  } >"$work/crowd.zs"
  export TZVM_ZONE_SCENARIO="$work/crowd.zs"
fi
"$root/run.sh" --screenshots "$work/shots" --log "$work/log" "$@" >"$work/out" 2>&1 || { cat "$work/out" >&2; exit 1; }
awk '
  match($0, /QeDB::Swap \(field [0-9]+, [0-9.]+ ms\)/) {
    split(substr($0, RSTART, RLENGTH), w, /[ ,(]+/); f = w[3] + 0; t = w[4] + 0
    if (f < 715 || f > 1115) next
    if (n == 0) { f0 = f; t0 = t } else if (f - last > 2) late++
    last = f; t1 = t; n++
  }
  END {
    if (n < 2) { print "sample_zone: no zone frames in fields 715-1115"; exit 1 }
    ms = (t1 - t0) / (last - f0)
    printf "%.2f ms a field over fields %d-%d (%.2f times real time), %d swaps, %d late\n", ms, f0, last, 16.683 / ms, n, late
  }' "$work/log"
