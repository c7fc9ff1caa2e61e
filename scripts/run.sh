#!/usr/bin/env bash
# Builds the program and starts it. Run with sudo it writes /etc/hosts itself; run as a user it
# asks pkexec to start the privileged helper for that.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" "$root/build" -DHG_BUILD_TESTS=OFF -DHG_BUILD_BENCH=OFF
exec "$root/build/bin/hostgarde" "$@"
