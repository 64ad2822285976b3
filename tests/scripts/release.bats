#!/usr/bin/env bats
# release.sh as a maintainer meets it, run on a copy of the scripts with
# stand-ins for the build tools: where the archives land, what the release
# folder holds afterwards, which targets it takes and when it fails, which
# trees it refuses, and what of the caller's environment and shell reaches
# the builds.

# shellcheck disable=SC2154  # tree, stubs, calls, seen, commit_time: set by helpers.bash
load helpers

setup() {
  make_tree
  export PATH="${stubs}:${PATH}" SOURCE_DATE_EPOCH=1700000000
  caller=${BATS_TEST_TMPDIR}/caller
  mkdir -p "${caller}"
}

# every_archive [VERSION]: the archives a release of every target makes,
# by the table of targets (each row's archives, named by its CPU columns).
every_archive() {
  local version=${1:-1.0.0}
  bash -c 'source "$1" && targets cpu debian archives' bash "${tree}/scripts/common.sh" |
    awk -v v="${version}" '
      $3 ~ /tarball/ { print "hunchline-" v "-linux-" $1 ".tar.gz" }
      $3 ~ /deb/ { print "hunchline_" v "_" $2 ".deb" }
      $3 ~ /zip/ { print "hunchline-" v "-windows-" $1 ".zip" }' | sort
}

# holds DIR NAME...: DIR holds these files and nothing else.
holds() {
  local dir=$1
  shift
  [ "$(cd "${dir}" && printf '%s\n' * | sort)" = "$(printf '%s\n' "$@" | sort)" ]
}

# add_game: a src/ in the tree, which the stand-in cmake's game shows
# (stubs/cmake): a source file, an executable one, and a symbolic link to
# a file whose name a shell would take for an option, split and expand.
link_target=$'-a b\'c$d(e*f'
add_game() {
  mkdir -p "${tree}/src"
  echo "the commit's game" >"${tree}/src/main.cpp"
  echo "a script" >"${tree}/src/make.sh"
  chmod +x "${tree}/src/make.sh"
  echo "a linked file" >"${tree}/src/${link_target}"
  ln -s -- "${link_target}" "${tree}/src/game.link"
}

# game_of DIR [VERSION]: the game in DIR's native tarball, which shows the
# source tree it was built from.
game_of() {
  local top=hunchline-${2:-1.0.0}-linux-x86_64
  tar -xOzf "$1/${top}.tar.gz" "${top}/bin/hunchline"
}

# the_game LINE...: the stand-in's game of add_game's src/ as made, but
# for its main.cpp, which holds these lines.
the_game() {
  echo game
  printf '%s\n' "src/make.sh is executable" "src/make.sh:a script" "src/game.link -> ${link_target}" \
    "src/${link_target}:a linked file" "${@/#/src/main.cpp:}" | LC_ALL=C sort
}

# release_targets: the targets release.sh makes archives for, by the table.
release_targets() {
  bash -c 'source "$1" && targets preset archives' bash "${tree}/scripts/common.sh" |
    awk '$2 != "-" { print $1 }' | xargs
}

