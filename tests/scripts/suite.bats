#!/usr/bin/env bats
# The test suite's own parts (scripts/suite.sh, which test.sh drives),
# test.sh's command line, and the starts of the release-archives and
# reproducible stages: what the suite reports and when it fails, which
# stages it runs, the tools each stage looks for, and what .ci/run
# installs.

# source_tree, tree and stubs are set by helpers.bash; the scripts given to
# suite are expanded by its shell.
# shellcheck disable=SC2154,SC2016
load helpers

setup() {
  unset CI  # each test sets it where it means to
  cd "${BATS_TEST_TMPDIR}" || return
}

# suite SCRIPT: SCRIPT run with the suite's parts, in a shell of its own.
suite() {
  bash -c 'source "$1" && eval "$2"' suite "${source_tree}/scripts/suite.sh" "$1"
}

@test "a failed stage fails the run; a skipped one says why, and under CI fails it too" {
  local stages='stage one true; stage two sh -c "echo why; exit 77"; skip three "missing x"; summary'
  run suite "${stages}"
  [ "${status}" -eq 0 ]
  [[ ${output} == *$'why\n=== two: skipped, the reason is above\n=== three: skipped, missing x\n'* ]]
  [[ ${output} == *"stages: 1 passed, 0 failed, 2 skipped"* ]]
  CI=true run suite "${stages}"
  [ "${status}" -eq 1 ]
  [[ ${output} == *"=== three: FAILED: skipped under CI, which installs every tool: missing x"* ]]
  [[ ${output} == *$'stages: 1 passed, 2 failed, 0 skipped\n'*$'\nfailed: two three' ]]
  run suite 'stage one false; stage two true; summary'
  [ "${status}" -eq 1 ]
  [[ ${output} == *"=== one: FAILED after "*"stages: 1 passed, 1 failed, 0 skipped"* ]]
}

