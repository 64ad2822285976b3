#!/usr/bin/env bash
# ./release.sh into a scratch folder, then each archive it made: the
# tarball's and the .deb's contents, the .deb's control fields and a clean
# lintian run, the game played from the unpacked tarball and from the .deb
# installed with dpkg into a throwaway root, and each Windows zip's contents.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "${here}/common.sh"
cd "${here}/../.."
scratch=$(mktemp -d)
trap 'rm -rf "${scratch}"' EXIT
have() { command -v "$1" >/dev/null 2>&1; }

version=$(sed -n 's/^project(hunchline VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
dist=${scratch}/dist
./release.sh "${dist}" >"${scratch}/release.log" 2>&1 || {
  cat "${scratch}/release.log"
  fail "release.sh failed"
  finish
  exit
}
sed 's/^/  /' "${scratch}/release.log"
(cd "${dist}" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the archives"

# linux_tarball MACHINE [LAUNCHER]: one folder, the installed tree inside
# it, whose game plays (through LAUNCHER where it is not this machine's).
linux_tarball() {
  local machine=$1 tarball top unpacked=${scratch}/tarball-$1
  shift
  tarball=${dist}/hunchline-${version}-linux-${machine}.tar.gz
  top=$(basename "${tarball}" .tar.gz)
  same_lines "${machine} tarball entries" \
    "$(printf '%s\n' bin/hunchline share/doc/hunchline/LICENSE share/doc/hunchline/README.md \
      share/man/man6/hunchline.6 | sed "s|^|${top}/|")" \
    "$(tar -tzf "${tarball}" | grep -v '/$' | sort)"
  mkdir -p "${unpacked}" && tar -xzf "${tarball}" -C "${unpacked}"
  a_program_for "${machine}" "${unpacked}/${top}/bin/hunchline"
  plays_a_game "${unpacked}/${top}/bin/hunchline" "$@"
}

# a_program_for MACHINE FILE: FILE is an ELF executable for MACHINE.
a_program_for() {
  local want=$1
  case $1 in x86_64) want=x86-64 ;; aarch64) want='ARM aarch64' ;; esac
  file -b "$2" | grep -q "^ELF .*, ${want}," || fail "$2 is not built for $1: $(file -b "$2")"
}

# linux_deb ARCH MACHINE [LAUNCHER]: the Debian package's fields, files and
# a clean lintian run, then the package installed and removed with dpkg.
linux_deb() {
  local deb_arch=$1 machine=$2
  shift 2
  local deb=${dist}/hunchline_${version}_${deb_arch}.deb
  while read -r field want; do
    got=$(dpkg-deb -f "${deb}" "${field}" | head -n 1)
    [[ "${got}" =~ ^${want}$ ]] || fail "${deb_arch} .deb field ${field} is '${got}', not /${want}/"
  done <<EOF_FIELDS
Package hunchline
Version ${version}
Architecture ${deb_arch}
Section games
Priority optional
Depends libc6 \(>= [0-9.]+\)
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
  # Clean at every level; a tolerated tag is overridden, with its reason, in
  # packaging/lintian-overrides, which the package ships.
  lint=$(lintian --fail-on error,warning,info,pedantic --display-info --pedantic "${deb}" 2>/dev/null)
  [ $? -eq 0 ] && [ -z "${lint}" ] || fail "lintian ${deb_arch}: ${lint}"
  installs_and_removes "${deb}" "${machine}" "$@"
}

# installs_and_removes DEB MACHINE [LAUNCHER]: installed with dpkg into a
# root of its own (this machine's package database is not touched; the
# libraries it depends on are this machine's, or the launcher's), the game
# plays and its manual page renders; removed, it leaves nothing behind.
installs_and_removes() {
  local deb=$1 machine=$2 root=${scratch}/root-$2
  shift 2
  mkdir -p "${root}/var/lib/dpkg/info" "${root}/var/lib/dpkg/updates"
  touch "${root}/var/lib/dpkg/status"
  dpkg_root() {
    dpkg --root="${root}" --log=/dev/null --force-not-root --force-depends --force-architecture "$@"
  }
  if dpkg_root -i "${deb}" >"${scratch}/dpkg.log" 2>&1; then
    a_program_for "${machine}" "${root}/usr/games/hunchline"
    plays_a_game "${root}/usr/games/hunchline" "$@"
    a_clean_manual_page "${root}/usr/share/man/man6/hunchline.6.gz"
    dpkg_root --remove hunchline >>"${scratch}/dpkg.log" 2>&1 || fail "dpkg --remove failed"
    left=$(find "${root}" -path "${root}/var" -prune -o -mindepth 1 -print)
    [ -z "${left}" ] || fail "left behind after dpkg --remove: ${left}"
  else
    cat "${scratch}/dpkg.log"
    fail "dpkg -i ${deb} into a throwaway root failed"
  fi
}