# refused MESSAGE ARGUMENT...: release.sh ARGUMENT..., run in the caller's
# folder, is a usage error: status 2, MESSAGE said, nothing made.
refused() {
  local message=$1
  shift
  run "${tree}/release.sh" "$@"
  [ "${status}" -eq 2 ]
  [ "${output}" = "release.sh: ${message}" ]
  [ -z "$(ls -A "${caller}")" ]
  [ ! -e "${calls}" ]
  [ ! -e "${tree}/dist" ]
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

@test "a target is named whole, one an argument; any other is refused with status 2, nothing made" {
  cd "${caller}" || return
  local name
  for name in linux-arm release-x windows arm64 "linux-riscv64 windows-x64" $'release\nwindows-x64' "" " release"; do
    refused "no release target '${name}'; the release targets, one an argument: $(release_targets)" out "${name}"
  done
  run "${tree}/release.sh" "${caller}/out" linux-armhf
  [ "${status}" -eq 0 ]
  [ "$(cd "${caller}/out" && printf '%s\n' hunchline*)" = "$(printf '%s\n' \
    hunchline-1.0.0-linux-armhf.tar.gz hunchline_1.0.0_armhf.deb)" ]
}

@test "-h and --help print the whole usage, and make nothing" {
  cd "${caller}" || return
  for option in -h --help; do
    run "${tree}/release.sh" "${option}"
    [ "${status}" -eq 0 ]
    [ "${lines[0]}" = "Usage: ./release.sh [--allow-modified] [DIR [TARGET...]]" ]
    [[ ${output} == *$'\n  --allow-modified  build the work tree as it is, changes that git would\n'* ]]
    [ "${lines[-1]}" = "Run it by its path, as above, not as \`bash release.sh\`." ]
    [[ ${output} != *"#"* ]]
  done
  [ -z "$(ls -A)" ]
  [ ! -e "${calls}" ]
  [ ! -e "${tree}/build" ]
}

@test "an option it does not know, an option after the folder, or an empty folder is refused with status 2, saying what to do" {
  cd "${caller}" || return
  local option
  for option in --out -x --allow-modified=yes; do
    refused "no option ${option} (release.sh --help tells its usage)" "${option}" out
  done
  for option in --allow-modified -h -x; do
    refused "${option} comes after the folder: options come first (release.sh --help tells its usage)" out "${option}"
    refused "${option} comes after the folder: options come first (release.sh --help tells its usage)" out release "${option}"
  done
  refused "the folder named is empty: name one, or none for the tree's dist/" ""
  refused "the folder named is empty: name one, or none for the tree's dist/" --allow-modified "" release
}

@test "a DIR that starts with - is given as ./-DIR, and the folders above a DIR are made" {
  cd "${caller}" || return
  run "${tree}/release.sh" ./-out release
  [ "${status}" -eq 0 ]
  holds ./-out SHA256SUMS archives.txt hunchline-1.0.0-linux-x86_64.tar.gz hunchline_1.0.0_amd64.deb
  run "${tree}/release.sh" new/folders/out windows-x86
  [ "${status}" -eq 0 ]
  holds new/folders/out SHA256SUMS archives.txt hunchline-1.0.0-windows-x86.zip
}

@test "a target named that cannot be made fails the release; what was made stays, with its sums" {
  rm "${stubs}/x86_64-w64-mingw32-g++"
  PATH=${stubs}:$(path_without 'x86_64-w64-mingw32-g++*') run "${tree}/release.sh" "${caller}/out" \
    release windows-x64
  [ "${status}" -eq 1 ]
  [[ ${output} == *$'\n--- windows-x64: skipped, x86_64-w64-mingw32-g++ is not installed (Debian package g++-mingw-w64-x86-64)\n'* ]]
  [ "${lines[-2]}" = "made: release-tarball release-deb; skipped, for the tools missing above: windows-x64" ]
  [ "${lines[-1]}" = "release.sh: named but not made: windows-x64 (the reasons are above)" ]
  cd "${caller}/out" || return
  holds . SHA256SUMS archives.txt hunchline-1.0.0-linux-x86_64.tar.gz hunchline_1.0.0_amd64.deb
  sha256sum --quiet -c SHA256SUMS
  [ "$(awk '{ print $2 }' SHA256SUMS | sort)" = "$(printf '%s\n' hunchline-1.0.0-linux-x86_64.tar.gz hunchline_1.0.0_amd64.deb)" ]
  grep -qx 'skipped windows-x64 x86_64-w64-mingw32-g++ is not installed (Debian package g++-mingw-w64-x86-64)' archives.txt
  # A preset named is made only when all of its archives are.
  rm "${stubs}/dpkg-shlibdeps"
  PATH=${stubs}:$(path_without dpkg-shlibdeps) run "${tree}/release.sh" "${caller}/out" release
  [ "${status}" -eq 1 ]
  [ "${lines[-1]}" = "release.sh: named but not made: release (the reasons are above)" ]
  holds . SHA256SUMS archives.txt hunchline-1.0.0-linux-x86_64.tar.gz
}

@test "where every target is skipped, nothing is released: status 1, no archive and no SHA256SUMS" {
  local dir=${caller}/out
  mkdir -p "${dir}"
  touch "${dir}/hunchline-1.0.0-linux-x86_64.tar.gz"  # an earlier release's, which must not stay
  rm "${stubs}/mandoc"
  for named in "" windows-x64; do
    PATH=${stubs}:$(path_without mandoc) run "${tree}/release.sh" "${dir}" ${named:+"${named}"}
    [ "${status}" -eq 1 ]
    [[ ${output} == *"--- windows-x64: skipped, mandoc is not installed (Debian package mandoc)"* ]]
    [ "${lines[-1]}" = "release.sh: made no archive (the reasons are above, and in ${dir}/archives.txt)" ]
    holds "${dir}" archives.txt
    [ "$(grep -cv '^skipped .* mandoc is not installed' "${dir}/archives.txt")" -eq 0 ]
  done
  [ "$(grep -c . "${dir}/archives.txt")" -eq 1 ]
}

@test "where targets are made and others skipped, none named, it passes and ends with a line naming each" {
  rm "${stubs}/aarch64-linux-gnu-g++"
  PATH=${stubs}:$(path_without 'aarch64-linux-gnu-g++*') run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 0 ]
  [[ ${lines[-1]} == "made: release-tarball release-deb linux-armhf-tarball linux-armhf-deb "*"; skipped, for the tools missing above: linux-arm64" ]]
  [ "$(cd "${caller}/out" && printf '%s\n' hunchline* | sort)" = "$(every_archive | grep -v -e aarch64 -e arm64)" ]
}

