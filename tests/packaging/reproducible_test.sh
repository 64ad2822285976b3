#!/usr/bin/env bash
# Two builds of this commit, from two clones at different paths, one after
# the other, each with its own time zone, umask and locale and neither with
# SOURCE_DATE_EPOCH, the second's release.sh with compiler, linker and
# build-tool variables set to harm, must give the same bytes: every archive
# ./release.sh makes (and so SHA256SUMS and its archives.txt) and the
# executables in the build directories of the release and Windows presets.
# Changes not yet committed, and new files not yet added, are carried into
# both clones.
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
# the build or change its bytes, were it let through (each was seen to, by
# a release with that one let through): the compiler and its flags and
# search paths, the resource compiler's flags, CMake's environment hooks,
# make's, tar's and zip's options, and dpkg-buildflags' own, from the
# environment and from the user's configuration file. The search paths name
# folders of the caller's that hold a header with an #error in place of
# one the game includes, and a C library that is none. Left out, as they
# change nothing here: CC, CFLAGS, CPPFLAGS and C_INCLUDE_PATH (nothing is
# compiled as C), RC (the Windows toolchain files name windres), GZIP and
# CMAKE_BUILD_TYPE (release.sh gives gzip and CMake their own).
harmful_home=${scratch}/harmful-home harmful=${scratch}/harmful
mkdir -p "${harmful_home}/.config/dpkg" "${harmful}/include" "${harmful}/lib"
echo 'APPEND CXXFLAGS -fno-inline' >"${harmful_home}/.config/dpkg/buildflags.conf"
for header in unistd.h cstdlib; do
  echo "#error \"the caller's ${header} reached the build\"" >"${harmful}/include/${header}"
done
echo 'not a library' | tee "${harmful}/lib/libc.a" >"${harmful}/lib/libc.so"
search_paths=(CPATH="${harmful}/include" CPLUS_INCLUDE_PATH="${harmful}/include"
  LIBRARY_PATH="${harmful}/lib")
harm=("${search_paths[@]}" CXX=false 'CXXFLAGS=-O0 -fno-inline' 'LDFLAGS=-Wl,--build-id=uuid'
  RCFLAGS=--language=0x407 GCC_EXEC_PREFIX=/nonexistent/
  'CMAKE_GENERATOR=No such generator' CMAKE_TOOLCHAIN_FILE=/nonexistent.cmake
  CMAKE_CXX_COMPILER_LAUNCHER=false CMAKE_CXX_LINKER_LAUNCHER=false
  CMAKE_INSTALL_MODE=ABS_SYMLINK DESTDIR=/nonexistent MAKEFLAGS=-n
  TAR_OPTIONS=--transform=s/^/harm-/ ZIPOPT=-j
  DEB_BUILD_OPTIONS=noopt DEB_CXXFLAGS_APPEND=-fno-inline HOME="${harmful_home}")

# The search paths' harm, seen where it costs nothing: each breaks the
# build of a small program that includes those headers, which builds
# without it.
printf '%s\n' '#include <unistd.h>' '#include <cstdlib>' 'int main() { return 0; }' >"${scratch}/probe.cpp"
if ! c++ -o "${scratch}/probe" "${scratch}/probe.cpp"; then
  fail "the probe of the search paths does not build"
fi
for pair in "${search_paths[@]}"; do
  ! env "${pair}" c++ -o "${scratch}/probe" "${scratch}/probe.cpp" 2>/dev/null ||
    fail "${pair%%=*} is no harm: the probe builds with it"
done

# build CLONE TZ UMASK LOCALE [VARIABLE=VALUE...]: clones the repository to
# CLONE and builds there, release.sh with the VARIABLEs set; what is
# compared ends up in CLONE/compared.
build() {
  local clone=$1 tz=$2 mask=$3 locale=$4 pair
  shift 4
  echo "build in ${clone} (TZ=${tz}, umask ${mask}, LC_ALL=${locale}${1:+, release.sh with $# variables set to harm})"
  git clone -q --no-hardlinks "${repo}" "${clone}" || return 1
  # The diff as git apply reads it, whatever the repository's git
  # configuration does to diffs, and without the maintainer's own.
  if ! git -C "${repo}" diff --quiet HEAD; then
    GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git -C "${repo}" diff --binary --no-color \
      --no-ext-diff --no-textconv --src-prefix=a/ --dst-prefix=b/ HEAD |
      GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git -C "${clone}" apply || return 1
  fi
  # And the files not yet added that git does not ignore.
  git -C "${repo}" ls-files -z --others --exclude-standard |
    (cd "${repo}" && tar --null -T - -cf -) | tar -C "${clone}" -xf - || return 1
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
