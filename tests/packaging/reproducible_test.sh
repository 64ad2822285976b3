#!/usr/bin/env bash
# The release of this commit comes out the same, byte for byte, however it
# is built: reprotest builds a clone of it twice, the second time with
# every variation of its that works here (the build's path, the order in
# which the file system lists a folder, the kernel's name, ASLR, the CPUs,
# the host and domain names, HOME, the locale, the time zone, the umask,
# PATH and the environment), and that second time release.sh also runs
# with compiler, linker and build-tool variables set to harm (this
# project's own list, below). Neither build has SOURCE_DATE_EPOCH. Compared
# are every archive ./release.sh makes (and so SHA256SUMS and archives.txt)
# and the executables of the release and Windows presets' builds. Changes
# not yet committed, and new files not yet added, are carried into the
# clone, which release.sh then builds as the modified version it is.
# Says which variations ran, and why any other did not, and how many
# archives it compared; on a difference, reprotest shows it (with
# diffoscope where installed). Exits 77, saying why, where a tool it needs
# is missing or the tree has no .git to clone; fails where release.sh made
# no archive.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/packaging/common.sh
source "${here}/common.sh"
repo=$(cd "${here}/../.." && pwd)

# Its tools (reproducible_tools, in scripts/common.sh).
reproducible_tools | have_all || exit 77
if [ ! -e "${repo}/.git" ]; then
  echo "skipped: not a git checkout (no .git): no commit to clone"
  exit 77
fi

# git's verdict on the checkout is kept: one it will not read (owned by
# another user, say) fails here with git's message.
if ! git -C "${repo}" rev-parse --verify -q HEAD >/dev/null; then
  fail "git cannot read the commit of ${repo} (its message is above)"
  finish
  exit
fi

