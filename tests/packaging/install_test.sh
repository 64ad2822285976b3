#!/usr/bin/env bash
# `cmake --install` of a configured build, staged in a temporary DESTDIR
# with the configured prefix and with another one given at install time,
# and without DESTDIR under a prefix given at install time that holds odd
# characters: the files land where GNUInstallDirs puts them and nowhere
# else, the installed game plays, the page and the players' README are the
# Linux ones, and the help's rules line, followed literally from each
# layout and each way a player may start the game there (and from the
# source tree the build lies in), leads to the rules; the page, as written
# and as each system's players read it, passes the linters and renders.
# Usage: install_test.sh BUILD_DIR (a native build, already built)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
source "${here}/common.sh"
build=$(cd "$1" && pwd)
source_tree=$(cd "${here}/../.." && pwd)
source_page=${source_tree}/packaging/hunchline.6
scratch=$(mktemp -d)
trap 'rm -rf "${scratch}"' EXIT
linux_page=${scratch}/linux.6 windows_page=${scratch}/windows.6
system_page linux "${source_page}" >"${linux_page}"
system_page windows "${source_page}" hunchline64.exe >"${windows_page}"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "${build}/CMakeCache.txt")

configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "${build}/CMakeCache.txt")
expected_files='755 bin/hunchline
644 share/doc/hunchline/LICENSE
644 share/doc/hunchline/README
644 share/man/man6/hunchline.6'

# from_each_path WHAT KIND BIN: the game in BIN, started as a player may
# start it: by its path, by its name with BIN on PATH (written with a
# trailing slash, as . or an empty entry from BIN itself, relative to its
# parent, or through a link to it), or with MANPATH set; each time the
# help's rules line, followed from there, leads to the rules as KIND says
# (follows_the_rules).
from_each_path() {
  local what=$1 kind=$2 bin=$3 system=/usr/bin:/bin
  ln -s "${bin}" "${scratch}/linked"
  follows_the_rules "${what}, by its path" "${kind}" "${bin}/hunchline" PATH="${system}"
  follows_the_rules "${what}, on PATH" "${kind}" hunchline PATH="${bin}:${system}"
  follows_the_rules "${what}, on PATH with a slash" "${kind}" hunchline PATH="${bin}/:${system}"
  follows_the_rules "${what}, as ." "${kind}" hunchline -C "${bin}" PATH=".:${system}"
  follows_the_rules "${what}, as an empty entry" "${kind}" hunchline -C "${bin}" PATH="${system}:"
  follows_the_rules "${what}, relative" "${kind}" hunchline -C "$(dirname "${bin}")" \
    PATH="$(basename "${bin}"):${system}"
  follows_the_rules "${what}, linked" "${kind}" hunchline PATH="${scratch}/linked:${system}"
  follows_the_rules "${what}, with MANPATH" "${kind}" hunchline PATH="${bin}:${system}" \
    MANPATH=/usr/share/man
  rm "${scratch}/linked"
}

# Each installation: the DESTDIR it is staged in (none: installed where it
# lands), the --prefix given to cmake --install (- for none: the
# configured one), and where the tree then lies. The prefix chosen at
# install time may hold any character a path may but the colon of PATH.
odd_prefix="${scratch}/-a prefix's \$HOME and *"
while IFS='|' read -r destdir given lands; do
  echo "install with DESTDIR '${destdir}' and prefix ${given}: ${lands}"
  args=()
  [ "${given}" = - ] || args=(--prefix "${given}")
  DESTDIR=${destdir} cmake --install "${build}" "${args[@]}" >/dev/null ||
    { fail "cmake --install ${args[*]} failed"; continue; }
  root=${lands} top=
  [ -z "${destdir}" ] || root=${destdir} top=${lands#"${destdir}"}
  same_lines "files installed below ${root}" \
    "$(awk -v top="${top#/}" '{ print $1, (top == "" ? "" : top "/") $2 }' <<<"${expected_files}")" \
    "$(files_under "${root}")"
  game=${lands}/bin/hunchline
  plays_a_game "${game}"
  page=${lands}/share/man/man6/hunchline.6
  a_clean_manual_page "${page}"
  cmp -s "${page}" "${linux_page}" || fail "${page} is not the manual page as Linux players read it"
  speaks_of_its_system "${page}" linux "${source_page}"
  readme=${lands}/share/doc/hunchline/README
  a_players_text "${readme}" "${version}"
  carries_the_manual "${readme}" "${linux_page}"
  speaks_of_its_system "${readme}" linux "${source_page}"
  from_each_path "installed under ${given}" installed "${lands}/bin"
done <<EOF_CASES
${scratch}/staged|-|${scratch}/staged${configured}
${scratch}/staged elsewhere|/opt/hunchline|${scratch}/staged elsewhere/opt/hunchline
|${odd_prefix}|${odd_prefix}
EOF_CASES
from_each_path "built in the source tree" built "${build}"

# README.md's command for removing an installation, run as written (but for
# its sudo) where build/release is this build, removes every file of the
# last one, the installation under the odd prefix.
removal=$(sed -n 's/^sudo \(.*install_manifest\.txt\)$/\1/p' "${source_tree}/README.md")
mkdir -p "${scratch}/tree/build" && ln -s "${build}" "${scratch}/tree/build/release"
if [ -z "${removal}" ]; then
  fail "README.md gives no command that removes an installation by its install_manifest.txt"
elif ! (cd "${scratch}/tree" && bash -c "${removal}"); then
  fail "'${removal}', as README.md tells, failed"
fi
same_lines "files left under ${odd_prefix} by '${removal}'" "" "$(files_under "${odd_prefix}")"

# The page as it is written, and as each system's players read it, is clean
# to both renderers' linters.
for page in "${source_page}" "${linux_page}" "${windows_page}"; do
  lint=$(mandoc -T lint -W all "${page}" 2>&1) || fail "mandoc -T lint ${page}: ${lint}"
  lint=$(groff -man -w all -z "${page}" 2>&1)
  [ -z "${lint}" ] || fail "groff -w all ${page}: ${lint}"
done

# The page, as Windows players read it, says what Windows does differently,
# each difference in words of its own.
page=$(manual_text "${windows_page}")
while read -r said; do
  [[ ${page} == *"${said}"* ]] || fail "the manual page for Windows does not say: ${said}"
done <<'EOF_WINDOWS'
cleared by the command interpreter's cls command
At a console, Control-Z then Enter ends the input.
a Control-Z byte (0x1A) ends the input where it stands
Whether a console hands one over when it is typed, as Control-@ or Control-2, depends on the console, and is not assured.
EOF_WINDOWS

finish
