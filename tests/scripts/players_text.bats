#!/usr/bin/env bats
# cmake/PlayersText.cmake, which makes each players' text from a template
# and the manual page: the page's text goes in without its running head
# and foot, or bold and underlining, each title of the template is
# underlined to its length whatever the version makes it, and CR LF line
# ends are written where asked. And the archive checks' view of a zip's
# text: that it names no program but the zip's own.

# shellcheck disable=SC2154  # source_tree: set by helpers.bash
load helpers

setup() {
  have_mandoc=$(command -v mandoc) || skip "mandoc is not installed (Debian package mandoc)"
  cd "${BATS_TEST_TMPDIR}" || return
  printf '%s\n' '.TH SAMPLE 6 2026-01-01 Sample "Games Manual"' .SH NAME 'sample \- a page' \
    .SH RULES 'Press \fBEnter\fP to \fIbegin\fP.' >page.6
  printf '%s\n' 'Sample @PROJECT_VERSION@' '=====' '' 'Its rules' '-' '' '@hunchline_manual@' \
    >template.in
}

# players_text VERSION LINE_ENDS: the text made for VERSION, in ./text.
players_text() {
  cmake "-DMANDOC=${have_mandoc}" -DPAGE=page.6 -DTEMPLATE=template.in -DOUTPUT=text \
    "-DLINE_ENDS=$2" "-DPROJECT_VERSION=$1" -P "${source_tree}/cmake/PlayersText.cmake"
}

@test "each title is underlined to its length, and the page goes in as plain text, head and foot left out" {
  for version in 1.0.0 10.20.300; do
    players_text "${version}" LF
    title="Sample ${version}"
    [ "$(sed -n 1p text)" = "${title}" ]
    [ "$(sed -n 2p text)" = "$(printf '%*s' "${#title}" '' | tr ' ' =)" ]
    [ "$(sed -n 4,5p text)" = $'Its rules\n---------' ]
    grep -q '^ *Press Enter to begin\.$' text
    run grep -q -e 'SAMPLE(6)' -e 'Games Manual' -e '2026-01-01' -e $'\b' text
    [ "${status}" -eq 1 ]
  done
}

@test "CR LF line ends end every line where asked" {
  players_text 1.0.0 CRLF
  [ "$(grep -c $'\r$' text)" -eq "$(wc -l <text)" ]
  [ "$(tail -c 2 text | od -An -c | tr -d ' ')" = '\r\n' ]
}

# plant OCCURRENCE NAME PROGRAM FILE: FILE with its OCCURRENCEth name of
# PROGRAM (as it calls itself, and .exe after it where written) made NAME.
plant() {
  awk -v k="$1" -v name="$2" -v program="${3%.exe}" '{
    line = ""
    while (match($0, program "(\\.exe)?")) {
      line = line substr($0, 1, RSTART - 1) (++n == k ? name : substr($0, RSTART, RLENGTH))
      $0 = substr($0, RSTART + RLENGTH)
    }
    print line $0
  }' "$4"
}

@test "the archive checks find another program named in a zip's README.txt, wherever a sentence or an example names it" {
  # shellcheck source=tests/packaging/common.sh
  source "${source_tree}/tests/packaging/common.sh"
  local exe other count occurrence name
  for exe in hunchline64.exe hunchline32.exe; do
    other=hunchline64.exe
    [ "${exe}" != "${other}" ] || other=hunchline32.exe
    # The zip's text, as its build makes it.
    cmake -DSYSTEM=windows "-DPROGRAM=${exe}" "-DPAGE=${source_tree}/packaging/hunchline.6" \
      -DOUTPUT=windows.6 -P "${source_tree}/cmake/SystemPage.cmake"
    cmake "-DMANDOC=${have_mandoc}" -DPAGE=windows.6 -DLINE_ENDS=CRLF -DPROJECT_VERSION=1.0.0 \
      "-DTEMPLATE=${source_tree}/packaging/windows/README.txt.in" -DOUTPUT=text \
      "-Dhunchline_file_name=${exe}" -P "${source_tree}/cmake/PlayersText.cmake"
    run names_its_own_program zip text "${exe}"
    [ "${status}" -eq 0 ]
    [ -z "${output}" ]
    # Each name of the program in turn, a sentence's or an example's, made
    # the other zip's, or one that no zip holds.
    count=$(grep -o "${exe%.exe}" text | wc -l)
    [ "${count}" -gt 0 ]
    for ((occurrence = 1; occurrence <= count; occurrence++)); do
      for name in "${other}" "${other%.exe}" hunchline.exe "${exe^^}"; do
        plant "${occurrence}" "${name}" "${exe}" text >planted
        run names_its_own_program zip planted "${exe}"
        [ "${output}" = "FAIL: zip: README.txt names ${name}, which its zip does not hold" ]
      done
    done
  done
}
