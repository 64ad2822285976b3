#!/usr/bin/env bash
# Builds and runs the test suite: every stage this machine can run, or
# those named, in the order of --list.
#
# Usage: ./test.sh [STAGE...]
#        ./test.sh --list    the stages, a line each, with what each runs
#        ./test.sh --help    this usage, and the stages
#
# A stage whose tools are missing is skipped with the reason; with CI set
# (.ci/run installs every tool) a skipped stage fails the run, and
# warnings are errors. CMAKE_BUILD_PARALLEL_LEVEL, where set, is the number
# of jobs for builds and tests (else one per processor). Ends with the
# count of stages and, for the stages that passed, the tests they skipped
# and why. Exits 1 where a stage failed, or where the tree's path holds a
# character that its builds cannot take, and 2 on a usage error. SIGINT or
# SIGTERM stops the whole run, with status 130 or 143, naming the stage it
# stopped. The parts it is made of are in scripts/suite.sh.
set -uo pipefail
cd "$(dirname "$0")" || exit 1
# shellcheck source=scripts/suite.sh
source scripts/suite.sh

# The stages, in the order a run takes them, a line each: its name, which
# the report prints and the command line takes; the command that runs it,
# its words split at spaces, which says why and ends with status 77 where
# the stage cannot run here; and what the stage runs, for --list.
stage_table() {
  local preset
  echo "native|native|the native build (the ci preset under CI, else default) and its whole suite"
  echo "windows|needs windows_tools windows|both Windows presets, their images, tests/windows under wine"
  while read -r preset _; do
    echo "${preset}|cross ${preset}|its cross build and whole suite under qemu"
  done < <(cross_targets)
  echo "install|needs install_tools installed|cmake --install of the release build, and the manual page's linters"
  echo "archives|tests/packaging/archives_test.sh|release.sh into a scratch folder, then every archive it made"
  echo "reproducible|tests/packaging/reproducible_test.sh|two release builds, varied by reprotest, compared byte for byte"
  echo "sanitize|sanitize|the native suite again, built by clang under ASan and UBSan"
  echo "fuzz|fuzz|the fuzz target's timed run from the seed corpus"
  echo "terminal|needs terminal_tools terminal|the games played in tmux, as a player would (tests/terminal)"
  echo "tidy|needs tidy_tools tidy|clang-format, clang-tidy, shellcheck, black and flake8"
  echo "clean|needs clean_tools clean|nothing left behind in the tree, the temporary folder or HOME"
}

# The command line: the stages named, each one of the table's, or --list.
listed() { stage_table | awk -F '|' '{ printf "%-14s %s\n", $1, $3 }'; }
usage() {
  echo "usage: ./test.sh [STAGE...]  (every stage where none is named), ./test.sh --list"
  echo "the stages, in the order they run:"
  listed | sed 's/^/  /'
}
is_one_of() {  # is_one_of WORD WORD...: whether the first word is one of the others
  local word=$1 other
  shift
  for other; do [ "${other}" != "${word}" ] || return 0; done
  return 1
}
mapfile -t stage_names < <(stage_table | cut -d '|' -f 1)
for name; do
  case ${name} in
    --list) listed && exit 0 ;;
    -h | --help) usage && exit 0 ;;
    *) is_one_of "${name}" "${stage_names[@]}" || { { echo "test.sh: no stage ${name}"; usage; } >&2; exit 2; } ;;
  esac
done
# Those to run, in the table's order, each once.
chosen=()
for name in "${stage_names[@]}"; do
  [ "$#" -eq 0 ] || is_one_of "${name}" "$@" && chosen+=("${name}")
done

# Every stage builds with CMake: a path it cannot build below stops the
# run before the first.
unbuildable=$(unbuildable_path "${PWD}")
[ -z "${unbuildable}" ] || { echo "test.sh: ${unbuildable}: move the tree, or clone it, to another path" >&2; exit 1; }

