# Writes OUTPUT, a C header with the two screens that GAME writes at a
# start-up with empty input, byte for byte: kWelcomeScreen and
# kMainMenuScreen, each from its clear on. The start-up floor shows them,
# so that it writes what the game writes whatever its texts.
execute_process(COMMAND "${GAME}" INPUT_FILE /dev/null OUTPUT_FILE "${OUTPUT}.out"
                RESULT_VARIABLE status)
file(READ "${OUTPUT}.out" hex HEX)
# The clear: cursor home, erase the screen, erase the scroll-back.
set(clear "1b5b481b5b324a1b5b334a")
string(FIND "${hex}" "${clear}" second REVERSE)
if(NOT status EQUAL 0 OR second LESS 2)
  message(FATAL_ERROR "${GAME} did not show two screens at a start-up with empty input")
endif()
string(SUBSTRING "${hex}" 0 ${second} welcome)
string(SUBSTRING "${hex}" ${second} -1 menu)
# One literal a byte: a hex escape ends only at a byte that is no hex digit.
string(REGEX REPLACE "(..)" "\"\\\\x\\1\"" welcome "${welcome}")
string(REGEX REPLACE "(..)" "\"\\\\x\\1\"" menu "${menu}")
file(WRITE "${OUTPUT}" "static const char kWelcomeScreen[] = ${welcome};\n"
                       "static const char kMainMenuScreen[] = ${menu};\n")
file(REMOVE "${OUTPUT}.out")
