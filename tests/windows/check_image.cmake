# Checks the PE image EXE, as built and as stripped by STRIP (the release
# zip holds the stripped one), with OBJDUMP -p and WRESTOOL:
# - its file format is FORMAT (the machine type: pei-x86-64 or pei-i386), it
#   is a console program, it imports only the system's KERNEL32.dll and
#   msvcrt.dll, nothing of the toolchain, and the pieces the console layer
#   relies on come from them: kernel32 Sleep (behind the runtime's sleep)
#   and GetSystemDirectoryA (where the clear's command interpreter is), and
#   msvcrt's system, _putenv, srand, rand and TIME, and __wgetmainargs (the
#   command line's words in UTF-16), and not its 32-bit time or _time32;
# - its version resource gives VERSION as numbers and as text, the product
#   name, a description, the file's own name and the licence's COPYRIGHT
#   line, in the block its translation entry names;
# - its manifest asks to run as the invoking user without UI access, names
#   Windows 7, 8, 8.1 and 10/11 as supported, and depends on no assembly.
cmake_policy(VERSION 3.21)
get_filename_component(exe_name "${EXE}" NAME)
set_property(GLOBAL PROPERTY faults "")
function(fault text)
  set_property(GLOBAL APPEND PROPERTY faults "${text}")
endfunction()