@test "a tree with an uncommitted edit or an untracked file is refused, naming them; ignored files are no change" {
  commit_tree
  mkdir -p "${tree}/build" "${tree}/dist" && touch "${tree}/build/old" "${tree}/dist/old"
  run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 0 ]
  rm -r "${caller}/out" "${calls}"
  echo "# changed" >>"${tree}/scripts/targets.txt"
  touch "${tree}/notes.txt"
  git_ -C "${tree}" config status.showUntrackedFiles no  # the repository's setting does not hide it
  run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 1 ]
  [ "${output}" = "$(printf '%s\n' \
    "release.sh: the tree holds changes that git would commit, so its archives would not be the commit's:" \
    "   M scripts/targets.txt" "  ?? notes.txt" \
    "Commit them or put them away; to build them on purpose, under a version that says so: release.sh --allow-modified" \
    "nothing made")" ]
  [ ! -e "${caller}/out" ]
  [ ! -e "${calls}" ]
  git_ -C "${tree}" checkout -q scripts/targets.txt
  run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 1 ]
  [[ ${output} == *$'\n  ?? notes.txt\n'* && ${output} != *targets.txt* ]]
  [ ! -e "${caller}/out" ]
}

@test "--allow-modified builds the work tree as it is, as VERSION+modified, where it holds changes; else the commit" {
  add_game
  commit_tree
  # An index flag on a file that holds what the commit does hides nothing.
  git_ -C "${tree}" update-index --assume-unchanged src/main.cpp src/game.link
  run "${tree}/release.sh" --allow-modified "${caller}/out"
  [ "${status}" -eq 0 ]
  [[ ${output} != *"index flags"* ]]
  [ "$(cd "${caller}/out" && printf '%s\n' hunchline* | sort)" = "$(every_archive)" ]
  [ "$(game_of "${caller}/out")" = "$(the_game "the commit's game")" ]
  run grep -q SUFFIX "${calls}"
  [ "${status}" -eq 1 ]
  # An edit git status shows, and one that an index flag hides from it.
  local hidden
  for hidden in no yes; do
    rm "${calls}"
    git_ -C "${tree}" update-index --no-assume-unchanged src/main.cpp
    git_ -C "${tree}" checkout -q src/main.cpp
    echo "an edit" >>"${tree}/src/main.cpp"
    [ "${hidden}" = no ] || git_ -C "${tree}" update-index --assume-unchanged src/main.cpp
    run "${tree}/release.sh" --allow-modified "${caller}/out"
    [ "${status}" -eq 0 ]
    local said=("the tree holds changes that git would commit, built on purpose: the archives say VERSION+modified")
    [ "${hidden}" = no ] || said=("index flags (assume-unchanged, skip-worktree) hide these files' edits from git status:"
      "  src/main.cpp" "${said[@]}")
    [ "$(printf '%s\n' "${lines[@]:0:${#said[@]}}")" = "$(printf '%s\n' "${said[@]}")" ]
    [ "$(cd "${caller}/out" && printf '%s\n' hunchline* | sort)" = "$(every_archive 1.0.0+modified)" ]
    [ "$(awk '{ print $2 }' "${caller}/out/SHA256SUMS" | sort)" = "$(every_archive 1.0.0+modified)" ]
    # Every build was configured so, and its version says so.
    [ "$(grep -c '^cmake --preset ' "${calls}")" -eq "$(grep -c -- ' -DHUNCHLINE_VERSION_SUFFIX=+modified$' "${calls}")" ]
    [ -z "$(awk '$1 == "made" && $4 != "1.0.0+modified"' "${caller}/out/archives.txt")" ]
    [ "$(game_of "${caller}/out" 1.0.0+modified)" = "$(the_game "the commit's game" "an edit")" ]
  done
}

@test "a release is the commit's: no index flag, ignore rule, attribute or replacement of the checkout reaches it" {
  # Each case hides from git status what would reach a build of the work
  # tree: an edit under an index flag (of a file, of a link), a header
  # beside the sources that git ignores, a line-end conversion and a
  # replaced object of this repository alone.
  local case dir hidden
  for case in assume-unchanged skip-worktree link info/exclude src/.gitignore info/attributes replace; do
    echo "case ${case}"
    make_tree "${BATS_TEST_TMPDIR}/${case//\//-}"
    add_game
    commit_tree
    cd "${tree}" || return
    hidden=""
    case ${case} in
      assume-unchanged | skip-worktree)
        echo "an edit" >>src/main.cpp && git_ update-index "--${case}" src/main.cpp && hidden=src/main.cpp ;;
      link) ln -sfn make.sh src/game.link && git_ update-index --assume-unchanged src/game.link && hidden=src/game.link ;;
      info/exclude) echo "#error the tree's own" >src/cstdio && echo /src/cstdio >>.git/info/exclude ;;
      src/.gitignore) echo "*" >src/.gitignore && echo "#error the tree's own" >src/cstdio ;;
      info/attributes) echo "* text eol=crlf" >.git/info/attributes ;;
      replace) git_ replace "$(git_ rev-parse HEAD:src/main.cpp)" "$(echo "a replacement" | git_ hash-object -w --stdin)" ;;
    esac
    [ -z "$(git_ status --porcelain)" ]
    dir=${caller}/${case//\//-}
    PATH=${stubs}:${PATH} run "${tree}/release.sh" "${dir}" release
    [ "${status}" -eq 0 ]
    holds "${dir}" SHA256SUMS archives.txt hunchline-1.0.0-linux-x86_64.tar.gz hunchline_1.0.0_amd64.deb
    [ "$(game_of "${dir}")" = "$(the_game "the commit's game")" ]
    if [ -n "${hidden}" ]; then
      [ "${lines[0]}" = "index flags (assume-unchanged, skip-worktree) hide these files' edits from git status:" ]
      [ "${lines[1]}" = "  ${hidden}" ]
      [ "${lines[2]}" = "the archives are the commit's, built without them" ]
    else
      [[ ${output} != *"index flags"* ]]
    fi
    # The commit's files, built, go with the release; the logs stay.
    [ -z "$(find build -mindepth 1 -maxdepth 1 ! -name 'package-*.log')" ]
  done
}

@test "a commit that git cannot export whole is refused, nothing made, nothing left" {
  add_game
  commit_tree
  local object
  object=$(git_ -C "${tree}" rev-parse HEAD:src/main.cpp)
  rm "${tree}/.git/objects/${object:0:2}/${object:2}"
  run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 1 ]
  [[ ${output} == *"fatal: "*"${object}"* ]]
  [ "${lines[-1]}" = "release.sh: git could not export the commit (its message is above): nothing made" ]
  [ ! -e "${caller}/out" ]
  [ ! -e "${calls}" ]
  [ -z "$(ls -A "${tree}/build")" ]
}

