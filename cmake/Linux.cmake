# What the Linux builds need beyond the compiler's defaults.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

# The C library of a 32-bit CPU (armhf, i386) keeps time in 32 bits unless
# asked for 64, and that clock ends in January 2038; the 64-bit interfaces
# need 64-bit file offsets too. A 64-bit CPU's are so already. Set for the
# whole tree, so that the tests and GoogleTest agree with the game on the
# size of every type these change.
add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)

# The release tarballs' game needs nothing but a Linux kernel: no loader, no
# C library of the system's. Static-pie keeps address-space randomisation
# where the toolchain can link it (it needs the C library's rcrt1.o); plain
# static elsewhere. The tests, play.sh and the .deb keep the shared C
# library: Debian's policy wants it.
option(HUNCHLINE_STATIC "Link the game executable statically (static-pie where the toolchain can)" OFF)
if(HUNCHLINE_STATIC)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -static-pie HUNCHLINE_LINKS_STATIC_PIE)
  if(HUNCHLINE_LINKS_STATIC_PIE)
    target_link_options(hunchline PRIVATE -static-pie)
  else()
    target_link_options(hunchline PRIVATE -static)
  endif()
endif()
