#!/usr/bin/env bash
# zone_instructions.sh [FROM TO] [tzvm_t10k options...]
#
# The instructions a field of the sample zone as ./run.sh plays it (stepped clock, headless,
# in lockstep with the stand-in servers), counted by callgrind over the whole program, every
# thread included: a run of TO fields less the same run of FROM fields, over TO - FROM
# (900 and 960 by default; the zone is entered at field 851). Each run has servers of its
# own, which wait for the slow program as long as it needs. Options go to the program, e.g.
#   bench/zone_frame/zone_instructions.sh 900 960 --gs-threads 0
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build"
from=900 to=960
if [[ "${1:-}" =~ ^[0-9]+$ && "${2:-}" =~ ^[0-9]+$ ]]; then
  from=$1 to=$2
  shift 2
fi
[ "$to" -gt "$from" ] || { echo "zone_instructions: TO must pass FROM" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "zone_instructions: valgrind is not installed" >&2; exit 2; }
"$root/scripts/build.sh" "$build" --release --target tzvm_t10k --target mkdata --target tzvm_peers >/dev/null
sample="$build/root"
if [ ! -f "$sample/settings.txt" ] || [ "$build/tools/mkdata/mkdata" -nt "$sample/settings.txt" ]; then
  "$build/tools/mkdata/mkdata" --playing-friends "$sample" >/dev/null
fi
work=$(mktemp -d)
peers_pid=""
trap '[ -n "$peers_pid" ] && kill "$peers_pid" 2>/dev/null; rm -rf "$work"' EXIT

# One run of $1 fields (the program's options after it); its instructions into $work/ir.$1.
count() {
  local fields=$1 lockstep=""
  shift
  "$build/tzvm_peers" --accounts "$sample/accounts.txt" --zone-scenario "$root/peers/zone/scenarios/sample.zs" \
    --settle-timeout 600000 >"$work/peers" &
  peers_pid=$!
  for _ in $(seq 50); do
    lockstep=$(sed -n 's/^lockstep //p' "$work/peers")
    [ -n "$lockstep" ] && break
    sleep 0.1
  done
  [ -n "$lockstep" ] || { echo "zone_instructions: tzvm_peers did not start" >&2; exit 1; }
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.$fields" "$build/tzvm_t10k" --settings "$sample/settings.txt" \
    --headless --input "$sample/lobby-input.txt" --screenshots "$work/shots.$fields" --clock stepped \
    --lockstep "127.0.0.1:$lockstep" --frames "$fields" "$@" >"$work/out.$fields" 2>&1 ||
    { tail -5 "$work/out.$fields" >&2; exit 1; }
  kill "$peers_pid" 2>/dev/null || true
  wait "$peers_pid" 2>/dev/null || true
  peers_pid=""
  sed -n 's/.*I *refs: *\([0-9,]*\).*/\1/p' "$work/out.$fields" | tr -d , >"$work/ir.$fields"
}

count "$from" "$@"
count "$to" "$@"
a=$(cat "$work/ir.$from") b=$(cat "$work/ir.$to")
[ -n "$a" ] && [ -n "$b" ] || { echo "zone_instructions: callgrind gave no count" >&2; exit 1; }
awk -v a="$a" -v b="$b" -v f="$from" -v t="$to" \
  'BEGIN { printf "%.2f M instructions a field over fields %d-%d (%.0f in all)\n", (b - a) / (t - f) / 1e6, f, t, b - a }'
