#!/usr/bin/env bash
# Makes the release archives into one folder (dist/ unless another is given,
# relative to the caller's folder): for each target below whose compiler is
# installed, a Linux tarball holding a statically linked game, which needs
# nothing but a Linux kernel of its CPU, and, for some, a Debian package; a
# zip for each Windows target. Says plainly what it skipped and why; ends
# with the list of archives and SHA256SUMS.
#
# Usage: release.sh [DIR [PRESET...]]  (the presets of the targets below;
# all of them unless named)
#
# The folder's archives.txt records what was made, one line per archive
# ("made FILE KIND VERSION ARCH", as each build's archive.txt says), and
# what was skipped ("skipped NAME REASON").
#
# The same commit gives the same bytes wherever, whenever and by whomever it
# is built: every time stamp is SOURCE_DATE_EPOCH (the last commit's time
# unless set), owners are root, members go in name order and their modes
# come from the installation alone, not from the caller's umask.
set -euo pipefail
if [ -n "${1:-}" ]; then
  out=$(realpath -m -- "$1")
  shift
fi
cd "$(dirname "$0")"
out=${out:-${PWD}/dist}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
have() { command -v "$1" >/dev/null 2>&1; }

# The targets: the preset; Debian's name for its architecture (- for this
# machine's), whose build flags it takes; whether a .deb is made for it; its
# compiler (- for this machine's) and that compiler's Debian package.
targets="\
release       -       deb  -                        -
linux-arm64   arm64   deb  aarch64-linux-gnu-g++    g++-aarch64-linux-gnu
linux-armhf   armhf   deb  arm-linux-gnueabihf-g++  g++-arm-linux-gnueabihf
linux-i386    i386    -    i686-linux-gnu-g++       g++-i686-linux-gnu
linux-riscv64 riscv64 -    riscv64-linux-gnu-g++    g++-riscv64-linux-gnu
windows-x64   -       -    x86_64-w64-mingw32-g++   g++-mingw-w64-x86-64
windows-x86   -       -    i686-w64-mingw32-g++     g++-mingw-w64-i686"

wanted=("$@")
for name in "${wanted[@]}"; do
  grep -q "^${name} " <<<"${targets}" || { echo "no release target ${name}"; exit 2; }
done

umask 022
# A zip holds local times, so the zone is fixed; so is the collation.
export TZ=UTC LC_ALL=C
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null); then
    SOURCE_DATE_EPOCH=$(date +%s)
    echo "not a git checkout: the archives carry the current time (set SOURCE_DATE_EPOCH)"
  fi
fi
export SOURCE_DATE_EPOCH

mkdir -p "${out}"
rm -f "${out}"/hunchline[-_]*.{tar.gz,deb,zip} "${out}/SHA256SUMS" "${out}/archives.txt"
made=() skipped=()

# The archivers are called directly where CPack would take the members in
# the order the file system lists them; its .deb generator sorts them.
tarball() {  # tarball STAGE TOP ARCHIVE
  tar -C "$1" --sort=name --format=gnu --mtime="@${SOURCE_DATE_EPOCH}" \
    --owner=0 --group=0 --numeric-owner -cf - "$2" | gzip -9n >"$3"
}
zipfile() {  # zipfile STAGE TOP ARCHIVE: no extra fields (owner, access time)
  (cd "$1" && find "$2" -exec touch -h -d "@${SOURCE_DATE_EPOCH}" {} + &&
    find "$2" -type f | sort | zip -X -D -9 -q "$3" -@)
}

# archive DIR FILE KIND: the build's archive, as its archive.txt names it,
# into DIR/archive; the executable is stripped, as CPack does.
archive() {
  local dir=$1 file=$2 kind=$3 top
  mkdir -p "${dir}/archive"
  case ${kind} in
    deb)
      cpack --config "${dir}/CPackConfig.cmake" -B "${dir}/cpack" &&
        cp "${dir}/cpack/${file}" "${dir}/archive/" ;;
    tarball | zip)
      top=${file%.tar.gz} top=${top%.zip}
      cmake --install "${dir}" --strip --prefix "${PWD}/${dir}/stage/${top}" || return 1
      local maker=tarball
      [ "${kind}" = zip ] && maker=zipfile
      "${maker}" "${dir}/stage" "${top}" "${PWD}/${dir}/archive/${file}" ;;
    *) echo "no archive of kind '${kind}'" && return 1 ;;
  esac
}

