#!/usr/bin/env bash
# Two builds of this commit, from two clones at different paths, one after
# the other, each with its own time zone, umask and locale and neither with
# SOURCE_DATE_EPOCH, the second's release.sh with compiler, linker and
# build-tool variables set to harm, must give the same bytes: every archive
# ./release.sh makes (and so SHA256SUMS and its archives.txt) and the
# executables in the build directories of the release and Windows presets.
# Changes to tracked files not yet committed are carried into both clones.
# On a difference it shows what differs: diffoscope where installed, else
# cmp -l and the archive listings.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
source "${here}/common.sh"
repo=$(cd "${here}/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "${scratch}"' EXIT

# What the second build's release.sh runs with: each variable would break
# the build or change its bytes, were it let through: the compilers and
# their flags and search paths, CMake's environment hooks, make's, tar's
# and zip's options, and dpkg-buildflags' own, from the environment and
# from the user's configuration file.
harmful_home=${scratch}/harmful-home
mkdir -p "${harmful_home}/.config/dpkg"
echo 'APPEND CXXFLAGS -fno-inline' >"${harmful_home}/.config/dpkg/buildflags.conf"
harm=(CC=false CXX=false CFLAGS=-O0 'CXXFLAGS=-O0 -fno-inline' CPPFLAGS=-DNDEBUG
  'LDFLAGS=-Wl,--build-id=uuid' RC=false RCFLAGS=-DHARM CPATH=/nonexistent
  LIBRARY_PATH=/nonexistent GCC_EXEC_PREFIX=/nonexistent/
  'CMAKE_GENERATOR=No such generator' CMAKE_TOOLCHAIN_FILE=/nonexistent.cmake
  CMAKE_BUILD_TYPE=Debug CMAKE_CXX_COMPILER_LAUNCHER=false CMAKE_CXX_LINKER_LAUNCHER=false
  CMAKE_INSTALL_MODE=ABS_SYMLINK DESTDIR=/nonexistent MAKEFLAGS=-n
  TAR_OPTIONS=--transform=s/^/harm-/ ZIPOPT=-j GZIP=-1
  DEB_BUILD_OPTIONS=noopt DEB_CXXFLAGS_APPEND=-fno-inline HOME="${harmful_home}")

# build CLONE TZ UMASK LOCALE [VARIABLE=VALUE...]: clones the repository to
# CLONE and builds there, release.sh with the VARIABLEs set; what is
# compared ends up in CLONE/compared.
build() {
  local clone=$1 tz=$2 mask=$3 locale=$4 pair
  shift 4
  echo "build in ${clone} (TZ=${tz}, umask ${mask}, LC_ALL=${locale}${1:+, release.sh with $# variables set to harm})"
  git clone -q --no-hardlinks "${repo}" "${clone}" || return 1
  if ! git -C "${repo}" diff --quiet HEAD; then
    git -C "${repo}" diff --binary HEAD | git -C "${clone}" apply || return 1
  fi
  (
    cd "${clone}" && umask "${mask}" || exit 1
    unset SOURCE_DATE_EPOCH
    export TZ=${tz} LC_ALL=${locale} LANG=${locale}
    env "$@" ./release.sh compared || exit 1
    # The preset builds compared too: the native one, and each Windows one
    # whose zip release.sh made.
    presets=(release:hunchline)
    grep -q '^made .* zip .* x64$' compared/archives.txt && presets+=(windows-x64:hunchline64.exe)
    grep -q '^made .* zip .* x86$' compared/archives.txt && presets+=(windows-x86:hunchline32.exe)
    for pair in "${presets[@]}"; do
      cmake --preset "${pair%%:*}" && cmake --build --preset "${pair%%:*}" -j "${jobs}" &&
        cp "build/${pair%%:*}/${pair#*:}" "compared/${pair%%:*}-${pair#*:}" || exit 1
    done
  ) >"${clone}.log" 2>&1 || { tail -n 40 "${clone}.log"; fail "the build in ${clone} failed"; return 1; }
}

# listing FILE: what an archive holds, with modes, owners and times.
listing() {
  case $1 in
    *.tar.gz) tar -tvzf "$1" ;;
    *.zip) unzip -Zl "$1" | tail -n +2 ;;  # without the line naming the file
    *.deb) ar tv "$1" && dpkg-deb -c "$1" ;;
  esac
}

# explain A B: what differs between two files that should be the same.
explain() {
  if have diffoscope; then
    timeout 300 diffoscope --text - "$1" "$2" | head -n 150
  else
    cmp -l "$1" "$2" | head -n 20
    diff <(listing "$1" 2>&1) <(listing "$2" 2>&1) | head -n 60
  fi
}

one=${scratch}/one/hunchline
other=${scratch}/a/second/place/hunchline-clone
mkdir -p "$(dirname "${one}")" "$(dirname "${other}")"
start=${SECONDS}
if ! build "${one}" HST10 0022 C.UTF-8 || ! build "${other}" NZST-12 0077 POSIX "${harm[@]}"; then
  finish
  exit
fi
echo "two builds in $((SECONDS - start)) s"

names=$(cd "${one}/compared" && ls)
same_lines "files made" "${names}" "$(cd "${other}/compared" && ls)"
for name in ${names}; do
  if cmp -s "${one}/compared/${name}" "${other}/compared/${name}"; then
    printf '  same  %8d  %s\n' "$(stat -c %s "${one}/compared/${name}")" "${name}"
  else
    fail "${name} differs between the two builds:"
    explain "${one}/compared/${name}" "${other}/compared/${name}" | sed 's/^/    /'
  fi
done
finish