linux_tarball "$(uname -m)"
linux_deb "${arch}" "$(uname -m)"

# The AArch64 archives, where release.sh could make them, played under
# qemu-user with the cross toolchain's libraries (all of them: the loader
# cache may name a multiarch libc of another build).
if ! have aarch64-linux-gnu-g++; then
  echo "aarch64 archives: not made here (no aarch64-linux-gnu-g++), not checked"
  for made in "${dist}"/hunchline-*-linux-aarch64.tar.gz "${dist}"/hunchline_*_arm64.deb; do
    [ ! -e "${made}" ] || fail "${made} exists though it should have been skipped"
  done
else
  qemu=$(command -v qemu-aarch64 || command -v qemu-aarch64-static) ||
    fail "qemu-aarch64 is not installed (Debian package qemu-user): the AArch64 game cannot play here"
  export QEMU_LD_PREFIX=/usr/aarch64-linux-gnu
  export QEMU_SET_ENV=LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib
  linux_tarball aarch64 ${qemu:+"${qemu}"}
  if dpkg-query -W -f='${Status}' libc6:arm64 2>/dev/null | grep -q ' installed'; then
    linux_deb arm64 aarch64 ${qemu:+"${qemu}"}
  else
    echo "arm64 .deb: not made here (no libc6:arm64 for dpkg-shlibdeps), not checked"
    [ ! -e "${dist}/hunchline_${version}_arm64.deb" ] || fail "the arm64 .deb exists though it should have been skipped"
  fi
fi

# The Windows zips, where release.sh could make them: one folder with the
# console executable, which needs no DLL beyond Windows' own, the players'
# README filled in for it and the licence, as text with CR LF line ends.
presets=$(cmake --list-presets 2>/dev/null)
while read -r preset triplet exe format; do
  zip=${dist}/hunchline-${version}-${preset}.zip
  if ! grep -q "\"${preset}\"" <<<"${presets}" || ! have zip ||
    { ! have "${triplet}-g++-win32" && ! have "${triplet}-g++"; }; then
    echo "${preset} zip: not made here (no preset, zip or ${triplet}-g++), not checked"
    [ ! -e "${zip}" ] || fail "${zip} exists though it should have been skipped"
    continue
  fi
  top=$(basename "${zip}" .zip)
  same_lines "${preset} zip entries" \
    "$(printf '%s\n' LICENSE.txt README.txt "${exe}" | sed "s|^|${top}/|" | sort)" \
    "$(unzip -Z1 "${zip}" | grep -v '/$' | sort)"
  unzip -q "${zip}" -d "${scratch}/${preset}"
  file "${scratch}/${preset}/${top}/${exe}" | grep -q "${format//_/ } (console)" ||
    fail "${exe} is not a ${format//_/ } console executable: $(file -b "${scratch}/${preset}/${top}/${exe}")"
  # Linked statically: a player needs no DLL beyond Windows' own.
  dlls=$("${triplet}-objdump" -p "${scratch}/${preset}/${top}/${exe}" |
    sed -n 's/^[[:space:]]*DLL Name: //p' | sort -f | tr '\n' ' ')
  [ "${dlls}" = "KERNEL32.dll msvcrt.dll " ] || fail "${exe} imports DLLs beyond Windows' own: ${dlls}"
  cmp -s <(sed -e "s/@PROJECT_VERSION@/${version}/g" -e "s/@hunchline_file_name@/${exe}/g" \
    -e 's/$/\r/' packaging/windows/README.txt.in) "${scratch}/${preset}/${top}/README.txt" ||
    fail "${preset}: README.txt is not the players' text for ${exe} with CR LF line ends"
  cmp -s <(sed 's/$/\r/' LICENSE) "${scratch}/${preset}/${top}/LICENSE.txt" ||
    fail "${preset}: LICENSE.txt is not LICENSE with CR LF line ends"
done <<'EOF_ZIPS'
windows-x64 x86_64-w64-mingw32 hunchline64.exe PE32+_executable
windows-x86 i686-w64-mingw32 hunchline32.exe PE32_executable
EOF_ZIPS

finish
