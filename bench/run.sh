#!/usr/bin/env bash
# Benchmark: scripted runs of 1,000, 1,000,000 and 10,000,000 games, each
# lost at once with a budget of one guess, played by the game and by the
# literal recursive rendering from the tests, side by side in one run.
# Prints wall and CPU time, peak memory and write system calls per game.
# Not part of the test suite. Usage: bench/run.sh [GAMES...]
set -euo pipefail
cd "$(dirname "$0")/.."
out=bench/out
mkdir -p "${out}"
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j "$(nproc)" --target hunchline hunchline_reference >/dev/null
c++ -O2 -std=c++20 -o "${out}/measure" bench/measure.cpp

counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 1000000 10000000)

# Settings: a budget of one guess; then each game: guess 0 (too small, game
# over at once), then y for the next one; the last answers n.
script() {
  printf '\n2\n2\n1\n3\n'
  awk -v n=$(($1 - 1)) 'BEGIN { for (i = 0; i < n; i++) printf "0\ny\n" }'
  printf '0\nn\n'
}

printf '%-11s %-10s %9s %9s %12s %14s %7s\n' games program wall_s cpu_s peak_KiB writes/game status
for games in "${counts[@]}"; do
  script "${games}" >"${out}/input-${games}"
  for program in hunchline hunchline_reference; do
    binary=build/bench/${program}
    [ "${program}" = hunchline_reference ] && binary=build/bench/tests/${program}
    read -r wall cpu peak writes status < <("${out}/measure" "${out}/input-${games}" "${binary}")
    printf '%-11s %-10s %9s %9s %12s %14.4f %7s\n' "${games}" "${program#hunchline_}" \
      "${wall}" "${cpu}" "${peak}" "$(echo "${writes} / ${games}" | bc -l)" "${status}"
  done
  rm -f "${out}/input-${games}"
done
echo "Each run includes one real one-second pause, after the settings confirmation."
