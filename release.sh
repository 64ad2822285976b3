#!/usr/bin/env -S bash -p
# Usage: ./release.sh [--allow-modified] [DIR [TARGET...]]
#
# Builds the release archives of the commit checked out (a tarball, and
# for some a .deb, of each Linux target; a zip of each Windows one) into
# DIR: the tree's dist/ unless given (relative to the caller's folder; one
# that starts with - is given as ./-DIR). It makes them for each TARGET
# named, one name an argument, or else for every target whose tools are
# installed, of those that scripts/targets.txt gives archives. DIR then
# holds this release's archives, their SHA256SUMS, and archives.txt: a
# line for each archive made ("made FILE KIND VERSION ARCH"), each one
# skipped ("skipped NAME REASON") and a build that failed ("failed NAME").
#
#   --allow-modified  build the work tree as it is, changes that git would
#                     commit included, as VERSION+modified
#   -h, --help        print this
#
# SOURCE_DATE_EPOCH, where set, dates every member of the archives: a
# whole number of seconds that a zip can hold (1980-01-01 to 2107-12-31,
# UTC). Unset, the last commit's time does (in a tree with no .git, the
# current time).
#
# Exit status: 0 when it made every archive of the targets named (of those
# it could, when none is named); 1 when it made none, missed one of a
# target named, or a build failed, or it refused the tree (changes that
# git would commit, a checkout that git will not read, a path that CMake
# cannot build in); 2 on a usage error.
#
# Run it by its path, as above, not as `bash release.sh`.

# Started by its path, bash runs this in privileged mode (-p): it reads no
# start-up file (BASH_ENV) and takes no function from the environment, so
# nothing of the caller's shell runs before the first line, nor after.
# Then it starts itself again with nothing of the caller's environment but
# PATH, TMPDIR, SOURCE_DATE_EPOCH and the job count (and what bash sets
# itself), so that no other variable reaches a build; an environment that
# holds anything else is always started again. The caller's git
# configuration stays behind with HOME, but for safe.directory, which
# decides whether git may read this checkout at all: each of the caller's
# values, from the scopes git takes it from (system, global, command
# line), in order, empty ones included, is one of the first arguments of
# the restart (HUNCHLINE_SAFE_DIRECTORIES says how many), for release.sh's
# own git calls alone.
if [ -z "${HUNCHLINE_SAFE_DIRECTORIES+set}" ] ||
  compgen -e | grep -qvxE 'PATH|TMPDIR|SOURCE_DATE_EPOCH|CMAKE_BUILD_PARALLEL_LEVEL|HUNCHLINE_SAFE_DIRECTORIES|PWD|OLDPWD|SHLVL|_'; then
  safe_directories=()
  # A scope, then its value, each ended by a NUL: a value may be empty.
  while IFS= read -r -d '' scope && IFS= read -r -d '' value; do
    case ${scope} in system | global | command) safe_directories+=("${value}") ;; esac
  done < <(git config -z --show-scope --get-all safe.directory 2>/dev/null)
  exec env -i PATH="${PATH}" ${TMPDIR+TMPDIR="${TMPDIR}"} \
    ${SOURCE_DATE_EPOCH+SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH}"} \
    ${CMAKE_BUILD_PARALLEL_LEVEL+CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL}"} \
    HUNCHLINE_SAFE_DIRECTORIES="${#safe_directories[@]}" \
    bash --noprofile --norc -p "${BASH_SOURCE[0]}" "${safe_directories[@]}" "$@"
fi
set -euo pipefail

usage_error() {  # usage_error MESSAGE
  echo "release.sh: $1" >&2
  exit 2
}
refuse() {  # refuse REASON: the tree is not released
  echo "release.sh: $1: nothing made" >&2
  exit 1
}

count=${HUNCHLINE_SAFE_DIRECTORIES}
unset HUNCHLINE_SAFE_DIRECTORIES
{ [[ ${count} =~ ^[0-9]{1,4}$ ]] && [ "${count}" -le "$#" ]; } ||
  usage_error "HUNCHLINE_SAFE_DIRECTORIES is its own, set when it starts itself again"
count=$((10#${count}))
safe_directories=()
for value in "${@:1:count}"; do
  safe_directories+=(-c "safe.directory=${value}")
done
shift "${count}"

# A DIR that looks like an option is taken for one, not made.
allow_modified=no
while [[ ${1:-} == -* ]]; do
  case $1 in
    --allow-modified) allow_modified=yes && shift ;;
    -h | --help) awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "${BASH_SOURCE[0]}" && exit 0 ;;
    *) usage_error "no option $1 (release.sh --help tells its usage)" ;;
  esac
