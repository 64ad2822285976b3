# Cross build for Linux on 32-bit ARM with hardware floating point (armhf)
# with Debian's cross compiler (g++-arm-linux-gnueabihf).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(HUNCHLINE_LINUX_TRIPLET arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
