# Shared part of the Linux cross toolchains: Debian's cross compilers,
# picked by their target triplet (HUNCHLINE_LINUX_TRIPLET, set by the file
# that includes this one), with the target's libraries in /usr/TRIPLET, and
# qemu-user for the target's CPU to run what they build.
set(CMAKE_SYSTEM_NAME Linux)
set(hunchline_cross_prefix /usr/${HUNCHLINE_LINUX_TRIPLET})

find_program(CMAKE_CXX_COMPILER NAMES ${HUNCHLINE_LINUX_TRIPLET}-g++ REQUIRED)
# GoogleTest, built from source for the tests, has C in its languages.
find_program(CMAKE_C_COMPILER NAMES ${HUNCHLINE_LINUX_TRIPLET}-gcc)

set(CMAKE_FIND_ROOT_PATH ${hunchline_cross_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user's name for the CPU: the qemu column of the triplet's row in the
# table of targets, which the scripts read too.
include(${CMAKE_CURRENT_LIST_DIR}/../TargetsTable.cmake)
hunchline_target_row(hunchline_row triplet ${HUNCHLINE_LINUX_TRIPLET})
if(NOT hunchline_row_preset)
  message(FATAL_ERROR "scripts/targets.txt has no row for ${HUNCHLINE_LINUX_TRIPLET}")
endif()

# The tests run under qemu-user where it is installed. The library prefix
# travels in the environment, so that the test that starts the game itself
# needs only qemu's path (HUNCHLINE_LAUNCHER) and its child inherits it.
# Where the target's libc is also installed through Debian's multiarch,
# the host's loader cache names that one, of another build than the
# prefix's loader, and mixing the two hangs a forked child: the guest's
# LD_LIBRARY_PATH puts the prefix's own libraries first.
find_program(HUNCHLINE_QEMU NAMES qemu-${hunchline_row_qemu} qemu-${hunchline_row_qemu}-static)
if(HUNCHLINE_QEMU)
  set(HUNCHLINE_LAUNCHER "${HUNCHLINE_QEMU}")
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;QEMU_LD_PREFIX=${hunchline_cross_prefix}"
      "QEMU_SET_ENV=LD_LIBRARY_PATH=${hunchline_cross_prefix}/lib;${HUNCHLINE_QEMU}")
endif()