# What the work tree held before the suite ran, which its last stage
# compares with what it holds after.
tree_before=$(tree_state 2>/dev/null)
# Whatever a stage puts in the temporary folder or in HOME goes in the
# suite's own folder, which holds nothing else: its tmp/ is TMPDIR and its
# home/ is HOME, both of which the last stage finds empty again, and beside
# which it finds nothing, and which goes when the suite ends. It lies in the
# caller's temporary folder, not in build/, so that the sockets made in it
# keep their paths short enough. The caller's git configuration stays
# behind with the caller's HOME, but for what lets git read a checkout
# that another user owns.
suite_folder=$(mktemp -d "${TMPDIR:-/tmp}/hunchline-suite.XXXXXX") || exit 1
# The stages that run Windows programs (the Windows checks, the release
# archives and the terminal) share one wine prefix, in the suite's own
# folder: made by the first of them, used by the next ones
# (tests/windows/wine_prefix.sh). It goes, its server stopped, before the
# last stage looks for what the suite left, and in any case when the run
# ends.
export HUNCHLINE_WINE=${suite_folder}/wine
remove_wine() { [ ! -e "${HUNCHLINE_WINE}" ] || tests/windows/wine_prefix.sh remove "${HUNCHLINE_WINE}"; }
trap 'remove_wine; rm -rf "${suite_folder}"' EXIT
mkdir "${suite_folder}/tmp" "${suite_folder}/home" || exit 1
keep_safe_directories
export TMPDIR=${suite_folder}/tmp HOME=${suite_folder}/home
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
stop_on_interrupts
rm -rf "${reports}" && mkdir -p "${reports}"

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
    run_ctest --preset "${native_preset}" -j "${jobs}"
}

# The Windows executables, cross-built with mingw-w64, their import tables,
# version resources and manifests checked and the end-to-end cases played
# under wine (tests/windows).
mapfile -t windows_presets < <(targets preset | grep '^windows-')

werror=OFF
[ -n "${CI:-}" ] && werror=ON

windows_builds() {  # both Windows presets, each configured and built
  local preset
  for preset in "${windows_presets[@]}"; do
    cmake --preset "${preset}" -DHUNCHLINE_WERROR="${werror}" >/dev/null &&
      cmake --build --preset "${preset}" -j "${jobs}" || return 1
  done
}

windows() {
  ensure_gtest && windows_builds || return 1
  cmake -S tests/windows -B build/windows-tests -DHUNCHLINE_WERROR="${werror}" >/dev/null &&
    cmake --build build/windows-tests -j "${jobs}" &&
    run_ctest --test-dir build/windows-tests -j "${jobs}" --output-on-failure
}

# Playing them in a terminal needs the compilers and wine, not the checks.
windows_play_lacks=$(windows_tools | grep -v ' icoutils$' | lacking)

# The game and its whole suite cross-built for Linux on other CPUs (each
# linux- row of the table of targets), the tests run under qemu-user (the
# end-to-end cases start the game through it too).
cross() {  # cross PRESET: the cross build, its output kept in a log, and its tests
  local log=build/$1.log triplet compiler qemu
  read -r _ triplet compiler qemu < <(cross_targets | awk -v preset="$1" '$1 == preset')
  cross_tools "${triplet}" "${compiler}" "${qemu}" | have_all || return 77
  mkdir -p build
  if ! { cmake --preset "$1" -DHUNCHLINE_WERROR="${werror}" &&
    cmake --build --preset "$1" -j "${jobs}"; } >"${log}" 2>&1; then
    tail -n 80 "${log}"
    return 1
  fi
  run_ctest --preset "$1" -j "${jobs}"
}

# Packaging: cmake --install into a scratch DESTDIR, then ./release.sh and
# every archive it makes.
installed() {
  cmake --preset release >/dev/null && cmake --build --preset release -j "${jobs}" >/dev/null &&
    tests/packaging/install_test.sh build/release
}
# The archive checks (tests/packaging/archives_test.sh) know what each
# archive release.sh made needs, and skip where something is missing; so
# does the reproducible stage, two release builds of a clone, varied by
# reprotest and by a harmful environment, compared byte for byte
# (tests/packaging/reproducible_test.sh).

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
  clang_can address,undefined ||
    { echo "clang++ with its sanitizer runtimes is missing (clang, libclang-rt-14-dev)"; return 77; }
  ensure_gtest &&
    cmake --preset sanitize >/dev/null &&
    cmake --build --preset sanitize -j "${jobs}" &&
    run_ctest --preset sanitize -j "${jobs}"
}

fuzz() {  # the fuzz target's timed run from the seed corpus
  local log=build/fuzz/fuzz.log
  clang_can fuzzer,address,undefined ||
    { echo "clang++ with libFuzzer is missing (clang, libclang-rt-14-dev)"; return 77; }
  cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "${jobs}" || return 1
  if run_ctest --preset fuzz >"${log}" 2>&1; then
    grep -E 'DONE|number_of_executed_units|tests passed' "${log}"
  else
    tail -n 80 "${log}"
    return 1
  fi
}

