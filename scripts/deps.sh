#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
# xvfb, libx11-dev and libxtst-dev: the window test's own X server and its client (docs/host.md);
# mold: the fast linker (docs/performance.md); libjpeg-dev and zlib1g-dev: the independent JPEG
# decoder and the yardsticks of the screenshot and backup-archive tests and benchmarks; openssl:
# the mail tests' independent HMAC-MD5 (docs/mail.md); ffmpeg: the IPU tests' and bench's
# independent MPEG-2 decoder and encoder (docs/ipu.md).
pkgs=(cmake ninja-build ccache g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libpng-dev libssl-dev python3 binutils
      xvfb libx11-dev libxtst-dev mold libjpeg-dev zlib1g-dev openssl ffmpeg)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
