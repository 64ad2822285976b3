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
# were checked out (file names in debug information and in the messages of
# the rule checks, src/checks.hpp), so that a rebuild elsewhere gives the
# same bytes.
get_filename_component(hunchline_source_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(hunchline_compile_options INTERFACE
    "$<$<NOT:$<CONFIG:Debug>>:-ffile-prefix-map=${hunchline_source_root}/=>")
endif()
