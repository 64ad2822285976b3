# Installation and release packages.
#
# `cmake --install` lays the game out under the prefix as GNUInstallDirs
# names it: bin/hunchline, share/man/man6/hunchline.6, and the players'
# README (the manual page as plain text, where mandoc is found) and the
# licence in share/doc/hunchline, or at the top with
# HUNCHLINE_TARBALL_LAYOUT, as the tarball holds them. CPack turns one
# build into one archive:
#   Linux build                          -> hunchline-VERSION-linux-ARCH.tar.gz
#   Linux build, HUNCHLINE_DEBIAN_LAYOUT -> hunchline_VERSION_ARCH.deb
#   Windows build                        -> hunchline-VERSION-windows-ARCH.zip
# release.sh configures those builds and makes their archives: the .deb
# with CPack, the others itself, with their members in name order. Each
# build says which archive it makes in archive.txt, one line:
#   FILE KIND VERSION ARCH  (KIND: tarball, deb or zip; ARCH as FILE names it)

include(GNUInstallDirs)

option(HUNCHLINE_DEBIAN_LAYOUT
  "Install as Debian lays out a game: executable in games/, manual page and changelog compressed, copyright in the doc directory; cpack then makes a .deb"
  OFF)
option(HUNCHLINE_TARBALL_LAYOUT
  "Install as the release tarball lays out the game: the players' README and the licence at the top, beside bin/ and share/"
  OFF)
if(HUNCHLINE_DEBIAN_LAYOUT AND HUNCHLINE_TARBALL_LAYOUT)
  message(FATAL_ERROR "HUNCHLINE_DEBIAN_LAYOUT and HUNCHLINE_TARBALL_LAYOUT are two layouts: choose one")
endif()
set(HUNCHLINE_MAINTAINER
  "The Hunchline developers <maintainers@users.noreply.c-seed-f02b40d8.example>"
  CACHE STRING "Maintainer named in the Debian package and its changelog")

if(WIN32)
  set(hunchline_default_bindir .)
elseif(HUNCHLINE_DEBIAN_LAYOUT)
  set(hunchline_default_bindir games)
else()
  set(hunchline_default_bindir "${CMAKE_INSTALL_BINDIR}")
endif()
set(HUNCHLINE_INSTALL_BINDIR "${hunchline_default_bindir}"
  CACHE STRING "Where the executable is installed, relative to the prefix")

# Directories made by the installation: 755, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# hunchline_strip_installed(FLAGS...): a stripped install (--strip) runs
# the toolchain's strip with FLAGS over the installed executable.
function(hunchline_strip_installed)
  if(NOT CMAKE_STRIP)
    return()
  endif()
  list(JOIN ARGN "\" \"" flags)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" \"${flags}\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${HUNCHLINE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:hunchline>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endfunction()

if(WIN32)
  # The strip that install(TARGETS) runs would write a fresh time stamp
  # into the PE header; with --preserve-dates it keeps the linker's zero,
  # so that the archive's executable is the same on every rebuild.
  install(PROGRAMS "$<TARGET_FILE:hunchline>" DESTINATION "${HUNCHLINE_INSTALL_BINDIR}")
  hunchline_strip_installed(--preserve-dates)
else()
  install(TARGETS hunchline RUNTIME DESTINATION "${HUNCHLINE_INSTALL_BINDIR}")
endif()
if(HUNCHLINE_DEBIAN_LAYOUT)
  # A stripped install also drops the compiler's notes, as Debian's own
  # packages are stripped.
  hunchline_strip_installed(--remove-section=.comment --remove-section=.note)
endif()

set(hunchline_staged "${CMAKE_CURRENT_BINARY_DIR}/packaging")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/packaging/changelog")

# The manual page as this system's players read it, without the passages
# that hold on the other system only (cmake/SystemPage.cmake), and on
# Windows naming this build's program: the page a Linux build installs, and
# the one each players' text is rendered from.
if(WIN32)
  set(hunchline_system windows)
