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

# The Windows executables, cross-built with mingw-w64, their import tables,
# version resources and manifests checked and the end-to-end cases played
# under wine (tests/windows).
windows_missing() {  # lists the Debian packages the Windows stage lacks
  have x86_64-w64-mingw32-g++ || echo g++-mingw-w64-x86-64
  have i686-w64-mingw32-g++ || echo g++-mingw-w64-i686
  have x86_64-w64-mingw32-objdump || echo binutils-mingw-w64
  have wrestool || echo icoutils
  have wine || echo wine
  have wine64 || [ -x /usr/lib/wine/wine64 ] || echo wine64
  [ -x /usr/lib/wine/wine ] || echo wine32:i386
}

werror=OFF
[ -n "${CI:-}" ] && werror=ON

windows_builds() {  # both Windows presets, each configured and built
  local preset
  for preset in windows-x64 windows-x86; do
    cmake --preset "${preset}" -DHUNCHLINE_WERROR="${werror}" >/dev/null &&
      cmake --build --preset "${preset}" -j "${jobs}" || return 1
  done
}

windows() {
  ensure_gtest && windows_builds || return 1
  cmake -S tests/windows -B build/windows-tests -DHUNCHLINE_WERROR="${werror}" >/dev/null &&
    cmake --build build/windows-tests -j "${jobs}" &&
    ctest --test-dir build/windows-tests -j "${jobs}" --output-on-failure
}

windows_lacks=$(windows_missing | xargs)
# Playing them in a terminal needs the compilers and wine, not the checks.
windows_play_lacks=$(windows_missing | grep -vx icoutils | xargs)
if [ -z "${windows_lacks}" ]; then
  stage "windows builds and tests under wine" windows
else
  skip "windows builds and tests under wine" \
    "missing ${windows_lacks}, so the Windows checks did not run (.ci/run installs them)"
fi

# The game and its whole suite cross-built for Linux on AArch64, the tests
# run under qemu-user (the end-to-end cases start the game through it too).
arm64_missing() {  # lists the Debian packages the AArch64 stage lacks
  have aarch64-linux-gnu-g++ || echo g++-aarch64-linux-gnu
  have qemu-aarch64 || have qemu-aarch64-static || echo qemu-user
  [ -f /usr/src/googletest/CMakeLists.txt ] || echo libgtest-dev
}

arm64() {
  cmake --preset linux-arm64 -DHUNCHLINE_WERROR="${werror}" >/dev/null &&
    cmake --build --preset linux-arm64 -j "${jobs}" &&
    ctest --preset linux-arm64 -j "${jobs}"
}

arm64_lacks=$(arm64_missing | xargs)
if [ -z "${arm64_lacks}" ]; then
  stage "linux-arm64 build and tests under qemu" arm64
else
  skip "linux-arm64 build and tests under qemu" \
    "missing ${arm64_lacks}, so the AArch64 checks did not run (.ci/run installs them)"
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
# The AArch64 archives, made where the cross compiler is, are played under qemu.
if have aarch64-linux-gnu-g++ && ! have qemu-aarch64 && ! have qemu-aarch64-static; then
  absent="${absent:+${absent} }qemu-aarch64 (qemu-user)"
fi
if [ -z "${absent}" ]; then
  stage "release archives" tests/packaging/archives_test.sh
else
  skip "release archives" "missing ${absent}"
fi

# Reproducibility: two release builds from two clones, compared byte for byte.
if ! have git || ! git rev-parse --git-dir >/dev/null 2>&1; then
  skip "reproducible release" "not a git checkout with git installed: nothing to clone twice"
else
  stage "reproducible release" tests/packaging/reproducible_test.sh
fi

# Whether clang can build with the sanitizers named (its runtimes come from
# libclang-rt-14-dev, apart from clang itself).
clang_can() {
  have clang++ || return 1
  local dir
  dir=$(mktemp -d) || return 1
  if [[ $1 == *fuzzer* ]]; then
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }'
  else
    echo 'int main() { return 0; }'
  fi >"${dir}/probe.cpp"
  clang++ -fsanitize="$1" -o "${dir}/probe" "${dir}/probe.cpp" >/dev/null 2>&1
  local ok=$?
  rm -rf "${dir}"
  return "${ok}"
}

sanitize() {  # the whole suite again, built by clang under ASan and UBSan
  ensure_gtest &&
    cmake --preset sanitize >/dev/null &&
    cmake --build --preset sanitize -j "${jobs}" &&
    ctest --preset sanitize -j "${jobs}"
}

if clang_can address,undefined; then
  stage "sanitize" sanitize
else
  skip "sanitize" "clang++ with its sanitizer runtimes is missing (clang, libclang-rt-14-dev)"
fi

fuzz() {  # the fuzz target's timed run from the seed corpus
  local log=build/fuzz/fuzz.log
  cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "${jobs}" || return 1
  if ctest --preset fuzz >"${log}" 2>&1; then
    grep -E 'DONE|number_of_executed_units|tests passed' "${log}"
  else
    tail -n 80 "${log}"
    return 1
  fi
}

if clang_can fuzzer,address,undefined; then
  stage "fuzz" fuzz
else
  skip "fuzz" "clang++ with libFuzzer is missing (clang, libclang-rt-14-dev)"
fi

# The built game played in a real terminal, through tmux; the Windows
# programs too, under wine, where the Windows stage's tools are installed.
terminal() {
  local programs=("build/${native_preset}/hunchline")
  cmake --build --preset "${native_preset}" -j "${jobs}" --target hunchline >/dev/null || return 1
  if [ -z "${windows_play_lacks}" ]; then
    windows_builds >/dev/null || return 1
    programs+=(build/windows-x64/hunchline64.exe build/windows-x86/hunchline32.exe)
  else
    echo "the Windows programs are not played: missing ${windows_play_lacks} (.ci/run installs them)"
  fi
  tests/terminal/terminal_test.sh "${programs[@]}"
}

if have tmux; then
  stage "terminal" terminal
else
  skip "terminal" "tmux is not installed"
fi

tidy() {  # clang-tidy over the game's sources (.clang-tidy), findings as errors
  local compiler=() out status
  have clang++ && compiler=(-DCMAKE_CXX_COMPILER=clang++)
  cmake -S . -B build/tidy "${compiler[@]}" -DHUNCHLINE_TESTS=OFF >/dev/null || return 1
  out=$(clang-tidy -p build/tidy --quiet -warnings-as-errors='*' src/*.cpp 2>&1)
  status=$?
  grep -v ' warnings generated\.$' <<<"${out}" | grep -v '^$'
  return "${status}"
}

if have clang-tidy; then
  stage "tidy" tidy
else
  skip "tidy" "clang-tidy is not installed"
fi

echo
echo "stages: ${passed} passed, ${failed} failed, ${skipped} skipped"
[ "${failed}" -eq 0 ] || { echo "failed: ${failures[*]}"; exit 1; }
