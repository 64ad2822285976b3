#!/usr/bin/env bash
# Benchmark, not part of the test suite; needs a C and C++ compiler and
# CMake. Usage: bench/run.sh [GAMES...]
#
# 1. Scripted runs of 1,000, 1,000,000 and 10,000,000 games (or GAMES), each
#    lost at once with a budget of one guess, output to /dev/null, played by
#    the game and by the literal recursive rendering from the tests: wall
#    and CPU time, peak memory and write system calls per game.
# 2. Throughput against its floor: the CPU time of a 2,000,000-game run into
#    a pipe, divided by that of copying the same transcript into a pipe.
# 3. Start-up against its floor: the wall time of many start-ups with empty
#    input of the released game (statically linked, from the tarball
#    ./release.sh makes for this machine) and of the build above (linked to
#    the shared C library), each divided by that of a minimal C program,
#    linked the same way as the latter, that shows the same two screens (the
#    game's own, bench/startup_screens.cmake); and the shared libraries each
#    needs at run time.
# Every ratio is measured side by side in this one run. What it makes goes
# below build/bench, but for release.sh's own builds, which go when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/common.sh
source scripts/common.sh
build=build/bench
out=${build}/out
mkdir -p "${out}"
cmake -S . -B "${build}" -DCMAKE_BUILD_TYPE=Release -DHUNCHLINE_TESTS=OFF \
  -DHUNCHLINE_BENCH=ON >/dev/null
cmake --build "${build}" -j "${jobs}" --target hunchline hunchline_reference \
  hunchline_measure hunchline_startup_floor >/dev/null
game=${build}/hunchline
reference=${build}/bench/hunchline_reference
measure=${build}/bench/hunchline_measure
floor=${build}/bench/hunchline_startup_floor
# The released game: release.sh's build for this machine, unpacked (of
# the work tree as it is, changes and all).
./release.sh --allow-modified "${out}/release" release >"${out}/release.log" 2>&1 ||
  { cat "${out}/release.log"; exit 1; }
tarball=$(awk '$1 == "made" && $3 == "tarball" { print $2 }' "${out}/release/archives.txt")
rm -rf "${out}/released" && mkdir -p "${out}/released"
tar -xzf "${out}/release/${tarball}" -C "${out}/released"
released=${out}/released/${tarball%.tar.gz}/bin/hunchline

counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 1000000 10000000)

# Settings: a budget of one guess; then each game: guess 0 (too small, game
# over at once), then y for the next one; the last answers n.
script() {
  printf '\n2\n2\n1\n3\n'
  awk -v n=$(($1 - 1)) 'BEGIN { for (i = 0; i < n; i++) printf "0\ny\n" }'
  printf '0\nn\n'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
per() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a + 0 < b + 0) ? a : b }'; }

printf '%-11s %-10s %9s %9s %12s %14s %7s\n' games program wall_s cpu_s peak_KiB writes/game status
for games in "${counts[@]}"; do
  script "${games}" >"${out}/input-${games}"
  for binary in "${game}" "${reference}"; do
    read -r wall cpu peak writes status < <("${measure}" "${out}/input-${games}" "${binary}")
    name=$(basename "${binary}")
    printf '%-11s %-10s %9s %9s %12s %14.4f %7s\n' "${games}" "${name#hunchline_}" \
      "${wall}" "${cpu}" "${peak}" "$(per "${writes}" "${games}")" "${status}"
  done
  rm -f "${out}/input-${games}"
done
echo "Each run includes one real one-second pause, after the settings confirmation."

# Throughput: the game's transcript is made once, then the game, the
# recursive rendering and cat (copying the transcript) each write into a
# pipe, in turn, three times; the least CPU time of each counts.
games=2000000
script "${games}" >"${out}/input-pipe"
"${game}" <"${out}/input-pipe" >"${out}/transcript"
declare -A cpu_best=()
for _ in 1 2 3; do
  for pair in "hunchline:${out}/input-pipe:${game}" "reference:${out}/input-pipe:${reference}" \
    "copy:${out}/transcript:$(command -v cat)"; do
    IFS=: read -r name input binary <<<"${pair}"
    read -r _ cpu _ < <("${measure}" --pipe "${input}" "${binary}")
    best=${cpu_best[${name}]:-${cpu}}
    cpu_best[${name}]=$(least "${cpu}" "${best}")
  done
done
echo
echo "${games} games into a pipe ($(stat -c %s "${out}/transcript") bytes), CPU s, least of 3:"
for name in hunchline reference copy; do
  printf '  %-10s %8.3f   %6s x copy\n' "${name}" "${cpu_best[${name}]}" \
    "$(ratio "${cpu_best[${name}]}" "${cpu_best[copy]}")"
done
rm -f "${out}/input-pipe" "${out}/transcript"

# Start-up: rounds of start-ups, the programs in turn; the quickest round of
# each counts.
startups=500 rounds=10
echo
echo "Start-up with empty input, wall µs per start, quickest of ${rounds} rounds of ${startups}:"
declare -A start_us=()
while read -r binary us; do start_us[${binary}]=${us}; done < <(
  "${measure}" --startups "${startups}" "${rounds}" "${released}" "${game}" "${floor}")
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | xargs; }
for pair in "released:${released}" "dynamic:${game}"; do
  binary=${pair#*:}
  printf '  %-10s %8s   %6s x C   NEEDED: %s\n' "${pair%%:*}" "${start_us[${binary}]}" \
    "$(ratio "${start_us[${binary}]}" "${start_us[${floor}]}")" "$(needed "${binary}")"
done
printf '  %-10s %8s   %6s       NEEDED: %s\n' C "${start_us[${floor}]}" 1 "$(needed "${floor}")"