@test "the summary counts the passing stages' skipped tests by the reason each gave" {
  mkdir -p build/test-reports
  cp "${BATS_TEST_DIRNAME}/fixtures/report.xml" build/test-reports/0.1.xml
  cp "${BATS_TEST_DIRNAME}/fixtures/report.xml" build/test-reports/1.1.xml
  cp "${BATS_TEST_DIRNAME}/fixtures/report.xml" build/test-reports/2.1.xml
  # The third stage's report goes with its failure.
  run suite 'stage "native build" true; stage "windows build" true; stage "linux build" false; summary'
  [ "${status}" -eq 1 ]
  [[ ${output} == *"$(printf '%s\n' \
    'tests skipped inside the passing stages: 6, for these reasons:' \
    '  2 (native windows): a Windows matter: natively a clear writes to the terminal' \
    "  2 (native windows): a POSIX matter: \"README.txt\" & <cls>, Windows' own" \
    '  2 (native windows): no reason given')"* ]]
  run suite 'summary'
  [[ ${output} == *"tests skipped inside the passing stages: none"* ]]
}

@test "the last stage names what the suite left in the tree, its TMPDIR, its HOME or beside them, and passes over what was there" {
  git_ init -q repo
  cd repo || return
  printf '%s\n' build/ dist/ >.gitignore
  git_ add .gitignore && git_ -c user.name=t -c user.email=t@t commit -qm tree
  git_ config status.showUntrackedFiles no  # a maintainer's setting, which the suite overrides
  echo mine >mine.txt
  local before
  before=$(suite tree_state)
  mkdir -p build dist scratch && touch build/made dist/made scratch/left
  # The suite's own folder, which holds its TMPDIR and its HOME.
  # shellcheck disable=SC2030  # for this test alone
  export folder=${BATS_TEST_TMPDIR}/suite TMPDIR=${BATS_TEST_TMPDIR}/suite/tmp \
    HOME=${BATS_TEST_TMPDIR}/suite/home before
  mkdir -p "${TMPDIR}" "${HOME}"
  run suite 'clean_tree "${before}" "${folder}"'
  [ "${status}" -eq 1 ]
  [ "${output}" = "$(printf '%s\n' 'there before the suite ran, so passed over:' '  ?? mine.txt' \
    'the suite left these in the work tree:' '  ?? scratch/')" ]
  rm -r scratch
  run suite 'clean_tree "${before}" "${folder}"'
  [ "${status}" -eq 0 ]
  # Each place, alone, with what was left there.
  local place
  for place in "${TMPDIR}/left" "${HOME}/.cache/black/23.1.0/cache.pickle" "${folder}/left"; do
    mkdir -p "$(dirname "${place}")" && touch "${place}"
    run suite 'clean_tree "${before}" "${folder}"'
    [ "${status}" -eq 1 ]
    case ${place} in
      "${TMPDIR}"/*) [[ ${output} == $'the suite left these in its temporary folder:\n  left\n'* ]] ;;
      "${HOME}"/*) [[ ${output} == $'the suite left these in its HOME:\n  .cache\n  .cache/black\n'* ]] ;;
      *) [[ ${output} == "the suite left these beside its temporary folder and HOME, in ${folder}:"$'\n  left\n'* ]] ;;
    esac
    rm -r "${TMPDIR:?}"/* "${HOME:?}"/.cache "${folder}/left" 2>/dev/null || true
  done
  run suite 'clean_tree "${before}" "${folder}"'
  [ "${status}" -eq 0 ]
}

# start_suite LOG: the copy of test.sh run in the background, outside a
# terminal, in a process group of its own (job control gives it one, which
# a shell that is not interactive would otherwise share with it), with the
# stand-ins first on PATH and input that no stage may read; its process is
# ${suite}.
start_suite() {
  echo "the caller's input" >"${BATS_TEST_TMPDIR}/input"
  set -m
  PATH=${stubs}:${PATH} "${tree}/test.sh" <"${BATS_TEST_TMPDIR}/input" >"$1" 2>&1 &
  suite=$!
  set +m
}

@test "an interrupt, to the suite's process group or SIGTERM to the suite alone, ends the whole run, names the stage and cleans up" {
  make_tree
  # Every build hangs until it is stopped, says so, and then ends as a tool
  # that takes the signal may, with a status of its own; nothing can be
  # installed.
  local hung=${BATS_TEST_TMPDIR}/hung stopped=${BATS_TEST_TMPDIR}/stopped
  stub cmake "echo \$\$ >>$(printf '%q' "${hung}"); stopped=$(printf '%q' "${stopped}")
trap 'kill \$!; echo \$\$ >>\"\${stopped}\"; exit 8' INT TERM; sleep 10 & wait"
  stub apt-get 'exit 1'
  stub sudo 'exit 1'
  local case signal to status log=${BATS_TEST_TMPDIR}/log stage
  for case in INT:group:130 TERM:suite:143; do
    IFS=: read -r signal to status <<<"${case}"
    rm -f "${hung}" "${stopped}"
    # shellcheck disable=SC2030,SC2031  # for this test alone
    export TMPDIR=${BATS_TEST_TMPDIR}/tmp-${signal}
    mkdir -p "${TMPDIR}"
    start_suite "${log}"
    for _ in $(seq 100); do [ -s "${hung}" ] && break; sleep 0.1; done
    [ -s "${hung}" ]
    if [ "${to}" = group ]; then kill -"${signal}" -- "-${suite}"; else kill -"${signal}" "${suite}"; fi
    local ended=0
    wait "${suite}" || ended=$?
    [ "${ended}" -eq "${status}" ]
    # It stopped in the stage it was in, whose build got the signal; nothing
    # ran after, nothing of that stage runs on, and the suite's folder is
    # gone.
    stage=$(sed -n 's/^=== \(.*\)$/\1/p' "${log}" | grep -v ': ' | tail -n 1)
    [ "$(tail -n 1 "${log}")" = "=== interrupted by SIG${signal} in the stage ${stage}: the run stops" ]
    [ "$(cat "${stopped}")" = "$(cat "${hung}")" ]
    run grep -q '^stages: ' "${log}"
    [ "${status}" -eq 1 ]
    run kill -0 "$(head -n 1 "${hung}")"
    [ "${status}" -ne 0 ]
    [ -z "$(ls -A "${TMPDIR}")" ]
  done
}

@test "the suite gives each stage a TMPDIR and HOME in its own folder, the caller's safe.directory and no input, and tidy fails on nothing listed" {
  make_tree
  # Each build says what it was given, and fails; the tidy stage's tools
  # find nothing wrong; nothing can be installed.
  local seen=${BATS_TEST_TMPDIR}/seen
  # shellcheck disable=SC2016  # the stand-in's own script
  stub cmake 'printf "%s|%s|%s|%s|%s\n" "${HOME-unset}" "${TMPDIR-unset}" "${GIT_CONFIG_COUNT-}" \
  "${GIT_CONFIG_KEY_0-}=${GIT_CONFIG_VALUE_0-}" "$(readlink /proc/$$/fd/0)" >>'"$(printf '%q' "${seen}")"'
exit 1'
  local tool
  for tool in apt-get sudo; do stub "${tool}" 'exit 1'; done
  for tool in clang-format clang-tidy shellcheck black flake8; do stub "${tool}" 'exit 0'; done
  mkdir -p home
  git_ config --file home/.gitconfig --add safe.directory /the/caller/s/checkout
  # shellcheck disable=SC2030,SC2031  # for this test alone
  export TMPDIR=${BATS_TEST_TMPDIR}/tmp HOME=${PWD}/home
  mkdir -p "${TMPDIR}"
  start_suite log
  local ended=0
  wait "${suite}" || ended=$?
  [ "${ended}" -eq 1 ]
  [ -s "${seen}" ]
  local home tmp count setting input
  while IFS='|' read -r home tmp count setting input; do
    [ "${home}" = unset ] || [[ ${home} == "${TMPDIR}"/hunchline-suite.*/home ]]
    [[ ${tmp} == "${TMPDIR}"/hunchline-suite.*/tmp* ]]
    [ "${home}" = unset ] || [ "${count}|${setting}" = "1|safe.directory=/the/caller/s/checkout" ]
    [ "${input}" = /dev/null ]
  done <"${seen}"
  grep -q '^=== tidy: FAILED' log
  grep -q '^clang-format: no file to check$' log
  [ -z "$(ls -A "${TMPDIR}")" ]
}