# The built game played in a real terminal, through tmux; the Windows
# programs too, under wine, where the Windows stage's tools are installed.
terminal() {
  local programs=("build/${native_preset}/hunchline")
  ensure_gtest && cmake --preset "${native_preset}" >/dev/null &&
    cmake --build --preset "${native_preset}" -j "${jobs}" --target hunchline >/dev/null || return 1
  if [ -z "${windows_play_lacks}" ]; then
    windows_builds >/dev/null || return 1
    programs+=(build/windows-x64/hunchline64.exe build/windows-x86/hunchline32.exe)
  else
    echo "the Windows programs are not played: missing ${windows_play_lacks} (.ci/run installs them)"
  fi
  tests/terminal/terminal_test.sh "${programs[@]}"
}

# The C and C++ sources through clang-format (.clang-format) and clang-tidy
# (.clang-tidy), every shell script through shellcheck, and the Python of
# the mutation tool through black and flake8 (their configuration beside
# it), findings as errors.
tree_files() {  # the work tree's files, tracked or new
  local file
  git ls-files --cached --others --exclude-standard | while read -r file; do
    [ -f "${file}" ] && echo "${file}"
  done
}

shell_scripts() {
  local file
  tree_files | while read -r file; do
    [[ ${file} == *.sh || ${file} == *.bash || ${file} == *.bats ]] ||
      head -n 1 "${file}" | grep -Eq '^#!.*\b(ba)?sh\b' && echo "${file}"
  done
}

tidy() {
  local compiler=() out status=0 sources scripts
  mapfile -t sources < <(tree_files | grep -E '^(src|tests|bench)/.*\.(c|cpp|h|hpp)$')
  echo "clang-format: ${#sources[@]} files"
  [ "${#sources[@]}" -gt 0 ] || { echo "clang-format: no file to check"; return 1; }
  clang-format --dry-run --Werror "${sources[@]}" || status=1
  have clang++ && compiler=(-DCMAKE_CXX_COMPILER=clang++)
  cmake -S . -B build/tidy "${compiler[@]}" -DHUNCHLINE_TESTS=OFF >/dev/null || return 1
  # CMake's Makefiles generator writes each $ of a path in the compilation
  # database as make's $$; clang-tidy reads a copy with each $$ a $ again.
  mkdir -p build/tidy/database &&
    sed 's/\$\$/$/g' build/tidy/compile_commands.json >build/tidy/database/compile_commands.json || return 1
  out=$(clang-tidy -p build/tidy/database --quiet -warnings-as-errors='*' src/*.cpp 2>&1) || status=1
  grep -v ' warnings generated\.$' <<<"${out}" | grep -v '^$'
  mapfile -t scripts < <(shell_scripts)
  echo "shellcheck: ${#scripts[@]} scripts"
  [ "${#scripts[@]}" -gt 0 ] || { echo "shellcheck: no script to check"; return 1; }
  shellcheck -x "${scripts[@]}" || status=1
  tidy_python || status=1
  return "${status}"
}

# The Python files, checked where black and flake8 are installed; without
# them the rest of the stage still runs, but under CI it fails.
tidy_python() {
  local python lacks
  lacks=$(python_tools | lacking)
  if [ -n "${lacks}" ]; then
    echo "black, flake8: the Python is not checked: missing ${lacks} (.ci/run installs them)"
    [ -z "${CI:-}" ]
    return
  fi
  mapfile -t python < <(tree_files | grep '\.py$')
  echo "black, flake8: ${#python[@]} files"
  [ "${#python[@]}" -gt 0 ] || { echo "black, flake8: no file to check"; return 1; }
  # black keeps a cache of the files it found well formatted: in a scratch
  # folder, not in HOME.
  local cache status=0
  cache=$(mktemp -d) || return 1
  BLACK_CACHE_DIR=${cache} black --check --quiet --config tests/mutation/pyproject.toml "${python[@]}" &&
    flake8 --config tests/mutation/.flake8 "${python[@]}" || status=1
  rm -rf "${cache}"
  return "${status}"
}

# Last: the suite leaves nothing in the temporary folder, nor in the work
# tree but the ignored build/ and dist/. What was in the tree before it ran
# (a developer's own changes) is passed over, and named.
clean() {
  [ -e .git ] || { echo "not a git checkout (no .git): no record of what the tree held"; return 77; }
  clean_tree "${tree_before}" "${suite_folder}"
}

for name in "${chosen[@]}"; do
  [ "${name}" != clean ] || remove_wine
  read -r -a command < <(stage_table | awk -F '|' -v name="${name}" '$1 == name { print $2 }')
  stage "${name}" "${command[@]}"
done
summary
