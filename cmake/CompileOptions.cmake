# hunchline_compile_options: what every target of ours is compiled with.
# Each of our targets links it PRIVATE; third-party code, GoogleTest
# included, is not held to it. Included by the top project and by
# tests/windows, which is a project of its own.
option(HUNCHLINE_WERROR "Treat compiler warnings as errors" OFF)

add_library(hunchline_compile_options INTERFACE)
if(MSVC)
  target_compile_options(hunchline_compile_options INTERFACE
    /W4 $<$<BOOL:${HUNCHLINE_WERROR}>:/WX>)
else()
  target_compile_options(hunchline_compile_options INTERFACE
    -Wall -Wextra -Wpedantic $<$<BOOL:${HUNCHLINE_WERROR}>:-Werror>)
endif()

# What an optimised build compiles carries no trace of where the sources
# were checked out (file names in debug information and assertions), so
# that a rebuild elsewhere gives the same bytes.
get_filename_component(hunchline_source_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(hunchline_compile_options INTERFACE
    "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${hunchline_source_root}/=>")
endif()

# The game's checks of its own rules (src/checks.hpp) are on in the builds
# that build the tests or the fuzz target, whatever their configuration:
# the native, sanitize and fuzz presets and the Linux cross presets, whose
# suites then run the checks under qemu too. A build without them (every
# released program: release.sh builds with HUNCHLINE_TESTS off) stays
# exactly as it would be without the checks. The tests refuse to build
# without the checks (return_path_test.cpp), and the archive checks find no
# trace of them in a released game (tests/packaging/archives_test.sh).
if(HUNCHLINE_TESTS OR HUNCHLINE_FUZZ)
  target_compile_definitions(hunchline_compile_options INTERFACE HUNCHLINE_CHECKED)
endif()
