#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh             the normal build, in build-test/
#   scripts/test.sh --sanitize  with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
options=(-DHG_BUILD_TESTS=ON -DHG_BUILD_BENCH=ON)
dir="$root/build-test"
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"
  options+=(-DHG_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
if [ "${CI:-}" = "true" ]; then
  options+=(-DHG_WERROR=ON)
fi
bash "$root/scripts/build.sh" "$dir" "${options[@]}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
