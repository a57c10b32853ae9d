#!/usr/bin/env bash
# Fails when a C++ file of the project does not follow .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
find common update menu convert dif copy title bvl tools tests -name '*.cpp' -o -name '*.h' |
  sort | xargs clang-format --dry-run --Werror
