# The players' text: the manual page rendered as plain text, set in a
# template. Run as a script at build time:
#   cmake -DMANDOC=... -DPAGE=hunchline.6 -DTEMPLATE=README.in -DOUTPUT=README
#         -DLINE_ENDS=LF|CRLF [-DNAME=VALUE...] -P PlayersText.cmake
# The template's @hunchline_manual@ becomes the page's text, without the
# running head and foot; its other @NAME@s become the values given, and the
# line of = or - under each of its titles is made as long as the title once
# they are in. The text is ASCII, 72 columns wide, with bold and
# underlining taken out, so that the rules are written once, in the page,
# and read the same in a terminal's man, in Notepad and in a pager.
cmake_minimum_required(VERSION 3.21)

execute_process(COMMAND "${MANDOC}" -T ascii -O width=72 "${PAGE}"
  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "${MANDOC} could not render ${PAGE}: ${errors}")
endif()
# mandoc writes bold as a character, a backspace and the character again,
# and underlining as an underscore and a backspace before the character.
string(ASCII 8 backspace)
string(REGEX REPLACE "[^\n]${backspace}" "" text "${text}")
# The running head is the first line, the running foot the last.
string(REGEX REPLACE "^[^\n]*\n\n" "" text "${text}")
string(REGEX REPLACE "\n\n[^\n]*\n$" "\n" text "${text}")
string(REGEX REPLACE "\n$" "" hunchline_manual "${text}")

# The template first, with a stand-in for the page, so that only the
# template's own titles get their underlines made anew.
set(page "${hunchline_manual}")
set(hunchline_manual "@hunchline_manual@")
file(READ "${TEMPLATE}" template)
string(CONFIGURE "${template}" text @ONLY)
string(REGEX MATCHALL "(^|\n)[^\n]+\n[-=]+\n" underlined "${text}")
foreach(heading IN LISTS underlined)
  string(REGEX REPLACE "^\n" "" heading "${heading}")
  string(REGEX REPLACE "\n.*" "" title "${heading}")
  string(LENGTH "${title}" length)
  string(SUBSTRING "${heading}" ${length} 2 mark)
  string(STRIP "${mark}" mark)
  string(REPEAT "${mark}" ${length} rule)
  string(REPLACE "${heading}" "${title}\n${rule}\n" text "${text}")
endforeach()
string(REPLACE "@hunchline_manual@" "${page}" text "${text}")
if(LINE_ENDS STREQUAL "CRLF")
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE "${OUTPUT}" "${text}")
