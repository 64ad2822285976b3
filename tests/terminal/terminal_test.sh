#!/usr/bin/env bash
# What a player sees in a real terminal: starts each built game from a shell
# in tmux, types as a player would (send-keys), reads the pane (capture-pane)
# and checks that each screen stands alone on the pane from its top line,
# scroll-back included, also a game-over screen that follows a too-large
# line at once; that the cursor waits right after a prompt; that a "too
# large" line stays up for about a second before the next prompt replaces
# it; that "n" at the play-again prompt gives the shell back with exit
# status 0, its prompt right on the next line; and that when input ends at
# a guess prompt the shell's prompt starts a line of its own.
#
# A Windows program (a name ending in .exe) is played the same way, started
# as `setarch -R wine NAME` (no address randomisation) from its own folder,
# in the suite's wine prefix, where HUNCHLINE_WINE names one, else in one
# made for this run. wine's console keeps a screen of its own, the pane's
# size, and paints it onto the terminal with cursor moves and line erasures: "cls"
# clears that screen, never the terminal's scroll-back, and the first paint
# pushes the line that started the program up into the scroll-back. So for
# those runs that one line is expected above every screen, and nothing else.
#
# Usage: tests/terminal/terminal_test.sh PROGRAM...
# Exits 77, saying why, when tmux is missing; skips a Windows program,
# saying why, when wine is missing. Each program is played on a tmux server
# of its own (-L), so a player's own tmux sessions are never touched. The
# shell in the pane gets a home of its own (its history), which goes when
# the test ends; where it starts a Windows program, it and wine get the
# wine prefix's. The paths of the programs and of the temporary folder may
# hold any character a shell would split or expand: what is typed into the
# pane is quoted.
set -uo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "$0")/../../scripts/common.sh"
# shellcheck source=tests/screens.sh
source "$(dirname "$0")/../screens.sh"

terminal_tools | have_all || exit 77
[ "$#" -gt 0 ] || { echo "usage: $0 PROGRAM..."; exit 2; }

