#!/usr/bin/env bash
# Builds the game if needed (optimised, no tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -f build/release/CMakeCache.txt ]; then
  cmake --preset release >/dev/null
fi
cmake --build --preset release >/dev/null
exec build/release/hunchline
