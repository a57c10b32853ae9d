#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are
# missing (as root), or says which to install.
set -euo pipefail

packages=(cmake make g++ pkg-config libncurses-dev libgtest-dev libvterm-dev faketime
          clang clang-format libclang-rt-dev libbenchmark-dev strace)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Please install these Debian packages first:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
