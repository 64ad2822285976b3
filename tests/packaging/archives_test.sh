#!/usr/bin/env bash
# ./release.sh into a scratch folder, then each archive its archives.txt
# says it made: every tarball's contents and its game, statically linked,
# playing the end-to-end scripts in a root that holds nothing but the game
# (and qemu-user-static, for another CPU) exactly as the native build plays
# them, its help's rules line followed from the tarball's folder and from
# copies of the game alone, and its players' README at its top carrying the
# whole page as Linux players read it; the .deb's contents, control fields
# and a clean lintian run, its help followed unpacked and installed in a
# throwaway root, where its game plays; each Windows zip's contents, its
# README.txt carrying the whole page as Windows players read it for that
# zip's program, naming no other, and its commands and examples, run as
# written in the zip's folder under wine, doing what it says. No players'
# text or page speaks of the other system.
# Exits 77, saying why, when a tool the made archives need is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
source "${here}/common.sh"
cd "${here}/../.." || exit 1
scratch=$(mktemp -d)
trap 'stop_wine; rm -rf "${scratch}"' EXIT
# What the tools leave in the temporary folder (lintian's ELF caches) goes
# with the scratch folder.
export TMPDIR=${scratch}/tmp
mkdir "${TMPDIR}"

dist=${scratch}/dist
linux_page=${scratch}/linux.6
system_page linux packaging/hunchline.6 >"${linux_page}"

# wine, for the zips' programs: its loader, which runs 32-bit programs too
# in its 64-bit prefix, as in tests/windows. The prefix is the suite's,
# where HUNCHLINE_WINE names one, else one of this check's own in the
# scratch folder, made at the first need (wineboot: about 20 seconds).
wine64=/usr/lib/wine/wine64 wine_script=${here}/../windows/wine_prefix.sh
wine_folder=${HUNCHLINE_WINE:-${scratch}/wine}
wine_settings=()
wine_prefix() {  # makes the prefix, unless it is there
  [ "${#wine_settings[@]}" -eq 0 ] || return 0
  "${wine_script}" make "${wine_folder}" || fail "no wine prefix for the zips' programs"
  mapfile -t wine_settings < <("${wine_script}" environment "${wine_folder}")
}
# in_wine FOLDER COMMAND...: COMMAND run by wine in FOLDER, without address
# randomisation, as in tests/windows (one start in thousands fails with it).
in_wine() {
  (cd "$1" && shift && env "${wine_settings[@]}" timeout 60 setarch -R "${wine64}" "$@")
}
stop_wine() {  # leaves no wine server behind
  [ "${#wine_settings[@]}" -eq 0 ] || "${wine_script}" stop "${wine_folder}"
}
# A tree with changes not committed is released as the modified version
# it is; what git says of it then is kept, for the archives' versions.
changes=""
[ ! -e .git ] || changes=$(git status --porcelain --untracked-files=normal)
./release.sh --allow-modified "${dist}" >"${scratch}/release.log" 2>&1
released=$?
made=$(awk '$1 == "made"' "${dist}/archives.txt" 2>/dev/null)
# Where release.sh could make nothing here, each target not made for a
# missing tool (mandoc, which renders every archive's players' text, say;
# its "skipped" lines), there is nothing to check; any other failure of it
# is one.
if [ -z "${made}" ] && grep -q '^skipped ' "${dist}/archives.txt" 2>/dev/null &&
  ! grep -q '^failed ' "${dist}/archives.txt"; then
  sed 's/^/  /' "${scratch}/release.log"
  echo "skipped: release.sh made no archive here (the reasons are above; .ci/run installs what it needs)"
  exit 77
elif [ "${released}" -ne 0 ]; then
  cat "${scratch}/release.log"
  fail "release.sh failed"
  finish
  exit
fi
sed 's/^/  /' "${scratch}/release.log"
# Under CI, which installs every tool, an archive not made is a fault of
# the scripts, not a missing package.
if [ -n "${CI:-}" ] && grep -q '^skipped ' "${dist}/archives.txt"; then
  fail "under CI release.sh did not make every archive (the reasons are above), though CI installs what they need"
  finish
  exit
fi