# package NAME CONFIGURE_ARGS...: a fresh build in build/package-NAME, then
# its archive, copied into the folder and recorded.
package() {
  local name=$1 dir=build/package-$1 file kind version arch
  shift
  echo "--- ${name}"
  rm -rf "${dir}"
  mkdir -p "${dir}"
  if ! { cmake "$@" -B "${dir}" -DCMAKE_BUILD_TYPE=Release -DHUNCHLINE_TESTS=OFF &&
    cmake --build "${dir}" -j "${jobs}" && read -r file kind version arch <"${dir}/archive.txt" &&
    archive "${dir}" "${file}" "${kind}"; } >"${dir}/package.log" 2>&1; then
    cat "${dir}/package.log"
    echo "${name}: failed (log above, also in ${dir}/package.log)"
    return 1
  fi
  cp "${dir}/archive/${file}" "${out}/"
  made+=("${file}")
  echo "made ${file} ${kind} ${version} ${arch}" >>"${out}/archives.txt"
}

skip() {  # skip NAME REASON
  echo "--- $1: skipped, $2"
  skipped+=("$1")
  echo "skipped $1 $2" >>"${out}/archives.txt"
}

# debian_flags [ARCH]: the compiler and linker flags Debian builds its own
# packages with for ARCH (this machine's by default), hardening included,
# where dpkg-buildflags is there; the Windows builds keep their toolchain's.
debian_flags() {
  unset CXXFLAGS LDFLAGS
  have dpkg-buildflags || return 0
  local host=()
  [ -z "${1:-}" ] || host=(env DEB_HOST_ARCH="$1")
  CXXFLAGS="$(DEB_BUILD_MAINT_OPTIONS=hardening=+all "${host[@]}" dpkg-buildflags --get CXXFLAGS)"
  CXXFLAGS+=" $(DEB_BUILD_MAINT_OPTIONS=hardening=+all "${host[@]}" dpkg-buildflags --get CPPFLAGS)"
  LDFLAGS=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all "${host[@]}" dpkg-buildflags --get LDFLAGS)
  export CXXFLAGS LDFLAGS
}

# linux PRESET ARCH DEB: the statically linked game's tarball and, with DEB
# "deb", the .deb, whose game uses the system's shared C library.
linux() {
  debian_flags "$2"
  package "$1-tarball" --preset "$1" -DHUNCHLINE_STATIC=ON
  [ "$3" != deb ] || debian_package "$1" "$2"
  unset CXXFLAGS LDFLAGS
}

# debian_package PRESET ARCH: the .deb, where dpkg-shlibdeps can name the
# packages of the libraries it needs for ARCH.
debian_package() {
  local preset=$1 arch=$2
  if ! have dpkg-shlibdeps; then
    skip "${preset}-deb" "dpkg-shlibdeps is not installed (Debian package dpkg-dev)"
  elif [ -n "${arch}" ] && ! dpkg-query -W -f='${Status}' "libc6:${arch}" 2>/dev/null | grep -q ' installed'; then
    skip "${preset}-deb" "libc6:${arch} is not installed, so dpkg-shlibdeps cannot name its dependencies (dpkg --add-architecture ${arch}; apt-get install libc6:${arch})"
  else
    DEB_HOST_ARCH=${arch:-$(dpkg --print-architecture)} \
      package "${preset}-deb" --preset "${preset}" -DHUNCHLINE_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr
  fi
}

# The table comes in on descriptor 3: the builds may read the standard input.
while read -r preset arch deb compiler compiler_package <&3; do
  [ "${#wanted[@]}" -eq 0 ] || [[ " ${wanted[*]} " == *" ${preset} "* ]] || continue
  [ "${arch}" != - ] || arch=""
  if [ "${compiler}" != - ] && ! have "${compiler}-win32" && ! have "${compiler}"; then
    skip "${preset}" "${compiler} is not installed (Debian package ${compiler_package})"
  elif ! have mandoc; then
    skip "${preset}" "mandoc is not installed (Debian package mandoc): it renders the manual page as the players' text"
  elif [[ ${preset} != windows-* ]]; then
    linux "${preset}" "${arch}" "${deb}"
  elif ! have zip; then
    skip "${preset}" "zip is not installed (Debian package zip)"
  else
    package "${preset}" --preset "${preset}"
  fi
done 3<<<"${targets}"

: >"${out}/SHA256SUMS"
[ "${#made[@]}" -eq 0 ] || (cd "${out}" && sha256sum "${made[@]}" >SHA256SUMS)
echo
echo "release archives in ${out}:"
(cd "${out}" && for f in "${made[@]}" SHA256SUMS; do printf '  %8d  %s\n' "$(stat -c %s "$f")" "$f"; done)
[ "${#skipped[@]}" -eq 0 ] || echo "skipped: ${skipped[*]}"
