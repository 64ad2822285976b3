# shellcheck shell=bash
# What the project's scripts share; sourced, not run.

# This folder, where the table of targets is.
hunchline_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# have COMMAND: whether COMMAND is installed.
have() { command -v "$1" >/dev/null 2>&1; }

# The number of jobs for builds and tests: CMAKE_BUILD_PARALLEL_LEVEL where
# it is set, else one per processor.
# shellcheck disable=SC2034  # for the scripts that source this file
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}

# lacking: reads tools from the standard input, a line each: the command
# (or a file's absolute path; several joined by | where any one will do),
# then its Debian package. Prints the packages of those missing, once each,
# on one line, and nothing where every one is installed: the one way the
# scripts find a missing tool and name what to install.
lacking() {
  local commands package command found alternatives
  while read -r commands package; do
    found=no
    IFS='|' read -ra alternatives <<<"${commands}"
    for command in "${alternatives[@]}"; do
      if [[ ${command} == /* ]]; then
        [ -e "${command}" ] && found=yes
      else
        have "${command}" && found=yes
      fi
    done
    [ "${found}" = yes ] || echo "${package}"
  done | awk '!seen[$0]++' | xargs
}

# have_all: reads tools as lacking does; true where every one is
# installed, else false, saying which packages are missing: the reason a
# script or stage gives for skipping.
have_all() {
  local lacks
  lacks=$(lacking)
  [ -z "${lacks}" ] || { echo "missing ${lacks} (.ci/run installs them)"; return 1; }
}

# What failed, an entry each: a check of a test script (fail), or a stage
# of the suite. A script passes where it is empty.
failures=()
fail() {  # fail MESSAGE...: one check failed; says so and carries on
  echo "FAIL: $*"
  failures+=("$*")
}
finish() {  # the checks' verdict, said, and as the exit status
  [ "${#failures[@]}" -eq 0 ] && echo "all checks passed" || echo "${#failures[@]} checks failed"
  [ "${#failures[@]}" -eq 0 ]
}

# unbuildable_path PATH: why no build can be made below PATH, naming the
# character and the tool, and nothing where one can be. CMake (3.25) fails
# to configure where the path holds any of " ; \ # < > [ ], and make, in
# the Makefiles CMake writes, where it holds | or :.
unbuildable_path() {
  local character
  for character in '"' ';' "\\" '#' '<' '>' '[' ']' '|' ':'; do
    [[ $1 == *"${character}"* ]] || continue
    case ${character} in
      '|' | :) echo "the path ${1} holds a ${character}, which make cannot build below" ;;
      *) echo "the path ${1} holds a ${character}, which CMake cannot build below" ;;
    esac
    return
  done
}

# targets COLUMN...: the named columns of every row of the table of targets,
# space-separated, a row a line. The last column of the table runs to the
# end of its line, so ask for it last.
targets() {
  awk -v wanted="$*" '
    /^#/ || NF == 0 { next }
    !columns {
      columns = NF
      for (i = 1; i <= NF; i++) at[$i] = i
      count = split(wanted, names, " ")
      for (j = 1; j <= count; j++)
        if (!(names[j] in at)) { print "targets: no column " names[j] >"/dev/stderr"; exit 2 }
      next
    }
    {
      line = ""
      for (j = 1; j <= count; j++) {
        value = $at[names[j]]
        for (i = columns + 1; at[names[j]] == columns && i <= NF; i++) value = value " " $i
        line = line (j > 1 ? " " : "") value
      }
      print line
    }' "${hunchline_scripts}/targets.txt"
}

# deb_arches: Debian's name of each cross target that a .deb is made for,
# whose C library dpkg-shlibdeps must know to name the .deb's dependencies.
deb_arches() {
  targets triplet debian archives | awk '$1 != "-" && $3 ~ /deb/ { print $2 }'
}

# The reproducible stage's tools, a line for each, the command then its
# Debian package: reprotest, git for the clone, and what release.sh needs to
# make any archive at all; and those of its variations, without which it
# leaves one out, but fails under CI.
reproducible_tools() {
  printf '%s\n' "reprotest reprotest" "git git" "cmake cmake" "g++ g++" "mandoc mandoc"
}
reproducible_variation_tools() {
  printf '%s\n' "disorderfs disorderfs"
}

# The terminal stage's tool, as lacking reads it, which its test looks for
# too.
terminal_tools() {
  printf '%s\n' "tmux tmux"
}

# ci_packages: the Debian packages that .ci/run installs, a group a line:
# everything the test suite can use.
ci_packages() {
  # The builds, and each target's compiler from the table of targets.
  echo "build-essential cmake libgtest-dev $(targets compiler | xargs)"
  # The proof stages: clang with its sanitizer and fuzzer runtimes,
  # clang-format, clang-tidy and shellcheck, black and flake8 for the
  # Python, tmux for the real-terminal test, python3 and git for the
  # mutation tool's own tests, bats for the scripts' tests.
  echo "clang libclang-rt-14-dev clang-format clang-tidy shellcheck black flake8 tmux python3 git bats"
  # The Windows checks: the images' tools and wine for both word sizes.
  echo "binutils-mingw-w64 icoutils wine wine64 wine32:i386"
  # The packaging stages: the .deb and its checks, the manual page's
  # linters and renderers (mandoc also renders it as the players' text of
  # the release archives and the Windows builds), the zips' listing, and
  # the archives' inspection (readelf, dpkg-deb).
  echo "dpkg-dev file groff-base lintian man-db mandoc unzip zip binutils dpkg"
  # Linux on other CPUs: qemu-user to run the cross builds and
  # qemu-user-static to run the static tarballs' games in an empty root,
  # and the C libraries of the .debs' CPUs.
  echo "qemu-user qemu-user-static $(deb_arches | sed 's/^/libc6:/' | xargs)"
  # Reproducibility: reprotest builds twice and varies the second build,
  # disorderfs for the order of a folder's entries, and diffoscope shows
  # what differs between the two.
  echo "reprotest disorderfs diffoscope-minimal"
}
