#!/usr/bin/env bash
# Builds the game if needed (optimised, no tests) and starts it, with the
# arguments given (./play.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -f build/release/CMakeCache.txt ]; then
  # The first build takes a while and shows nothing: say what is going on.
  echo "Building the game in $(pwd)/build/release (first run only, a few seconds)..." >&2
  cmake --preset release >/dev/null
fi
cmake --build --preset release >/dev/null
exec build/release/hunchline "$@"
