# Checks the PE image EXE with OBJDUMP -p: its file format is FORMAT (the
# machine type: pei-x86-64 or pei-i386), it is a console program, it imports
# only the system's KERNEL32.dll and msvcrt.dll, nothing of the toolchain,
# and the pieces the console layer relies on come from them: kernel32 Sleep
# (behind the runtime's sleep) and msvcrt's system, srand, rand and TIME.
execute_process(COMMAND "${OBJDUMP}" -p "${EXE}"
                OUTPUT_VARIABLE dump ERROR_VARIABLE error RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump -p ${EXE} failed: ${error}")
endif()

set(faults "")
if(NOT dump MATCHES "file format ${FORMAT}\n")
  string(REGEX MATCH "file format [^\n]*" seen "${dump}")
  list(APPEND faults "expected file format ${FORMAT}, saw '${seen}'")
endif()
if(NOT dump MATCHES "\nSubsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
  list(APPEND faults "not a console (Windows CUI) program")
endif()

# The import table: "DLL Name: X" heads the list of names imported from X,
# which ends at the next empty line.
string(REGEX MATCHALL "DLL Name: [^\n]+" heads "${dump}")
set(dlls "")
foreach(head IN LISTS heads)
  string(REPLACE "DLL Name: " "" dll "${head}")
  string(TOLOWER "${dll}" dll)
  list(APPEND dlls "${dll}")
endforeach()
list(SORT dlls)
list(JOIN dlls ", " dll_text)
if(NOT dlls STREQUAL "kernel32.dll;msvcrt.dll")
  list(APPEND faults "expected imports of kernel32.dll and msvcrt.dll only, saw: ${dll_text}")
endif()

function(imported dll names)
  string(REGEX MATCH "DLL Name: ${dll}\n(.*)" rest "${dump}")
  string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${CMAKE_MATCH_1}")
  foreach(name IN LISTS names)
    if(NOT table MATCHES "[ \t]${name}(\n|$)")
      list(APPEND faults "${name} is not imported from ${dll}")
    endif()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()
imported(KERNEL32.dll "Sleep")
imported(msvcrt.dll "system;srand;rand;${TIME}")

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${EXE}:\n  ${text}")
endif()
message(STATUS "${EXE}: ${FORMAT}, console program, imports: ${dll_text}")
