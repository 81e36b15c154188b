#!/usr/bin/env bash
# shuffle-check.sh [-n N] [-s S1,S2,...] [-r R] [-j J] [-b DIR] [-a] [PROGRAM...]
#
# Runs test programs with their cases in several random orders and names, per program that
# fails, the first failing seed, its failing cases and the command that replays it. Finds the
# cases that pass only after (or before) another one.
#
#   PROGRAM   a test program's name (its CTest name) or path; default: every GoogleTest program
#             of the build directory but the whole-program ones (labels e2e and window)
#   -n N      seeds a program runs with (default 5, or TZVM_SHUFFLE_SEEDS)
#   -s LIST   these seeds, comma-separated, instead of random ones
#   -r R      each run goes through the cases R times (--gtest_repeat; the order changes each
#             time): also finds a case that leaves what breaks its own next run (default 1)
#   -j J      programs run at once (default nproc)
#   -b DIR    the build directory (default TZVM_BUILD_DIR, else build-asan/ of the checkout)
#   -a        the whole-program tests too
#
# A program runs its seeds one after another and stops at the first that fails; that run's output
# is kept in DIR/shuffle-check/. The sanitizer options are ./test.sh's. Exit status 1 when any
# program failed, 2 on a usage error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${TZVM_SHUFFLE_SEEDS:-5}
seeds=""
repeat=1
jobs=$(nproc)
build=${TZVM_BUILD_DIR:-$root/build-asan}
all=0
usage() { sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
while getopts "n:s:r:j:b:ah" opt; do
  case $opt in
    n) count=$OPTARG ;;
    s) seeds=${OPTARG//,/ } ;;
    r) repeat=$OPTARG ;;
    j) jobs=$OPTARG ;;
    b) build=$OPTARG ;;
    a) all=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[[ $count =~ ^[1-9][0-9]*$ ]] || { echo "shuffle-check: -n wants a positive count" >&2; exit 2; }
[[ $repeat =~ ^[1-9][0-9]*$ ]] || { echo "shuffle-check: -r wants a positive count" >&2; exit 2; }
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "shuffle-check: -j wants a positive count" >&2; exit 2; }
for s in $seeds; do
  # GoogleTest takes 1..99999; 0 would mean "from the clock", which no one can replay.
  [[ $s =~ ^[1-9][0-9]*$ && $s -le 99999 ]] || { echo "shuffle-check: seed '$s' is not in 1..99999" >&2; exit 2; }
done
[ -d "$build" ] || { echo "shuffle-check: no build directory $build" >&2; exit 2; }
build=$(cd "$build" && pwd)
if [ -z "$seeds" ]; then
  for _ in $(seq "$count"); do seeds+="$(((RANDOM * 32768 + RANDOM) % 99999 + 1)) "; done
fi
seeds=$(echo $seeds)  # one space between seeds, none around them

# The programs: name, path and working directory, one tab-separated line each, from CTest's
# list of the build (a program registered case by case appears once).
list=$(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, os, sys
all_, wanted = sys.argv[1] == "1", sys.argv[2:]
seen, unbuilt = {}, []
for t in json.load(sys.stdin)["tests"]:
    cmd = t.get("command") or []
    if not cmd:  # CTest names no command for a program not built
        unbuilt.append(t["name"])
        continue
    if not any(a.startswith("--gtest") for a in cmd[1:]):
        continue
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    labels = set(props.get("LABELS", []))
    exe = cmd[0]
    name = os.path.basename(exe)
    if exe in seen:
        seen[exe][3] |= labels
        continue
    seen[exe] = [name, exe, props.get("WORKING_DIRECTORY", os.path.dirname(exe)), labels]
out = []
for name, exe, wd, labels in seen.values():
    if not os.path.exists(exe):
        unbuilt.append(name)
        continue
    if wanted:
        if name not in wanted and exe not in wanted and os.path.abspath(exe) not in map(os.path.abspath, wanted):
            continue
    elif not all_ and labels & {"e2e", "window"}:
        continue
    out.append(f"{name}\t{exe}\t{wd}")
missing = [w for w in wanted if not any(w in (o.split("\t")[0], o.split("\t")[1]) or
           os.path.abspath(w) == os.path.abspath(o.split("\t")[1]) for o in out)]
if unbuilt:
    names = " ".join(sorted(set(unbuilt))[:8]) + (" ..." if len(set(unbuilt)) > 8 else "")
    print(f"shuffle-check: {len(set(unbuilt))} tests not built, left out: {names}", file=sys.stderr)
for w in missing:
    print(f"shuffle-check: no test program {w} in the build", file=sys.stderr)
print("\n".join(out))
sys.exit(1 if missing else 0)
' "$all" "$@") || exit 2
[ -n "$list" ] || { echo "shuffle-check: no test programs in $build (is it built?)" >&2; exit 2; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
logs=$build/shuffle-check  # the failing runs' output, kept
rm -rf "$logs"

# One program through its seeds; writes OUT/NAME.fail (the report) when a seed fails.
check() {
  local name=$1 exe=$2 wd=$3 seed log args
  for seed in $seeds; do
    log=$out/$name.$seed.log
    args="--gtest_shuffle --gtest_random_seed=$seed"
    [ "$repeat" -eq 1 ] || args+=" --gtest_repeat=$repeat"
    # (The shell's own note of a program that died by a signal goes to /dev/null: the log has it.)
    if ! { (cd "$wd" && exec "$exe" $args) >"$log" 2>&1; } 2>/dev/null; then
      {
        echo "FAIL $name, seed $seed"
        grep -E '^\[  FAILED  \] [^ ]+\.[^ ]+' "$log" | sed -E 's/^\[  FAILED  \] ([^ ,]+).*/  failed: \1/' \
          | sort -u || true
        if ! grep -qE '^\[  FAILED  \]' "$log"; then
          # It ended inside a case (a crash, a sanitizer's report, a timeout of its own).
          grep -E '^\[ RUN      \]' "$log" | tail -n 1 | sed -E 's/^\[ RUN      \] /  ended in: /' || true
          tail -n 12 "$log" | sed 's/^/  | /'
        fi
        mkdir -p "$logs" && cp "$log" "$logs/$name.log"
        echo "  log: $logs/$name.log"
        echo "  replay: (cd $wd && $exe $args)"
      } >"$out/$name.fail"
      echo "shuffle-check: $name fails with seed $seed" >&2
      return 0
    fi
  done
  echo "shuffle-check: $name passes" >&2
}
export -f check
export out seeds logs repeat

total=$(printf '%s\n' "$list" | wc -l)
echo "shuffle-check: $total programs, seeds $seeds, $jobs at once" >&2
printf '%s\n' "$list" | xargs -P "$jobs" -d '\n' -n 1 bash -c 'IFS=$'"'"'\t'"'"' read -r n e w <<<"$1"; check "$n" "$e" "$w"' _

shopt -s nullglob
fails=("$out"/*.fail)
if [ ${#fails[@]} -eq 0 ]; then
  echo "shuffle-check: all $total programs pass with seeds $seeds"
  exit 0
fi
echo
cat "${fails[@]}"
echo "shuffle-check: ${#fails[@]} of $total programs fail (seeds $seeds)"
exit 1
