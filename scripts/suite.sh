# shellcheck shell=bash
# The parts of the test suite that test.sh drives: running and counting the
# stages, the tools each stage needs, the check that the suite left nothing
# behind, and the closing summary. Sourced, not run; the script tests in
# tests/scripts/ call these functions one by one.

# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The stages run so far, and how many passed and skipped; those that
# failed are the failures (scripts/common.sh).
passed=0 skipped=0 stages=()
# Each CTest run's report (JUnit), named after its stage's number; the
# summary sums up the tests that the passing stages skipped.
reports=build/test-reports reported=0

# The stage that runs, and its process group, for an interrupt.
running="" running_group=""

# stage NAME COMMAND...: runs one stage and counts its outcome; a COMMAND
# that exits 77 has said why it skipped. The stage runs in a process group
# of its own, with no standard input, so that an interrupt of the suite
# stops every process of it and nothing else (stop_on_interrupts).
stage() {
  local name=$1 start=${SECONDS} status
  shift
  stages+=("${name}")
  echo "=== ${name}"
  running=${name}
  set -m
  { set +m && "$@"; } </dev/null &
  running_group=$!
  set +m
  wait "${running_group}"
  status=$?
  running="" running_group=""
  if [ "${status}" -eq 0 ]; then
    passed=$((passed + 1))
    echo "=== ${name}: passed in $((SECONDS - start)) s"
    return
  elif [ "${status}" -eq 77 ]; then
    skip "${name}" "the reason is above"
  else
    failures+=("${name}")
    echo "=== ${name}: FAILED after $((SECONDS - start)) s"
  fi
  rm -f "${reports}/$((${#stages[@]} - 1))".*.xml
}

# stop_on_interrupts: from now on SIGINT or SIGTERM, sent to the suite or
# to its process group (from a terminal or not), stops the stage that runs,
# every process of it, and ends the whole run with status 130 or 143,
# naming the stage; the caller's EXIT trap then cleans up.
stop_on_interrupts() {
  trap 'interrupted INT 130' INT
  trap 'interrupted TERM 143' TERM
}

# interrupted SIGNAL STATUS: the stage's group gets the signal; its
# processes are gone before the run ends (and its folders with it): one
# that outlives the signal by 10 s is killed, by a killer in a group of its
# own, which goes too (by SIGKILL: it ignores the signals, as the handler
# does).
interrupted() {
  trap '' INT TERM
  local group=${running_group} killer
  if [ -n "${group}" ]; then
    kill -"$1" -- "-${group}" 2>/dev/null
    set -m
    { sleep 10 && kill -KILL -- "-${group}"; } </dev/null >/dev/null 2>&1 &
    killer=$!
    set +m
    wait "${group}"
    while kill -0 -- "-${group}" 2>/dev/null; do sleep 0.1; done
    { kill -KILL -- "-${killer}" && wait "${killer}"; } 2>/dev/null
  fi
  echo "=== interrupted by SIG$1 in the stage ${running:-between the stages}: the run stops"
  exit "$2"
}

# skip NAME REASON: a stage that did not run, and why. Under CI, where
# .ci/run has installed every tool, that fails the run: no stage may pass
# by not running.
skip() {
  if [ -n "${CI:-}" ]; then
    failures+=("$1")
    echo "=== $1: FAILED: skipped under CI, which installs every tool: $2"
  else
    skipped=$((skipped + 1))
    echo "=== $1: skipped, $2"
  fi
}

# needs TOOLS COMMAND...: COMMAND, where every tool that the function TOOLS
# lists is installed; else status 77, naming the packages missing.
needs() {
  "$1" | have_all || return 77
  shift
  "$@"
}

# keep_safe_directories: the safe.directory values of the caller's own git
# configuration, which decide whether git may read a checkout that another
# user owns, kept in the environment's (GIT_CONFIG_COUNT and the rest), so
# that they still hold for the suite once its HOME is a scratch one.
keep_safe_directories() {
  local directory count=${GIT_CONFIG_COUNT:-0}
  while IFS= read -r directory; do
    export "GIT_CONFIG_KEY_${count}=safe.directory" "GIT_CONFIG_VALUE_${count}=${directory}"
    count=$((count + 1))
  done < <(git config --show-scope --get-all safe.directory 2>/dev/null | sed -n 's/^global\t//p')
  [ "${count}" -eq "${GIT_CONFIG_COUNT:-0}" ] || export GIT_CONFIG_COUNT=${count}
}

# run_ctest ARGUMENTS...: ctest, its report kept under the current stage.
run_ctest() {
  reported=$((reported + 1))
  ctest "$@" --output-junit "${PWD}/${reports}/$((${#stages[@]} - 1)).${reported}.xml"
}

