# shellcheck shell=bash
# Helpers for the packaging checks; sourced, not run.

# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
# shellcheck source=tests/screens.sh
source "$(dirname "${BASH_SOURCE[0]}")/../screens.sh"

export LC_ALL=C  # one sort order for the lists compared below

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
  want="$(screen_win 1)exit status 0"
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

# system_page SYSTEM PAGE [PROGRAM]: the manual page PAGE as SYSTEM's
# players read it (linux or windows), without the passages marked as the
# other system's alone: those between the comment lines `.\" begin OTHER`
# and `.\" end OTHER`. A Windows passage is hidden from a reader of the page
# as written by an .ig block, which a Windows page leaves out, and there
# \*[program] is PROGRAM, the file name of the program it comes with, and
# \*[name] that name without .exe, as the program calls itself.
system_page() {
  local other=windows
  [ "$1" = linux ] || other=linux
  other=${other} program=${3:-} awk '
    BEGIN { begin = ".\\\" begin " ENVIRON["other"]; end = ".\\\" end " ENVIRON["other"] }
    $0 == begin { skip = 1; next }
    skip && $0 == end { skip = 0; next }
    skip { next }
    $0 == ".\\\" begin windows" { windows = 1 }
    $0 == ".\\\" end windows" { windows = 0 }
    windows && ($0 == ".ig" || $0 == "..") { next }
    /^\.ds program / && ENVIRON["other"] == "linux" { $0 = ".ds program " ENVIRON["program"] }
    /^\.ds name / && ENVIRON["other"] == "linux" { name = ENVIRON["program"]; sub(/\.exe$/, "", name); $0 = ".ds name " name }
    { print }' "$2"
}

# own_sentences SYSTEM PAGE: the sentences of the passages of PAGE marked as
# SYSTEM's alone, as groff renders them, a sentence of three words or more
# a line. Each passage is rendered on its own, ended by a mark, with the
# page's strings and without the .ig that hides a Windows passage.
own_sentences() {
  {
    echo '.TH PASSAGES 6'
    system=$1 awk 'BEGIN { begin = ".\\\" begin " ENVIRON["system"]; end = ".\\\" end " ENVIRON["system"] }
      /^\.ds / { print; next }
      $0 == begin { on = 1; next }
      $0 == end { on = 0; print ".PP\n@@@\n.PP"; next }
      on && ($0 == ".ig" || $0 == "..") { next }
      on' "$2"
  } | groff -man -T ascii -P -cbou -rHY=0 -rLL=1000n 2>/dev/null | sed '1d;$d' |
    tr -s '[:space:]' ' ' | sed 's/ *@@@ */\n/g; s/\([.:;?!]\) /\1\n/g' | sed 's/^ //; s/ $//' |
    awk 'NF >= 3'
}

# speaks_of_its_system FILE SYSTEM PAGE: FILE, a players' text or a manual
# page for SYSTEM (plain or gzipped), holds no sentence of the passages of
# the manual PAGE marked as the other system's alone, and none of the words
# that only the other system's text would use.
speaks_of_its_system() {
  local file=$1 system=$2 other=windows text sentence words
  [ "${system}" = linux ] || other=linux
  if [[ ${file} == *.6 || ${file} == *.6.gz ]]; then
    text=$(manual_text "${file}")
  else
    text=$(tr -d '\r' <"${file}" | tr -s '[:space:]' ' ')
  fi
  while read -r sentence; do
    [[ ${text} != *"${sentence}"* ]] || fail "${file}, for ${system}, says what holds on ${other} alone: ${sentence}"
  done < <(own_sentences "${other}" "$3")
  words=('Windows' 'cmd.exe' 'PowerShell' 'COMSPEC' 'Control-Z' 'README.txt' '/?' '.exe')
  [ "${system}" = linux ] ||
    words=('Linux' 'man 6' 'man -l' 'Control-D' 'Ctrl-D' 'TERM' 'printf' 'scroll-back')
  for sentence in "${words[@]}"; do
    [[ ${text} != *"${sentence}"* ]] || fail "${file}, for ${system}, speaks of ${other}: ${sentence}"
  done
}