else()
  set(hunchline_system linux)
endif()
set(hunchline_page "${hunchline_staged}/hunchline.6")
add_custom_command(OUTPUT "${hunchline_page}"
  COMMAND "${CMAKE_COMMAND}" "-DSYSTEM=${hunchline_system}"
    "-DPROGRAM=$<TARGET_FILE_NAME:hunchline>"
    "-DPAGE=${PROJECT_SOURCE_DIR}/packaging/hunchline.6" "-DOUTPUT=${hunchline_page}"
    -P "${PROJECT_SOURCE_DIR}/cmake/SystemPage.cmake"
  DEPENDS packaging/hunchline.6 cmake/SystemPage.cmake
  VERBATIM)
add_custom_target(hunchline_page ALL DEPENDS "${hunchline_page}")

# Where the help says the full rules are (src/platform.cpp): a text fixed
# here, for the layout this build installs, and true wherever its game is
# found, so that nothing is looked up when it runs. man finds the page of
# an installation by the folders it searches, not by the game's; where it
# does not, the text names the rules by their path from the game's folder.
# The prefix is chosen when the build is installed, after it is compiled,
# so a path between two of GNUInstallDirs' folders holds where an absolute
# one would not: under any prefix, under DESTDIR, and for a package unpacked
# as for it installed. A game is also played where it was built, whose
# source tree's README.md says how to read the page there. The tarball's
# game may be copied anywhere alone: its text names the README at the top
# of the tarball's folder.
cmake_path(ABSOLUTE_PATH HUNCHLINE_INSTALL_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
  OUTPUT_VARIABLE hunchline_full_bindir)
if(WIN32)
  set(hunchline_rules "README.txt, beside the game in the folder of its zip.")
elseif(HUNCHLINE_DEBIAN_LAYOUT)
  file(RELATIVE_PATH hunchline_page_from_game
    "${hunchline_full_bindir}" "${CMAKE_INSTALL_FULL_MANDIR}/man6/hunchline.6.gz")
  set(hunchline_rules "man 6 hunchline if man finds it, else man -l\\n${hunchline_page_from_game} from the game's folder.")
elseif(HUNCHLINE_TARBALL_LAYOUT)
  set(hunchline_rules "man 6 hunchline if man finds it, else the README at the\\ntop of the folder the game came in.")
else()
  file(RELATIVE_PATH hunchline_page_from_game
    "${hunchline_full_bindir}" "${CMAKE_INSTALL_FULL_MANDIR}/man6/hunchline.6")
  # The game is built at the top of the build folder.
  file(RELATIVE_PATH hunchline_readme_from_game
    "${CMAKE_CURRENT_BINARY_DIR}" "${PROJECT_SOURCE_DIR}/README.md")
  # A path may hold what a C string must escape.
  string(REPLACE "\\" "\\\\" hunchline_readme_from_game "${hunchline_readme_from_game}")
  string(REPLACE "\"" "\\\"" hunchline_readme_from_game "${hunchline_readme_from_game}")
  set(hunchline_rules "man 6 hunchline if man finds it, else, from the game's\\nfolder, man -l ${hunchline_page_from_game} where it is installed, or\\n${hunchline_readme_from_game} where it was built.")
endif()
target_compile_definitions(hunchline_game PRIVATE "HUNCHLINE_RULES_PLACE=\"${hunchline_rules}\"")

# The players' text: the manual page rendered by mandoc into a template
# (cmake/PlayersText.cmake), so that the rules are written once, in the
# page. The Windows builds need it (the zip's README.txt, which the help
# names beside the game, so a build writes it there too), and so does the
# tarball's layout; any other Linux installation carries it where mandoc
# is found.
find_program(HUNCHLINE_MANDOC mandoc)
if((WIN32 OR HUNCHLINE_TARBALL_LAYOUT) AND NOT HUNCHLINE_MANDOC)
  message(FATAL_ERROR "mandoc renders the manual page as the players' README: "
    "install it (Debian package mandoc)")