# report LOG: the lines of the report in LOG that name a stage.
report() { grep '^=== ' "$1" | sed 's/ after [0-9]* s$//; s/ in [0-9]* s$//'; }

@test "test.sh runs each stage of --list alone by its name, those named in the suite's order, and refuses another name" {
  make_tree
  local tool
  for tool in apt-get sudo; do stub "${tool}" 'exit 1'; done
  # shellcheck disable=SC2030,SC2031  # for this test alone
  export TMPDIR=${BATS_TEST_TMPDIR}/tmp
  mkdir -p "${TMPDIR}"
  run "${tree}/test.sh" --list
  [ "${status}" -eq 0 ]
  local listed
  listed=$(printf '%s\n' native windows
    bash -c 'source "$1" && targets preset' _ "${tree}/scripts/common.sh" | grep '^linux-'
    printf '%s\n' install archives reproducible sanitize fuzz terminal tidy clean)
  [ "$(awk '{ print $1 }' <<<"${output}")" = "${listed}" ]
  [ -z "$(awk 'NF < 3' <<<"${output}")" ]  # each with a few words on what it runs
  # Each runs alone, as itself, whatever becomes of it with the stand-ins
  # (and without file(1), for which the archive checks skip before wine).
  local name outcome without
  without=$(path_without file)
  while read -r name; do
    PATH=${stubs}:${without} "${tree}/test.sh" "${name}" </dev/null >log 2>&1 || true
    outcome=$(report log | sed -n "2s/^=== ${name}: \(passed\|FAILED\|skipped\).*/\1/p")
    [ "$(report log | sed -n 1p)" = "=== ${name}" ] && [ -n "${outcome}" ] && [ "$(report log | wc -l)" -eq 2 ] ||
      { cat log; false; }
    grep -qE '^stages: [0-9] passed, [0-9] failed, [0-9] skipped$' log
    [ "$(grep -oE '[0-9]+' <<<"$(grep '^stages: ' log)" | paste -sd+ | bc)" -eq 1 ]
  done <<<"${listed}"
  # Those named, each once, in the order of the list.
  PATH=${stubs}:${PATH} run "${tree}/test.sh" clean tidy clean
  [ "$(report <(echo "${output}"))" = "$(printf '%s\n' '=== tidy' '=== tidy: FAILED' '=== clean' \
    '=== clean: skipped, the reason is above')" ]
  [[ ${output} == *$'\nstages: 0 passed, 1 failed, 1 skipped\n'* ]]
  # A stage whose tools are missing says which and skips.
  PATH=${stubs}:$(path_without clang-format) run "${tree}/test.sh" tidy
  [[ ${output} == *$'=== tidy\nmissing clang-format (.ci/run installs them)\n=== tidy: skipped, the reason is above\n'* ]]
  # Another name, or an option it does not take, is a usage error that
  # lists the stages; nothing runs.
  for name in nativ --bogus '' 'tidy clean'; do
    PATH=${stubs}:${PATH} run "${tree}/test.sh" tidy "${name}"
    [ "${status}" -eq 2 ]
    [[ ${output} == "test.sh: no stage ${name}"$'\n''usage: ./test.sh [STAGE...]'* ]]
    [[ ${output} == *$'\n  native '*$'\n  clean '* ]]
    [[ ${output} != *===* ]]
  done
  [ -z "$(ls -A "${TMPDIR}")" ]
}

