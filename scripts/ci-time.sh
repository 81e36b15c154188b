#!/usr/bin/env bash
# ci-time.sh [--cores LIST] [--rev REV] [--keep]: times CI as a small machine runs it.
#
# Clones REV (default HEAD) of this checkout into a new temporary directory, gives it an empty
# compiler cache of its own (CCACHE_DIR in the same directory; the shared cache is neither read
# nor touched), and runs `CI=true bash .ci/run` there limited to the processors in LIST (default
# 0,1: two cores, so nproc and every -j say 2). Prints each phase's time, taken from the lines
# run.sh and test.sh print as a phase starts, then the whole run's time and the load average.
# The run's output goes to ci.log in the directory, which is removed afterwards unless --keep
# is given. Exits with .ci/run's status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=0,1
rev=HEAD
keep=0
while [ $# -gt 0 ]; do
  case $1 in
    --cores) cores=$2; shift ;;
    --rev) rev=$2; shift ;;
    --keep) keep=1 ;;
    *) echo "usage: scripts/ci-time.sh [--cores LIST] [--rev REV] [--keep]" >&2; exit 2 ;;
  esac
  shift
done
commit=$(git -C "$root" rev-parse --verify "$rev^{commit}")
work=$(mktemp -d "${TMPDIR:-/tmp}/ci-time.XXXXXX")
if [ $keep -eq 0 ]; then
  trap 'rm -rf "$work"' EXIT
fi
git clone --quiet --no-checkout "$root" "$work/tzvm"
git -C "$work/tzvm" checkout --quiet --detach "$commit"
mkdir "$work/ccache"
log=$work/ci.log
echo "ci-time.sh: $(git -C "$work/tzvm" log -1 --format='%h %s') on cores $cores, in $work"
echo "ci-time.sh: load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# Each output line gets the time it was read in front of it (pipefail: the status is .ci/run's).
start=$EPOCHREALTIME
status=0
(
  cd "$work/tzvm"
  CI=true CCACHE_DIR="$work/ccache" taskset -c "$cores" bash .ci/run </dev/null 2>&1
) | while IFS= read -r line; do
  printf '%s %s\n' "$EPOCHREALTIME" "$line"
done >"$log" || status=$?
end=$EPOCHREALTIME

# The phases in the order .ci/run walks them, each from the line that starts it.
names=("./run.sh: release build" "./run.sh: sample data and run" "release e2e build"
       "release e2e tests" "sanitizer build" "sanitizer suite")
marks=("run.sh: building the program" "run.sh: running the program"
       "test.sh: release build of the whole-program tests" "test.sh: whole-program tests on the release build"
       "test.sh: sanitizer build" "test.sh: sanitizer run")
stamps=()
for m in "${marks[@]}"; do
  stamps+=("$(grep -F -m1 " $m" "$log" | cut -d' ' -f1 || true)")
done
stamps+=("$end")
fmt() { awk -v s="$1" 'BEGIN { s = int(s + 0.5); printf "%d min %02d s", s / 60, s % 60 }'; }
echo
echo "| phase | time |"
echo "| --- | --- |"
for i in "${!names[@]}"; do
  from=${stamps[$i]}
  to=""
  for j in $(seq $((i + 1)) ${#marks[@]}); do
    to=${stamps[$j]}
    [ -n "$to" ] && break
  done
  if [ -z "$from" ] || [ -z "$to" ]; then
    echo "| ${names[$i]} | (not reached) |"
  else
    echo "| ${names[$i]} | $(fmt "$(awk -v a="$from" -v b="$to" 'BEGIN { print b - a }')") |"
  fi
done
echo "| whole run | $(fmt "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')") |"
echo
echo "ci-time.sh: load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
grep -E 'tests passed|tests failed|Total Test time' "$log" | cut -d' ' -f2- || true
sed -n '/^[0-9.]* compiler cache, this run:/,$p' "$log" | cut -d' ' -f2- | grep -E 'Hits|Misses|hit|miss' || true
if [ $keep -eq 1 ]; then
  echo "ci-time.sh: the run's output with times: $log"
fi
exit "$status"
