#!/usr/bin/env bash
# Installs the Debian packages that a profile needs, when they are missing
# (as root), or says which to install.
#
#   tools/install-deps.sh [run|test|deb|fuzz]
#
#   run   building and running the programs: a compiler, CMake, ncursesw,
#         cairo and a font for it (bvl chart's PNG and pixels), and faketime
#         (make run DAY=...)
#   test  also what the tests need: GoogleTest, libvterm (end-to-end tests),
#         strace (the crash test), python3 (a test reads bvl's CSV back),
#         Google Benchmark (make bench), clang-format (the format test)
#   deb   building the programs and their Debian package (make deb): dpkg-dev
#         (dpkg-shlibdeps, dpkg-buildflags), file (which CPack's shlibdeps
#         uses) and lintian
#   fuzz  also clang and its runtime, for tools/fuzz.sh
# Without a profile: test.
set -euo pipefail

profile="${1:-test}"
run=(cmake make g++ pkg-config libncurses-dev libcairo2-dev fonts-dejavu-core faketime)
test=("${run[@]}" libgtest-dev libvterm-dev libbenchmark-dev clang-format
      strace python3)
deb=("${run[@]}" dpkg-dev file lintian)
fuzz=("${test[@]}" clang libclang-rt-dev)
case "$profile" in
  run) packages=("${run[@]}") ;;
  test) packages=("${test[@]}") ;;
  deb) packages=("${deb[@]}") ;;
  fuzz) packages=("${fuzz[@]}") ;;
  *)
    echo "usage: tools/install-deps.sh [run|test|deb|fuzz]" >&2
    exit 2
    ;;
esac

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
