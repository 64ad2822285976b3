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
# README.txt carrying the whole page as Windows players read it. No
# players' text or page speaks of the other system.
# Exits 77, saying why, when a tool the made archives need is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
source "${here}/common.sh"
cd "${here}/../.." || exit 1
scratch=$(mktemp -d)
trap 'rm -rf "${scratch}"' EXIT
# What the tools leave in the temporary folder (lintian's ELF caches) goes
# with the scratch folder.
export TMPDIR=${scratch}/tmp
mkdir "${TMPDIR}"

dist=${scratch}/dist
linux_page=${scratch}/linux.6 windows_page=${scratch}/windows.6
system_page linux packaging/hunchline.6 >"${linux_page}"
system_page windows packaging/hunchline.6 >"${windows_page}"
# A tree with changes not committed is released as the modified version
# it is.
./release.sh --allow-modified "${dist}" >"${scratch}/release.log" 2>&1
released=$?
made=$(awk '$1 == "made"' "${dist}/archives.txt" 2>/dev/null)
# Where release.sh could make nothing here, each target skipped for a
# missing tool (mandoc, which renders every archive's players' text, say),
# there is nothing to check; any other failure of it is one.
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
  fail "under CI release.sh skipped archives (the reasons are above), though CI installs what they need"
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
native() {  # native CPU: whether this machine runs CPU's programs itself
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
[ "${failures}" -eq 0 ] || { finish; exit; }

# What the checks of the archives made need, each with its Debian package.
needs() {
  echo "file:file tar:tar readelf:binutils"
  grep -q -e ' tarball ' -e ' zip ' <<<"${made}" && echo "groff:groff-base"
  grep -q ' tarball ' <<<"${made}" && echo "man:man-db"
  grep -q ' deb ' <<<"${made}" && echo "dpkg-deb:dpkg lintian:lintian man:man-db"
  grep -q ' zip ' <<<"${made}" && echo "unzip:unzip x86_64-w64-mingw32-objdump:binutils-mingw-w64"
  local kind arch cpu
  while read -r _ _ kind _ arch; do
    case ${kind} in tarball) cpu=${arch} ;; deb) cpu=$(machine 2 "${arch}" 1) ;; *) continue ;; esac
    native "${cpu}" || echo "qemu-$(machine 1 "${cpu}" 3)-static:qemu-user-static"
  done <<<"${made}"
}
lacks=$(for pair in $(needs); do have "${pair%%:*}" || echo "${pair%%:*} (${pair#*:})"; done | sort -u | xargs)
if [ -n "${lacks}" ]; then
  echo "skipped: missing ${lacks}, which the archives made need (.ci/run installs them)"
  exit 77
fi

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

# without_checks WHAT GAME: a released game carries none of the game's
# checks of its own rules (src/checks.hpp), which only the builds with the
# tests compile in: not the text they stop with.
without_checks() {
  ! grep -qa 'broken rule' "$2" ||
    fail "$1: the released game carries the checks of its own rules (HUNCHLINE_CHECKED, cmake/CompileOptions.cmake)"
}

# launcher CPU: how this machine starts a program for CPU: itself, or qemu.
launcher() {
  native "$1" || echo "qemu-$(machine 1 "$1" 3)-static"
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
  without_checks "${cpu} tarball" "${game}"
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
  follows_the_rules "${cpu} tarball" "${folder}" "${folder}/bin/hunchline" PATH=/usr/bin:/bin
  follows_the_rules "${cpu} tarball's game in ~/.local/bin" "${folder}" "${by_name}" \
    HOME="${home}" PATH="${home}/.local/bin:/usr/bin:/bin"
  follows_the_rules "${cpu} tarball's game alone" "${folder}" "${alone}/hunchline" PATH=/usr/bin:/bin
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
    '-rw-r--r-- root/root ./usr/share/lintian/overrides/hunchline' \
    '-rw-r--r-- root/root ./usr/share/man/man6/hunchline.6.gz')" \
    "$(dpkg-deb -c "${deb}" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3)"
  bad_dirs=$(dpkg-deb -c "${deb}" | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
  [ -z "${bad_dirs}" ] || fail "${deb_arch} .deb directories not 755 root/root: ${bad_dirs}"
  # Clean at every level, with no tag overridden but the one the package's
  # own overrides give a reason for (cmake/Packaging.cmake); one that no
  # longer applies is reported.
  if ! lint=$(lintian --fail-on error,warning,info,pedantic --display-info --pedantic "${deb}" 2>/dev/null) ||
    [ -n "${lint}" ]; then
    fail "lintian ${deb_arch}: ${lint}"
  fi
  local unpacked=${scratch}/deb-unpacked-${deb_arch}
  dpkg-deb -x "${deb}" "${unpacked}"
  a_linux_page "${unpacked}/usr/share/man/man6/hunchline.6.gz"
  LAUNCH=$(launcher "${cpu}") follows_the_rules "${cpu} .deb unpacked" "${unpacked}" \
    "${unpacked}/usr/games/hunchline" PATH=/usr/bin:/bin
  installs_and_removes "${deb}" "${cpu}"
}

# installs_and_removes DEB CPU: installed with dpkg into a root of its own
# (this machine's package database is not touched; the C library it
# depends on is this machine's, through Debian's multiarch for another
# CPU), the game plays and its manual page renders; removed, it leaves
# nothing behind.
installs_and_removes() {
  local deb=$1 cpu=$2 root=${scratch}/root-deb-$2 qemu
  mkdir -p "${root}/var/lib/dpkg/info" "${root}/var/lib/dpkg/updates"
  touch "${root}/var/lib/dpkg/status"
  dpkg_root() {
    dpkg --root="${root}" --log=/dev/null --force-not-root --force-depends --force-architecture "$@"
  }
  if dpkg_root -i "${deb}" >"${scratch}/dpkg.log" 2>&1; then
    a_program_for "${cpu}" "${root}/usr/games/hunchline"
    without_checks "${cpu} .deb" "${root}/usr/games/hunchline"
    qemu=$(launcher "${cpu}")
    plays_a_game "${root}/usr/games/hunchline" ${qemu:+"${qemu}"}
    LAUNCH=${qemu} follows_the_rules "${cpu} .deb installed" "${root}" \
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
  without_checks "${preset} zip" "${scratch}/${preset}/${top}/${exe}"
  readme=${scratch}/${preset}/${top}/README.txt
  if [ "$(grep -c $'\r$' "${readme}")" != "$(wc -l <"${readme}")" ] || [ -n "$(tail -c 1 "${readme}")" ]; then
    fail "${preset}: README.txt has lines that do not end in CR LF"
  fi
  if ! grep -q "^Hunchline ${version}"$'\r$' "${readme}" || ! grep -qF "    ${exe} " "${readme}"; then
    fail "${preset}: README.txt does not name Hunchline ${version} and ${exe}"
  fi
  a_players_text "${readme}" "${version}"
  carries_the_manual "${readme}" "${windows_page}"
  speaks_of_its_system "${readme}" windows packaging/hunchline.6
  cmp -s <(sed 's/$/\r/' LICENSE) "${scratch}/${preset}/${top}/LICENSE.txt" ||
    fail "${preset}: LICENSE.txt is not LICENSE with CR LF line ends"
done < <(targets preset triplet file | awk '$1 ~ /^windows-/')

finish
