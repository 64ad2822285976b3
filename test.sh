#!/usr/bin/env bash
# Builds and runs the whole test suite: every stage this machine can run.
# A stage whose tools are missing is skipped with the reason, never failed.
# With CI set, warnings are errors.
set -uo pipefail
cd "$(dirname "$0")"

passed=0 failed=0 skipped=0
failures=()
jobs=$(nproc 2>/dev/null || echo 2)

stage() {  # stage NAME COMMAND...: runs one stage and counts its outcome
  local name=$1
  shift
  echo "=== ${name}"
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("${name}")
  fi
}

skip() {  # skip NAME REASON
  echo "=== $1: skipped, $2"
  skipped=$((skipped + 1))
}

have() { command -v "$1" >/dev/null 2>&1; }

# GoogleTest is the one thing the native suite cannot do without; fetch it
# from the system's packages when it is missing and we may install.
ensure_gtest() {
  [ -f /usr/include/gtest/gtest.h ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
  if have apt-get; then
    echo "GoogleTest is missing: installing libgtest-dev"
    $sudo apt-get update -qq && $sudo apt-get install -y -qq libgtest-dev >/dev/null
  fi
  [ -f /usr/include/gtest/gtest.h ] || { echo "GoogleTest not found: install libgtest-dev"; return 1; }
}

native_preset=default
[ -n "${CI:-}" ] && native_preset=ci

native() {
  ensure_gtest &&
    cmake --preset "${native_preset}" >/dev/null &&
    cmake --build --preset "${native_preset}" -j "${jobs}" &&
    ctest --preset "${native_preset}" -j "${jobs}"
}

stage "native build and tests" native

# The Windows executables, cross-built with mingw-w64, their import tables
# checked and the end-to-end cases played under wine (tests/windows).
windows_missing() {  # lists the Debian packages the Windows stage lacks
  have x86_64-w64-mingw32-g++ || echo g++-mingw-w64-x86-64
  have i686-w64-mingw32-g++ || echo g++-mingw-w64-i686
  have x86_64-w64-mingw32-objdump || echo binutils-mingw-w64
  have wine || echo wine
  have wine64 || [ -x /usr/lib/wine/wine64 ] || echo wine64
  [ -x /usr/lib/wine/wine ] || echo wine32:i386
}

windows() {
  local werror=OFF preset
  [ -n "${CI:-}" ] && werror=ON
  ensure_gtest || return 1
  for preset in windows-x64 windows-x86; do
    cmake --preset "${preset}" -DHUNCHLINE_WERROR="${werror}" >/dev/null &&
      cmake --build --preset "${preset}" -j "${jobs}" || return 1
  done
  cmake -S tests/windows -B build/windows-tests -DHUNCHLINE_WERROR="${werror}" >/dev/null &&
    cmake --build build/windows-tests -j "${jobs}" &&
    ctest --test-dir build/windows-tests -j "${jobs}" --output-on-failure
}

windows_lacks=$(windows_missing | xargs)
if [ -z "${windows_lacks}" ]; then
  stage "windows builds and tests under wine" windows
else
  skip "windows builds and tests under wine" \
    "missing ${windows_lacks}, so the Windows checks did not run (.ci/run installs them)"
fi

missing() {  # missing TOOL...: those of the tools that are not installed
  local tool absent=()
  for tool; do have "${tool}" || absent+=("${tool}"); done
  echo "${absent[*]}"
}

# Packaging: cmake --install into a scratch DESTDIR, then ./release.sh and
# every archive it makes.
installed() {
  cmake --preset release >/dev/null && cmake --build --preset release -j "${jobs}" >/dev/null &&
    tests/packaging/install_test.sh build/release
}
absent=$(missing man mandoc groff)
if [ -z "${absent}" ]; then stage "install" installed; else skip "install" "missing ${absent}"; fi
absent=$(missing dpkg-deb dpkg-shlibdeps lintian man unzip file)
if [ -z "${absent}" ]; then
  stage "release archives" tests/packaging/archives_test.sh
else
  skip "release archives" "missing ${absent}"
fi

echo
echo "stages: ${passed} passed, ${failed} failed, ${skipped} skipped"
[ "${failed}" -eq 0 ] || { echo "failed: ${failures[*]}"; exit 1; }
