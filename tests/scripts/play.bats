#!/usr/bin/env bats
# play.sh as a newcomer meets it, on a copy of it with a stand-in for cmake
# whose build makes a game that shows what it was started with: it builds
# on the first run only, saying so, and hands its arguments to the game.

# shellcheck disable=SC2154  # source_tree, tree and stubs: set by make_tree
load helpers

setup() {
  make_tree
  cp "${source_tree}/play.sh" "${tree}/"
  # Configuring makes the cache; building makes the game, which prints its
  # arguments one to a line and exits with the status of its first.
  # shellcheck disable=SC2016  # the stand-in's own script, expanded when it runs
  stub cmake 'if [ "$1" = --preset ]; then mkdir -p build/release && : >build/release/CMakeCache.txt
else printf "%s\n" "#!/bin/sh" "printf \"[%s]\\\\n\" \"\$@\"; exit 3" >build/release/hunchline
chmod +x build/release/hunchline; fi'
  export PATH="${stubs}:${PATH}"
}

@test "play.sh builds once, saying so, and starts the game with its arguments" {
  run "${tree}/play.sh" --help "two words"
  [ "${status}" -eq 3 ]
  [ "${output}" = "Building the game in ${tree}/build/release (first run only, a few seconds)..."$'\n[--help]\n[two words]' ]
  run "${tree}/play.sh"
  [ "${status}" -eq 3 ]
  [ "${output}" = "[]" ]
}