# a_players_text FILE VERSION: FILE (with LF or CR LF line ends) begins
# with the title "Hunchline VERSION" underlined to its length, and holds
# no running head or foot of the manual page it carries.
a_players_text() {
  local title rule left
  title=$(sed -n '1{s/\r$//;p}' "$1")
  rule=$(sed -n '2{s/\r$//;p}' "$1")
  [ "${title}" = "Hunchline $2" ] || fail "$1: its title is '${title}', not 'Hunchline $2'"
  [ "${rule}" = "$(printf '%*s' "${#title}" '' | tr ' ' =)" ] ||
    fail "$1: the line under its title, '${rule}', is not as long as the title"
  left=$(grep -e 'HUNCHLINE(6)' -e 'Games Manual' "$1")
  [ -z "${left}" ] || fail "$1: holds the manual page's running head or foot: ${left}"
}

# games_folder GAME [SETTING...]: the folder that GAME lies in, as a player
# started by env(1) with the SETTINGs (a folder to start in, PATH) finds it:
# by PATH where GAME is a name; the folder itself, not a link to it, since
# a path from it that climbs with .. climbs from there.
games_folder() {
  local game=$1
  shift
  # shellcheck disable=SC2016  # the script is the inner shell's, its $1 the game
  env "$@" bash -c 'found=$(command -v -- "$1") && cd -- "$(dirname -- "${found}")" && pwd -P' _ "${game}"
}

# from_the_folder FOLDER PATH: PATH as followed from FOLDER: itself where
# it is absolute.
from_the_folder() {
  if [[ $2 == /* ]]; then echo "$2"; else echo "$1/$2"; fi
}

# shows_the_linux_page README: the command that the source tree's README
# gives for reading the rules there ("read it with `COMMAND`"), run as
# written from the top of the tree, shows the tree's manual page as Linux
# players read it, and so one synopsis and one system's sentences.
shows_the_linux_page() {
  local readme=$1 top command shown want
  top=$(dirname "${readme}")
  # shellcheck disable=SC2016  # the backquotes are the README's, around its command
  command=$(tr -s '\n ' ' ' <"${readme}" 2>/dev/null | sed -n 's/.*read it with `\([^`]*\)`.*/\1/p')
  if [ -z "${command}" ]; then
    fail "${readme} gives no command to read the rules with"
    return
  fi
  shown=$(cd "${top}" && LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat bash -c "${command}" 2>&1)
  want=$(system_page linux "${top}/packaging/hunchline.6" | LC_ALL=C.UTF-8 MANWIDTH=80 man -l - 2>&1)
  if [ "${shown}" != "${want}" ]; then
    fail "'${command}', as ${readme} tells, does not show the page as Linux players read it:"
    diff <(echo "${want}") <(echo "${shown}") | head -n 12 | sed 's/^/    /'
  fi
}

# follows_the_rules WHAT KIND GAME [SETTING...]: where the help of GAME,
# started by env(1) with the SETTINGs (a folder to start in, PATH, MANPATH)
# and by LAUNCH where that is set (qemu-user), says the full rules are,
# followed literally as a player would, names nothing that fails: what man
# finds in that environment, if anything, is the page, and the place the
# help names for where man finds nothing leads to the page. KIND says
# where the game lies, and so which place the help must name for it:
#   installed    a page, man -l PATH, by its path from the game's folder;
#   built        README.md by its path from the game's folder, in the
#                source tree the game was built in, whose command for
#                reading the rules shows the page as Linux players read it;
#   tarball=DIR  the README at the top of the folder the game came in, DIR,
#                carrying the whole page that DIR holds.
follows_the_rules() {
  local what=$1 kind=$2 game=$3 line place found folder
  shift 3
  line=$(env "$@" ${LAUNCH:+"${LAUNCH}"} "${game}" --help 2>&1 | sed -n '/^The full rules: /,$p' |
    tr '\n' ' ' | sed 's/ *$//')
  place=${line#"The full rules: man 6 hunchline if man finds it, else"}
  if [ "${place}" = "${line}" ]; then
    fail "${what}: the help names the rules as '${line}', not man 6 hunchline first"
    return
  fi
  if found=$(env "$@" man -w 6 hunchline 2>/dev/null); then
    a_clean_manual_page "${found}"
  fi
  folder=$(games_folder "${game}" "$@") || { fail "${what}: no ${game} to be found"; return; }
  case ${kind} in
    installed)
      if [[ ${place} =~ man\ -l\ ([^ ]+) ]]; then
        a_clean_manual_page "$(from_the_folder "${folder}" "${BASH_REMATCH[1]}")"
      else
        fail "${what}: the help names no page by its path from the game's folder: '${place}'"
      fi
      ;;
    built)
      if [[ ${place} =~ ([^ ]*README\.md) ]] &&
        [ -f "$(from_the_folder "${folder}" "${BASH_REMATCH[1]}")" ]; then
        shows_the_linux_page "$(from_the_folder "${folder}" "${BASH_REMATCH[1]}")"
      else
        fail "${what}: the help names no README.md from the game's folder that is there: '${place}'"
      fi
      ;;
    tarball=*)
      if [ "${place}" = " the README at the top of the folder the game came in." ]; then
        carries_the_manual "${kind#tarball=}/README" "${kind#tarball=}/share/man/man6/hunchline.6"
      else
        fail "${what}: the help names, where man finds nothing, '${place}', not the README at the top of the tarball's folder"
      fi
      ;;
    *) fail "follows_the_rules: no such kind of layout as ${kind}" ;;
  esac
}

# names_its_own_program WHAT README EXE: every program of ours that the
# players' text README names is EXE, the one its zip holds: each file name
# of one (hunchline, then anything, then .exe, in any case) and each name
# one calls itself by (hunchline and a digit, as in hunchline64: unknown
# option). The page's own name for the game, hunchline, is no program's.
names_its_own_program() {
  local name
  while read -r name; do
    [ "${name}" = "$3" ] || [ "${name}" = "${3%.exe}" ] ||
      fail "$1: README.txt names ${name}, which its zip does not hold"
  done < <(grep -oiE 'hunchline[[:alnum:]_.-]*\.exe|hunchline[0-9][[:alnum:]_-]*' "$2" | sort -u)
}