function(run out)  # run OUT COMMAND...: OUT is its output; a failure is fatal
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE error
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed: ${error}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(check_image file label)
  run(dump "${OBJDUMP}" -p "${file}")
  if(NOT dump MATCHES "file format ${FORMAT}\n")
    string(REGEX MATCH "file format [^\n]*" seen "${dump}")
    fault("${label}: expected file format ${FORMAT}, saw '${seen}'")
  endif()
  if(NOT dump MATCHES "\nSubsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
    fault("${label}: not a console (Windows CUI) program")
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
    fault("${label}: expected imports of kernel32.dll and msvcrt.dll only, saw: ${dll_text}")
  endif()

  # DLL=NAMES: each of NAMES is imported from DLL; DLL!NAMES: none is (the
  # runtime's 32-bit clocks end in 2038).
  foreach(pair "KERNEL32.dll=Sleep;GetSystemDirectoryA" "msvcrt.dll=system;_putenv;srand;rand;${TIME};__wgetmainargs"
          "msvcrt.dll!time;_time32")
    string(REGEX MATCH "^([^=!]+)([=!])(.*)" ignored "${pair}")
    set(dll "${CMAKE_MATCH_1}")
    set(imported "${CMAKE_MATCH_2}")
    set(names "${CMAKE_MATCH_3}")
    string(REGEX MATCH "DLL Name: ${dll}\n(.*)" rest "${dump}")
    string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${CMAKE_MATCH_1}")
    foreach(name IN LISTS names)
      if(imported STREQUAL "=" AND NOT table MATCHES "[ \t]${name}(\n|$)")
        fault("${label}: ${name} is not imported from ${dll}")
      elseif(imported STREQUAL "!" AND table MATCHES "[ \t]${name}(\n|$)")
        fault("${label}: ${name} is imported from ${dll}")
      endif()
    endforeach()
  endforeach()
endfunction()

# The resources are taken out into a temporary folder of their own, removed
# once they are checked, not into the current folder (which, for a script,
# CMAKE_CURRENT_BINARY_DIR is).
execute_process(COMMAND mktemp -d -t hunchline-resources.XXXXXX
                OUTPUT_VARIABLE extracted OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# extract(OUT FILE TYPE LABEL WHAT): OUT names a file holding the raw
# resource 1 of TYPE in FILE, or is empty, with a fault reported for LABEL,
# when FILE has none (WHAT says which resource that is).
function(extract out file type label what)
  set(raw "${extracted}/${exe_name}.resource-${type}")
  file(REMOVE "${raw}")
  run(ignored "${WRESTOOL}" -x --raw --type=${type} --name=1 -o "${raw}" "${file}")
  if(NOT EXISTS "${raw}")
    fault("${label}: no ${what}")
    set(raw "")
  endif()
  set(${out} "${raw}" PARENT_SCOPE)
endfunction()

# Versions as Windows keeps them: four numbers, the missing ones 0.
string(REGEX MATCHALL "[0-9]+" version_numbers "${VERSION}")
list(LENGTH version_numbers count)
while(count LESS 4)
  list(APPEND version_numbers 0)
  math(EXPR count "${count} + 1")
endwhile()
list(JOIN version_numbers "." version_four)

# version_of(OUT HEX): the version in two little-endian 32-bit words (HEX,
# 16 digits), each the high then the low 16-bit number, joined by dots.
function(version_of out hex)
  set(numbers "")
  foreach(at 0 8)
    string(SUBSTRING "${hex}" ${at} 8 word)
    string(REGEX REPLACE "^(..)(..)(..)(..)$" "0x\\2\\1;0x\\4\\3" halves "${word}")
    list(GET halves 1 high)
    list(GET halves 0 low)
    math(EXPR high "${high}")
    math(EXPR low "${low}")
    list(APPEND numbers ${high} ${low})
  endforeach()
  list(JOIN numbers "." text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(check_version file label)
  extract(raw "${file}" 16 "${label}" "version resource")
  if(NOT raw)
    return()
  endif()

  # The fixed part, found by its signature: struct version, then the file
  # and the product version, each as two words.
  file(READ "${raw}" hex HEX)
  string(FIND "${hex}" "bd04effe" at)
  if(at LESS 0)
    fault("${label}: the version resource has no fixed file information")
  else()
    math(EXPR file_at "${at} + 16")
    math(EXPR product_at "${at} + 32")
    string(SUBSTRING "${hex}" ${file_at} 16 file_hex)
    string(SUBSTRING "${hex}" ${product_at} 16 product_hex)
    version_of(file_version "${file_hex}")
    version_of(product_version "${product_hex}")
    foreach(kind file product)
      if(NOT ${kind}_version STREQUAL version_four)
        fault("${label}: ${kind} version number ${${kind}_version}, expected ${version_four}")
      endif()
    endforeach()
  endif()
  # Windows shows the texts of the block the translation entry names: US
  # English (0409) in UTF-16 (04B0), the resource's last four bytes.
  if(NOT hex MATCHES "0904b004$")
    fault("${label}: the version resource's translation is not 0409 04B0")
  endif()

  # The texts, UTF-16: each value follows its key. The header words between
  # the entries show up as stray texts of a character or two.
  file(STRINGS "${raw}" texts ENCODING UTF-16LE)
  set(keys ProductName FileDescription FileVersion ProductVersion InternalName
      OriginalFilename LegalCopyright)
  if(NOT "040904B0" IN_LIST texts)
    fault("${label}: the version resource has no string block 040904B0")
  endif()
  foreach(pair "ProductName=Hunchline" "FileDescription=" "FileVersion=${VERSION}"
          "ProductVersion=${VERSION}" "InternalName=${exe_name}"
          "OriginalFilename=${exe_name}" "LegalCopyright=${COPYRIGHT}")
    string(REGEX MATCH "^([^=]+)=(.*)" ignored "${pair}")
    set(key "${CMAKE_MATCH_1}")
    set(expected "${CMAKE_MATCH_2}")
    list(FIND texts "${key}" index)
    math(EXPR index "${index} + 1")
    list(LENGTH texts count)
    set(value "")
    if(index GREATER 0 AND index LESS count)
      list(GET texts ${index} value)
    endif()
    if(index EQUAL 0)
      fault("${label}: the version resource has no ${key}")
    elseif(expected STREQUAL "" AND (value MATCHES "^..?$" OR value IN_LIST keys))
      fault("${label}: the version resource's ${key} is empty")
    elseif(NOT expected STREQUAL "" AND NOT value STREQUAL expected)
      fault("${label}: the version resource's ${key} is '${value}', expected '${expected}'")
    endif()
  endforeach()
endfunction()

function(check_manifest file label)
  extract(raw "${file}" 24 "${label}" "application manifest (resource 1 of type 24)")
  if(NOT raw)
    return()
  endif()
  file(READ "${raw}" manifest)
  string(REGEX MATCH "<requestedExecutionLevel[^>]*>" level "${manifest}")
  if(NOT level MATCHES "level=\"asInvoker\"")
    fault("${label}: the manifest does not ask for requestedExecutionLevel asInvoker")
  endif()
  if(NOT level MATCHES "uiAccess=\"false\"")
    fault("${label}: the manifest does not say uiAccess false")
  endif()
  foreach(pair "Windows 7={35138b9a-5d96-4fbd-8e2d-a2440225f93a}"
          "Windows 8={4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"
          "Windows 8.1={1f676c76-80e1-4239-95bb-83d0f6d0da78}"
          "Windows 10 and 11={8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")
    string(REGEX MATCH "^([^=]+)=(.*)" ignored "${pair}")
    string(FIND "${manifest}" "<supportedOS Id=\"${CMAKE_MATCH_2}\"/>" at)
    if(at LESS 0)
      fault("${label}: the manifest does not name ${CMAKE_MATCH_1} as supported")
    endif()
  endforeach()
  # A dependent assembly (such as the Common Controls) or a file entry
  # would make Windows load a DLL beyond the imports.
  if(manifest MATCHES "<(dependency|file)[ >]")
    fault("${label}: the manifest names a ${CMAKE_MATCH_1}, which needs another DLL")
  endif()
endfunction()

set(stripped "${extracted}/stripped-${exe_name}")
# Stripped as the installation strips what goes into the zip.
run(ignored "${STRIP}" --preserve-dates -o "${stripped}" "${EXE}")
foreach(pair "${EXE}=${exe_name}" "${stripped}=${exe_name} once stripped")
  string(REGEX MATCH "^([^=]+)=(.*)" ignored "${pair}")
  check_image("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  check_version("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
  check_manifest("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
endforeach()
file(REMOVE "${stripped}")
file(REMOVE_RECURSE "${extracted}")

get_property(faults GLOBAL PROPERTY faults)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${EXE}:\n  ${text}")
endif()
run(resources "${WRESTOOL}" -l "${EXE}")
string(STRIP "${resources}" resources)
message(STATUS "${EXE}: ${FORMAT}, console program, imports kernel32.dll and msvcrt.dll, "
        "version ${VERSION}, resources:\n${resources}")
