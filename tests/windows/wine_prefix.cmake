# The Windows checks' fixture, in the wine prefix that HUNCHLINE_WINE names
# (wine_prefix.sh, run by SCRIPT, says what it holds; CMakeLists.txt says
# which one):
#   -DACTION=make     makes the prefix, unless it is there, and puts
#                     SYSTEM_CMD in place of cmd.exe in its system folders
#                     (the 64-bit one, and the one 32-bit programs see). wine
#                     loads that file only where WINEDLLOVERRIDES says
#                     cmd.exe=n, as it does for these checks alone: every
#                     other program in the prefix gets wine's own;
#   -DACTION=shutdown stops its wine server, if one still runs, so that the
#                     run leaves no wine processes behind.
set(folder "$ENV{HUNCHLINE_WINE}")
if(folder STREQUAL "")
  message(FATAL_ERROR "HUNCHLINE_WINE names no folder for the wine prefix")
endif()
if(ACTION STREQUAL "make")
  execute_process(COMMAND bash "${SCRIPT}" make "${folder}" COMMAND_ERROR_IS_FATAL ANY)
  foreach(system system32 syswow64)
    file(COPY_FILE "${SYSTEM_CMD}" "${folder}/prefix/drive_c/windows/${system}/cmd.exe")
  endforeach()
elseif(ACTION STREQUAL "shutdown")
  execute_process(COMMAND bash "${SCRIPT}" stop "${folder}" COMMAND_ERROR_IS_FATAL ANY)
else()
  message(FATAL_ERROR "ACTION must be make or shutdown, not '${ACTION}'")
endif()
