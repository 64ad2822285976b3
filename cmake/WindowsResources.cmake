# The Windows programs' resources: a version resource and an application
# manifest, compiled by the toolchain's windres into the executable. The
# version comes from project(), its texts with HUNCHLINE_VERSION_SUFFIX
# after it (the numbers cannot hold one), the copyright from the LICENSE.

set(hunchline_description "Number-guessing game for the text console")
set(hunchline_file_name "${hunchline_program}.exe")
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" hunchline_copyright REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT hunchline_copyright)
  message(FATAL_ERROR "LICENSE has no line beginning with 'Copyright '")
endif()

# Windows versions have four numbers; those project() leaves out are 0.
set(hunchline_version_parts "")
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  list(APPEND hunchline_version_parts "${number}")
endforeach()
list(JOIN hunchline_version_parts "," hunchline_version_numbers)
list(JOIN hunchline_version_parts "." hunchline_version_dotted)

set(hunchline_resources "${CMAKE_CURRENT_BINARY_DIR}/packaging/windows")
set(hunchline_manifest "${hunchline_resources}/hunchline.manifest")
configure_file(packaging/windows/hunchline.manifest.in "${hunchline_manifest}" @ONLY)
configure_file(packaging/windows/hunchline.rc.in "${hunchline_resources}/hunchline.rc" @ONLY)
# windres runs its preprocessor through a shell (popen), handing it the
# script's path as it was given, within double quotes that leave a $ or a `
# to that shell: so it runs in the script's folder, given names alone, and
# the script names the manifest beside it by its name alone too, whatever
# the tree's path holds. It is given no include folder or definition:
# the script needs none.
set(hunchline_resource_object "${hunchline_resources}/hunchline_resources.o")
add_custom_command(OUTPUT "${hunchline_resource_object}"
  COMMAND "${CMAKE_RC_COMPILER}" -O coff -i hunchline.rc -o hunchline_resources.o
  WORKING_DIRECTORY "${hunchline_resources}"
  DEPENDS "${hunchline_resources}/hunchline.rc" "${hunchline_manifest}"
  COMMENT "Compiling the Windows resources (hunchline.rc)" VERBATIM)
set_source_files_properties("${hunchline_resource_object}" PROPERTIES
  EXTERNAL_OBJECT TRUE GENERATED TRUE)
target_sources(hunchline PRIVATE "${hunchline_resource_object}")
