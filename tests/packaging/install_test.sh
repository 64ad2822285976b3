#!/usr/bin/env bash
# `cmake --install` of a configured build into a temporary DESTDIR, with the
# configured prefix and with another one given at install time: the files
# land where GNUInstallDirs puts them and nowhere else, the installed game
# plays, its help names the installed manual page, and the page passes the
# linters, renders and says what Windows does differently.
# Usage: install_test.sh BUILD_DIR (a native build, already built)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
source "${here}/common.sh"
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "${scratch}"' EXIT

configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "${build}/CMakeCache.txt")
expected_files='755 bin/hunchline
644 share/doc/hunchline/LICENSE
644 share/doc/hunchline/README
644 share/man/man6/hunchline.6'

# Each case: the --prefix given to cmake --install (none: the configured
# one), and where the tree must then appear below DESTDIR.
while read -r given lands; do
  destdir=${scratch}/destdir-${given//\//_}
  echo "install with prefix ${given}: ${lands}"
  args=()
  [ "${given}" = configured ] || args=(--prefix "${given}")
  DESTDIR=${destdir} cmake --install "${build}" "${args[@]}" >/dev/null ||
    { fail "cmake --install ${args[*]} failed"; continue; }
  same_lines "files installed below DESTDIR" \
    "$(awk -v top="${lands#/}" '{ print $1, top "/" $2 }' <<<"${expected_files}")" \
    "$(files_under "${destdir}")"
  game=${destdir}${lands}/bin/hunchline
  plays_a_game "${game}"
  a_clean_manual_page "${destdir}${lands}/share/man/man6/hunchline.6"
  # man finds the page by name beside a folder on PATH; started by its path
  # from anywhere else, the game names the page's own.
  names_the_rules "started from PATH" "man 6 hunchline" \
    env PATH="$(dirname "${game}"):/usr/bin:/bin" hunchline
  names_the_rules "started by its path" \
    "man -l $(realpath "${destdir}${lands}/share/man/man6/hunchline.6")" \
    env PATH=/usr/bin:/bin "${game}"
done <<EOF_CASES
configured ${configured}
/opt/hunchline /opt/hunchline
EOF_CASES

source_page=${here}/../../packaging/hunchline.6
lint=$(mandoc -T lint -W all "${source_page}" 2>&1) || fail "mandoc -T lint: ${lint}"
lint=$(groff -man -w all -z "${source_page}" 2>&1)
[ -z "${lint}" ] || fail "groff -w all: ${lint}"

# The page says what Windows does differently, each difference in words of
# its own; every players' text carries the page.
page=$(manual_text "${source_page}")
while read -r said; do
  [[ ${page} == *"${said}"* ]] || fail "the manual page does not say: ${said}"
done <<'EOF_WINDOWS'
cleared by the command interpreter's cls command
At the console, Control-Z then Enter ends the input.
a Control-Z byte (0x1A) ends the input where it stands
EOF_WINDOWS

finish
