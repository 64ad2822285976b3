#!/usr/bin/env bash
# Makes every release archive into one folder (dist/ unless another is
# given): the Linux tarball and the Debian package from native builds and,
# where the AArch64 cross compiler is installed, from AArch64 builds, and a
# zip for each Windows build whose toolchain is installed. Says plainly what
# it skipped and why; ends with the list of archives and SHA256SUMS.
#
# The same commit gives the same bytes wherever, whenever and by whomever it
# is built: every time stamp is SOURCE_DATE_EPOCH (the last commit's time
# unless set), owners are root, members go in name order and their modes
# come from the installation alone, not from the caller's umask.
set -euo pipefail
cd "$(dirname "$0")"
out=$(realpath -m "${1:-dist}")
jobs=$(nproc 2>/dev/null || echo 2)
have() { command -v "$1" >/dev/null 2>&1; }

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
rm -f "${out}"/hunchline[-_]*.{tar.gz,deb,zip} "${out}/SHA256SUMS"
made=() skipped=()

# cpack_setting DIR NAME: a value from the build's CPack configuration,
# which names each archive and says which kind it is.
cpack_setting() {
  sed -n "s/^set($2 \"\(.*\)\")\$/\1/p" "$1/CPackConfig.cmake"
}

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

# archive DIR: the build's archive into DIR/archive, as its CPack
# configuration describes it; the executable is stripped, as CPack does.
archive() {
  local dir=$1 top generator
  top=$(cpack_setting "${dir}" CPACK_PACKAGE_FILE_NAME)
  generator=$(cpack_setting "${dir}" CPACK_GENERATOR)
  mkdir -p "${dir}/archive"
  case ${generator} in
    DEB)
      cpack --config "${dir}/CPackConfig.cmake" -B "${dir}/cpack" &&
        cp "${dir}"/cpack/*.deb "${dir}/archive/" ;;
    TGZ | ZIP)
      cmake --install "${dir}" --strip --prefix "${PWD}/${dir}/stage/${top}" || return 1
      local maker=tarball suffix=tar.gz
      [ "${generator}" = ZIP ] && maker=zipfile suffix=zip
      "${maker}" "${dir}/stage" "${top}" "${PWD}/${dir}/archive/${top}.${suffix}" ;;
    *) echo "no archive for CPack generator '${generator}'" && return 1 ;;
  esac
}

# package NAME CONFIGURE_ARGS...: a fresh build in build/package-NAME, then
# its archive, copied into the folder.
package() {
  local name=$1 dir=build/package-$1
  shift
  echo "--- ${name}"
  rm -rf "${dir}"
  mkdir -p "${dir}"
  if ! { cmake "$@" -B "${dir}" -DCMAKE_BUILD_TYPE=Release -DHUNCHLINE_TESTS=OFF &&
    cmake --build "${dir}" -j "${jobs}" && archive "${dir}"; } >"${dir}/package.log" 2>&1; then
    cat "${dir}/package.log"
    echo "${name}: failed (log above, also in ${dir}/package.log)"
    return 1
  fi
  local file
  for file in "${dir}"/archive/*; do
    cp "${file}" "${out}/"
    made+=("$(basename "${file}")")
  done
}

skip() {  # skip NAME REASON
  echo "--- $1: skipped, $2"
  skipped+=("$1")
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

# linux NAME ARCH CONFIGURE_ARGS...: the tarball and, where dpkg-shlibdeps
# can name the libraries' packages for ARCH, the .deb.
linux() {
  local name=$1 arch=$2
  shift 2
  debian_flags "${arch}"
  package "${name}-tgz" "$@"
  if ! have dpkg-shlibdeps; then
    skip "${name}-deb" "dpkg-shlibdeps is not installed (Debian package dpkg-dev)"
  elif [ -n "${arch}" ] && ! dpkg-query -W -f='${Status}' "libc6:${arch}" 2>/dev/null | grep -q ' installed'; then
    skip "${name}-deb" "libc6:${arch} is not installed, so dpkg-shlibdeps cannot name its dependencies (dpkg --add-architecture ${arch}; apt-get install libc6:${arch})"
  else
    DEB_HOST_ARCH=${arch:-$(dpkg --print-architecture)} \
      package "${name}-deb" "$@" -DHUNCHLINE_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr
  fi
  unset CXXFLAGS LDFLAGS
}

linux linux "" --preset release
if have aarch64-linux-gnu-g++; then
  linux linux-arm64 arm64 --preset linux-arm64
else
  skip linux-arm64 "aarch64-linux-gnu-g++ is not installed (Debian package g++-aarch64-linux-gnu)"
fi

presets=$(cmake --list-presets 2>/dev/null || true)
for pair in windows-x64:x86_64-w64-mingw32 windows-x86:i686-w64-mingw32; do
  preset=${pair%%:*} triplet=${pair#*:}
  if ! grep -q "\"${preset}\"" <<<"${presets}"; then
    skip "${preset}" "CMakePresets.json has no preset ${preset}"
  elif ! have "${triplet}-g++-win32" && ! have "${triplet}-g++"; then
    cpu=${triplet%%-*}
    skip "${preset}" "${triplet}-g++ is not installed (Debian package g++-mingw-w64-${cpu//_/-})"
  elif ! have zip; then
    skip "${preset}" "zip is not installed (Debian package zip)"
  else
    package "${preset}" --preset "${preset}"
  fi
done

(cd "${out}" && sha256sum "${made[@]}" >SHA256SUMS)
echo
echo "release archives in ${out}:"
(cd "${out}" && for f in "${made[@]}" SHA256SUMS; do printf '  %8d  %s\n' "$(stat -c %s "$f")" "$f"; done)
[ "${#skipped[@]}" -eq 0 ] || echo "skipped: ${skipped[*]}"