done
if [ "$#" -gt 0 ]; then
  [ -n "$1" ] || usage_error "the folder named is empty: name one, or none for the tree's dist/"
  out=$(realpath -m -- "$1")
  shift
fi
for name; do
  [[ ${name} != -* ]] || usage_error "${name} comes after the folder: options come first (release.sh --help tells its usage)"
done
cd "$(dirname "${BASH_SOURCE[0]}")"
out=${out:-${PWD}/dist}
# shellcheck source=scripts/common.sh
source scripts/common.sh
unset CMAKE_BUILD_PARALLEL_LEVEL  # the job count is read

among() {  # among WORD WORD...: whether the first WORD is one of the others, whole
  local word=$1
  shift
  for other; do
    [ "${other}" != "${word}" ] || return 0
  done
  return 1
}

# The presets release.sh makes archives for, in the table's order.
mapfile -t releases < <(targets preset archives | awk '$2 != "-" { print $1 }')
wanted=("$@")
for name in "${wanted[@]}"; do
  among "${name}" "${releases[@]}" ||
    usage_error "no release target '${name}'; the release targets, one an argument: ${releases[*]}"
done

# A zip holds times from 1980-01-01 to 2107-12-31, and rounds an odd second
# up, so its last is 23:59:58 (in UTC, below); tar and the .deb's ar hold
# them all.
epoch_first=315532800 epoch_last=4354819198
epoch_range="a whole number of seconds from ${epoch_first} to ${epoch_last} (1980-01-01 00:00:00 to 2107-12-31 23:59:58 UTC)"
datable() {  # datable SECONDS: whether every archive can carry the time SECONDS
  [[ $1 =~ ^[1-9][0-9]{0,9}$ ]] && [ "$1" -ge "${epoch_first}" ] && [ "$1" -le "${epoch_last}" ]
}
[ -z "${SOURCE_DATE_EPOCH:-}" ] || datable "${SOURCE_DATE_EPOCH}" ||
  usage_error "SOURCE_DATE_EPOCH is '${SOURCE_DATE_EPOCH}', not ${epoch_range}"

# CMake's first check of the compiler writes the build's path, between
# quotes, into a CMakeLists.txt of its own, which a " there ends: the
# configure fails.
[[ ${PWD}$(pwd -P) != *'"'* ]] ||
  refuse "the tree's path, ${PWD}, holds a \", with which CMake cannot configure a build: move or clone the tree to a path without one"

# git as the caller allows it here: the repository's own configuration and
# the caller's safe.directory alone, the objects as the commit names them
# (no replacement), writing nothing (no index refresh).
in_git() {
  GIT_CONFIG_NOSYSTEM=1 GIT_NO_REPLACE_OBJECTS=1 GIT_OPTIONAL_LOCKS=0 git "${safe_directories[@]}" "$@"
}

# edited FILE: whether the work tree's FILE, which is there, is not what
# the commit holds (as git would commit it).
edited() {
  if [ -L "$1" ]; then
    [ "$(readlink -- "$1")" != "$(in_git cat-file blob "HEAD:$1")" ]
  elif [ -e "$1" ]; then
    [ "$(in_git hash-object -- "$1")" != "$(in_git rev-parse -q --verify "HEAD:$1")" ]
  else
    return 1
  fi
}

# hidden_edits: the files whose edits git status does not show, for an
# index flag that tells git not to look (assume-unchanged, tagged in
# lower case, or skip-worktree, S), a line each.
hidden_edits() {
  local entry
  in_git ls-files -z -v | while IFS= read -r -d '' entry; do
    if [[ ${entry} == [a-zS]' '* ]] && edited "${entry:2}"; then
      printf '%s\n' "${entry:2}"
    fi
  done
}

# export_commit FOLDER: the commit's files into FOLDER, from its objects as
# they are: no attribute, filter or line-end setting of the repository (as
# a checkout or git archive would apply) changes them. A submodule, whose
# commit is no object of this repository, fails it.
export_commit() {
  local entry mode object path
  in_git ls-tree -r -z --full-tree HEAD | while IFS= read -r -d '' entry; do
    read -r mode _ object <<<"${entry%%$'\t'*}"
    path=$1/${entry#*$'\t'}
    mkdir -p "${path%/*}" || exit
    case ${mode} in
      120000) ln -s -- "$(in_git cat-file blob "${object}")" "${path}" ;;
      *) in_git cat-file blob "${object}" >"${path}" && { [ "${mode}" != 100755 ] || chmod +x "${path}"; } ;;
    esac || exit
  done
}

