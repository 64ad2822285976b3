# Cross build for Linux on IBM Z (s390x, big-endian) with Debian's cross
# compiler (g++-s390x-linux-gnu); the suite runs there to catch byte-order
# faults, and no release archive is made for it.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(HUNCHLINE_LINUX_TRIPLET s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
