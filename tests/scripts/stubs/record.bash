# shellcheck shell=bash
# Sourced first by each stand-in of a build tool, which a script test has
# copied into a scratch folder beside that test's tree: records the call
# (in ../calls) and what reached it (in ../seen: the names of the variables
# and exported functions it was given, and in ../seen.values the values of
# those a build may get).
scratch=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck disable=SC2034  # for the stand-in that sourced this
tree=${scratch}/tree
echo "$(basename "$0") $*" >>"${scratch}/calls"
{
  echo "== $(basename "$0") $*"
  compgen -e
  declare -Fx | sed 's/^declare -fx /function /'
} >>"${scratch}/seen"
for name in PATH TMPDIR SOURCE_DATE_EPOCH CXXFLAGS; do
  echo "${name}=${!name-(unset)}"
done >>"${scratch}/seen.values"