scratch=$(mktemp -d) || exit 1
# reprotest writes its folders' paths into shell commands as they are, so
# it is given the scratch folder by a path that a shell takes whole: plain,
# a link made for it in /tmp (whose name mktemp makes of letters and
# digits) to the scratch folder, wherever that lies.
link_folder=$(mktemp -d /tmp/hunchline-reprotest.XXXXXX) || { rm -rf "${scratch}"; exit 1; }
plain=${link_folder}/scratch
# reprotest runs in a process group of its own: what it leaves running
# (the server of its test bed, where a build fails) ends with the check.
# A build stopped halfway may leave the file system of its fileordering
# variation mounted in the scratch folder, which must go whole, and the
# link with it.
clean_up() {
  local target
  if [ -n "${reprotest_group:-}" ]; then
    kill -- "-${reprotest_group}" 2>/dev/null
    while kill -0 -- "-${reprotest_group}" 2>/dev/null; do sleep 0.1; done
  fi
  while read -r _ target _; do
    target=$(printf '%b' "${target}")
    [[ ${target} != "${scratch}"/* ]] || fusermount -u "${target}" 2>/dev/null
  done </proc/self/mounts
  rm -rf "${scratch}" "${link_folder}"
}
trap clean_up EXIT
ln -s "${scratch}" "${plain}" && mkdir "${scratch}/tmp" || exit 1
# reprotest's copies of the clone, and all it makes, go in the scratch folder.
export TMPDIR=${plain}/tmp

# The clone, with what the work tree holds that its commit does not.
clone=${plain}/hunchline
if ! git clone -q --no-hardlinks "${repo}" "${clone}"; then
  fail "git could not clone ${repo} (its message is above)"
  finish
  exit
fi
# The diff as git apply reads it, whatever the repository's git
# configuration does to diffs, and without the maintainer's own.
if ! git -C "${repo}" diff --quiet HEAD; then
  GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git -C "${repo}" diff --binary --no-color \
    --no-ext-diff --no-textconv --src-prefix=a/ --dst-prefix=b/ HEAD |
    GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git -C "${clone}" apply ||
    { fail "the work tree's changes do not apply to its clone"; finish; exit; }
fi
# And the files not yet added that git does not ignore.
git -C "${repo}" ls-files -z --others --exclude-standard |
  (cd "${repo}" && tar --null -T - -cf -) | tar -C "${clone}" -xf - ||
  { fail "the work tree's new files could not be copied into its clone"; finish; exit; }

# What the second build's release.sh runs with: each variable would break
# the build or change its bytes, were it let through (each was seen to, by
# a release with that one let through): the compiler and its flags and
# search paths, the resource compiler's flags, CMake's environment hooks,
# make's, tar's and zip's options, and dpkg-buildflags' own, from the
# environment and from the user's configuration file. The search paths name
# folders of the caller's that hold a header with an #error in place of
# one the game includes, and a C library that is none. Left out, as they
# change nothing here: CC, CFLAGS, CPPFLAGS and C_INCLUDE_PATH (nothing is
# compiled as C), RC (the Windows toolchain files name windres), GZIP and
# CMAKE_BUILD_TYPE (release.sh gives gzip and CMake their own).
harmful_home=${scratch}/harmful-home harmful=${scratch}/harmful
mkdir -p "${harmful_home}/.config/dpkg" "${harmful}/include" "${harmful}/lib"
echo 'APPEND CXXFLAGS -fno-inline' >"${harmful_home}/.config/dpkg/buildflags.conf"
for header in unistd.h cstdlib; do
  echo "#error \"the caller's ${header} reached the build\"" >"${harmful}/include/${header}"
done
echo 'not a library' | tee "${harmful}/lib/libc.a" >"${harmful}/lib/libc.so"
search_paths=(CPATH="${harmful}/include" CPLUS_INCLUDE_PATH="${harmful}/include"
  LIBRARY_PATH="${harmful}/lib")
harm=("${search_paths[@]}" CXX=false 'CXXFLAGS=-O0 -fno-inline' 'LDFLAGS=-Wl,--build-id=uuid'
  RCFLAGS=--language=0x407 GCC_EXEC_PREFIX=/nonexistent/
  'CMAKE_GENERATOR=No such generator' CMAKE_TOOLCHAIN_FILE=/nonexistent.cmake
  CMAKE_CXX_COMPILER_LAUNCHER=false CMAKE_CXX_LINKER_LAUNCHER=false
  CMAKE_INSTALL_MODE=ABS_SYMLINK DESTDIR=/nonexistent MAKEFLAGS=-n
  TAR_OPTIONS=--transform=s/^/harm-/ ZIPOPT=-j
  DEB_BUILD_OPTIONS=noopt DEB_CXXFLAGS_APPEND=-fno-inline HOME="${harmful_home}")

# The search paths' harm, seen where it costs nothing: each breaks the
# build of a small program that includes those headers, which builds
# without it.
printf '%s\n' '#include <unistd.h>' '#include <cstdlib>' 'int main() { return 0; }' >"${scratch}/probe.cpp"
if ! c++ -o "${scratch}/probe" "${scratch}/probe.cpp"; then
  fail "the probe of the search paths does not build"
fi
for pair in "${search_paths[@]}"; do
  ! env "${pair}" c++ -o "${scratch}/probe" "${scratch}/probe.cpp" 2>/dev/null ||
    fail "${pair%%=*} is no harm: the probe builds with it"
done

# One build, in the folder reprotest runs it in: release.sh, with the
# harmful variables where reprotest's variation of the environment has set
# HUNCHLINE_HARM (the second build), then the preset builds compared too:
# the native one, and each Windows one whose zip release.sh made.
{
  echo '#!/usr/bin/env bash'
  echo 'set -euo pipefail'
  declare -p harm
  declare -p jobs
  cat <<'EOF'
unset SOURCE_DATE_EPOCH
[ -n "${HUNCHLINE_HARM:-}" ] || harm=()
echo "release.sh with ${#harm[@]} variables set to harm"
env "${harm[@]}" ./release.sh --allow-modified compared
presets=(release:hunchline)
grep -q '^made .* zip .* x64$' compared/archives.txt && presets+=(windows-x64:hunchline64.exe)
grep -q '^made .* zip .* x86$' compared/archives.txt && presets+=(windows-x86:hunchline32.exe)
for pair in "${presets[@]}"; do
  cmake --preset "${pair%%:*}" && cmake --build --preset "${pair%%:*}" -j "${jobs}"
  cp "build/${pair%%:*}/${pair#*:}" "compared/${pair%%:*}-${pair#*:}"
done
EOF
} >"${plain}/build.sh"
chmod +x "${plain}/build.sh"

# The variations that work here; each that does not, with the reason.
variations=(environment build_path home locales exec_path timezone umask)
not_varied=("user_group: no other user to build as is set up (reprotest's user_group.available)"
  "time: faketime's preload would not reach the builds, which release.sh starts in a clean environment; their time stamps are SOURCE_DATE_EPOCH's")
probe=${scratch}/probe-mount
mkdir -p "${probe}/from" "${probe}/to"
if ! have disorderfs; then
  not_varied+=("fileordering: disorderfs is not installed (Debian package disorderfs)")
  # Under CI, which installs every tool, a variation left out for one is a fault.
  [ -z "${CI:-}" ] || fail "under CI disorderfs is not installed, though CI installs it"
elif disorderfs -q --shuffle-dirents=yes "${probe}/from" "${probe}/to" 2>/dev/null; then
  fusermount -u "${probe}/to" && variations+=(fileordering)
else
  not_varied+=("fileordering: disorderfs cannot mount a file system here (no FUSE: /dev/fuse, or a container that does not allow it)")
fi
if unshare -r --uts true 2>/dev/null; then
  variations+=(domain_host)
else
  not_varied+=("domain_host: no user and UTS namespace may be made here (unshare -r --uts)")
fi
if setarch "$(uname -m)" --uname-2.6 true 2>/dev/null; then
  variations+=(kernel)
else
  not_varied+=("kernel: setarch cannot change the kernel's name and version here")
fi
if setarch "$(uname -m)" -R true 2>/dev/null; then
  variations+=(aslr)
else
  not_varied+=("aslr: setarch cannot turn address space randomisation off here")
fi
# The first build runs on as many CPUs as the suite has jobs, or one fewer
# than the machine has, so that the second may take more.
cpus=$(nproc) first_cpus=${jobs}
[ "${first_cpus}" -lt "${cpus}" ] || first_cpus=$((cpus - 1))
if [ "${first_cpus}" -ge 1 ]; then
  variations+=(num_cpus)
else
  first_cpus=1
  not_varied+=("num_cpus: this machine has one CPU")
fi
diffoscope=()
have diffoscope || diffoscope=(--no-diffoscope)

echo "reprotest varies: ${variations[*]}"
printf 'not varied: %s\n' "${not_varied[@]}"
start=${SECONDS}
variation_list=$(IFS=, && echo "${variations[*]}")
set -m
reprotest --verbosity 1 --min-cpus "${first_cpus}" --store-dir "${plain}/store" \
  --variations="-all,${variation_list}" --vary="environment.variables+=HUNCHLINE_HARM=1" \
  "${diffoscope[@]}" -c "${plain}/build.sh" "${clone}" 'compared/*' \
  </dev/null >"${scratch}/reprotest.log" 2>&1 &
reprotest_group=$!
set +m
wait "${reprotest_group}"
status=$?
echo "two builds in $((SECONDS - start)) s"
grep '^INFO:reprotest:build "' "${scratch}/reprotest.log" | sed 's/^INFO:reprotest:/  /'

# The second build had the harm, and the first none.
harmed=$(sed -n 's/^release.sh with \([0-9]*\) variables set to harm$/\1/p' "${scratch}/reprotest.log" | xargs)
if [ "${harmed}" = "0 ${#harm[@]}" ]; then
  echo "  the second build's release.sh with ${#harm[@]} variables set to harm"
elif [ "${status}" -eq 0 ]; then
  fail "the builds had '${harmed}' harmful variables, not 0 and then ${#harm[@]}"
fi

compared=${scratch}/store/control/source-root/compared
if [ "${status}" -ne 0 ] && [ ! -e "${scratch}/store/experiment-1" ]; then
  tail -n 60 "${scratch}/reprotest.log"
  fail "a build failed (reprotest's log above)"
elif [ "${status}" -ne 0 ]; then
  grep -v '^INFO:' "${scratch}/reprotest.log" | head -n 150
  fail "the two builds differ (above)"
fi
# The archives compared: those that archives.txt names ("made FILE ...")
# that lie among what was compared; its other lines name a target that
# was not made, never a file.
archives=0
if [ -f "${compared}/archives.txt" ]; then
  while read -r _ file _; do
    [ ! -f "${compared}/${file}" ] || archives=$((archives + 1))
  done <"${compared}/archives.txt"
fi
if [ "${archives}" -eq 0 ]; then
  fail "release.sh made no archive, so nothing was compared"
elif [ "${status}" -eq 0 ]; then
  (cd "${compared}" && for name in *; do printf '  same  %8d  %s\n' "$(stat -c %s "${name}")" "${name}"; done)
  echo "compared ${archives} archives, their SHA256SUMS and archives.txt, and the presets' executables"
fi
finish
