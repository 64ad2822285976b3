// The command line. The usual spellings of help and version are answered
// instead of playing; any other option is refused before anything is
// written, so that a mistyped one never starts the game; plain words are
// ignored, so that the game plays exactly as it does without them, whatever
// a launcher passes; and -- ends the options, as getopt reads them.
#pragma once

#include <span>
#include <string_view>

namespace hunchline {

class Console;

// What the help says, and the command line takes, differently from one
// system to another.
struct HostConventions {
  // Whether options are also written the Windows way: -? for help, and
  // options that begin with / (/?, /h, /help, /v, /version, in any case).
  bool windowsOptions;
  std::string_view endOfInputKeys;
  // Where the full rules are to be read, as the build lays them out.
  std::string_view rulesPlace;
};

// Answers the command line, whose first word names the program, or plays a
// whole run when it asks for neither; then finishes the console. Returns
// the exit status: 2 for an option it does not know, which is then said on
// the error stream, and nothing else is done; 1 when the answer could not
// be written, which is then said there too, unless only its reader had gone
// (a closed pipe); else 0. A run of the game ends with 0, whatever became
// of its output.
int Start(Console& console, const HostConventions& host, std::span<const char* const> arguments);

}  // namespace hunchline
