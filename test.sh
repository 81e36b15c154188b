#!/usr/bin/env bash
# Sets up, builds and runs the tests.
#
#   ./test.sh          every test once, on the build with AddressSanitizer and
#                      UndefinedBehaviorSanitizer (build-asan/), each test program's cases in a
#                      random order; before it, the main whole-program tests (label e2e) on the
#                      release build (build/, shared with ./run.sh), which are about timing
#                      too, with the ten-minute auto-offline case the sanitizer build skips.
#   ./test.sh --quick  the release build only: builds everything in build/ and runs every test,
#                      each case on its own, in the order written.
#
# The order's seed is printed; TZVM_TEST_SEED=N ./test.sh replays it (GoogleTest's
# --gtest_shuffle --gtest_random_seed=N on one program does the same). TZVM_JOBS=N runs N compiles
# and N test programs at a time (default: one per processor).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: ./test.sh [--quick]" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh"
jobs=${TZVM_JOBS:-$(nproc)}

if [ $quick -eq 1 ]; then
  "$root/scripts/build.sh" "$root/build" --release
  ctest --test-dir "$root/build" --no-tests=error --output-on-failure -j "$jobs"
  exit 0
fi

# Both suites run even when the first fails; the exit status says whether either did.
status=0
echo "test.sh: release build of the whole-program tests"
"$root/scripts/build.sh" "$root/build" --release --target e2e_release
echo "test.sh: whole-program tests on the release build"
ctest --test-dir "$root/build" --no-tests=error --output-on-failure -j "$jobs" -L '^e2e$' || status=1

echo "test.sh: sanitizer build"
"$root/scripts/build.sh" "$root/build-asan" --sanitize
seed=${TZVM_TEST_SEED:-$((RANDOM % 99999 + 1))}
echo "test.sh: sanitizer run, cases in random order with seed $seed (TZVM_TEST_SEED=$seed ./test.sh replays it)"
GTEST_RANDOM_SEED=$seed \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  ctest --test-dir "$root/build-asan" --no-tests=error --output-on-failure -j "$jobs" || status=1
[ $status -eq 0 ] || echo "test.sh: tests failed (sanitizer run's seed: $seed)" >&2
exit $status
