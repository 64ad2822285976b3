#!/usr/bin/env bats
# cmake/PlayersText.cmake, which makes each players' text from a template
# and the manual page: the page's text goes in without its running head
# and foot, or bold and underlining, each title of the template is
# underlined to its length whatever the version makes it, and CR LF line
# ends are written where asked.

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
