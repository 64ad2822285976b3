#!/usr/bin/env bash
# ./release.sh into a scratch folder, then each archive its archives.txt
# says it made: every tarball's contents and its game, statically linked,
# playing the end-to-end scripts in a root that holds nothing but the game
# (and qemu-user-static, for another CPU) exactly as the native build plays
# them, its help naming the manual page beside it, and its players' README
# carrying the whole page; the .deb's contents, control fields and a clean
# lintian run, and its game played from a throwaway root; each Windows
# zip's contents, its README.txt carrying the whole page too.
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
./release.sh "${dist}" >"${scratch}/release.log" 2>&1 || {
  cat "${scratch}/release.log"
  fail "release.sh failed"
  finish
  exit
}
sed 's/^/  /' "${scratch}/release.log"
made=$(awk '$1 == "made"' "${dist}/archives.txt")
# Where release.sh could make nothing here (without mandoc, which renders
# every archive's players' text, say), there is nothing to check.
if [ -z "${made}" ]; then
  echo "skipped: release.sh made no archive here (the reasons are above; .ci/run installs what it needs)"
  exit 77
fi
# Under CI, which installs every tool, an archive not made is a fault of
# the scripts, not a missing package.
if [ -n "${CI:-}" ] && grep -q '^skipped ' "${dist}/archives.txt"; then
  fail "under CI release.sh skipped archives (the reasons are above), though CI installs what they need"
  finish
  exit
fi

# The Linux CPUs of the table of targets: the tarball's name for it,
# Debian's, qemu-user's, the machines (uname -m) whose kernel runs it
# without qemu, and what `file` calls it.
machines=$(targets cpu debian qemu runs_on file | awk '$2 != "-"')
# machine COLUMN NAME FIELD: the FIELD (1 to 5) of the CPU whose COLUMN
# (1 or 2) is NAME; the last one runs to the end of the line.
machine() {
  awk -v column="$1" -v name="$2" -v field="$3" '$column == name {
    for (i = field; i < NF && field == 5; i++) printf "%s ", $i
    print $(field == 5 ? NF : field)
  }' <<<"${machines}"
}
native() {  # native CPU: whether this machine runs CPU's programs itself
  [[ ,$(machine 1 "$1" 4), == *,$(uname -m),* ]]
}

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
  want=$(machine 1 "$1" 5)
  file -b "$2" | grep -q "^ELF .*, ${want}[ ,]" || fail "$2 is not built for $1: $(file -b "$2")"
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

# linux_tarball FILE CPU: one folder, the installed tree inside it, whose
# game needs no loader and no shared library and plays in an empty root.
linux_tarball() {
  local tarball=${dist}/$1 cpu=$2 top=${1%.tar.gz} unpacked=${scratch}/tarball-$2 game
  same_lines "${cpu} tarball entries" \
    "$(printf '%s\n' bin/hunchline share/doc/hunchline/LICENSE share/doc/hunchline/README \
      share/man/man6/hunchline.6 | sed "s|^|${top}/|")" \
    "$(tar -tzf "${tarball}" | grep -v '/$' | sort)"
  mkdir -p "${unpacked}" && tar -xzf "${tarball}" -C "${unpacked}"
  game=${unpacked}/${top}/bin/hunchline
  a_program_for "${cpu}" "${game}"
  ! readelf -lW "${game}" | grep -q 'Requesting program interpreter' ||
    fail "${cpu} tarball: the game asks for a program interpreter: $(readelf -lW "${game}" | grep interpreter)"
  ! readelf -dW "${game}" | grep -q '(NEEDED)' ||
    fail "${cpu} tarball: the game needs shared libraries: $(readelf -dW "${game}" | grep '(NEEDED)' | xargs)"
  plays_in_an_empty_root "${cpu}" "${game}"
  local page=${unpacked}/${top}/share/man/man6/hunchline.6 qemu
  carries_the_manual "${unpacked}/${top}/share/doc/hunchline/README" "${page}"
  # Started by its path, from where it was unpacked, the game names the
  # page beside it, which man -l opens.
  qemu=$(launcher "${cpu}")
  names_the_rules "${cpu} tarball" "man -l $(realpath "${page}")" \
    env PATH=/usr/bin:/bin ${qemu:+"${qemu}"} "${game}"
  a_clean_manual_page "${page}"
}

# linux_deb FILE ARCH VERSION: the Debian package's fields, files and a
# clean lintian run, then the package installed and removed with dpkg.
linux_deb() {
  local deb=${dist}/$1 deb_arch=$2 version=$3 cpu
  cpu=$(machine 2 "$2" 1)
  # The C library alone; 32-bit ARM takes its 64-bit division from libgcc_s
  # (__aeabi_ldivmod), whose package every Debian system has.
  local depends='libc6 \(>= [0-9.]+\)'
  [ "${deb_arch}" != armhf ] || depends+=', libgcc-s1 \(>= [0-9.]+\)'
  while read -r field want; do
    got=$(dpkg-deb -f "${deb}" "${field}" | head -n 1)
    [[ "${got}" =~ ^${want}$ ]] || fail "${deb_arch} .deb field ${field} is '${got}', not /${want}/"
  done <<EOF_FIELDS
Package hunchline
Version ${version}
Architecture ${deb_arch}
Section games
Priority optional
Depends ${depends}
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
    qemu=$(launcher "${cpu}")
    plays_a_game "${root}/usr/games/hunchline" ${qemu:+"${qemu}"}
    names_the_rules "${cpu} .deb, its game started by its path" \
      "man -l $(realpath "${root}/usr/share/man/man6/hunchline.6.gz")" \
      env PATH=/usr/bin:/bin ${qemu:+"${qemu}"} "${root}/usr/games/hunchline"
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
    tarball) linux_tarball "${file}" "${arch}" ;;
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
  readme=${scratch}/${preset}/${top}/README.txt
  if [ "$(grep -c $'\r$' "${readme}")" != "$(wc -l <"${readme}")" ] || [ -n "$(tail -c 1 "${readme}")" ]; then
    fail "${preset}: README.txt has lines that do not end in CR LF"
  fi
  if ! grep -q "^Hunchline ${version}"$'\r$' "${readme}" || ! grep -qF "    ${exe} " "${readme}"; then
    fail "${preset}: README.txt does not name Hunchline ${version} and ${exe}"
  fi
  carries_the_manual "${readme}" packaging/hunchline.6
  cmp -s <(sed 's/$/\r/' LICENSE) "${scratch}/${preset}/${top}/LICENSE.txt" ||
    fail "${preset}: LICENSE.txt is not LICENSE with CR LF line ends"
done < <(targets preset triplet file | awk '$1 ~ /^windows-/')

finish
