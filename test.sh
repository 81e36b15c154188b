#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer. ./test.sh --quick runs the normal build only.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
quick=0; [ "${1:-}" = "--quick" ] && quick=1
"$root/scripts/deps.sh"
jobs=$(nproc)
"$root/scripts/build.sh" "$root/build" -DTZVM_BENCH=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
if [ $quick -eq 0 ]; then
  "$root/scripts/build.sh" "$root/build-asan" -DTZVM_SANITIZE=ON -DTZVM_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
fi
