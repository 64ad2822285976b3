# The table of targets (scripts/targets.txt) for CMake, as scripts/common.sh
# reads it for the scripts: its first line that is not a comment names the
# columns, each later one is a row, and the last column runs to the end of
# the line. Included by cmake/Packaging.cmake, the Linux cross toolchains and
# the table's own check (tests/targets_test.cmake).

# hunchline_targets_read(): sets hunchline_targets_columns to the column
# names, hunchline_targets_rows to the row numbers (0, 1, ...),
# hunchline_targets_<ROW>_<COLUMN> to each field (empty where the row is
# short) and hunchline_targets_<ROW>_fields to the row's number of fields,
# in the caller's scope.
function(hunchline_targets_read)
  file(STRINGS "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../scripts/targets.txt" lines REGEX "^[^#]")
  list(POP_FRONT lines header)
  string(STRIP "${header}" header)
  string(REGEX REPLACE "[ \t]+" ";" columns "${header}")
  list(LENGTH columns count)
  math(EXPR last "${count} - 1")
  set(rows)
  set(number 0)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(LENGTH fields length)
    set(hunchline_targets_${number}_fields ${length} PARENT_SCOPE)
    foreach(at RANGE ${last})
      list(GET columns ${at} column)
      set(field "")
      if(at EQUAL last AND at LESS length)
        list(SUBLIST fields ${at} -1 field)
        list(JOIN field " " field)
      elseif(at LESS length)
        list(GET fields ${at} field)
      endif()
      set(hunchline_targets_${number}_${column} "${field}" PARENT_SCOPE)
    endforeach()
    list(APPEND rows ${number})
    math(EXPR number "${number} + 1")
  endforeach()
  set(hunchline_targets_columns "${columns}" PARENT_SCOPE)
  set(hunchline_targets_rows "${rows}" PARENT_SCOPE)
endfunction()

# hunchline_target_row(OUT COLUMN VALUE): the first row whose COLUMN is
# VALUE, or lists it among others separated by commas (runs_on), as
# OUT_<COLUMN> for every column, in the caller's scope; OUT_preset is empty
# where no row matches.
function(hunchline_target_row out column value)
  hunchline_targets_read()
  foreach(row IN LISTS hunchline_targets_rows)
    string(REPLACE "," ";" listed "${hunchline_targets_${row}_${column}}")
    if(NOT "${value}" STREQUAL "" AND "${value}" IN_LIST listed)
      foreach(name IN LISTS hunchline_targets_columns)
        set(${out}_${name} "${hunchline_targets_${row}_${name}}" PARENT_SCOPE)
      endforeach()
      return()
    endif()
  endforeach()
  set(${out}_preset "" PARENT_SCOPE)
endfunction()
