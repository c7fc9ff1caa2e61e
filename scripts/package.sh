#!/usr/bin/env bash
# Builds the Debian package: korvane-hostgarde_<version>_<architecture>.deb in the build folder.
#   scripts/package.sh [build-dir]   (default build-package/; an existing build folder is reused)
# Prints the package's path last.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build-package}"
options=()
if [ ! -f "$dir/CMakeCache.txt" ]; then
  options=(-DCMAKE_BUILD_TYPE=Release -DHG_BUILD_TESTS=OFF -DHG_BUILD_BENCH=OFF)
fi
bash "$root/scripts/build.sh" "$dir" -DCMAKE_INSTALL_PREFIX=/usr "${options[@]}" >&2
(cd "$dir" && cpack -G DEB >&2)
ls -t "$dir"/korvane-hostgarde_*.deb | head -n 1