@test "the archives carry the last commit's time, in a clone and in a worktree, whose .git is a file" {
  unset SOURCE_DATE_EPOCH
  commit_tree
  run "${tree}/release.sh" "${caller}/out" release
  [ "${status}" -eq 0 ]
  [ "$(sort -u "${seen}.values" | grep SOURCE_DATE_EPOCH)" = "SOURCE_DATE_EPOCH=${commit_time}" ]
  mv "${tree}" "${BATS_TEST_TMPDIR}/clone"
  git_ -C "${BATS_TEST_TMPDIR}/clone" worktree add -q "${tree}"
  [ -f "${tree}/.git" ]
  rm "${seen}.values"
  run "${tree}/release.sh" "${caller}/out" release
  [ "${status}" -eq 0 ]
  [[ ${output} != *"not a git checkout"* ]]
  [ "$(sort -u "${seen}.values" | grep SOURCE_DATE_EPOCH)" = "SOURCE_DATE_EPOCH=${commit_time}" ]
  touch "${tree}/notes.txt"
  run "${tree}/release.sh" "${caller}/out" release
  [ "${status}" -eq 1 ]
  [[ ${output} == *$'\n  ?? notes.txt\n'* ]]
}

@test "a tree with no .git says it cannot tell, and carries the current time" {
  unset SOURCE_DATE_EPOCH
  local before
  before=$(date +%s)
  run "${tree}/release.sh" "${caller}/out" release
  [ "${status}" -eq 0 ]
  [ "${lines[0]}" = "not a git checkout (no .git): whether it is a commit's code cannot be told, and the archives carry the current time (set SOURCE_DATE_EPOCH)" ]
  local time
  time=$(sed -n 's/^SOURCE_DATE_EPOCH=//p' "${seen}.values" | sort -u)
  [ "${time}" -ge "${before}" ] && [ "${time}" -le "$(date +%s)" ]
}