elseif(NOT HUNCHLINE_MANDOC AND NOT HUNCHLINE_DEBIAN_LAYOUT)
  message(STATUS "mandoc not found: the installation carries no players' README (Debian package mandoc)")
endif()
# hunchline_players_text(OUTPUT TEMPLATE LINE_ENDS): builds OUTPUT from
# TEMPLATE (in the source tree) and this system's page, with LF or CRLF
# line ends.
function(hunchline_players_text output template line_ends)
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DMANDOC=${HUNCHLINE_MANDOC}" "-DPAGE=${hunchline_page}"
      "-DTEMPLATE=${PROJECT_SOURCE_DIR}/${template}" "-DOUTPUT=${output}"
      "-DLINE_ENDS=${line_ends}" "-DPROJECT_VERSION=${hunchline_version}"
      "-Dhunchline_file_name=$<TARGET_FILE_NAME:hunchline>"
      -P "${PROJECT_SOURCE_DIR}/cmake/PlayersText.cmake"
    DEPENDS "${hunchline_page}" "${template}" cmake/PlayersText.cmake
    VERBATIM)
  add_custom_target(hunchline_players_text ALL DEPENDS "${output}")
endfunction()

if(WIN32)
  # A Windows player gets one folder: the executable, a README for players
  # that names it, and the licence, with the line ends Notepad expects.
  hunchline_players_text("${CMAKE_CURRENT_BINARY_DIR}/README.txt" packaging/windows/README.txt.in CRLF)
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${hunchline_staged}/LICENSE.txt" "${text}")
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/README.txt" "${hunchline_staged}/LICENSE.txt"
    DESTINATION .)
