#!/usr/bin/env bash
# Installs the Debian packages the game builds against, only those that are missing.
set -euo pipefail
PACKAGES=(build-essential cmake ninja-build pkg-config python3 libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
          libfontconfig-dev fonts-dejavu-core fonts-noto-cjk libsqlite3-dev libsodium-dev nlohmann-json3-dev libnotify-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev clang-format libtsan2 lld python3-matplotlib)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}"
  echo "Run this as root, then try again:"
  echo "  sudo sh -c '$cmd'"
  exit 1
fi
echo "Installing: ${missing[*]}"
sh -c "$cmd"
