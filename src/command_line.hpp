// The command line. --version and --help (and /? where that is the custom)
// are answered instead of playing, unless a -- before them has ended the
// options; any other argument is ignored, so the game plays exactly as it
// does without one.
#pragma once

#include <span>
#include <string_view>

namespace hunchline {

class Console;

// What the help says, and takes, differently from one system to another.
struct HostConventions {
  bool slashQuestionAsksForHelp;  // /? as well as --help, as on Windows
  std::string_view endOfInputKeys;
  // Where the full rules are to be read, for the program as it was started;
  // asked only for the help.
  std::string_view (*rulesPlace)();
};

// Answers the command line, whose first word names the program, or plays a
// whole run when it asks for neither; then finishes the console. Returns
// the exit status: 1 when the answer could not be written, which is then
// said on the error stream, else 0. A run of the game ends with 0, whatever
// became of its output.
int Start(Console& console, const HostConventions& host, std::span<const char* const> arguments);

}  // namespace hunchline
