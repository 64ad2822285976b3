# The Windows programs' resources: a version resource and an application
# manifest, compiled by the toolchain's windres into the executable. The
# version comes from project(), its texts with HUNCHLINE_VERSION_SUFFIX
# after it (the numbers cannot hold one), the copyright from the LICENSE.
enable_language(RC)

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
target_sources(hunchline PRIVATE "${hunchline_resources}/hunchline.rc")
# windres cannot see that the script embeds the manifest.
set_source_files_properties("${hunchline_resources}/hunchline.rc" PROPERTIES
  OBJECT_DEPENDS "${hunchline_manifest}")