@test "test.sh stops at once, naming the character and the tool, where the tree's path holds one its builds cannot take" {
  local character tool
  while read -r character tool; do
    make_tree "${BATS_TEST_TMPDIR}/a ${character} b"
    PATH=${stubs}:${PATH} run "${tree}/test.sh" tidy
    [ "${status}" -eq 1 ]
    [ "${output}" = "test.sh: the path ${tree} holds a ${character}, which ${tool} cannot build below: move the tree, or clone it, to another path" ]
    [ ! -e "${tree}/build" ]
    [ ! -e "${calls}" ]
  done <<'EOF_CASES'
" CMake
; CMake
[ CMake
: make
EOF_CASES
}

@test "the last stage fails where git will not read the checkout, with git's message" {
  [ "$(id -u)" -eq 0 ] || skip "only root can give the checkout to another user"
  make_tree
  commit_tree
  mkdir home
  # shellcheck disable=SC2030,SC2031  # for this test alone
  export TMPDIR=${BATS_TEST_TMPDIR}/tmp HOME=${PWD}/home
  mkdir -p "${TMPDIR}"
  unset GIT_CONFIG_COUNT
  run "${tree}/test.sh" clean
  [ "${status}" -eq 0 ]
  [[ ${output} == *$'\n=== clean: passed in '* ]]
  chown -R 65534 "${tree}"
  run "${tree}/test.sh" clean
  [ "${status}" -eq 1 ]
  [[ ${output} == *"dubious ownership"*$'\n=== clean: FAILED after '* ]]
  [[ ${output} == *$'\nfailed: clean' ]]
}

@test "the caller's safe.directory still lets the suite's git read a checkout another user owns, in the suite's own HOME" {
  [ "$(id -u)" -eq 0 ] || skip "only root can give the checkout to another user"
  git_ init -q repo
  chown 65534 repo repo/.git
  mkdir home
  git_ config --file home/.gitconfig --add safe.directory "${PWD}/repo"
  HOME=${PWD}/home run suite 'HOME=/nonexistent git -C repo status --porcelain'
  [ "${status}" -ne 0 ]
  [[ ${output} == *"dubious ownership"* ]]
  HOME=${PWD}/home run suite 'keep_safe_directories && HOME=/nonexistent git -C repo status --porcelain'
  [ "${status}" -eq 0 ]
  [ -z "${output}" ]
}

@test ".ci/run runs the suite under CI from a clone at a path a shell would split, and leaves nothing" {
  make_tree
  mkdir "${tree}/.ci" && cp "${source_tree}/.ci/run" "${tree}/.ci/"
  local tool
  for tool in dpkg apt-get; do stub "${tool}" 'exit 0'; done
  # A suite that says where it ran and what it was given, and ends as
  # its tree's file status says.
  local said=${BATS_TEST_TMPDIR}/said
  # shellcheck disable=SC2016  # the stand-in's own script
  printf '%s\n' '#!/bin/sh' 'printf "%s\n" "$PWD" "$TMPDIR" "$HOME" "$CI" "$(git log -1 --format=%s)" >'"$(printf %q "${said}")" \
    'ls -A "$TMPDIR" "$HOME" >>'"$(printf %q "${said}")" 'exit "$(cat status)"' >"${tree}/test.sh"
  commit_tree
  local ending place tmp home ci subject
  for ending in 0 1; do
    echo "${ending}" >"${tree}/status"
    git_ -C "${tree}" add status
    git_ -C "${tree}" -c user.name=t -c user.email=t@t commit -q --allow-empty -m "ends ${ending}"
    PATH=${stubs}:${PATH} run "${tree}/.ci/run"
    [ "${status}" -eq "${ending}" ]
    { read -r place; read -r tmp; read -r home; read -r ci; read -r subject; } <"${said}"
    [[ ${place} == /tmp/*" "*"'"*'$'*'('*/clone ]]
    [ "${tmp}|${home}" = "${place%/clone}/tmp|${place%/clone}/home" ]
    [ "${ci}|${subject}" = "true|ends ${ending}" ]
    [ "$(sed -n '6,$p' "${said}" | grep -v ':$' | grep -c .)" -eq 0 ]  # nothing in them
    [ ! -e "${place%/clone}" ]
  done
}

# Every tool line of the stages that look for theirs before they run.
stage_tools() {
  local triplet compiler qemu
  windows_tools
  while read -r _ triplet compiler qemu; do
    cross_tools "${triplet}" "${compiler}" "${qemu}"
  done < <(cross_targets)
  install_tools
  reproducible_tools
  reproducible_variation_tools
  terminal_tools
  tidy_tools
  python_tools
  clean_tools
}

# not_installed: of the packages read, one a line, those that .ci/run does
# not install.
not_installed() {
  local installed package
  installed=" $(ci_packages | xargs) "
  while read -r package; do [[ ${installed} == *" ${package} "* ]] || echo "${package}"; done
}

@test "each stage looks for the table's compilers and its qemu, of packages that .ci/run installs" {
  # shellcheck source=scripts/suite.sh
  source "${source_tree}/scripts/suite.sh"
  local tools qemu
  tools=$(stage_tools)
  [ -z "$(awk '{ print $2 }' <<<"${tools}" | not_installed)" ]
  [ "$(grep -- '-g++ ' <<<"${tools}" | sort)" = \
    "$(targets triplet compiler | awk '$1 != "-" { print $1 "-g++", $2 }' | sort)" ]
  for qemu in $(targets preset qemu | awk '$1 ~ /^linux-/ { print $2 }'); do
    grep -qx "qemu-${qemu}|qemu-${qemu}-static qemu-user" <<<"${tools}"
  done
}

@test "a stage lacks the package of each tool it finds in none of its forms, named once" {
  # shellcheck source=scripts/suite.sh
  source "${source_tree}/scripts/suite.sh"
  # A file's path holds no space, as the lists' lines take it.
  local here=/dev/null
  [ "$(printf '%s\n' "sh coreutils" "no-such-tool-a pkg-a" "no-such-tool-b|sh pkg-b" \
    "${here} pkg-c" "${here}.missing pkg-d" "no-such-tool-c pkg-a" "no-such-tool-e|${here}.gone pkg-e" |
    lacking)" = "pkg-a pkg-d pkg-e" ]
  [ -z "$(printf '%s\n' "sh coreutils" "${here}|no-such-tool pkg-c" | lacking)" ]
}

@test "the release-archives stage names what the archives' checks lack, of packages that .ci/run installs" {
  make_tree
  # The checks' tools, hidden; release.sh makes every archive, with the
  # stand-ins.
  PATH=${stubs}:$(path_without file readelf groff man dpkg-deb lintian unzip '*-objdump' 'qemu-*') \
    SOURCE_DATE_EPOCH=1700000000 run "${tree}/tests/packaging/archives_test.sh"
  [ "${status}" -eq 77 ]
  local lacks
  lacks=$(sed -n 's/^missing \(.*\) (.ci\/run installs them)$/\1/p' <<<"${output}")
  # The static qemu too, for the tarballs of CPUs this machine cannot run.
  [ "$(tr ' ' '\n' <<<"${lacks}" | sort)" = "$(printf '%s\n' binutils binutils-mingw-w64 dpkg file \
    groff-base lintian man-db qemu-user-static unzip | sort)" ]
  # shellcheck source=scripts/common.sh
  source "${source_tree}/scripts/common.sh"
  [ -z "$(tr ' ' '\n' <<<"${lacks}" | not_installed)" ]
}

@test "the release-archives stage skips, saying why, where mandoc is missing, and fails on a skip under CI or a failed build" {
  make_tree
  PATH=$(path_without mandoc) SOURCE_DATE_EPOCH=1700000000 run "${tree}/tests/packaging/archives_test.sh"
  [ "${status}" -eq 77 ]
  [[ ${output} == *"mandoc is not installed (Debian package mandoc)"* ]]
  # One archive not made, of the stand-ins' fakes, which the checks would
  # fail on.
  rm "${stubs}/i686-linux-gnu-g++"
  PATH=${stubs}:$(path_without i686-linux-gnu-g++) CI=true SOURCE_DATE_EPOCH=1700000000 \
    run "${tree}/tests/packaging/archives_test.sh"
  [ "${status}" -eq 1 ]
  [[ ${output} == *"i686-linux-gnu-g++ is not installed"*"FAIL: under CI release.sh did not make every archive"* ]]
  [[ ${output} == *"1 checks failed" ]]
  # A build that failed after a skip, with nothing made, is no skip: with
  # a Windows row first in the table, its compiler missing, and the first
  # Linux build failing.
  awk 'NR == FNR { if ($1 == "windows-x64") row = $0; next }
    $1 == "windows-x64" { next } { print } $1 == "preset" { print row }' \
    "${tree}/scripts/targets.txt" "${tree}/scripts/targets.txt" >targets.txt
  mv targets.txt "${tree}/scripts/targets.txt"
  rm "${stubs}/x86_64-w64-mingw32-g++"
  mv "${stubs}/cmake" "${stubs}/cmake-stand-in"
  # shellcheck disable=SC2016  # the stand-in's own script
  stub cmake '[ "$2" != release ] || exit 1; exec "$(dirname "$0")/cmake-stand-in" "$@"'
  PATH=${stubs}:$(path_without 'x86_64-w64-mingw32-g++*') SOURCE_DATE_EPOCH=1700000000 \
    run "${tree}/tests/packaging/archives_test.sh"
  [ "${status}" -eq 1 ]
  [[ ${output} == *"--- windows-x64: skipped"*"release-tarball: failed"*"FAIL: release.sh failed"* ]]
}

@test "the release-archives stage fails, and skips for no tool, on an archive for a CPU that no row names" {
  make_tree
  # The .debs' builds name their archives for the CPU as the tarballs do
  # (x86_64, not amd64): no row's Debian name.
  mv "${stubs}/cmake" "${stubs}/cmake-stand-in"
  stub cmake '"$(dirname "$0")/cmake-stand-in" "$@" || exit
for record in build/package-*-deb/archive.txt; do
  [ ! -e "${record}" ] || sed -i "s/_amd64\.deb deb \(.*\) amd64$/_x86_64.deb deb \1 x86_64/" "${record}"
done'
  PATH=${stubs}:${PATH} SOURCE_DATE_EPOCH=1700000000 run "${tree}/tests/packaging/archives_test.sh"
  [ "${status}" -eq 1 ]
  [[ ${output} == *"FAIL: hunchline_1.0.0_x86_64.deb: a deb for x86_64, which no row of the table of targets names"* ]]
  [[ ${output} != *"skipped"*"missing"* ]]
  [[ ${output} == *"1 checks failed" ]]
}

@test "the release-archives stage holds each archive's name to the version it carries, +modified for a changed tree" {
  make_tree
  commit_tree
  touch "${tree}/new-file"  # a change, which --allow-modified builds as VERSION+modified
  mv "${stubs}/cmake" "${stubs}/cmake-stand-in"
  local builds sed said
  while IFS='|' read -r builds sed said; do
    # Each build's record, as the stand-in writes it, then changed by SED
    # in the BUILDS named (those of the .debs, say, or all).
    stub cmake '"$(dirname "$0")/cmake-stand-in" "$@" || exit
for record in build/package-*'"${builds}"'/archive.txt; do
  [ ! -e "${record}" ] || sed -i '"'${sed}'"' "${record}"
done'
    # The checks' tools hidden, so that what passes the names skips.
    PATH=${stubs}:$(path_without file) SOURCE_DATE_EPOCH=1700000000 run "${tree}/tests/packaging/archives_test.sh"
    if [ -z "${said}" ]; then
      [ "${status}" -eq 77 ]
      [[ ${output} != *FAIL* ]]
    else
      [ "${status}" -eq 1 ]
      [[ ${output} == *$'\n'"FAIL: ${said}"$'\n'* ]]
    fi
  done <<'EOF_CASES'
-deb||
-deb|s/^hunchline_[^_]*_/hunchline_1.0.0_/|hunchline_1.0.0_amd64.deb: not named hunchline_1.0.0+modified_amd64.deb, as a deb of 1.0.0+modified for amd64 is
-deb|s/+modified//g|the archives carry more than one version: 1.0.0 1.0.0+modified
|s/+modified//g|the tree holds changes that git would commit, yet the archives carry 1.0.0, not VERSION+modified
-tarball|s/-linux-/-windows-/|hunchline-1.0.0+modified-windows-x86_64.tar.gz: not named hunchline-1.0.0+modified-linux-x86_64.tar.gz, as a tarball of 1.0.0+modified for x86_64 is
windows-x86|s/-windows-/-win-/|hunchline-1.0.0+modified-win-x86.zip: not named hunchline-1.0.0+modified-windows-x86.zip, as a zip of 1.0.0+modified for x86 is
EOF_CASES
}

# release_making LINE...: a stand-in release.sh that writes the LINEs as
# its archives.txt, each archive they name as made a file, and says all
# is well.
release_making() {
  {
    echo '#!/bin/sh'
    echo 'for dir; do :; done'
    echo 'mkdir -p "${dir}" && : >"${dir}/SHA256SUMS" && : >"${dir}/archives.txt"'
    local line
    for line; do
      printf 'echo %q >>"${dir}/archives.txt"\n' "${line}"
      [[ ${line} != "made "* ]] || printf 'echo archive >"${dir}/%s"\n' "$(cut -d ' ' -f 2 <<<"${line}")"
    done
  } >"${tree}/release.sh"
}

@test "the reproducible stage counts the archives it compared, fails where release.sh made none, passes from any TMPDIR, and skips naming what it lacks" {
  command -v reprotest >/dev/null || skip "reprotest is not installed (Debian package reprotest)"
  make_tree
  # Preset builds that make their game, and say what TMPDIR they got.
  stub cmake 'echo "${TMPDIR}" >>'"$(printf %q "${BATS_TEST_TMPDIR}/tmpdirs")"'
mkdir -p build/release && echo game >build/release/hunchline'
  # Two archives made, beside one not made, one that failed and one said
  # to be made that is not there, from a TMPDIR whose path a shell would
  # split and expand, which the stage leaves as it found it, and the link
  # it made for reprotest, gone.
  release_making "made hunchline-1.0.0-linux-x86_64.tar.gz tarball 1.0.0 x86_64" \
    "skipped linux-arm64-tarball aarch64-linux-gnu-g++ is not installed (Debian package g++-aarch64-linux-gnu)" \
    "made hunchline_1.0.0_amd64.deb deb 1.0.0 amd64" "failed linux-i386-tarball (its log: build/package-linux-i386-tarball/package.log)"
  echo 'echo "made hunchline-1.0.0-linux-riscv64.tar.gz tarball 1.0.0 riscv64" >>"${dir}/archives.txt"' >>"${tree}/release.sh"
  commit_tree
  local odd=${BATS_TEST_TMPDIR}/"a tmp's \$HOME (and *)"
  mkdir "${odd}"
  PATH=${stubs}:${PATH} TMPDIR=${odd} run "${tree}/tests/packaging/reproducible_test.sh"
  [ "${status}" -eq 0 ]
  [[ ${output} == *$'\ncompared 2 archives, their SHA256SUMS and archives.txt, and the presets\' executables\nall checks passed' ]]
  [ -z "$(ls -A "${odd}")" ]
  local link
  link=$(sed 's|^\(/tmp/hunchline-reprotest\.[[:alnum:]]*\)/.*|\1|' "${BATS_TEST_TMPDIR}/tmpdirs" | sort -u)
  [[ ${link} == /tmp/hunchline-reprotest.* ]]
  [ ! -e "${link}" ]
  # A release.sh that makes nothing and says all is well.
  release_making "skipped windows-x64 x86_64-w64-mingw32-g++ is not installed (Debian package g++-mingw-w64-x86-64)"
  git_ -C "${tree}" -c user.name=t -c user.email=t@t commit -qam 'makes nothing'
  PATH=${stubs}:${PATH} run "${tree}/tests/packaging/reproducible_test.sh"
  [ "${status}" -eq 1 ]
  [[ ${output} == *"FAIL: release.sh made no archive, so nothing was compared"* ]]
  [[ ${output} == *"1 checks failed" ]]
  # Where a variation cannot be had, it is not asked of reprotest, and the
  # stage says why.
  PATH=${stubs}:$(path_without disorderfs) run "${tree}/tests/packaging/reproducible_test.sh"
  [[ ${output} == *$'\nnot varied: fileordering: disorderfs is not installed (Debian package disorderfs)\n'* ]]
  [[ ${output} == *'build "experiment-1": '*'FIX fileordering'* ]]
  [[ ${output} == *"1 checks failed" ]]
  # Under CI, which installs it, that is a fault.
  PATH=${stubs}:$(path_without disorderfs) CI=true run "${tree}/tests/packaging/reproducible_test.sh"
  [[ ${output} == *"FAIL: under CI disorderfs is not installed, though CI installs it"* ]]
  rm "${stubs}/mandoc"
  PATH=${stubs}:$(path_without mandoc) run "${tree}/tests/packaging/reproducible_test.sh"
  [ "${status}" -eq 77 ]
  [ "${output}" = "missing mandoc (.ci/run installs them)" ]
}
