// The command line. The usual spellings of help and version are answered
// instead of playing; any other option is refused before anything is
// written, so that a mistyped one never starts the game; plain words are
// ignored, so that the game plays exactly as it does without them, whatever
// a launcher passes; and -- ends the options, as getopt reads them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace hunchline {

class Console;

// What the help says, and the command line takes, differently from one
// system to another.
struct HostConventions {
  // Whether options are also written the Windows ways: the spellings of
  // Option::windows, and any argument that begins with / is an option.
  bool windowsOptions;
  std::string_view endOfInputKeys;
  // Where the full rules are to be read, as the build lays them out.
  std::string_view rulesPlace;
};

// What the command line asks for. Refuse is no option's: it is what an
// option that no entry of kOptions spells gets.
enum class Request : std::uint8_t { Play, Help, Version, Refuse };

// An option and its spellings. A spelling that begins with / is taken in
// any case; an unused place is empty.
struct Option {
  Request request;
  std::string_view purpose;  // as the help says it
  std::array<std::string_view, 2> everywhere;
  std::array<std::string_view, 4> windows;  // where windowsOptions holds
};

// Every option, in the order the help lists them. The help and its usage
// line are written from it, and a test holds the manual page and README.md
// to it.
inline constexpr auto kOptions = std::to_array<Option>({
    {Request::Help, "show this help and exit", {"-h", "--help"}, {"-?", "/?", "/h", "/help"}},
    {Request::Version,
     "show the program's name and version and exit",
     {"-V", "--version"},
     {"/v", "/version"}},
    // Its request is the one of every command line whose first option it
    // is, since only words can follow it.
    {Request::Play, "end the options; other words are ignored", {"--"}, {}},
});

// The entry of kOptions that `argument` spells on this host, or null.
const Option* FindOption(const HostConventions& host, std::string_view argument);

// Answers the command line, whose first word names the program, or plays a
// whole run when it asks for neither; then finishes the console. Returns
// the exit status: 2 for an option it does not know, which is then said on
// the error stream, with the option most likely meant where one is near,
// and nothing else is done; 1 when the answer could not be written, which
// is then said there too, unless only its reader had gone (a closed pipe);
// else 0. A run of the game ends with 0, whatever became of its output.
int Start(Console& console, const HostConventions& host, std::span<const char* const> arguments);

}  // namespace hunchline