@test "a .git that is a dangling link is a checkout that git must read: refused, nothing made" {
  unset SOURCE_DATE_EPOCH
  ln -s nowhere "${tree}/.git"
  run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 1 ]
  [[ ${lines[-1]} == "release.sh: git "*": nothing made" ]]
  [[ ${output} != *"not a git checkout"* ]]
  [ ! -e "${caller}/out" ]
  [ ! -e "${calls}" ]
  # Inside a checkout that holds the tree's files, git reads that one.
  local outer=${BATS_TEST_TMPDIR}/outer
  make_tree "${outer}"
  git_ -C "${outer}" init -q
  git_ -C "${outer}" add -A
  git_ -C "${outer}" -c user.name=t -c user.email=t@t commit -qm outer
  ln -s nowhere "${tree}/.git"
  [ -z "$(git_ -C "${tree}" status --porcelain)" ]
  PATH=${stubs}:${PATH} run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 1 ]
  [ "${output}" = "release.sh: git takes this tree for part of the checkout at $(cd "${outer}" && pwd -P), not one of its own: nothing made" ]
  [ ! -e "${caller}/out" ]
  [ ! -e "${calls}" ]
}

@test "a git checkout where git is not installed is refused, naming its package, nothing made" {
  commit_tree
  PATH=${stubs}:$(path_without git) run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 1 ]
  [ "${output}" = "release.sh: this is a git checkout, but git is not installed (Debian package git): nothing made" ]
  [ ! -e "${caller}/out" ]
  [ ! -e "${calls}" ]
}

