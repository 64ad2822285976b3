#!/usr/bin/env bats
# The test suite's own parts (scripts/suite.sh, which test.sh drives) and
# the release-archives stage's start: what the suite reports and when it
# fails, the tools each stage looks for, and what .ci/run installs.

# shellcheck disable=SC2154  # source_tree, tree and stubs: set by helpers.bash
load helpers

setup() {
  unset CI  # each test sets it where it means to
  cd "${BATS_TEST_TMPDIR}" || return
}

# suite SCRIPT: SCRIPT run with the suite's parts, in a shell of its own.
suite() {
  bash -c "source '${source_tree}/scripts/suite.sh' && $1"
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

@test "the last stage names what the suite left in the tree and passes over what was there" {
  git init -q repo
  cd repo || return
  printf '%s\n' build/ dist/ >.gitignore
  git add .gitignore && git -c user.name=t -c user.email=t@t commit -qm tree
  git config status.showUntrackedFiles no  # a maintainer's setting, which the suite overrides
  echo mine >mine.txt
  local before
  before=$(suite tree_state)
  mkdir -p build dist scratch && touch build/made dist/made scratch/left
  # shellcheck disable=SC2030  # for this test alone
  export TMPDIR=${BATS_TEST_TMPDIR}/empty
  mkdir -p "${TMPDIR}"
  run suite "clean_tree '${before}'"
  [ "${status}" -eq 1 ]
  [ "${output}" = "$(printf '%s\n' 'there before the suite ran, so passed over:' '  ?? mine.txt' \
    'the suite left these in the work tree:' '  ?? scratch/')" ]
  rm -r scratch
  touch "${TMPDIR}/left"
  run suite "clean_tree '${before}'"
  [ "${status}" -eq 1 ]
  [[ ${output} == $'the suite left these in its temporary folder:\n  left\n'* ]]
  rm "${TMPDIR}/left"
  run suite "clean_tree '${before}'"
  [ "${status}" -eq 0 ]
}

# Every tool line of the stages that look for theirs before they run.
stage_tools() {
  local triplet compiler qemu
  windows_tools
  while read -r _ triplet compiler qemu; do
    cross_tools "${triplet}" "${compiler}" "${qemu}"
  done < <(cross_targets)
  install_tools
  tidy_tools
  python_tools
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
  local here=${BATS_TEST_TMPDIR}/present
  touch "${here}"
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
    SOURCE_DATE_EPOCH=1 run "${tree}/tests/packaging/archives_test.sh"
  [ "${status}" -eq 77 ]
  local lacks qemu
  lacks=$(sed -n 's/^skipped: missing \(.*\), which the archives made need.*/\1/p' <<<"${output}")
  # shellcheck source=scripts/suite.sh
  source "${source_tree}/scripts/suite.sh"
  # The static qemu of each CPU whose tarball this machine cannot run.
  qemu=$(targets archives qemu runs_on | awk -v here="$(uname -m)" '
    $1 ~ /tarball/ && index("," $3 ",", "," here ",") == 0 { print "qemu-" $2 "-static:qemu-user-static" }')
  [ "$(sed 's/ (/:/g; s/) */\n/g' <<<"${lacks}" | grep . | sort)" = "$({
    printf '%s\n' dpkg-deb:dpkg file:file groff:groff-base lintian:lintian man:man-db readelf:binutils \
      unzip:unzip x86_64-w64-mingw32-objdump:binutils-mingw-w64
    echo "${qemu}"
  } | sort)" ]
  [ -z "$(grep -o '([^)]*)' <<<"${lacks}" | tr -d '()' | not_installed)" ]
}

@test "the release-archives stage skips, saying why, where mandoc is missing, and fails on a skip under CI" {
  make_tree
  PATH=$(path_without mandoc) SOURCE_DATE_EPOCH=1 run "${tree}/tests/packaging/archives_test.sh"
  [ "${status}" -eq 77 ]
  [[ ${output} == *"mandoc is not installed (Debian package mandoc)"* ]]
  # One archive not made, of the stand-ins' fakes, which the checks would
  # fail on.
  rm "${stubs}/i686-linux-gnu-g++"
  PATH=${stubs}:$(path_without i686-linux-gnu-g++) CI=true SOURCE_DATE_EPOCH=1 \
    run "${tree}/tests/packaging/archives_test.sh"
  [ "${status}" -eq 1 ]
  [[ ${output} == *"i686-linux-gnu-g++ is not installed"*"FAIL: under CI release.sh skipped archives"* ]]
  [[ ${output} == *"1 checks failed" ]]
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
  PATH=${stubs}:${PATH} SOURCE_DATE_EPOCH=1 run "${tree}/tests/packaging/archives_test.sh"
  [ "${status}" -eq 1 ]
  [[ ${output} == *"FAIL: hunchline_1.0.0_x86_64.deb: a deb for x86_64, which no row of the table of targets names"* ]]
  [[ ${output} != *"skipped"*"missing"* ]]
  [[ ${output} == *"1 checks failed" ]]
}
