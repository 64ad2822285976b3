#include "command_line.hpp"

#include <algorithm>
#include <array>
#include <cctype>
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

enum class Request : std::uint8_t { Play, Help, Version, Refuse };

// What the command line asks for, and the option it refuses, if it does.
struct Decision {
  Request request;
  std::string_view option;
};

// The status of a command line that cannot be used, as grep, diff and most
// argument parsers give it.
constexpr int kUsageError = 2;

// Whether `option` is `spelling`, written in lower case, but for the case
// of its letters (as the C locale, the program's, has them).
bool SameIgnoringCase(std::string_view option, std::string_view spelling) {
  return std::ranges::equal(option, spelling, [](char typed, char written) {
    return std::tolower(static_cast<unsigned char>(typed)) == written;
  });
}

// What one option asks for: the usual spellings everywhere, and where the
// Windows ways are the custom, -? and the forms with a slash, in any case.
Request Asked(const HostConventions& host, std::string_view option) {
  if (option == "-h" || option == "--help") return Request::Help;
  if (option == "-V" || option == "--version") return Request::Version;
  if (!host.windowsOptions) return Request::Refuse;
  if (option == "-?") return Request::Help;
  for (const std::string_view help : {"/?", "/h", "/help"}) {
    if (SameIgnoringCase(option, help)) return Request::Help;
  }
  for (const std::string_view version : {"/v", "/version"}) {
    if (SameIgnoringCase(option, version)) return Request::Version;
  }
  return Request::Refuse;
}

// Whether an argument is an option: it begins with -, or with / where that
// is the custom. A - or / alone is a word, as getopt takes a - alone.
bool IsOption(const HostConventions& host, std::string_view argument) {
  return argument.size() > 1 && (argument[0] == '-' || (host.windowsOptions && argument[0] == '/'));
}

// The first option decides, as getopt reads a command line: words are
// passed over, and after a -- nothing is an option.
Decision Decide(const HostConventions& host, std::span<const char* const> arguments) {
  for (const std::string_view argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
    if (argument == "--") break;
    if (IsOption(host, argument)) return {Asked(host, argument), argument};
  }
  return {Request::Play, {}};
}

// Says on the error stream that `option` is not one the program knows,
// naming it as it was typed but for control bytes, each shown as '?', and
// for its length, cut at 64 bytes: the refusal stays one line.
void Refuse(Console& console, std::string_view option) {
  std::array<char, 64> shown{};
  const std::size_t length = std::min(option.size(), shown.size());
  std::transform(option.begin(), option.begin() + static_cast<std::ptrdiff_t>(length),
                 shown.begin(), [](char c) {
                   const auto byte = static_cast<unsigned char>(c);
                   return byte < ' ' || byte == 0x7f ? '?' : c;
                 });
  console.ErrorLine({HUNCHLINE_PROGRAM ": unknown option '",
                     {shown.data(), length},
                     length < option.size() ? "..." : "",
                     "'; '" HUNCHLINE_PROGRAM " --help' lists the options"});
}

// The options, each with the spellings this system takes.
void Options(Console& console, const HostConventions& host) {
  if (host.windowsOptions) {
    console.Put(
        "  -h, --help, -?, /?, /h, /help\n"
        "                 show this help and exit\n"
        "  -V, --version, /v, /version\n"
        "                 show the program's name and version and exit\n");
  } else {
    console.Put(
        "  -h, --help     show this help and exit\n"
        "  -V, --version  show the program's name and version and exit\n");
  }
  console.Put("  --             end the options; other words are ignored\n");
  if (host.windowsOptions) Line(console, "The forms with / may be typed in any case, such as /H.");
}

void Help(Console& console, const HostConventions& host) {
  console.Put("Usage: " HUNCHLINE_PROGRAM);
  Line(console, host.windowsOptions ? " [-h | --help | /? | -V | --version | /v] [--]"
                                    : " [-h | --help | -V | --version] [--]");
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
  Options(console, host);
  console.Put("\nThe full rules: ");
  Line(console, host.rulesPlace);
}

}  // namespace

int Start(Console& console, const HostConventions& host, std::span<const char* const> arguments) {
  const Decision decision = Decide(host, arguments);
  switch (decision.request) {
    case Request::Refuse: Refuse(console, decision.option); return kUsageError;
    case Request::Version: Line(console, HUNCHLINE_PROGRAM " " HUNCHLINE_VERSION); break;
    case Request::Help: Help(console, host); break;
    case Request::Play: Run(console); break;
  }
  // An answer nobody got is a failure that a script or a packager's check
  // must be able to see, as with other command-line tools; but a reader
  // that has gone (a pager quit, head has its lines) had all it wanted.
  if (console.Finish() || decision.request == Request::Play || console.ReaderGone()) return 0;
  const std::string_view cause = console.LostBecause();
  console.ErrorLine({HUNCHLINE_PROGRAM ": write error", cause.empty() ? "" : ": ", cause});
  return 1;
}

}  // namespace hunchline