@test "a checkout git refuses fails with git's message; each of the caller's safe.directory values counts as git counts it" {
  [ "$(id -u)" -eq 0 ] || skip "only root can give the checkout to another user"
  unset SOURCE_DATE_EPOCH
  commit_tree
  chown 65534 "${tree}" "${tree}/.git"
  local config=${BATS_TEST_TMPDIR}/config
  mkdir -p "${config}/home"
  # Each row: the status, then the caller's values, in the order git reads
  # them, each SCOPE:VALUE (T the tree): the system's configuration, the
  # one in HOME, a global one named, or git's command line; or that of the
  # caller's own repository, where it is called, which git does not take.
  # An empty value clears those before it.
  local rows=(
    "1" "1 local:T"
    "0 system:T" "0 home:T" "0 global:T" "0 command:T"
    "0 command:/elsewhere command:T" "0 command:T command:/elsewhere"
    "1 global:T global:" "1 system:T home:T command:" "0 global: command:T"
  ) row expected values value scope settings count where
  git_ init -q "${config}/repository"
  for row in "${rows[@]}"; do
    echo "row ${row}"
    read -r expected values <<<"${row}"
    read -ra values <<<"${values}"
    rm -rf "${caller}/out" "${seen}" "${seen}.values" "${calls}" "${config:?}"/*.gitconfig
    : >"${config}/home/.gitconfig"
    git_ -C "${config}/repository" config --unset-all safe.directory || true
    settings=("HOME=${config}/home" "GIT_CONFIG_SYSTEM=${config}/system.gitconfig") count=0 where=${caller}
    for value in "${values[@]}"; do
      scope=${value%%:*} value=${value#*:}
      [ "${value}" != T ] || value=${tree}
      case ${scope} in
        system | global) git_ config --file "${config}/${scope}.gitconfig" --add safe.directory "${value}" ;;
        home) git_ config --file "${config}/home/.gitconfig" --add safe.directory "${value}" ;;
        local)
          git_ -C "${config}/repository" config --add safe.directory "${value}"
          where=${config}/repository ;;
        command)
          settings+=("GIT_CONFIG_KEY_${count}=safe.directory" "GIT_CONFIG_VALUE_${count}=${value}")
          count=$((count + 1)) ;;
      esac
    done
    [ ! -e "${config}/global.gitconfig" ] || settings+=("GIT_CONFIG_GLOBAL=${config}/global.gitconfig")
    cd "${where}" || return
    run env "${settings[@]}" GIT_CONFIG_COUNT="${count}" "${tree}/release.sh" "${caller}/out" release
    [ "${status}" -eq "${expected}" ]
    if [ "${expected}" -eq 0 ]; then
      holds "${caller}/out" SHA256SUMS archives.txt hunchline-1.0.0-linux-x86_64.tar.gz hunchline_1.0.0_amd64.deb
      [ "$(sort -u "${seen}.values" | grep SOURCE_DATE_EPOCH)" = "SOURCE_DATE_EPOCH=${commit_time}" ]
      [ "$(grep -v '^==' "${seen}" | grep -c -e HOME -e GIT -e SAFE)" -eq 0 ]
    else
      [[ ${output} == "fatal: detected dubious ownership in repository at '${tree}'"* ]]
      [ "${lines[-1]}" = "release.sh: git cannot read this checkout (its message is above): nothing made" ]
      [ ! -e "${caller}/out" ]
      [ ! -e "${calls}" ]
    fi
  done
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
  # A variable whose name holds a kept one's is no kept one, even alone.
  rm "${seen}"
  env -i PATH="${PATH}" SOURCE_DATE_EPOCH=1600000000 CPATH="${include}" "${tree}/release.sh" "${caller}/out" release
  [ "$(grep -v '^==' "${seen}" | grep -c CPATH)" -eq 0 ]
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

@test "SOURCE_DATE_EPOCH is a whole number of seconds that a zip can hold; any other is refused, the folder untouched" {
  local dir=${caller}/out epoch
  mkdir -p "${dir}"
  echo "an earlier release's" >"${dir}/hunchline-1.0.0-linux-x86_64.tar.gz"
  local range="a whole number of seconds from 315532800 to 4354819198 (1980-01-01 00:00:00 to 2107-12-31 23:59:58 UTC)"
  for epoch in abc -5 1e9 " 1700000000" 1700000000.5 0x65 0315532800 315532799 4354819199 99999999999999999999; do
    SOURCE_DATE_EPOCH=${epoch} run "${tree}/release.sh" "${dir}"
    [ "${status}" -eq 2 ]
    [ "${output}" = "release.sh: SOURCE_DATE_EPOCH is '${epoch}', not ${range}" ]
    holds "${dir}" hunchline-1.0.0-linux-x86_64.tar.gz
    [ "$(cat "${dir}/hunchline-1.0.0-linux-x86_64.tar.gz")" = "an earlier release's" ]
    [ ! -e "${calls}" ]
  done
  # The ends of the range date every member.
  for epoch in 315532800 4354819198; do
    SOURCE_DATE_EPOCH=${epoch} run "${tree}/release.sh" "${dir}" release
    [ "${status}" -eq 0 ]
    [ "$(TZ=UTC tar --full-time -tvzf "${dir}/hunchline-1.0.0-linux-x86_64.tar.gz" | awk '{ print $4, $5 }' | sort -u)" = \
      "$(TZ=UTC date -d "@${epoch}" '+%F %T')" ]
  done
  # A commit dated outside it needs SOURCE_DATE_EPOCH.
  unset SOURCE_DATE_EPOCH
  commit_tree
  GIT_COMMITTER_DATE=@315532799 git_ -C "${tree}" -c user.name=t -c user.email=t@t commit -q --amend --no-edit
  rm -r "${dir}" "${calls}"
  run "${tree}/release.sh" "${dir}"
  [ "${status}" -eq 1 ]
  [ "${output}" = "release.sh: the last commit's time, 315532799, is not ${range}: set SOURCE_DATE_EPOCH: nothing made" ]
  [ ! -e "${dir}" ]
  [ ! -e "${calls}" ]
}

@test "a tree whose path holds a \" is refused before any build, saying that CMake cannot build there" {
  make_tree "${BATS_TEST_TMPDIR}/a\"b"
  commit_tree
  PATH=${stubs}:${PATH} run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 1 ]
  [ "${output}" = "release.sh: the tree's path, ${tree}, holds a \", with which CMake cannot configure a build: move or clone the tree to a path without one: nothing made" ]
  [ ! -e "${caller}/out" ]
  [ ! -e "${calls}" ]
  [ ! -e "${tree}/build" ]
}

@test "a build that fails ends the release, its log shown and kept in the tree's build/" {
  commit_tree
  mv "${stubs}/cmake" "${stubs}/cmake-stand-in"
  # shellcheck disable=SC2016  # the stand-in's own script
  stub cmake 'echo "the build of $PWD"; [ "$2" != windows-x64 ] || exit 1; exec "$(dirname "$0")/cmake-stand-in" "$@"'
  run "${tree}/release.sh" "${caller}/out"
  [ "${status}" -eq 1 ]
  [ "${lines[-1]}" = "windows-x64: failed (log above, also in build/package-windows-x64.log)" ]
  [ "${lines[-2]}" = "the build of ${tree}/build/commit" ]
  [ "$(cat "${tree}/build/package-windows-x64.log")" = "the build of ${tree}/build/commit" ]
  [ "$(tail -n 1 "${caller}/out/archives.txt")" = "failed windows-x64 (its log: build/package-windows-x64.log)" ]
  [ ! -e "${caller}/out/SHA256SUMS" ]
  [ ! -e "${tree}/build/commit" ]
}

@test "a tree, TMPDIR and HOME whose paths hold a space, a ', \$, (, * and a leading -: nothing lands beside them" {
  local odd=$'-a b\'c$d(e*f' base=${BATS_TEST_TMPDIR}
  make_tree "${base}/${odd}"
  export PATH="${stubs}:${PATH}" TMPDIR="${base}/${odd}/tmp" HOME="${base}/${odd}/home"
  mkdir -p "${TMPDIR}" "${HOME}" "${caller}"
  commit_tree
  # Decoys where a path cut at its first space, or at its quote, would lead.
  local decoy
  for decoy in "${base}/-a" "${base}/-a b"; do
    mkdir -p "${decoy}/bin" && echo decoy >"${decoy}/README" && echo decoy >"${decoy}/bin/hunchline"
  done
  local before
  before=$(cd "${base}" && find . -path "./${odd}" -prune -o -printf '%p %s %T@\n' | sort)
  cd "${caller}" || return
  run "${tree}/release.sh" "../${odd}/out"
  [ "${status}" -eq 0 ]
  [ "$(cd "${base}/${odd}/out" && printf '%s\n' hunchline* | sort)" = "$(every_archive)" ]
  (cd "${base}/${odd}/out" && sha256sum --quiet -c SHA256SUMS)
  [ "$(tar -tzf "${base}/${odd}/out/hunchline-1.0.0-linux-x86_64.tar.gz" | sort)" = "$(printf '%s\n' \
    hunchline-1.0.0-linux-x86_64/ hunchline-1.0.0-linux-x86_64/README \
    hunchline-1.0.0-linux-x86_64/bin/ hunchline-1.0.0-linux-x86_64/bin/hunchline)" ]
  [ "$(cd "${base}" && find . -path "./${odd}" -prune -o -printf '%p %s %T@\n' | sort)" = "${before}" ]
  [ -z "$(ls -A "${TMPDIR}")" ] && [ -z "$(ls -A "${HOME}")" ]
}
