#!/usr/bin/env bash
# build.sh DIR [--release|--sanitize] [--target NAME]... [cmake options...]
#
# Configures DIR with the options, also when DIR exists (an option given now replaces the one it
# was configured with; options not given keep their values), then builds every target or only
# those named. --release and --sanitize are the two builds the scripts use: ./run.sh and
# ./test.sh share build/ (--release) so neither undoes the other's configuration, and ./test.sh
# runs every test in build-asan/ (--sanitize). TZVM_JOBS=N limits the parallel compiles (default: one
# per processor).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
opts=(); targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --release) opts+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTZVM_SANITIZE=OFF -DTZVM_TESTS=ON
                      -DTZVM_BENCH=ON -DTZVM_TEST_SHUFFLE=OFF) ;;
    --sanitize) opts+=(-DCMAKE_BUILD_TYPE=Debug -DTZVM_SANITIZE=ON -DTZVM_TESTS=ON
                       -DTZVM_BENCH=OFF -DTZVM_TEST_SHUFFLE=ON) ;;
    --target) targets+=(--target "$2"); shift ;;
    *) opts+=("$1") ;;
  esac
  shift
done
cmake -S "$root" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$dir" -j "${TZVM_JOBS:-$(nproc)}" "${targets[@]}"
