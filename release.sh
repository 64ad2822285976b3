#!/usr/bin/env bash
# Makes every release archive into one folder (dist/ unless another is
# given): the Linux tarball and the Debian package from native builds, and a
# zip for each Windows build whose toolchain is installed. Says plainly what
# it skipped and why; ends with the list of archives and SHA256SUMS.
set -euo pipefail
cd "$(dirname "$0")"
out=$(realpath -m "${1:-dist}")
jobs=$(nproc 2>/dev/null || echo 2)
have() { command -v "$1" >/dev/null 2>&1; }

mkdir -p "${out}"
rm -f "${out}"/hunchline[-_]*.{tar.gz,deb,zip} "${out}/SHA256SUMS"
made=() skipped=()

# package NAME CONFIGURE_ARGS...: a fresh build in build/package-NAME, then
# the archive its CPack configuration makes, copied into the folder.
package() {
  local name=$1 dir=build/package-$1
  shift
  echo "--- ${name}"
  rm -rf "${dir}"
  mkdir -p "${dir}"
  if ! { cmake "$@" -B "${dir}" -DCMAKE_BUILD_TYPE=Release -DHUNCHLINE_TESTS=OFF &&
    cmake --build "${dir}" -j "${jobs}" &&
    cpack --config "${dir}/CPackConfig.cmake" -B "${dir}/cpack"; } >"${dir}/package.log" 2>&1; then
    cat "${dir}/package.log"
    echo "${name}: failed (log above, also in ${dir}/package.log)"
    return 1
  fi
  local archive
  for archive in "${dir}"/cpack/hunchline[-_]*.{tar.gz,deb,zip}; do
    [ -f "${archive}" ] || continue
    cp "${archive}" "${out}/"
    made+=("$(basename "${archive}")")
  done
}

skip() {  # skip NAME REASON
  echo "--- $1: skipped, $2"
  skipped+=("$1")
}

# The native builds get the compiler and linker flags Debian builds its own
# packages with, hardening included, where dpkg-buildflags is there; the
# Windows builds keep their toolchain's own.
if have dpkg-buildflags; then
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
  LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
  export CXXFLAGS LDFLAGS
fi

package linux-tgz --preset release
if have dpkg-shlibdeps; then
  package linux-deb --preset release -DHUNCHLINE_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr
else
  skip linux-deb "dpkg-shlibdeps is not installed (Debian package dpkg-dev)"
fi
unset CXXFLAGS LDFLAGS

presets=$(cmake --list-presets 2>/dev/null || true)
for pair in windows-x64:x86_64-w64-mingw32 windows-x86:i686-w64-mingw32; do
  preset=${pair%%:*} triplet=${pair#*:}
  if ! grep -q "\"${preset}\"" <<<"${presets}"; then
    skip "${preset}" "CMakePresets.json has no preset ${preset}"
  elif ! have "${triplet}-g++-win32" && ! have "${triplet}-g++"; then
    cpu=${triplet%%-*}
    skip "${preset}" "${triplet}-g++ is not installed (Debian package g++-mingw-w64-${cpu//_/-})"
  else
    package "${preset}" --preset "${preset}"
  fi
done

(cd "${out}" && sha256sum "${made[@]}" >SHA256SUMS)
echo
echo "release archives in ${out}:"
(cd "${out}" && for f in "${made[@]}" SHA256SUMS; do printf '  %8d  %s\n' "$(stat -c %s "$f")" "$f"; done)
[ "${#skipped[@]}" -eq 0 ] || echo "skipped: ${skipped[*]}"