unset TMUX  # also when run from inside a tmux session of the player's
socket=""   # the tmux server of the program being played
t() { tmux -L "${socket}" -f /dev/null "$@"; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/hunchline-terminal.XXXXXX") || exit 1
home=${scratch}/home
mkdir "${home}"
# tmux keeps its servers' sockets in a folder it leaves behind: this one.
export TMUX_TMPDIR=${scratch}
# The wine prefix (tests/windows/wine_prefix.sh), and every wine command's
# environment there, from the first need on.
wine_script=$(dirname "$0")/../windows/wine_prefix.sh
wine_folder=${HUNCHLINE_WINE:-${scratch}/wine}
wine_environment=()
trap '[ "${#wine_environment[@]}" -eq 0 ] || "${wine_script}" stop "${wine_folder}"
  rm -rf "${scratch}"' EXIT

# What the scroll-back keeps above each screen of the program being played.
above=""

# Its input without the blanks at the ends of its lines, as a pane shows it.
without_closing_blanks() { sed 's/[[:space:]]*$//'; }

# The whole pane, history first, without trailing blanks and blank lines.
pane() {
  t capture-pane -p -S - -t play | without_closing_blanks |
    sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'
}

# wait_for NAME EXPECTED [SECONDS]: polls until the pane shows exactly
# EXPECTED below what the scroll-back keeps, both without the blanks at the
# ends of their lines, for at most SECONDS (10), and sets `seen` to the time
# it first did. Every later step depends on this screen, so a screen never
# shown ends the program's run.
seen=0
wait_for() {
  local name=$1 expected deadline=$((SECONDS + ${3:-10})) got
  expected=$(without_closing_blanks <<<"${above}$2")
  while :; do
    got=$(pane)
    if [ "${got}" = "${expected}" ]; then
      seen=${EPOCHREALTIME}
      return 0
    fi
    if [ "${SECONDS}" -ge "${deadline}" ]; then
      fail "${name}: the pane never showed only that screen"
      printf 'expected:\n%s\ngot:\n%s\n' "${expected}" "${got}" | sed 's/^/  | /'
      exit 1
    fi
    sleep 0.05
  done
}

# expect_cursor NAME SCREEN: the cursor waits right after the last
# character of SCREEN, the last thing written: on the line of its last
# line, a prompt's closing blank included.
expect_cursor() {
  local last=${2##*$'\n'} breaks=${2//[!$'\n']/} got
  got=$(t display -p -t play '#{cursor_x} #{cursor_y}')
  [ "${got}" = "${#last} ${#breaks}" ] || fail "$1: cursor at ${got}, expected ${#last} ${#breaks}"
}

type_line() {  # what the player types, then Enter
  t send-keys -t play -l "$1"
  t send-keys -t play Enter
}

# play NUMBER PROGRAM: one whole run of PROGRAM, the NUMBERth, in a pane of
# its own; fails when any check does.
play() {
  local dir name command environment=() kept=""
  dir=$(cd "$(dirname "$2")" && pwd)
  name=$(basename "$2")
  # In the test's own TMUX_TMPDIR, where no other server is; a short name,
  # which keeps the socket's path within its limit (107 bytes).
  socket=play$1
  trap 't kill-server >/dev/null 2>&1' EXIT
  if [[ ${name} == *.exe ]]; then
    # Without address randomisation, as the Windows checks start wine: with
    # it, one start in a few thousand fails to map wine's shared memory.
    command="setarch -R wine ${name}"
    environment=("${wine_environment[@]}")
    kept="shell\$ ${command}"$'\n'  # see the top of this file
  else
    command=$(printf '%q' "${dir}/${name}")
  fi

  # A plain shell in an 80x24 pane, free of the caller's start-up files, in
  # the program's folder, started with its arguments as they are (no shell
  # between); a Windows program is started under wine, whose first start in
  # the prefix takes a few seconds.
  t new-session -d -s play -x 80 -y 24 -c "${dir}" \
    env -i PATH=/usr/bin:/bin HOME="${home}" TERM=screen 'PS1=shell$ ' "${environment[@]}" bash --norc --noprofile
  wait_for "shell" 'shell$'

  type_line "${command}"
  above=${kept}
  wait_for "welcome screen" "${screen_welcome}" 60
  type_line ""
  wait_for "main menu" "${screen_main_menu}"
  type_line 2
  wait_for "settings menu" "${screen_settings}"
  # A max number of 1 makes the secret number 1, whatever the clock.
  type_line 1
  wait_for "max-number prompt" "${screen_max_number_prompt}"
  type_line 1
  wait_for "settings menu after the setting" "${screen_settings}"
  type_line 2
  wait_for "max-guesses prompt" "${screen_max_guesses_prompt}"
  type_line 2
  wait_for "settings menu after both settings" "${screen_settings}"
  type_line 3
  wait_for "game start" "$(screen_game_start 1)"
  expect_cursor "game start" "$(screen_game_start 1)"

  typed=${EPOCHREALTIME}
  type_line 5
  wait_for "too-large line" "${screen_too_large}"
  shown=${seen}
  wait_for "next guess prompt" "${screen_next_guess}"
  expect_cursor "next guess prompt" "${screen_next_guess}"
  # Polling every 50 ms sees each screen at most that late (plus a capture).
  local timing
  if timing=$(awk -v typed="${typed}" -v shown="${shown}" -v replaced="${seen}" 'BEGIN {
    stayed = replaced - shown
    if (stayed < 0.85) { printf "the too-large line stayed %.2f s, not about a second", stayed; exit 1 }
    if (replaced - typed > 4) { printf "the next prompt came %.2f s after the guess", replaced - typed; exit 1 }
    printf "the too-large line stayed %.2f s", stayed
  }'); then
    echo "${timing}"
  else
    fail "${timing}"
  fi

  # The budget spent: the game-over screen follows the too-large line at
  # once, with no read or pause between, so only output written in order
  # with its clears leaves it alone on the pane.
  type_line 7
  wait_for "game-over screen" "$(screen_game_over 2)"
  expect_cursor "game-over screen" "$(screen_game_over 2)"

  type_line y
  wait_for "next game start" "$(screen_game_start 1)"
  type_line 1
  won=$(screen_win 1)
  wait_for "win screen" "${won}"
  expect_cursor "win screen" "${won}"

  type_line n
  wait_for "shell after n" "${won}n"$'\nshell$'
  # shellcheck disable=SC2016  # $? is for the shell in the pane
  type_line 'echo "exit status $?"'
  wait_for "exit status" "${won}n"$'\nshell$ echo "exit status $?"\nexit status 0\nshell$'

  end_of_input "${name}" "${command}"

  [ "${#failures[@]}" -eq 0 ] || exit 1
  echo "${name}: every screen, the cursor, the pause and the ways out as expected"
}

# end_of_input NAME COMMAND: in a fresh shell, input ends at a guess prompt
# and the shell's prompt starts a line of its own, with no blank line above
# it. Natively an Enter is typed during the pause before that prompt: its
# echo comes before the prompt is shown, and Ctrl-D echoes nothing, so the
# game must end the prompt's line itself. A Windows console echoes Ctrl-Z
# then Enter as "^Z" and a line break, so there the line has already ended
# (and what is typed ahead is echoed only when a read takes it). wine's
# console leaves the terminal's suspend key, Ctrl-Z, to the terminal, which
# would stop wine, so that run turns the key off first.
end_of_input() {
  local name=$1 command=$2 keys=(C-d) echoed=""
  if [[ ${name} == *.exe ]]; then
    command="stty susp undef; ${command}"
    keys=(C-z Enter)
    echoed="^Z"
  fi
  t respawn-pane -k -t play && t clear-history -t play
  above=""
  wait_for "fresh shell" 'shell$'
  type_line "${command}"
  [[ ${name} != *.exe ]] || above="shell\$ ${command}"$'\n'
  wait_for "welcome screen, second run" "${screen_welcome}" 60
  type_line ""
  wait_for "main menu, second run" "${screen_main_menu}"
  type_line 1
  wait_for "game start, second run" "$(screen_game_start 100)"
  type_line 0  # always too small
  wait_for "too-small line" "${screen_too_small}"
  [[ ${name} == *.exe ]] || t send-keys -t play Enter  # typed ahead
  wait_for "next guess prompt, second run" "${screen_next_guess}"
  t send-keys -t play "${keys[@]}"
  wait_for "shell after the end of input" "${screen_next_guess}${echoed}"$'\nshell$'

  # Input from a pipe, not the terminal: no echo ends the last line, so the
  # game ends it itself.
  fresh_run "${name}" "${command} <<< \$'\\n1\\n0'"
  wait_for "shell after piped input" "${screen_next_guess}"$'\nshell$' 60
  [[ ${name} != *.exe ]] || return 0
  # Natively, where the echo of what a read takes tells where the cursor is:
  # Enter alone, read by itself, ends the prompt's line, so Ctrl-D then
  # leaves no blank line; and Ctrl-D at once at the welcome screen (which
  # shows the main menu, whose last line is ended, and ends there) adds none
  # either.
  fresh_run "${name}" "${command}"
  wait_for "welcome screen, third run" "${screen_welcome}"
  type_line ""
  type_line 1
  wait_for "game start, third run" "$(screen_game_start 100)"
  t send-keys -t play Enter
  t send-keys -t play C-d
  wait_for "shell after Enter alone" "$(screen_game_start 100)"$'\nshell$'
  fresh_run "${name}" "${command}"
  wait_for "welcome screen, fourth run" "${screen_welcome}"
  t send-keys -t play C-d
  wait_for "shell after the end of input at once" "${screen_main_menu}"$'\nshell$'
}

# fresh_run NAME COMMAND: COMMAND typed in a fresh shell; for a Windows
# program, the line that started it stays above every screen.
fresh_run() {
  t respawn-pane -k -t play && t clear-history -t play
  above=""
  wait_for "fresh shell" 'shell$'
  type_line "$2"
  [[ $1 != *.exe ]] || above="shell\$ $2"$'\n'
}

# The wine prefix the Windows programs share, made on the first need unless
# it is there: its wineboot takes about 20 seconds. Its server is stopped at
# the end.
make_wine_prefix() {
  [ "${#wine_environment[@]}" -eq 0 ] || return 0
  "${wine_script}" make "${wine_folder}" || { echo "FAIL: no wine prefix"; return 1; }
  mapfile -t wine_environment < <("${wine_script}" environment "${wine_folder}")
}

# Each program is played in a subshell of its own, which ends its run at
# the first screen not shown; its failure is counted here.
number=0
for program; do
  number=$((number + 1))
  if [ ! -f "${program}" ]; then
    fail "${program}: no such program"
  elif [[ ${program} == *.exe ]] && ! have wine; then
    echo "terminal test: ${program} skipped: missing wine (.ci/run installs it)"
  elif [[ ${program} == *.exe ]] && ! make_wine_prefix; then
    failures+=("${program}")  # make_wine_prefix has said why
  else
    ( play "${number}" "${program}" ) || failures+=("${program}")
  fi
done
[ "${#failures[@]}" -eq 0 ] || echo "terminal test: some checks failed"
[ "${#failures[@]}" -eq 0 ]