# The Linux CPUs of the table of targets: the tarball's name for it,
# Debian's, qemu-user's, the machines (uname -m) whose kernel runs it
# without qemu, the oldest kernel its tarball's game starts on, its .deb's
# dependencies, and what `file` calls it.
machines=$(targets cpu debian qemu runs_on kernel depends file | awk '$2 != "-"')
# machine COLUMN NAME FIELD: the FIELD (1 to 7) of the CPU whose COLUMN
# (1 or 2) is NAME; the last one runs to the end of the line.
machine() {
  awk -v column="$1" -v name="$2" -v field="$3" '$column == name {
    for (i = field; i < NF && field == 7; i++) printf "%s ", $i
    print $(field == 7 ? NF : field)
  }' <<<"${machines}"
}
runs_here() {  # runs_here CPU: whether this machine runs CPU's programs itself
  [[ ,$(machine 1 "$1" 4), == *,$(uname -m),* ]]
}

# Each archive is for a CPU of the table of targets: one named for no row
# (a wrong name in its build's archive.txt) is a fault of the build, which
# no missing tool explains.
while read -r _ file kind _ arch; do
  case ${kind} in
    tarball) known=$(machine 1 "${arch}" 1) ;;
    deb) known=$(machine 2 "${arch}" 1) ;;
    *) known=$(targets preset cpu | awk -v cpu="${arch}" '$1 ~ /^windows-/ && $2 == cpu') ;;
  esac
  [ -n "${known}" ] || fail "${file}: a ${kind} for ${arch}, which no row of the table of targets names"
done <<<"${made}"

# Each archive is named for the version it carries, as cmake/Packaging.cmake
# names it (each game's --version is held to it below), all carry one, and
# where the tree holds changes that git would commit, which release.sh
# --allow-modified builds, it says so: VERSION+modified.
version=$(awk '{ print $4 }' <<<"${made}" | sort -u | xargs)
[[ ${version} != *' '* ]] || fail "the archives carry more than one version: ${version}"
if [ -n "${changes}" ] && [[ ${version} != *+modified ]]; then
  fail "the tree holds changes that git would commit, yet the archives carry ${version}, not VERSION+modified"
fi
while read -r _ file kind carried arch; do
  case ${kind} in
    tarball) named=hunchline-${carried}-linux-${arch}.tar.gz ;;
    deb) named=hunchline_${carried}_${arch}.deb ;;
    *) named=hunchline-${carried}-windows-${arch}.zip ;;
  esac
  [ "${file}" = "${named}" ] || fail "${file}: not named ${named}, as a ${kind} of ${carried} for ${arch} is"
done <<<"${made}"
[ "${#failures[@]}" -eq 0 ] || { finish; exit; }

# What the checks of the archives made need, as lacking reads them.
needs() {
  printf '%s\n' "file file" "tar tar" "readelf binutils"
  grep -q -e ' tarball ' -e ' zip ' <<<"${made}" && echo "groff groff-base"
  grep -q ' tarball ' <<<"${made}" && echo "man man-db"
  grep -q ' deb ' <<<"${made}" && printf '%s\n' "dpkg-deb dpkg" "lintian lintian" "man man-db"
  grep -q ' zip ' <<<"${made}" && printf '%s\n' "unzip unzip" \
    "x86_64-w64-mingw32-objdump binutils-mingw-w64" "${wine64} wine64" "/usr/lib/wine/wine wine32:i386"
  local kind arch cpu
  while read -r _ _ kind _ arch; do
    case ${kind} in tarball) cpu=${arch} ;; deb) cpu=$(machine 2 "${arch}" 1) ;; *) continue ;; esac
    runs_here "${cpu}" || echo "qemu-$(machine 1 "${cpu}" 3)-static qemu-user-static"
  done <<<"${made}"
}
needs | have_all || exit 77

