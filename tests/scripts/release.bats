#!/usr/bin/env bats
# release.sh as a maintainer meets it, run on a copy of the scripts with
# stand-ins for the build tools: where the archives land, what the release
# folder holds afterwards, which targets it takes, and what of the caller's
# environment and shell reaches the builds.

# shellcheck disable=SC2154  # tree, stubs, calls and seen: set by make_tree
load helpers

setup() {
  make_tree
  export PATH="${stubs}:${PATH}" SOURCE_DATE_EPOCH=1700000000
  caller=${BATS_TEST_TMPDIR}/caller
  mkdir -p "${caller}"
}

# The archives a release of every target makes, by the table of targets.
every_archive() {
  printf '%s\n' hunchline-1.0.0-linux-{x86_64,aarch64,armhf,i386,riscv64}.tar.gz \
    hunchline_1.0.0_{amd64,arm64,armhf}.deb hunchline-1.0.0-windows-{x64,x86}.zip | sort
}

@test "the archives land in DIR from the caller's folder, or in the tree's dist/" {
  cd "${caller}"
  run "${tree}/release.sh" out
  [ "${status}" -eq 0 ]
  [ "$(cd out && printf '%s\n' hunchline* | sort)" = "$(every_archive)" ]
  [ ! -e "${tree}/out" ]
  run "${tree}/release.sh"
  [ "${status}" -eq 0 ]
  [ "$(cd "${tree}/dist" && printf '%s\n' hunchline* | sort)" = "$(every_archive)" ]
}

@test "a release folder holds this run's archives alone, with SHA256SUMS and archives.txt that match them" {
  local dir=${caller}/out
  mkdir -p "${dir}"
  touch "${dir}"/{hunchline-0.9.0-linux-x86_64.tar.gz,hunchline_0.9.0_amd64.deb,hunchline-0.9.0-windows-x64.zip}
  echo "0000  hunchline-0.9.0-linux-x86_64.tar.gz" >"${dir}/SHA256SUMS"
  echo "made hunchline-0.9.0-linux-x86_64.tar.gz tarball 0.9.0 x86_64" >"${dir}/archives.txt"
  echo "the maintainer's own" >"${dir}/notes.txt"
  run "${tree}/release.sh" "${dir}" release windows-x64
  [ "${status}" -eq 0 ]
  cd "${dir}" || return
  local made
  made=$(printf '%s\n' hunchline-1.0.0-linux-x86_64.tar.gz hunchline-1.0.0-windows-x64.zip \
    hunchline_1.0.0_amd64.deb)
  [ "$(printf '%s\n' * | sort)" = "$(printf '%s\n' SHA256SUMS archives.txt "${made}" notes.txt | sort)" ]
  sha256sum --quiet -c SHA256SUMS
  [ "$(awk '{ print $2 }' SHA256SUMS | sort)" = "${made}" ]
  [ "$(awk '$1 == "made" { print $2 }' archives.txt | sort)" = "${made}" ]
  [ "$(grep -c . archives.txt)" -eq 3 ]
}

@test "a target is named whole, and an option is no DIR: each refused with status 2, nothing made" {
  for name in linux-arm release-x windows arm64; do
    run "${tree}/release.sh" "${caller}/out" "${name}"
    [ "${status}" -eq 2 ]
    [[ ${output} == *"no release target ${name};"* ]]
  done
  # Nor is an option taken for a DIR.
  run "${tree}/release.sh" --help
  [ "${status}" -eq 0 ]
  [[ ${output} == *"Usage: release.sh [DIR [PRESET...]]"* ]]
  cd "${caller}" || return
  run "${tree}/release.sh" --out
  [ "${status}" -eq 2 ]
  [ -z "$(ls -A)" ]
  [ ! -e "${calls}" ]
  [ ! -e "${tree}/build" ]
  run "${tree}/release.sh" "${caller}/out" linux-armhf
  [ "${status}" -eq 0 ]
  [ "$(cd "${caller}/out" && printf '%s\n' hunchline*)" = "$(printf '%s\n' \
    hunchline-1.0.0-linux-armhf.tar.gz hunchline_1.0.0_armhf.deb)" ]
}

@test "of the caller's environment only PATH, TMPDIR and SOURCE_DATE_EPOCH reach a build" {
  local include=${BATS_TEST_TMPDIR}/include
  mkdir -p "${include}"
  CPATH=${include} CPLUS_INCLUDE_PATH=${include} C_INCLUDE_PATH=${include} LIBRARY_PATH=${include} \
    CXXFLAGS=-harm CC=false MAKEFLAGS=-n HOME=${include} TMPDIR=${BATS_TEST_TMPDIR} \
    CMAKE_BUILD_PARALLEL_LEVEL=3 SOURCE_DATE_EPOCH=1600000000 run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 0 ]
  # Every build tool got these and no more: the caller's three, the
  # shell's own, the zone and collation that release.sh fixes, and for
  # each Linux build the flags and the .deb's CPU that it sets itself.
  [ "$(grep -v '^==' "${seen}" | sort -u | xargs)" = \
    "CXXFLAGS DEB_HOST_ARCH LC_ALL LDFLAGS OLDPWD PATH PWD SHLVL SOURCE_DATE_EPOCH TMPDIR TZ" ]
  [ "$(sort -u "${seen}.values" | grep -v '^CXXFLAGS=(unset)$')" = "$(printf '%s\n' \
    'CXXFLAGS=-O2 -from-dpkg-buildflags -O2 -from-dpkg-buildflags' "PATH=${PATH}" \
    'SOURCE_DATE_EPOCH=1600000000' "TMPDIR=${BATS_TEST_TMPDIR}")" ]
  grep -q -- '^cmake --build build/package-release-tarball -j 3$' "${calls}"
}

@test "no exported function, BASH_ENV file or alias of the caller runs inside it" {
  # Each would change the archives or their sums, were it to run: tar
  # renames every member, gzip writes no archive, sha256sum lies.
  # An exported exec would take the place of the one that starts the clean
  # shell, and a start-up file that runs at all can do anything.
  # shellcheck disable=SC2317  # what release.sh would call, if it ran there
  tar() { command tar --transform='s/^/harm-/' "$@"; }
  # shellcheck disable=SC2317  # the same
  exec() { "$@"; }
  export -f tar exec
  printf '%s\n' 'gzip() { echo harm; }' 'shopt -s expand_aliases' \
    "alias sha256sum='echo 0000 harm; true'" "touch '${BATS_TEST_TMPDIR}/start-up ran'" \
    >"${BATS_TEST_TMPDIR}/start-up"
  BASH_ENV=${BATS_TEST_TMPDIR}/start-up run "${tree}/release.sh" "${caller}/out" release
  [ "${status}" -eq 0 ]
  unset -f tar exec
  [ ! -e "${BATS_TEST_TMPDIR}/start-up ran" ]
  cd "${caller}/out" || return
  sha256sum --quiet -c SHA256SUMS
  [ "$(tar -tzf hunchline-1.0.0-linux-x86_64.tar.gz | sort)" = "$(printf '%s\n' \
    hunchline-1.0.0-linux-x86_64/ hunchline-1.0.0-linux-x86_64/README \
    hunchline-1.0.0-linux-x86_64/bin/ hunchline-1.0.0-linux-x86_64/bin/hunchline)" ]
  run grep '^function ' "${seen}"
  [ "${status}" -eq 1 ]
}
