# The manual page as the players of one system read it: the page without
# the passages that hold on the other system only. Each such passage lies
# between the comment lines `.\" begin SYSTEM` and `.\" end SYSTEM`, SYSTEM
# being linux or windows; the passages of the system asked for stay, their
# comment lines too, which roff passes over. A Windows passage is also an
# .ig block, its first line `.ig` and its last `..`, so that the page as
# written reads as the Linux page: the Windows page leaves those two lines
# out, and sets the page's string `program` to PROGRAM, the file name of the
# program it comes with, and its string `name` to the name that program
# calls itself by (PROGRAM without .exe). Run as a script at build time:
#   cmake -DSYSTEM=linux|windows [-DPROGRAM=NAME.exe] -DPAGE=hunchline.6 -DOUTPUT=... -P SystemPage.cmake
cmake_minimum_required(VERSION 3.21)

if(SYSTEM STREQUAL "linux")
  set(other windows)
elseif(SYSTEM STREQUAL "windows")
  set(other linux)
  if(NOT PROGRAM)
    message(FATAL_ERROR "a Windows page needs PROGRAM, the file name of its program")
  endif()
else()
  message(FATAL_ERROR "SYSTEM must be linux or windows, not '${SYSTEM}'")
endif()

file(READ "${PAGE}" page)

# Every Windows passage hidden from a reader of the page as written: as
# many of its begin lines followed by `.ig` as there are begin lines, and
# so for its end lines.
function(count_in output text part)
  string(LENGTH "${text}" whole)
  string(REPLACE "${part}" "" rest "${text}")
  string(LENGTH "${rest}" left)
  string(LENGTH "${part}" length)
  math(EXPR count "(${whole} - ${left}) / ${length}")
  set(${output} ${count} PARENT_SCOPE)
endfunction()
set(windows_begin ".\\\" begin windows\n")
set(windows_end ".\\\" end windows\n")
count_in(begins "${page}" "${windows_begin}")
count_in(hidden_begins "${page}" "${windows_begin}.ig\n")
count_in(ends "${page}" "${windows_end}")
count_in(hidden_ends "${page}" "\n..\n${windows_end}")
if(NOT begins EQUAL hidden_begins OR NOT ends EQUAL hidden_ends)
  message(FATAL_ERROR "${PAGE}: a Windows passage is not an .ig block: "
    "'.ig' must follow each 'begin windows' line, and '..' come before each 'end windows' line")
endif()

set(begin ".\\\" begin ${other}\n")
set(end ".\\\" end ${other}\n")
string(LENGTH "${end}" end_length)
while(TRUE)
  string(FIND "${page}" "${begin}" from)
  string(FIND "${page}" "${end}" to)
  if(from EQUAL -1 AND to EQUAL -1)
    break()
  elseif(from EQUAL -1 OR to LESS from)
    message(FATAL_ERROR "${PAGE}: its 'begin ${other}' and 'end ${other}' lines do not pair up")
  endif()
  string(SUBSTRING "${page}" 0 ${from} before)
  math(EXPR after "${to} + ${end_length}")
  string(SUBSTRING "${page}" ${after} -1 rest)
  set(page "${before}${rest}")
endwhile()

if(SYSTEM STREQUAL "windows")
  string(REPLACE "${windows_begin}.ig\n" "${windows_begin}" page "${page}")
  string(REPLACE "\n..\n${windows_end}" "\n${windows_end}" page "${page}")
  string(REGEX MATCH "\n\\.ds program [^\n]*\n" named "${page}")
  if(NOT named)
    message(FATAL_ERROR "${PAGE}: no line '.ds program ...' to give the program's name, ${PROGRAM}")
  endif()
  string(REPLACE "${named}" "\n.ds program ${PROGRAM}\n" page "${page}")
  # The name the program calls itself by in what it writes: its file name
  # without .exe.
  string(REGEX MATCH "\n\\.ds name [^\n]*\n" named "${page}")
  if(NOT named)
    message(FATAL_ERROR "${PAGE}: no line '.ds name ...' to give the name the program calls itself by")
  endif()
  string(REGEX REPLACE "\\.exe$" "" name "${PROGRAM}")
  string(REPLACE "${named}" "\n.ds name ${name}\n" page "${page}")
endif()
file(WRITE "${OUTPUT}" "${page}")
