# shellcheck shell=bash
# What the project's scripts share; sourced, not run.

# This folder, where the table of targets is.
hunchline_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# have COMMAND: whether COMMAND is installed.
have() { command -v "$1" >/dev/null 2>&1; }

# missing COMMAND...: those of the commands that are not installed.
missing() {
  local command lacking=()
  for command; do have "${command}" || lacking+=("${command}"); done
  echo "${lacking[*]}"
}

# The number of jobs for builds and tests: CMAKE_BUILD_PARALLEL_LEVEL where
# it is set, else one per processor.
# shellcheck disable=SC2034  # for the scripts that source this file
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}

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
