#!/usr/bin/env bash
# The wine prefix that the suite's Windows programs run in: one for a whole
# run of the suite, made by the first stage that needs it and used by the
# next ones (test.sh names its folder in HUNCHLINE_WINE), or one of its own
# for a check run alone. Its first start, wineboot's, takes about 20
# seconds.
#
#   wine_prefix.sh make FOLDER         makes it in FOLDER, unless it is there
#   wine_prefix.sh environment FOLDER  what every wine command in it gets,
#                                      a NAME=VALUE a line
#   wine_prefix.sh stop FOLDER         stops its wine server, if one runs
#   wine_prefix.sh remove FOLDER       stops its server and removes FOLDER
#
# FOLDER holds the prefix (prefix/, WINEPREFIX), wine's temporary folder
# (tmp/, TMPDIR), where wine's server keeps its socket in a folder it never
# removes, wine's HOME (home/), wineboot's log, and `made` once the prefix is
# whole. Every program in one prefix must see the same TMPDIR: one that sees
# another finds no server there and starts a second one for the prefix.
# wine runs without address randomisation (setarch -R), as in every check:
# with it, one start in a few thousand fails (tests/binary_test.cpp's
# StartGame says why). Its menu builder is off, in the environment and in
# the prefix, so that nothing reaches a HOME.
set -uo pipefail

usage() {
  echo "usage: $0 make|environment|stop|remove FOLDER" >&2
  exit 2
}
[ "$#" -eq 2 ] || usage
# wine takes only an absolute WINEPREFIX.
action=$1 folder=$(realpath -m -- "$2") || exit 1

# Debian keeps wine's 64-bit loader and its server out of PATH.
wine_tool() {
  if [ -x "/usr/lib/wine/$1" ]; then echo "/usr/lib/wine/$1"; else command -v "$1"; fi
}

# In C.UTF-8, whatever the caller's locale: wine takes the Linux command
# line, and writes to a terminal, in UTF-8, and its ANSI code page is 1252.
# cmd.exe=b: every program gets wine's own command interpreter, whatever
# file lies in the system folders; the Windows checks put a stand-in there,
# which they load with cmd.exe=n in their own environment (without either,
# a 32-bit program would load that file).
environment() {
  printf '%s\n' "WINEPREFIX=${folder}/prefix" "TMPDIR=${folder}/tmp" "HOME=${folder}/home" \
    LC_ALL=C.UTF-8 WINEDEBUG=-all 'WINEDLLOVERRIDES=winemenubuilder.exe=d;cmd.exe=b'
}

in_prefix() {  # in_prefix COMMAND...: COMMAND with the prefix's environment
  local settings
  mapfile -t settings < <(environment)
  env "${settings[@]}" "$@"
}

stop() {  # fails where no server runs, which is as good
  [ ! -d "${folder}/prefix" ] || in_prefix "$(wine_tool wineserver)" -k >/dev/null 2>&1 || true
}

# A 64-bit prefix, made by the 64-bit loader's wineboot, which runs 32-bit
# programs too. What wineboot writes goes into its log: the helpers it
# leaves running (wine's server and services) would otherwise hold the
# caller's output open until they leave.
make() {
  [ ! -e "${folder}/made" ] || return 0
  local wine64 wineserver
  if ! wine64=$(wine_tool wine64) || ! wineserver=$(wine_tool wineserver); then
    echo "wine_prefix.sh: wine64 or wineserver is missing (Debian package wine64)" >&2
    return 1
  fi
  stop
  # Its temporary folder stays: the caller may use it already.
  rm -rf -- "${folder:?}/prefix" "${folder:?}/home" &&
    mkdir -p -- "${folder}/tmp" "${folder}/home" || return 1
  if ! in_prefix setarch -R "${wine64}" wineboot --init >"${folder}/wineboot.log" 2>&1; then
    echo "wine_prefix.sh: wineboot could not make a wine prefix in ${folder}:" >&2
    sed 's/^/  | /' "${folder}/wineboot.log" >&2
    return 1
  fi
  if ! in_prefix setarch -R "${wine64}" reg add 'HKCU\Software\Wine\DllOverrides' \
    /v winemenubuilder.exe /t REG_SZ /d '' /f >/dev/null 2>&1; then
    echo "wine_prefix.sh: wine reg add failed: the menu builder is still on in ${folder}" >&2
    return 1
  fi
  # wineboot returns before the set-up it started has finished; once that
  # is done, the server leaves.
  in_prefix "${wineserver}" -w
  : >"${folder}/made"
}

case ${action} in
  make) make ;;
  environment) environment ;;
  stop) stop ;;
  remove) stop && rm -rf -- "${folder}" ;;
  *) usage ;;
esac
