# The wine prefix of a test run, at PREFIX:
#   -DACTION=make     makes it afresh with WINE64's wineboot: a 64-bit prefix,
#                     which runs 32-bit programs too; wine runs without
#                     address randomisation (SETARCH -R), as in the tests;
#                     and SYSTEM_CMD takes the place of cmd.exe in its
#                     system folders (the 64-bit one, and the one 32-bit
#                     programs see);
#   -DACTION=shutdown stops its wine server (WINESERVER), if one still runs,
#                     so that the run leaves no wine processes behind.
if(ACTION STREQUAL "make")
  set(wine "${SETARCH}" -R "${WINE64}")
  file(REMOVE_RECURSE "${PREFIX}")
  # No menu entries for the prefix's programs in the user's HOME.
  set(ENV{WINEDLLOVERRIDES} "winemenubuilder.exe=d")
  # Into a file: the helpers wineboot leaves running (wine's server and
  # services) would otherwise hold CTest's output pipe, and with it this
  # test, open until they leave.
  execute_process(COMMAND ${wine} wineboot --init RESULT_VARIABLE result
                  OUTPUT_FILE "${PREFIX}.log" ERROR_FILE "${PREFIX}.log")
  if(NOT result EQUAL 0)
    file(READ "${PREFIX}.log" log)
    message(FATAL_ERROR "wineboot failed (${result}): no wine prefix at ${PREFIX}\n${log}")
  endif()
  # wine's menu builder would write menus, file types and desktop entries
  # for the prefix into the user's home, from the first program's start on:
  # switched off in the prefix, for every program the tests start in it
  # (making the prefix has it off through WINEDLLOVERRIDES).
  execute_process(COMMAND ${wine} reg add "HKCU\\Software\\Wine\\DllOverrides"
                          /v winemenubuilder.exe /t REG_SZ /d "" /f
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "wine reg add failed (${result}): the menu builder is still on in ${PREFIX}")
  endif()
  # wineboot returns before the set-up it started has finished; wait for
  # that, so that the tests do not share the machine with it.
  execute_process(COMMAND "${WINESERVER}" -w)
  # The stand-in in place of the system folders' cmd.exe, which wine would
  # pass over for its own built-in one unless told to load that file.
  foreach(folder system32 syswow64)
    file(COPY_FILE "${SYSTEM_CMD}" "${PREFIX}/drive_c/windows/${folder}/cmd.exe")
  endforeach()
  execute_process(COMMAND ${wine} reg add "HKCU\\Software\\Wine\\DllOverrides"
                          /v cmd.exe /t REG_SZ /d native /f
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "wine reg add failed (${result}): the system folders' stand-in is not loaded in ${PREFIX}")
  endif()
  execute_process(COMMAND "${WINESERVER}" -w)
elseif(ACTION STREQUAL "shutdown")
  # Fails when the server has already left by itself, which is as good.
  execute_process(COMMAND "${WINESERVER}" -k RESULT_VARIABLE ignored
                  OUTPUT_QUIET ERROR_QUIET)
else()
  message(FATAL_ERROR "ACTION must be make or shutdown, not '${ACTION}'")
endif()