(cd "${dist}" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the archives"
same_lines "files in the release folder" \
  "$(awk '{ print $2 }' <<<"${made}" | sort && printf '%s\n' SHA256SUMS archives.txt)" \
  "$(cd "${dist}" && printf '%s\n' * | grep -vx -e SHA256SUMS -e archives.txt && printf '%s\n' SHA256SUMS archives.txt)"
same_lines "archives in SHA256SUMS" "$(awk '{ print $2 }' <<<"${made}" | sort)" \
  "$(awk '{ print $2 }' "${dist}/SHA256SUMS" | sort)"
sed -n 's/^skipped \([^ ]*\) /not made here: \1: /p' "${dist}/archives.txt"

# a_program_for CPU FILE: FILE is an ELF executable for CPU.
a_program_for() {
  local want
  want=$(machine 1 "$1" 7)
  file -b "$2" | grep -q "^ELF .*, ${want}[ ,]" || fail "$2 is not built for $1: $(file -b "$2")"
}

# starts_on_its_kernel CPU FILE: FILE starts on the oldest Linux that the
# table of targets (its kernel column), and so the README, names for CPU.
starts_on_its_kernel() {
  local want
  want=$(machine 1 "$1" 5)
  file -b "$2" | grep -qF ", for GNU/Linux ${want}," ||
    fail "$1 tarball: the game is not for Linux ${want} as the table of targets says: $(file -b "$2")"
}

# with_checks WHAT GAME: a released game carries the game's checks of its
# own rules (src/checks.hpp), every build compiling them in: the text they
# stop with and each rule that src/ checks, as its message names it.
with_checks() {
  local rules rule
  rules=$(sed -n 's/.*HUNCHLINE_CHECK(\(.*\));.*/\1/p' src/*.cpp)
  [ -n "${rules}" ] || fail "no HUNCHLINE_CHECK found in src/*.cpp to look for in $1"
  grep -qa 'broken rule: ' "$2" || fail "$1: the released game lacks the checks of its own rules"
  while IFS= read -r rule; do
    [ -z "${rule}" ] || grep -qaF -- "${rule}" "$2" ||
      fail "$1: the released game lacks the check of its rule ${rule}"
  done <<<"${rules}"
}

# launcher CPU: how this machine starts a program for CPU: itself, or qemu.
launcher() {
  runs_here "$1" || echo "qemu-$(machine 1 "$1" 3)-static"
}

# says_its_version WHAT WANT COMMAND...: COMMAND, a game, with --version
# after it says WANT: its name and the version its archive is named for.
says_its_version() {
  local what=$1 want=$2 said
  shift 2
  said=$("$@" --version 2>&1 | tr -d '\r')
  [ "${said}" = "${want}" ] || fail "${what}: --version says '${said}', not '${want}'"
}

# The end-to-end scripts, each with a max number of 1 (its secret is always
# 1) or a budget of one guess that is never right, so that no transcript
# depends on the clock. Written as printf formats.
scripts="\
empty-input
exit-at-the-main-menu \n3\n
win-lose-and-no \n2\n1\n1\n2\n1\n3\n1\ny\n7\ny\n0\nn\n
nul-after-a-game-over \n2\n1\n1\n2\n1\n3\n1\ny7\ny0\n\0
nul-reasks-a-setting \n2\n1\n1\n3\n1\n\0abc 5\n
overlong-token-clamps \n2\n1\n$(printf '9%.0s' {1..40})\n
many-games-lost \n2\n2\n1\n3\n$(printf '0\\ny%.0s' {1..3000})0\nn\n"
mkdir -p "${scratch}/scripts"
while read -r name format; do
  # shellcheck disable=SC2059  # the format is the script
  printf "${format}" >"${scratch}/scripts/${name}"
done <<<"${scripts}"

# transcripts OUT COMMAND...: COMMAND plays every script at once, each
# transcript and exit status into OUT/NAME.
transcripts() {
  local out=$1 script
  shift
  mkdir -p "${out}"
  for script in "${scratch}"/scripts/*; do
    (timeout 60 "$@" <"${script}" >"${out}/${script##*/}" 2>&1; echo "exit status $?" >>"${out}/${script##*/}") &
  done
  wait
}
if ! { cmake --preset release >/dev/null &&
  cmake --build --preset release -j "${jobs}" >/dev/null; }; then
  fail "the native build to compare with failed"
fi
transcripts "${scratch}/native" build/release/hunchline

# How a root that holds nothing else is entered: chroot as root, else in a
# user namespace of its own, where the system allows one.
enter=()
if [ "$(id -u)" -eq 0 ] && have chroot; then
  enter=(chroot)
elif unshare --user --map-root-user true 2>/dev/null; then
  enter=(unshare --user --map-root-user chroot)
fi

# plays_in_an_empty_root CPU GAME: GAME, alone in a root (with the static
# qemu for CPU where this machine needs it), plays every script as the
# native build does.
plays_in_an_empty_root() {
  local cpu=$1 root=${scratch}/root-$1 qemu run=(/hunchline)
  if [ "${#enter[@]}" -eq 0 ]; then
    echo "${cpu} tarball: NOT played in an empty root: not root, and no user namespace allowed"
    return
  fi
  mkdir -p "${root}" && cp "$2" "${root}/hunchline"
  qemu=$(launcher "${cpu}")
  if [ -n "${qemu}" ]; then
    cp "$(command -v "${qemu}")" "${root}/" && run=("/${qemu}" /hunchline)
  fi
  echo "${cpu} tarball: played in a root holding only: $(cd "${root}" && echo *)"
  transcripts "${scratch}/played-${cpu}" "${enter[@]}" "${root}" "${run[@]}"
  local name native played
  for name in $(cd "${scratch}/scripts" && echo *); do
    native=${scratch}/native/${name} played=${scratch}/played-${cpu}/${name}
    cmp -s "${native}" "${played}" ||
      fail "${cpu}: ${name}: $(cmp "${native}" "${played}" 2>&1 | sed 's/.* differ: //')" \
        "from the native build's; it ended: $(tail -n 2 "${played}" | tr '\n\033' ' ~')"
  done
}

# a_linux_page PAGE: the manual page (plain or gzipped) of an archive is
# the one Linux players read.
a_linux_page() {
  zcat -f "$1" | cmp -s - "${linux_page}" || fail "$1 is not the manual page as Linux players read it"
  speaks_of_its_system "$1" linux packaging/hunchline.6
}

# linux_tarball FILE CPU VERSION: one folder, the players' README and the licence
# at its top and the installed tree beside them, whose game needs no loader
# and no shared library and plays in an empty root.
linux_tarball() {
  local tarball=${dist}/$1 cpu=$2 top=${1%.tar.gz} unpacked=${scratch}/tarball-$2 game
  same_lines "${cpu} tarball entries" \
    "$(printf '%s\n' LICENSE README bin/hunchline share/man/man6/hunchline.6 | sed "s|^|${top}/|")" \
    "$(tar -tzf "${tarball}" | grep -v '/$' | sort)"
  mkdir -p "${unpacked}" && tar -xzf "${tarball}" -C "${unpacked}"
  game=${unpacked}/${top}/bin/hunchline
  a_program_for "${cpu}" "${game}"
  starts_on_its_kernel "${cpu}" "${game}"
  with_checks "${cpu} tarball" "${game}"
  local launch
  launch=$(launcher "${cpu}")
  says_its_version "${cpu} tarball" "hunchline $3" ${launch:+"${launch}"} "${game}"
  ! readelf -lW "${game}" | grep -q 'Requesting program interpreter' ||
    fail "${cpu} tarball: the game asks for a program interpreter: $(readelf -lW "${game}" | grep interpreter)"
  ! readelf -dW "${game}" | grep -q '(NEEDED)' ||
    fail "${cpu} tarball: the game needs shared libraries: $(readelf -dW "${game}" | grep '(NEEDED)' | xargs)"
  plays_in_an_empty_root "${cpu}" "${game}"
  local page=${unpacked}/${top}/share/man/man6/hunchline.6 readme=${unpacked}/${top}/README
  a_players_text "${readme}" "$3"
  carries_the_manual "${readme}" "${page}"
  speaks_of_its_system "${readme}" linux packaging/hunchline.6
  a_linux_page "${page}"
  a_clean_manual_page "${page}"
  from_a_tarball "${cpu}" "${unpacked}/${top}"
}

# from_a_tarball CPU FOLDER: the help of the game of the tarball unpacked
# in FOLDER, followed from there, and from a copy of the game alone in a
# folder on PATH (started by its name where this machine runs it itself)
# and in any other.
from_a_tarball() {
  local cpu=$1 folder=$2 home=${scratch}/home-$1 alone=${scratch}/alone-$1 by_name=hunchline
  local -x LAUNCH
  LAUNCH=$(launcher "${cpu}")
  mkdir -p "${home}/.local/bin" "${alone}"
  cp "${folder}/bin/hunchline" "${home}/.local/bin/"
  cp "${folder}/bin/hunchline" "${alone}/"
  [ -z "${LAUNCH}" ] || by_name=${home}/.local/bin/hunchline
  follows_the_rules "${cpu} tarball" "tarball=${folder}" "${folder}/bin/hunchline" PATH=/usr/bin:/bin
  follows_the_rules "${cpu} tarball's game in ~/.local/bin" "tarball=${folder}" "${by_name}" \
    HOME="${home}" PATH="${home}/.local/bin:/usr/bin:/bin"
  follows_the_rules "${cpu} tarball's game alone" "tarball=${folder}" "${alone}/hunchline" \
    PATH=/usr/bin:/bin
}

# linux_deb FILE ARCH VERSION: the Debian package's fields, files and a
# clean lintian run, then the package installed and removed with dpkg.
linux_deb() {
  local deb=${dist}/$1 deb_arch=$2 version=$3 cpu
  cpu=$(machine 2 "$2" 1)
  # The dependencies the table of targets, and so the README, names: the C
  # library, and on 32-bit ARM libgcc_s too, for its 64-bit division
  # (__aeabi_ldivmod). The table writes libc6(>=2.34) for libc6 (>= 2.34).
  local depends got
  depends=$(machine 2 "$2" 6 | sed 's/(/ (/g; s/>=/>= /g; s/,/, /g')
  got=$(dpkg-deb -f "${deb}" Depends)
  [ "${got}" = "${depends}" ] ||
    fail "${deb_arch} .deb depends on '${got}', not on '${depends}' as the table of targets says"
  # Each field matches its pattern; a modified version's + stands for itself.
  while read -r field want; do
    got=$(dpkg-deb -f "${deb}" "${field}" | head -n 1)
    [[ "${got}" =~ ^${want}$ ]] || fail "${deb_arch} .deb field ${field} is '${got}', not /${want}/"
  done <<EOF_FIELDS
Package hunchline
Version ${version//+/[+]}
Architecture ${deb_arch}
Section games
Priority optional
Description number-guessing game for the text console
Maintainer .+ <.+@.+>
EOF_FIELDS
  same_lines "${deb_arch} .deb files" "$(printf '%s\n' \
    '-rwxr-xr-x root/root ./usr/games/hunchline' \
    '-rw-r--r-- root/root ./usr/share/doc/hunchline/changelog.gz' \
    '-rw-r--r-- root/root ./usr/share/doc/hunchline/copyright' \
    '-rw-r--r-- root/root ./usr/share/man/man6/hunchline.6.gz')" \
    "$(dpkg-deb -c "${deb}" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3)"
  bad_dirs=$(dpkg-deb -c "${deb}" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
  [ -z "${bad_dirs}" ] || fail "${deb_arch} .deb directories not 755 root/root: ${bad_dirs}"
  # Clean at every level, with no tag overridden.
  if ! lint=$(lintian --fail-on error,warning,info,pedantic --display-info --pedantic "${deb}" 2>/dev/null) ||
    [ -n "${lint}" ]; then
    fail "lintian ${deb_arch}: ${lint}"
  fi
  local unpacked=${scratch}/deb-unpacked-${deb_arch}
  dpkg-deb -x "${deb}" "${unpacked}"
  a_linux_page "${unpacked}/usr/share/man/man6/hunchline.6.gz"
  LAUNCH=$(launcher "${cpu}") follows_the_rules "${cpu} .deb unpacked" installed \
    "${unpacked}/usr/games/hunchline" PATH=/usr/bin:/bin
  installs_and_removes "${deb}" "${cpu}" "${version}"
}

# installs_and_removes DEB CPU VERSION: installed with dpkg into a root of
# its own (this machine's package database is not touched; the C library
# it depends on is this machine's, through Debian's multiarch for another
# CPU), the game says its VERSION and plays and its manual page renders;
# removed, it leaves nothing behind.
installs_and_removes() {
  local deb=$1 cpu=$2 root=${scratch}/root-deb-$2 qemu
  mkdir -p "${root}/var/lib/dpkg/info" "${root}/var/lib/dpkg/updates"
  touch "${root}/var/lib/dpkg/status"
  dpkg_root() {
    dpkg --root="${root}" --log=/dev/null --force-not-root --force-depends --force-architecture "$@"
  }
  if dpkg_root -i "${deb}" >"${scratch}/dpkg.log" 2>&1; then
    a_program_for "${cpu}" "${root}/usr/games/hunchline"
    with_checks "${cpu} .deb" "${root}/usr/games/hunchline"
    qemu=$(launcher "${cpu}")
    says_its_version "${cpu} .deb" "hunchline $3" ${qemu:+"${qemu}"} "${root}/usr/games/hunchline"
    plays_a_game "${root}/usr/games/hunchline" ${qemu:+"${qemu}"}
    LAUNCH=${qemu} follows_the_rules "${cpu} .deb installed" installed \
      "${root}/usr/games/hunchline" PATH=/usr/bin:/bin
    a_clean_manual_page "${root}/usr/share/man/man6/hunchline.6.gz"
    dpkg_root --remove hunchline >>"${scratch}/dpkg.log" 2>&1 || fail "dpkg --remove failed"
    left=$(find "${root}" -path "${root}/var" -prune -o -mindepth 1 -print)
    [ -z "${left}" ] || fail "left behind after dpkg --remove: ${left}"
  else
    cat "${scratch}/dpkg.log"
    fail "dpkg -i ${deb} into a throwaway root failed"
  fi
}

# The record comes in on descriptor 3, so that no check can read it away.
while read -r _ file kind version arch <&3; do
  case ${kind} in
    tarball) linux_tarball "${file}" "${arch}" "${version}" ;;
    deb) linux_deb "${file}" "${arch}" "${version}" ;;
  esac
done 3<<<"${made}"

# ends_as WHAT OUTPUT EXPECTED...: OUTPUT, a program's output with its line
# ends made LF and then its exit status, ends as one of EXPECTED does.
ends_as() {
  local what=$1 output=$2 expected
  shift 2
  for expected in "$@"; do
    [ "${output: -${#expected}}" != "${expected}" ] || return 0
  done
  fail "${what}: its output ended: $(tail -c 160 <<<"${output}" | tr '\n' '|')"
}

# starts_as_its_readme_says PRESET FOLDER: the command that README.txt gives
# for starting the game, typed in cmd.exe in FOLDER, the zip unpacked,
# plays, and typed with /? after it shows the help, whose rules line names
# the README.txt beside it.
starts_as_its_readme_says() {
  local preset=$1 folder=$2 typed output place
  typed=$(tr -d '\r' <"${folder}/README.txt" | sed -n 's/^    \([^ ]*\)  *(in PowerShell: .*/\1/p')
  if [ -z "${typed}" ]; then
    fail "${preset}: README.txt gives no command that starts the game"
    return
  fi
  output=$(printf '\n2\n1\n1\n2\n1\n3\n1\nn\n' | in_wine "${folder}" cmd /c "${typed}" | tr -d '\r'
    echo "exit status ${PIPESTATUS[1]}")
  ends_as "${preset}: typing '${typed}' in cmd.exe" "${output}" "$(screen_win 1)exit status 0"
  place=$(in_wine "${folder}" cmd /c "${typed} /?" </dev/null | tr -d '\r' |
    sed -n 's/^The full rules: \(.*\), beside the game in the folder of its zip\.$/\1/p')
  if [ -z "${place}" ] || [ ! -f "${folder}/${place}" ]; then
    fail "${preset}: '${typed} /?' names no file beside the game for the full rules"
  fi
}

# runs_its_examples PRESET FOLDER: each command of the EXAMPLES of
# README.txt, run as written in FOLDER, the zip unpacked: the cmd.exe ones
# by cmd.exe under wine, the PowerShell ones, which wine cannot run, by what
# they do (a string piped to the program named after .\, its `n a line
# break and the end of the line CR LF; bytes written to a file in the
# folder). The commands that start the game do, in their order, what the
# section says: a run that always wins, with the first guess or the second,
# and then declines another game; a NUL at the settings menu that ends it.
runs_its_examples() {
  local preset=$1 folder=$2 line typed ends=() output byte
  while IFS= read -r line; do
    line=${line#"${line%%[! ]*}"}
    if [[ ${line} =~ ^\"([^\"\`]*(\`n[^\"\`]*)*)\"\ \|\ \.\\([^ ]+)$ ]]; then
      typed=${BASH_REMATCH[1]//\`n/$'\n'}
      output=$(printf '%s\r\n' "${typed}" | in_wine "${folder}" ".\\${BASH_REMATCH[3]}" | tr -d '\r'
        echo "exit status ${PIPESTATUS[1]}")
    elif [[ ${line} =~ ^\[IO\.File\]::WriteAllBytes\(\"\$PWD\\([^\"]+)\",\ \[byte\[\]\]\(([0-9, ]+)\)\)$ ]]; then
      : >"${folder}/${BASH_REMATCH[1]}"
      for byte in ${BASH_REMATCH[2]//,/ }; do
        printf '%b' "\\0$(printf '%o' "${byte}")" >>"${folder}/${BASH_REMATCH[1]}"
      done
      continue
    elif [[ ${line} =~ ^cmd\ /c\ \"([^\"]+)\"$ ]]; then
      output=$(in_wine "${folder}" cmd /c "${BASH_REMATCH[1]}" </dev/null | tr -d '\r'
        echo "exit status ${PIPESTATUS[0]}")
    else
      fail "${preset}: README.txt has an example that this check cannot run: ${line}"
      continue
    fi
    ends+=("${output}")
  done < <(tr -d '\r' <"${folder}/README.txt" | sed -n '/^EXAMPLES$/,/^[A-Z]/{/^ \{8,\}[^ ]/p}')
  if [ "${#ends[@]}" -ne 2 ]; then
    fail "${preset}: README.txt has ${#ends[@]} examples that start the game, not the 2 this check knows"
    return
  fi
  ends_as "${preset}: the first example" "${ends[0]}" \
    "$(screen_win 1)exit status 0" "$(screen_win 2)exit status 0"
  ends_as "${preset}: the example with a NUL" "${ends[1]}" "${screen_settings}"$'\n'"exit status 0"
}

# The Windows zips release.sh made: one folder with the console executable
# (hunchline64.exe in the 64-bit format, PE32+, hunchline32.exe in the
# other), which needs no DLL beyond Windows' own, the players' README made
# for it from the manual page and the licence, as text with CR LF line ends.
while read -r preset triplet format; do
  exe=hunchline32.exe
  [[ ${format} != PE32+* ]] || exe=hunchline64.exe
  read -r zip version < <(awk -v arch="${preset#windows-}" '$3 == "zip" && $5 == arch { print $2, $4 }' <<<"${made}")
  [ -n "${zip}" ] || continue
  zip=${dist}/${zip}
  top=$(basename "${zip}" .zip)
  same_lines "${preset} zip entries" \
    "$(printf '%s\n' LICENSE.txt README.txt "${exe}" | sed "s|^|${top}/|" | sort)" \
    "$(unzip -Z1 "${zip}" | grep -v '/$' | sort)"
  unzip -q "${zip}" -d "${scratch}/${preset}"
  file -b "${scratch}/${preset}/${top}/${exe}" | grep -qF "${format}" ||
    fail "${exe} is not a ${format}: $(file -b "${scratch}/${preset}/${top}/${exe}")"
  # Linked statically: a player needs no DLL beyond Windows' own.
  dlls=$("${triplet}-objdump" -p "${scratch}/${preset}/${top}/${exe}" |
    sed -n 's/^[[:space:]]*DLL Name: //p' | sort -f | tr '\n' ' ')
  [ "${dlls}" = "KERNEL32.dll msvcrt.dll " ] || fail "${exe} imports DLLs beyond Windows' own: ${dlls}"
  with_checks "${preset} zip" "${scratch}/${preset}/${top}/${exe}"
  readme=${scratch}/${preset}/${top}/README.txt
  if [ "$(grep -c $'\r$' "${readme}")" != "$(wc -l <"${readme}")" ] || [ -n "$(tail -c 1 "${readme}")" ]; then
    fail "${preset}: README.txt has lines that do not end in CR LF"
  fi
  if ! grep -q "^Hunchline ${version}"$'\r$' "${readme}" || ! grep -qF "    ${exe} " "${readme}"; then
    fail "${preset}: README.txt does not name Hunchline ${version} and ${exe}"
  fi
  a_players_text "${readme}" "${version}"
  system_page windows packaging/hunchline.6 "${exe}" >"${scratch}/${preset}.6"
  carries_the_manual "${readme}" "${scratch}/${preset}.6"
  speaks_of_its_system "${readme}" windows packaging/hunchline.6
  names_its_own_program "${preset}" "${readme}" "${exe}"
  wine_prefix
  says_its_version "${preset} zip" "${exe%.exe} ${version}" in_wine "${scratch}/${preset}/${top}" "${exe}"
  starts_as_its_readme_says "${preset}" "${scratch}/${preset}/${top}"
  runs_its_examples "${preset}" "${scratch}/${preset}/${top}"
  cmp -s <(sed 's/$/\r/' LICENSE) "${scratch}/${preset}/${top}/LICENSE.txt" ||
    fail "${preset}: LICENSE.txt is not LICENSE with CR LF line ends"
done < <(targets preset triplet file | awk '$1 ~ /^windows-/')

finish
