# shellcheck shell=bash
# What the script tests share: a copy of the scripts in a scratch tree, and
# stand-ins for the build tools (stubs/) that record how they were called
# and make small fake archives, so that release.sh runs in a second or so.

source_tree=$(cd "${BATS_TEST_DIRNAME}/../.." && pwd)

# make_tree [FOLDER]: a copy of the scripts in ${tree}, and in ${stubs} the
# stand-ins, which the tests put first on PATH, both in FOLDER (the test's
# scratch folder unless given). Those of the build tools record each call
# in ${calls}, and what reached it in ${seen} and ${seen}.values
# (stubs/record.bash).
# shellcheck disable=SC2034  # for the tests
make_tree() {
  local folder=${1:-${BATS_TEST_TMPDIR}}
  tree=${folder}/tree stubs=${folder}/stubs calls=${folder}/calls seen=${folder}/seen
  mkdir -p "${tree}/tests"
  cp -R "${source_tree}/release.sh" "${source_tree}/test.sh" "${source_tree}/scripts" \
    "${source_tree}/.gitignore" "${tree}/"
  cp -R "${source_tree}/tests/packaging" "${source_tree}/tests/screens.sh" \
    "${source_tree}/tests/screens.hpp" "${tree}/tests/"
  cp -R "${source_tree}/tests/scripts/stubs" "${stubs}"
  # What release.sh only looks for, or asks a fixed answer of.
  stub dpkg-buildflags 'echo "-O2 -from-dpkg-buildflags"'
  stub dpkg-query 'echo "install ok installed"'
  stub dpkg 'echo amd64'
  stub dpkg-shlibdeps 'exit 0'
  stub mandoc 'exit 0'
  local triplet
  while read -r triplet; do
    [ "${triplet}" = - ] || stub "${triplet}-g++" 'exit 0'
  done < <(bash -c 'source "$1" && targets triplet' bash "${tree}/scripts/common.sh")
}

# commit_tree: the tree made a git repository of one commit, made at
# ${commit_time} (and written at another time, which a release must not
# take), as a maintainer's clone is; git without the configuration of the
# machine's user.
# shellcheck disable=SC2034  # for the tests
commit_tree() {
  commit_time=1650000000
  git_ -C "${tree}" init -q
  git_ -C "${tree}" add -A
  GIT_AUTHOR_DATE=@1640000000 GIT_COMMITTER_DATE=@${commit_time} \
    git_ -C "${tree}" -c user.name=t -c user.email=t@t commit -qm tree
}

# git_: git without the configuration of the machine's user, for the
# tests' own calls.
git_() { GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git "$@"; }

# stub NAME BODY: a stand-in command NAME in ${stubs} that runs BODY.
stub() {
  printf '#!/bin/sh\n%s\n' "$2" >"${stubs}/$1"
  chmod +x "${stubs}/$1"
}

# path_without PATTERN...: a folder of links to every command on PATH (the
# first of each name) but those whose names match a PATTERN, for a PATH on
# which they are missing.
path_without() {
  local folder entry entries pattern
  folder=$(mktemp -d "${BATS_TEST_TMPDIR}/without.XXXXXX")
  IFS=: read -ra entries <<<"${PATH}"
  for entry in "${entries[@]}"; do
    [ ! -d "${entry}" ] || ln -s "${entry}"/* "${folder}/" 2>/dev/null || true
  done
  for pattern; do
    # shellcheck disable=SC2086  # the pattern names the links
    rm -f "${folder}"/${pattern}
  done
  echo "${folder}"
}
