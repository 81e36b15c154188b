#!/usr/bin/env bash
# Sets up, builds and runs the program on the sample installation against the local stand-in servers.
# Options after the script name go to tzvm_t10k (see README.md); e.g. ./run.sh --frames 600 --headless
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" -DTZVM_TESTS=OFF -DTZVM_BENCH=OFF
exec "$root/build/tzvm_t10k" "$@"