elseif(HUNCHLINE_DEBIAN_LAYOUT)
  # Debian's policy: compressed manual page and changelog (gzip -9n, no
  # timestamp inside), and the licence as a machine-readable copyright file.
  file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/changelog" top LIMIT_COUNT 1)
  if(NOT top MATCHES "^hunchline \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}")
  endif()
  find_program(HUNCHLINE_GZIP gzip REQUIRED)
  set(compressed)
  foreach(from "${hunchline_page}" "${PROJECT_SOURCE_DIR}/packaging/changelog")
    get_filename_component(name "${from}" NAME)
    add_custom_command(
      OUTPUT "${hunchline_staged}/gzip/${name}.gz"
      COMMAND "${CMAKE_COMMAND}" -E copy "${from}" "${hunchline_staged}/gzip/${name}"
      COMMAND "${HUNCHLINE_GZIP}" -9nf "${hunchline_staged}/gzip/${name}"
      DEPENDS "${from}"
      VERBATIM)
    list(APPEND compressed "${hunchline_staged}/gzip/${name}.gz")
  endforeach()
  add_custom_target(hunchline_compressed_docs ALL DEPENDS ${compressed})
  install(FILES "${hunchline_staged}/gzip/hunchline.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
  install(FILES "${hunchline_staged}/gzip/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" licence)
  string(REGEX REPLACE "\n+$" "" licence "${licence}")
  string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REGEX REPLACE "\n" "\n " licence " ${licence}")
  file(WRITE "${hunchline_staged}/copyright"
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: Hunchline\n"
    "\n"
    "Files: *\n"
    "Copyright: 2026 The Hunchline developers\n"
    "License: Expat\n"
    "${licence}\n")
  install(FILES "${hunchline_staged}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
else()
  # The tarball puts the players' README and the licence at its top, where
  # a player who unpacked it looks first, as the zips do; an installation
  # keeps them with the other documentation.
  set(hunchline_docdir "${CMAKE_INSTALL_DOCDIR}")
  set(hunchline_readme packaging/README.in)
  if(HUNCHLINE_TARBALL_LAYOUT)
    set(hunchline_docdir .)
    set(hunchline_readme packaging/README-tarball.in)
  endif()
  install(FILES "${hunchline_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
  install(FILES LICENSE DESTINATION "${hunchline_docdir}")
  if(HUNCHLINE_MANDOC)
    hunchline_players_text("${hunchline_staged}/README" "${hunchline_readme}" LF)
    install(FILES "${hunchline_staged}/README" DESTINATION "${hunchline_docdir}")
  endif()
endif()

# The target's row of the table of targets, which names its CPU in the
# archives' names: a cross build's is the row of the triplet its toolchain
# file sets (HUNCHLINE_LINUX_TRIPLET or HUNCHLINE_MINGW_TRIPLET), a native
# build's the first row whose runs_on lists this machine (uname -m): the
# release row on an x86-64 PC. A native build on a machine no row lists
# makes no archive, but builds and installs as any other.
include(${CMAKE_CURRENT_LIST_DIR}/TargetsTable.cmake)
if(CMAKE_CROSSCOMPILING)
  set(hunchline_triplet "${HUNCHLINE_LINUX_TRIPLET}${HUNCHLINE_MINGW_TRIPLET}")
  hunchline_target_row(hunchline_target triplet "${hunchline_triplet}")
  if(NOT hunchline_target_preset)
    message(FATAL_ERROR "scripts/targets.txt has no row whose triplet is '${hunchline_triplet}', "
      "the triplet the toolchain file sets (HUNCHLINE_LINUX_TRIPLET or HUNCHLINE_MINGW_TRIPLET): "
      "add its row (DEVELOPING.md, the table of targets)")
  endif()
else()
  hunchline_target_row(hunchline_target runs_on "${CMAKE_HOST_SYSTEM_PROCESSOR}")
  if(NOT hunchline_target_preset)
    message(WARNING "scripts/targets.txt has no row whose runs_on lists this machine "
      "(${CMAKE_HOST_SYSTEM_PROCESSOR}), so this build makes no release archive")
    return()
  endif()
endif()

# CPack: one archive per build, named after the system it runs on.
set(CPACK_PACKAGE_NAME hunchline)
set(CPACK_PACKAGE_VERSION "${hunchline_version}")
set(CPACK_PACKAGE_VENDOR "The Hunchline developers")
set(CPACK_PACKAGE_CONTACT "${HUNCHLINE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number-guessing game for the text console")
set(CPACK_PACKAGE_DESCRIPTION
  "The game thinks of a whole number from 1 to a maximum (100 unless you
change it) and you have a budget of guesses (10 unless you change it) to
find it. Each wrong guess is answered with whether the number is larger or
smaller; a right guess tells you how many guesses it took, and a spent
budget ends the game. A settings menu changes both limits before the first
game.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  set(hunchline_arch "${hunchline_target_cpu}")
  set(CPACK_GENERATOR ZIP)
  set(hunchline_kind zip)
  set(CPACK_PACKAGE_FILE_NAME "hunchline-${hunchline_version}-windows-${hunchline_arch}")
  set(hunchline_archive "${CPACK_PACKAGE_FILE_NAME}.zip")
elseif(HUNCHLINE_DEBIAN_LAYOUT)
  set(CPACK_GENERATOR DEB)
  set(hunchline_kind deb)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(hunchline_arch "${hunchline_target_debian}")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${hunchline_arch}")
  set(hunchline_archive "hunchline_${hunchline_version}_${hunchline_arch}.deb")
  set(CPACK_DEBIAN_FILE_NAME "${hunchline_archive}")
else()
  set(hunchline_arch "${hunchline_target_cpu}")
  set(CPACK_GENERATOR TGZ)
  set(hunchline_kind tarball)
  set(CPACK_PACKAGE_FILE_NAME "hunchline-${hunchline_version}-linux-${hunchline_arch}")
  set(hunchline_archive "${CPACK_PACKAGE_FILE_NAME}.tar.gz")
endif()
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/archive.txt"
  CONTENT "${hunchline_archive} ${hunchline_kind} ${hunchline_version} ${hunchline_arch}\n")

include(CPack)
