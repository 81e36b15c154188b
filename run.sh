#!/usr/bin/env bash
# Sets up, builds and runs the program on the sample installation against the local stand-in servers.
# Options after the script name go to tzvm_t10k (see README.md); e.g. ./run.sh --frames 600 --window
#
# Defaults added unless the options say otherwise: the sample installation in build/root (written
# by mkdata when missing or older than mkdata) with its developer settings; headless unless
# --window is given, then 600 fields, the sample's input script that passes the lobby and the
# last frame written to build/screenshots.
# TZVM_ZONE_SCENARIO=FILE gives the zone peer another scenario than the sample's.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build="$root/build"
"$root/scripts/deps.sh"
echo "run.sh: building the program"
# The release build ./test.sh also uses; only the program and the sample-data tool are built.
"$root/scripts/build.sh" "$build" --release --target tzvm_t10k --target mkdata --target tzvm_peers
echo "run.sh: running the program"

sample="$build/root"
if [ ! -f "$sample/settings.txt" ] || [ "$build/tools/mkdata/mkdata" -nt "$sample/settings.txt" ]; then
  "$build/tools/mkdata/mkdata" --playing-friends "$sample"
fi

# Which console options were given (those before "--").
has() {
  local want=$1; shift
  for a in "$@"; do
    [ "$a" = "--" ] && return 1
    [ "$a" = "$want" ] && return 0
  done
  return 1
}

if has --help "$@" || has -h "$@"; then
  exec "$build/tzvm_t10k" "$@"
fi

extra=()
has --settings "$@" || extra+=(--settings "$sample/settings.txt")
if ! has --window "$@"; then
  has --headless "$@" || extra+=(--headless)
  has --frames "$@" || extra+=(--frames 600)
  # Nobody at the pad: the sample's script answers the lobby (docs/lobby-screens.md).
  has --input "$@" || extra+=(--input "$sample/lobby-input.txt")
fi
shots=""
if ! has --screenshots "$@"; then
  shots="$build/screenshots"
  extra+=(--screenshots "$shots")
fi

# The stand-in servers on loopback (docs/peers.md), for as long as the program runs; on a stepped
# clock the program runs in lockstep with them (docs/network.md).
peers_out=$(mktemp)
"$build/tzvm_peers" --accounts "$sample/accounts.txt" --zone-scenario "${TZVM_ZONE_SCENARIO:-$root/peers/zone/scenarios/sample.zs}" \
  >"$peers_out" &
peers_pid=$!
# (The peers may have ended already, e.g. when their ports were taken: errexit holds in the trap.)
trap 'kill "$peers_pid" 2>/dev/null || true; wait "$peers_pid" 2>/dev/null || true; rm -f "$peers_out"' EXIT
lockstep=""
for _ in $(seq 50); do
  lockstep=$(sed -n 's/^lockstep //p' "$peers_out")
  [ -n "$lockstep" ] && break
  kill -0 "$peers_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -n "$lockstep" ]; then
  sed -n 's/^listening /run.sh: tzvm_peers serves /p' "$peers_out"
  stepped=0
  prev=""
  for a in "$@"; do
    [ "$a" = "--" ] && break
    [ "$prev" = "--clock" ] && [ "$a" = "stepped" ] && stepped=1
    prev=$a
  done
  [ $stepped = 1 ] && ! has --lockstep "$@" && extra+=(--lockstep "127.0.0.1:$lockstep")
else
  echo "run.sh: tzvm_peers did not start; the program runs without the stand-in servers" >&2
fi

status=0
"$build/tzvm_t10k" "${extra[@]}" "$@" || status=$?
if [ -n "$shots" ]; then
  echo "run.sh: screenshots in $shots (last.png: the last frame)"
fi
exit $status
