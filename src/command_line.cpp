#include "command_line.hpp"

#include <cstdint>

#include "console.hpp"
#include "steps.hpp"

// The build names the program and its version.
#ifndef HUNCHLINE_PROGRAM
#error "HUNCHLINE_PROGRAM must name the program"
#endif
#ifndef HUNCHLINE_VERSION
#error "HUNCHLINE_VERSION must give the version"
#endif

namespace hunchline {
namespace {

enum class Request : std::uint8_t { Play, Help, Version };

// The first argument that asks for something decides; after a --, as getopt
// reads it, none asks for anything.
Request Requested(const HostConventions& host, std::span<const char* const> arguments) {
  for (const std::string_view argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
    if (argument == "--") break;
    if (argument == "--version") return Request::Version;
    if (argument == "--help" || (host.slashQuestionAsksForHelp && argument == "/?")) {
      return Request::Help;
    }
  }
  return Request::Play;
}

void Help(Console& console, const HostConventions& host) {
  const bool slash = host.slashQuestionAsksForHelp;
  console.Put("Usage: " HUNCHLINE_PROGRAM);
  Line(console, slash ? " [--help | --version | /?]" : " [--help | --version]");
  console.Put(
      "\n"
      "Hunchline, a number-guessing game for the text console: find the whole\n"
      "number it thinks of, from 1 to a maximum (100 unless you change it),\n"
      "within a budget of guesses (10 unless you change it). Each wrong guess\n"
      "is answered too large or too small.\n"
      "\n"
      "Type each choice or guess, then Enter. Press Enter alone at the welcome\n"
      "screen; at the main menu 1 plays, 2 opens the settings, 3 leaves; answer\n"
      "y or n at \"Play again? y/n\". ");
  console.Put(host.endOfInputKeys);
  Line(console, " ends the input, and the game.\n");
  Line(console,
       slash ? "  --help, /?  show this help and exit" : "  --help      show this help and exit");
  Line(console, "  --version   show the program's name and version and exit\n");
  console.Put("The full rules: ");
  Line(console, host.rulesPlace());
}

}  // namespace

int Start(Console& console, const HostConventions& host, std::span<const char* const> arguments) {
  const Request request = Requested(host, arguments);
  switch (request) {
    case Request::Version: Line(console, HUNCHLINE_PROGRAM " " HUNCHLINE_VERSION); break;
    case Request::Help: Help(console, host); break;
    case Request::Play: Run(console); break;
  }
  // An answer nobody got is a failure that a script or a packager's check
  // must be able to see, as with other command-line tools.
  if (console.Finish() || request == Request::Play) return 0;
  console.ReportLostOutput(HUNCHLINE_PROGRAM ": write error");
  return 1;
}

}  // namespace hunchline