# A release is the commit it names, built from an export of it (below),
# which nothing else of the tree can reach. In a git checkout (any .git,
# a dangling link too), git must read it as this tree's own: where git
# refuses (a checkout owned by another user, with no safe.directory for
# it), its message says why. A tree that holds changes git would commit is
# refused, unless built on purpose, as it is, as a modified version; one
# with no .git at all cannot tell, and is built as it is.
version_suffix="" source_tree=.
if [ -e .git ] || [ -L .git ]; then
  lacks=$(lacking <<<"git git")
  [ -z "${lacks}" ] || refuse "this is a git checkout, but git is not installed (Debian package ${lacks})"
  { top=$(in_git rev-parse --show-toplevel) && commit_time=$(in_git log -1 --format=%ct); } ||
    refuse "git cannot read this checkout (its message is above)"
  [ "${top}" = "$(pwd -P)" ] || refuse "git takes this tree for part of the checkout at ${top}, not one of its own"
  changes=$(in_git status --porcelain --untracked-files=normal --ignore-submodules=none) || exit 1
  if [ -n "${changes}" ] && [ "${allow_modified}" = no ]; then
    {
      echo "release.sh: the tree holds changes that git would commit, so its archives would not be the commit's:"
      awk '{ print "  " $0 }' <<<"${changes}"
      echo "Commit them or put them away; to build them on purpose, under a version that says so: release.sh --allow-modified"
      echo "nothing made"
    } >&2
    exit 1
  fi
  hidden=$(hidden_edits)
  if [ -n "${hidden}" ]; then
    echo "index flags (assume-unchanged, skip-worktree) hide these files' edits from git status:"
    awk '{ print "  " $0 }' <<<"${hidden}"
  fi
  if [ -n "${changes}${hidden}" ] && [ "${allow_modified}" = yes ]; then
    version_suffix=+modified
    echo "the tree holds changes that git would commit, built on purpose: the archives say VERSION${version_suffix}"
  else
    [ -z "${hidden}" ] || echo "the archives are the commit's, built without them"
    source_tree=build/commit
  fi
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    datable "${commit_time}" ||
      refuse "the last commit's time, ${commit_time}, is not ${epoch_range}: set SOURCE_DATE_EPOCH"
    SOURCE_DATE_EPOCH=${commit_time}
  fi
