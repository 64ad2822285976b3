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

// What an option asks for.
enum class Request : std::uint8_t { Play, Help, Version };

// An option and its spellings. A spelling that begins with / is taken in
// any case; an unused place is empty.
struct Option {
  Request request;
  std::array<std::string_view, 2> everywhere;
  std::array<std::string_view, 4> windows;  // where windowsOptions holds
};

// Every option the command line takes, in the order the help lists them;
// an option that no row spells is refused. tests/options_test.cpp holds
// each row to what it does and to every place that documents it.
inline constexpr auto kOptions = std::to_array<Option>({
    {Request::Help, {"-h", "--help"}, {"-?", "/?", "/h", "/help"}},
    {Request::Version, {"-V", "--version"}, {"/v", "/version"}},
    // Only words can follow it, so it asks for a game.
    {Request::Play, {"--"}, {}},
});

// Answers the command line, whose first word names the program, or plays a
// whole run when it asks for neither; then finishes the console. Returns
// the exit status: 2 for an option it does not know, which is then said on
// the error stream, with the option most likely meant where one is near,
// and nothing else is done; 1 when the answer could not be written, which
// is then said there too, unless the write failed on a closed pipe (EPIPE);
// else 0. A run of the game ends with 0, whatever became of its output.
int Start(Console& console, const HostConventions& host, std::span<const char* const> arguments);

}  // namespace hunchline