# The tools of the stages, a line for each: the command (or a file's
# absolute path; several joined by | where any one will do), then its
# Debian package. .ci/run installs every package these name.
windows_tools() {
  targets preset triplet compiler | awk '$1 ~ /^windows-/ { print $2 "-g++", $3 }'
  printf '%s\n' "x86_64-w64-mingw32-objdump binutils-mingw-w64" "wrestool icoutils" \
    "wine wine" "wine64|/usr/lib/wine/wine64 wine64" "/usr/lib/wine/wine wine32:i386" \
    "mandoc mandoc"  # renders the manual page as README.txt
}
# cross_targets: the Linux cross targets, one a line: preset, compiler's
# triplet and package, and qemu's name for the CPU.
cross_targets() {
  targets preset triplet compiler qemu | awk '$1 ~ /^linux-/'
}
cross_tools() {  # cross_tools TRIPLET COMPILER QEMU: a Linux cross stage's
  printf '%s\n' "$1-g++ $2" "qemu-$3|qemu-$3-static qemu-user" \
    "/usr/src/googletest/CMakeLists.txt libgtest-dev"
}
install_tools() {
  printf '%s\n' "man man-db" "mandoc mandoc" "groff groff-base"
}
tidy_tools() {
  printf '%s\n' "clang-format clang-format" "clang-tidy clang-tidy" "shellcheck shellcheck" \
    "git git"
}
python_tools() {  # the tidy stage's for Python, without which it checks the rest
  printf '%s\n' "black black" "flake8 flake8"
}
clean_tools() {
  printf '%s\n' "git git"
}

# tree_state: what git sees in the work tree (changed, new and ignored
# files) but the suite's own build/ and dist/; fails where git does (a
# checkout it refuses to read, say), whatever the caller's pipefail.
tree_state() {
  local state
  state=$(git status --porcelain --ignored --untracked-files=normal) || return
  [ -z "${state}" ] || awk '$0 != "!! build/" && $0 != "!! dist/"' <<<"${state}"
}

# clean_tree BEFORE [FOLDER]: the suite left nothing in its temporary
# folder (TMPDIR) nor in its HOME, nothing beside them in FOLDER, the
# suite's own folder that holds both, and nothing in the work tree but what
# tree_state gave before it ran, BEFORE, which is passed over, and named.
clean_tree() {
  local before=$1 folder=${2:-} now made left status=0 where
  for where in "temporary folder:${TMPDIR:?}" "HOME:${HOME:?}"; do
    left=$(cd "${where#*:}" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||')
    if [ -n "${left}" ]; then
      echo "the suite left these in its ${where%%:*}:"
      awk '{ print "  " $0 }' <<<"${left}"
      status=1
    fi
  done
  if [ -n "${folder}" ]; then
    left=$(cd "${folder}" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' |
      tmp=${TMPDIR##*/} home=${HOME##*/} awk '$0 != ENVIRON["tmp"] && $0 != ENVIRON["home"]')
    if [ -n "${left}" ]; then
      echo "the suite left these beside its temporary folder and HOME, in ${folder}:"
      awk '{ print "  " $0 }' <<<"${left}"
      status=1
    fi
  fi
  now=$(tree_state) || return 1
  made=$(comm -13 <(sort <<<"${before}") <(sort <<<"${now}"))
  if [ -n "${before}" ]; then
    echo "there before the suite ran, so passed over:"
    awk '{ print "  " $0 }' <<<"${before}"
  fi
  if [ -n "${made}" ]; then
    echo "the suite left these in the work tree:"
    awk '{ print "  " $0 }' <<<"${made}"
    status=1
  fi
  return "${status}"
}

# skipped_tests: a line for each test that a passing stage skipped: the
# stage's first word, a tab, and the reason the test gave for it, as
# GoogleTest prints it: a line that ends ": Skipped", then the reason.
skipped_tests() {
  local number report
  for number in "${!stages[@]}"; do
    for report in "${reports}/${number}".*.xml; do
      [ -e "${report}" ] || continue
      awk -v stage="${stages[${number}]%% *}" '
        /<testcase / { skipped = 0; reason = "no reason given" }
        /<skipped / { skipped = 1 }
        skipped && said { said = 0; if ($0 !~ /^\[  SKIPPED \]/) reason = $0 }
        skipped && /: Skipped$/ { said = 1 }
        skipped && /<\/testcase>/ {
          gsub(/&lt;/, "<", reason); gsub(/&gt;/, ">", reason); gsub(/&quot;/, "\"", reason)
          gsub(/&apos;/, "'\''", reason); gsub(/&amp;/, "\\&", reason)
          print stage "\t" reason
          skipped = 0
        }' "${report}"
    done
  done
}

# summary: the count of stages, then the tests that the passing stages
# skipped, counted by reason; fails where a stage failed.
summary() {
  echo
  echo "stages: ${passed} passed, ${#failures[@]} failed, ${skipped} skipped"
  skipped_tests | awk -F '\t' '
    !($2 in count) { reasons[++kinds] = $2 }
    !(($2, $1) in seen) { seen[$2, $1]; where[$2] = where[$2] (count[$2] ? " " : "") $1 }
    { count[$2]++; total++ }
    END {
      if (!total) { print "tests skipped inside the passing stages: none"; exit }
      print "tests skipped inside the passing stages: " total ", for these reasons:"
      for (i = 1; i <= kinds; i++) print "  " count[reasons[i]] " (" where[reasons[i]] "): " reasons[i]
    }'
  [ "${#failures[@]}" -eq 0 ] || { echo "failed: ${failures[*]}"; return 1; }
}
