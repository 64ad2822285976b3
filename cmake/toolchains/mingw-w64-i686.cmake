# Cross build for 32-bit Windows (i386) with Debian's mingw-w64.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(HUNCHLINE_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