elif [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(date +%s)
  echo "not a git checkout (no .git): whether it is a commit's code cannot be told, and the archives carry the current time (set SOURCE_DATE_EPOCH)"
else
  echo "not a git checkout (no .git): whether it is a commit's code cannot be told"
fi

# So the builds get nothing else of the caller's environment: no compiler
# or linker flags (CFLAGS, CXXFLAGS, CPPFLAGS, LDFLAGS...), no compiler (CC,
# CXX), none of the hooks of CMake (CMAKE_GENERATOR, CMAKE_TOOLCHAIN_FILE,
# CMAKE_*_COMPILER_LAUNCHER, DESTDIR...), make (MAKEFLAGS), tar
# (TAR_OPTIONS), zip (ZIPOPT), gzip (GZIP), the compiler's search paths
# (CPATH, LIBRARY_PATH...) or dpkg-buildflags (DEB_*, and the user's
# configuration under HOME). Modes come from the installation alone, not
# from the caller's umask.
umask 022
# A zip holds local times, so the zone is fixed; so is the collation.
export TZ=UTC LC_ALL=C SOURCE_DATE_EPOCH

# The builds' logs stay in the tree's build/. The commit's export goes with
# the release, its builds with it: inside it, each build has the place in
# the source tree that it has in a clone, which the compiler's file names
# (-ffile-prefix-map) and so the archives' bytes depend on.
logs=${PWD}/build
mkdir -p "${logs}"
if [ "${source_tree}" = build/commit ]; then
  trap 'rm -rf "${logs}/commit"' EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  rm -rf build/commit
  mkdir build/commit
  export_commit build/commit || refuse "git could not export the commit (its message is above)"
  cd build/commit
fi

mkdir -p "${out}"
rm -f "${out}"/hunchline[-_]*.{tar.gz,deb,zip} "${out}/SHA256SUMS" "${out}/archives.txt"
made=() built=() skipped=() complete=()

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

# package NAME CONFIGURE_ARGS...: a fresh build in build/package-NAME (its
# log in the tree's build/package-NAME.log), then its archive, copied into
# the folder and recorded. A modified tree's
# builds carry the suffix in their version.
package() {
  local name=$1 dir=build/package-$1 log=${logs}/package-$1.log file kind version arch
  shift
  echo "--- ${name}"
  rm -rf "${dir}"
  mkdir -p "${dir}"
  local suffix=()
  [ -z "${version_suffix}" ] || suffix=("-DHUNCHLINE_VERSION_SUFFIX=${version_suffix}")
  if ! { cmake "$@" -B "${dir}" -DCMAKE_BUILD_TYPE=Release -DHUNCHLINE_TESTS=OFF "${suffix[@]}" &&
    cmake --build "${dir}" -j "${jobs}" && read -r file kind version arch <"${dir}/archive.txt" &&
    archive "${dir}" "${file}" "${kind}"; } >"${log}" 2>&1; then
    cat "${log}"
    echo "${name}: failed (log above, also in build/package-${name}.log)"
    echo "failed ${name} (its log: build/package-${name}.log)" >>"${out}/archives.txt"
    return 1
  fi
  cp "${dir}/archive/${file}" "${out}/"
  made+=("${file}") built+=("${name}")
  echo "made ${file} ${kind} ${version} ${arch}" >>"${out}/archives.txt"
}

skip() {  # skip NAME REASON: NAME, a preset or one of its archives, not made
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

# linux PRESET ARCH ARCHIVES: the statically linked game's tarball and,
# where ARCHIVES names a deb, the .deb, whose game uses the system's shared
# C library.
linux() {
  debian_flags "$2"
  package "$1-tarball" --preset "$1" -DHUNCHLINE_STATIC=ON -DHUNCHLINE_TARBALL_LAYOUT=ON
  [[ $3 != *deb* ]] || debian_package "$1" "$2"
  unset CXXFLAGS LDFLAGS
}

# debian_package PRESET ARCH: the .deb, where dpkg-shlibdeps can name the
# packages of the libraries it needs for ARCH.
debian_package() {
  local preset=$1 arch=$2
  if [ -n "$(lacking <<<"dpkg-shlibdeps dpkg-dev")" ]; then
    skip "${preset}-deb" "dpkg-shlibdeps is not installed (Debian package dpkg-dev)"
  elif [ -n "${arch}" ] && ! dpkg-query -W -f='${Status}' "libc6:${arch}" 2>/dev/null | grep -q ' installed'; then
    skip "${preset}-deb" "libc6:${arch} is not installed, so dpkg-shlibdeps cannot name its dependencies (dpkg --add-architecture ${arch}; apt-get install libc6:${arch})"
  else
    DEB_HOST_ARCH=${arch:-$(dpkg --print-architecture)} \
      package "${preset}-deb" --preset "${preset}" -DHUNCHLINE_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr
  fi
}

# The table comes in on descriptor 3: the builds may read the standard
# input. A preset is complete when none of its archives was skipped.
while read -r preset triplet compiler debian archives <&3; do
  [ "${archives}" != - ] || continue
  [ "${#wanted[@]}" -eq 0 ] || among "${preset}" "${wanted[@]}" || continue
  skips=${#skipped[@]}
  if [ "${triplet}" != - ] && [ -n "$(lacking <<<"${triplet}-g++-win32|${triplet}-g++ ${compiler}")" ]; then
    skip "${preset}" "${triplet}-g++ is not installed (Debian package ${compiler})"
  elif [ -n "$(lacking <<<"mandoc mandoc")" ]; then
    skip "${preset}" "mandoc is not installed (Debian package mandoc): it renders the manual page as the players' text"
  elif [ "${archives}" != zip ]; then
    [ "${triplet}" != - ] || debian=""  # this machine's
    linux "${preset}" "${debian}" "${archives}"
  elif [ -n "$(lacking <<<"zip zip")" ]; then
    skip "${preset}" "zip is not installed (Debian package zip)"
  else
    package "${preset}" --preset "${preset}"
  fi
  [ "${#skipped[@]}" -ne "${skips}" ] || complete+=("${preset}")
done 3< <(targets preset triplet compiler debian archives)

# What was made, and whether it is what was asked for: no archive at all,
# or one of a preset named missing, fails the release; an empty SHA256SUMS
# is never written.
echo
if [ "${#made[@]}" -eq 0 ]; then
  echo "release.sh: made no archive (the reasons are above, and in ${out}/archives.txt)" >&2
  exit 1
fi
(cd "${out}" && sha256sum "${made[@]}" >SHA256SUMS)
echo "release archives in ${out}:"
(cd "${out}" && for f in "${made[@]}" SHA256SUMS; do printf '  %8d  %s\n' "$(stat -c %s "$f")" "$f"; done)
missed=()
for name in "${wanted[@]}"; do
  among "${name}" "${complete[@]}" || missed+=("${name}")
done
[ "${#skipped[@]}" -eq 0 ] || echo "made: ${built[*]}; skipped, for the tools missing above: ${skipped[*]}"
if [ "${#missed[@]}" -gt 0 ]; then
  echo "release.sh: named but not made: ${missed[*]} (the reasons are above)" >&2
  exit 1
fi
