#!/usr/bin/env bash
# fuzz.sh [SECONDS] [TARGET...]: builds the fuzz targets with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-libfuzzer and fuzzes each target
# (default: all of them) for SECONDS (default 60). See docs/fuzzing.md.
#
#   FUZZ_JOBS=N        targets fuzzed at once (default 1)
#   FUZZ_ARGS=...      more libFuzzer options for every run
#   FUZZ_BUILD=DIR     the build directory (default build-libfuzzer)
#   FUZZ_BUILD_JOBS=N  compile jobs (default: the number of processors)
#
# Each run starts from the committed seeds (tests/fuzz/corpus/TARGET) and the regression
# inputs, and keeps what it finds in build-libfuzzer/fuzz/TARGET/corpus. Crashes, leaks,
# time-outs and out-of-memory inputs go to build-libfuzzer/fuzz/TARGET/crashes/; the script
# lists them and exits 1 when there are any.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
case $seconds in '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a number" >&2; exit 2 ;; esac

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/*_fuzz.cpp; do
    t=$(basename "$f" _fuzz.cpp)
    targets+=("$t")
  done
fi
for t in "${targets[@]}"; do
  [ -f "$root/tests/fuzz/${t}_fuzz.cpp" ] || { echo "fuzz.sh: no target $t" >&2; exit 2; }
done

# The build's packages, then clang and its runtime (libFuzzer and the sanitizers).
"$root/scripts/deps.sh"
need=()
command -v clang++ >/dev/null || need+=(clang)
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - 2>/dev/null; then
  need+=(clang libclang-rt-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

build=${FUZZ_BUILD:-$root/build-libfuzzer}
jobs=${FUZZ_BUILD_JOBS:-$(nproc)}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTZVM_LIBFUZZER=ON -DTZVM_SANITIZE=ON -DTZVM_BENCH=OFF \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
fi
cmake --build "$build" -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}

run() {
  local t=$1 dir="$build/fuzz/$1"
  mkdir -p "$dir/corpus" "$dir/crashes"
  rm -f "$dir/failed"
  local seeds=("$root/tests/fuzz/corpus/$t")
  [ -d "$root/tests/fuzz/regressions/$t" ] && seeds+=("$root/tests/fuzz/regressions/$t")
  echo "fuzzing $t for ${seconds}s"
  # -timeout: one input may take at most 25 s; -rss_limit_mb: the heaps' main memory is 32 MiB
  # of the process, far below this; -malloc_limit_mb: no single host allocation of 1 GiB.
  # Targets that run a console start and end its host threads with every input; a leak
  # check after each (stopping every thread) would cost more than the input.
  local leaks=0
  case $t in pex | png | settings | input_script | save_data | device_path | partition) leaks=1 ;; esac
  # The file manager's worker ends with ExitThread, whose host thread the console keeps
  # parked for good: one more per input. Child processes of their own bound them.
  local fork=""
  case $t in file_tables | log_pages | option_env_files) fork="-fork=1" ;; esac
  local rc=0
  # shellcheck disable=SC2086
  "$build/tests/fuzz/fuzz_$t" "$dir/corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=25 \
    -rss_limit_mb=4096 -malloc_limit_mb=1024 -detect_leaks=$leaks -print_final_stats=1 $fork \
    -artifact_prefix="$dir/crashes/" ${FUZZ_ARGS:-} >"$dir/log" 2>&1 || rc=$?
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|==[0-9]+==ERROR|SUMMARY)' "$dir/log" | sed "s/^/  $t: /" || true
  if [ $rc -ne 0 ] && [ -z "$(ls "$dir/crashes" | grep -v '^slow-unit-')" ]; then
    echo "  $t: the fuzzer stopped with status $rc and saved nothing; see $dir/log"
    touch "$dir/failed"
  fi
}

pids=()
for t in "${targets[@]}"; do
  run "$t" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-1}" ]; do sleep 1; done
done
wait "${pids[@]}" 2>/dev/null || true

found=0
for t in "${targets[@]}"; do
  [ -e "$build/fuzz/$t/failed" ] && found=1
  for f in "$build/fuzz/$t/crashes/"*; do
    [ -e "$f" ] || continue
    case $(basename "$f") in
      slow-unit-*) echo "slow (over 10 s, not failed): $f" ;;
      *) echo "found: $f (log: $build/fuzz/$t/log)"; found=1 ;;
    esac
  done
done
if [ $found -ne 0 ]; then
  echo "Reproduce with build-libfuzzer/tests/fuzz/fuzz_TARGET FILE; once fixed, add the input to tests/fuzz/regressions/TARGET/ (docs/fuzzing.md)."
  exit 1
fi
echo "no crashes"
