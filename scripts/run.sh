#!/usr/bin/env bash
# Builds the program and starts it. Changing /etc/hosts needs root: run it with sudo for that.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" "$root/build" -DHG_BUILD_TESTS=OFF -DHG_BUILD_BENCH=OFF
exec "$root/build/bin/hostgarde" "$@"
