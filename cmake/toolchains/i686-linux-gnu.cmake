# Cross build for Linux on 32-bit x86 (i386) with Debian's cross compiler
# (g++-i686-linux-gnu).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(HUNCHLINE_LINUX_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
