# shellcheck shell=bash
# Helpers for the packaging checks; sourced, not run.

# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
# shellcheck source=tests/screens.sh
source "$(dirname "${BASH_SOURCE[0]}")/../screens.sh"

export LC_ALL=C  # one sort order for the lists compared below

failures=0
fail() {  # fail MESSAGE...: reports one failed check and carries on
  echo "FAIL: $*"
  failures=$((failures + 1))
}
finish() {  # the checks' verdict as the exit status
  [ "${failures}" -eq 0 ] && echo "all checks passed" || echo "${failures} checks failed"
  [ "${failures}" -eq 0 ]
}

# same_lines WHAT EXPECTED ACTUAL: compares two lists, showing the difference.
same_lines() {
  if [ "$2" != "$3" ]; then
    fail "$1 differ from what is expected:"
    diff <(echo "$2") <(echo "$3") | sed 's/^/    /'
  fi
}

# files_under ROOT: every file below ROOT with its mode, one per line, sorted.
files_under() {
  (cd "$1" && find . -type f -printf '%m %P\n' | sort -k2)
}

# plays_a_game EXECUTABLE [LAUNCHER]: a max number of 1 makes the secret
# always 1, so this script wins with its first guess, then declines another
# game. Both settings pause a real second on their confirmation. LAUNCHER
# runs a program built for another machine (qemu-user).
plays_a_game() {
  local output
  output=$(printf '\n2\n1\n1\n2\n1\n3\n1\nn\n' | timeout 30 ${2:+"$2"} "$1"; echo "exit status $?")
  local want
  want="$(screen_win 1) exit status 0"
  [ "${output: -${#want}}" = "${want}" ] ||
    fail "$1 did not play the scripted game to a win; its output ended: $(tail -c 200 <<<"${output}")"
}

# a_clean_manual_page FILE: the page (plain or gzipped) renders through man
# without a warning and starts as a section 6 page should.
a_clean_manual_page() {
  local warnings page
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
  [ -z "${warnings}" ] || fail "man -l $1 warns: ${warnings}"
  page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$1" 2>/dev/null)
  if ! grep -q '^HUNCHLINE(6) ' <<<"${page}" || ! grep -q 'hunchline - guess the number' <<<"${page}"; then
    fail "man -l $1 does not render the hunchline(6) page"
  fi
}

# manual_text PAGE: the manual page (plain or gzipped) as groff renders it,
# another renderer than the build's mandoc, without hyphenation, running
# head or foot, on one line with its words one space apart.
manual_text() {
  zcat -f "$1" | groff -man -T ascii -P -cbou -rHY=0 -rLL=1000n 2>/dev/null | sed '1d;$d' |
    tr -s '[:space:]' ' ' | sed 's/^ //; s/ $//'
}

# carries_the_manual TEXT PAGE: TEXT holds the whole manual PAGE, word for
# word in order, whatever its line breaks and line ends.
carries_the_manual() {
  local page text
  [ -f "$1" ] || { fail "no $1 to carry the manual page"; return; }
  page=$(manual_text "$2")
  text=$(tr -s '[:space:]' ' ' <"$1")
  if [ -z "${page}" ] || [[ " ${text} " != *" ${page} "* ]]; then
    fail "$1 does not carry the whole manual page $2; the first words it lacks:"
    diff --old-line-format='    %L' --new-line-format='' --unchanged-line-format='' \
      <(tr ' ' '\n' <<<"${page}") <(tr ' ' '\n' <<<"${text}") | head -n 8
  fi
}

# names_the_rules WHAT EXPECTED COMMAND...: the help of the game that
# COMMAND starts names EXPECTED, on its last line, as where the full rules
# are.
names_the_rules() {
  local what=$1 expected=$2 got
  shift 2
  got=$("$@" --help 2>&1 | tail -n 1)
  [ "${got}" = "The full rules: ${expected}" ] ||
    fail "${what}: the help ends '${got}', not naming ${expected}"
}
