# The manual page as the players of one system read it: the page without
# the passages that hold on the other system only. Each such passage lies
# between the comment lines `.\" begin SYSTEM` and `.\" end SYSTEM`, SYSTEM
# being linux or windows; the passages of the system asked for stay, their
# comment lines too, which roff passes over. Run as a script at build time:
#   cmake -DSYSTEM=linux|windows -DPAGE=hunchline.6 -DOUTPUT=... -P SystemPage.cmake
cmake_minimum_required(VERSION 3.21)

if(SYSTEM STREQUAL "linux")
  set(other windows)
elseif(SYSTEM STREQUAL "windows")
  set(other linux)
else()
  message(FATAL_ERROR "SYSTEM must be linux or windows, not '${SYSTEM}'")
endif()

file(READ "${PAGE}" page)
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
file(WRITE "${OUTPUT}" "${page}")
