# Shared part of the Windows cross toolchains: Debian's mingw-w64 compilers,
# picked by their target triplet (HUNCHLINE_MINGW_TRIPLET, set by the file
# that includes this one).
set(CMAKE_SYSTEM_NAME Windows)

# The win32 thread model needs no winpthreads; the plain name is the
# fallback where only it is installed.
find_program(CMAKE_CXX_COMPILER
  NAMES ${HUNCHLINE_MINGW_TRIPLET}-g++-win32 ${HUNCHLINE_MINGW_TRIPLET}-g++ REQUIRED)
# The resource compiler of the same triplet: a plain windres would make
# resources for the build machine's own word size, or be missing.
find_program(CMAKE_RC_COMPILER NAMES ${HUNCHLINE_MINGW_TRIPLET}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${HUNCHLINE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ and GCC runtimes (and winpthreads, should anything pull it in) go
# into the executable, so that it imports nothing but system DLLs. There is
# no link time in the PE header (the linker would write the clock's, and
# the checksum with it), so that a rebuild gives the same bytes; strip
# keeps the header's zero.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
