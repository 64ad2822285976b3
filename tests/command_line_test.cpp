// The command line, answered on the scripted console: what each request
// writes, that an answer neither reads nor plays, and that any other
// argument leaves the run byte for byte as it is without one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.hpp"
#include "scripted_console.hpp"
#include "steps.hpp"

namespace hunchline::testing {
namespace {

// Stand-ins for two systems' ways, told apart in the help.
constexpr HostConventions kPosix{false, "<posix keys>",
                                 [] { return std::string_view("<posix rules>"); }};
constexpr HostConventions kWindows{true, "<windows keys>",
                                   [] { return std::string_view("<windows rules>"); }};

enum class Answer : std::uint8_t { Version, Help, Plays };

struct CommandLineCase {
  const char* name;
  const HostConventions& host;
  std::vector<const char*> arguments;
  Answer answer;
};

// The whole help, on each kind of system: its options, and the stand-in's
// keys and place of the rules.
std::string HelpFor(bool windows) {
  return std::string(windows ? "Usage: hunchline [--help | --version | /?]\n"
                             : "Usage: hunchline [--help | --version]\n") +
         "\n"
         "Hunchline, a number-guessing game for the text console: find the whole\n"
         "number it thinks of, from 1 to a maximum (100 unless you change it),\n"
         "within a budget of guesses (10 unless you change it). Each wrong guess\n"
         "is answered too large or too small.\n"
         "\n"
         "Type each choice or guess, then Enter. Press Enter alone at the welcome\n"
         "screen; at the main menu 1 plays, 2 opens the settings, 3 leaves; answer\n"
         "y or n at \"Play again? y/n\". " +
         (windows ? "<windows keys>" : "<posix keys>") +
         " ends the input, and the game.\n"
         "\n" +
         (windows ? "  --help, /?  show this help and exit\n"
                  : "  --help      show this help and exit\n") +
         "  --version   show the program's name and version and exit\n"
         "\n"
         "The full rules: " +
         (windows ? "<windows rules>" : "<posix rules>") + "\n";
}

// Leaves at the main menu, after the welcome screen took its key.
const std::string kScript = "\n3\n";

TEST(CommandLine, AnswersVersionAndHelpAndPlaysOtherwise) {
  const CommandLineCase cases[] = {
      {"--version", kPosix, {"hunchline", "--version"}, Answer::Version},
      {"--version after another argument",
       kPosix,
       {"hunchline", "x", "--version"},
       Answer::Version},
      {"--help", kPosix, {"hunchline", "--help"}, Answer::Help},
      {"the first request decides", kWindows, {"hunchline", "--help", "--version"}, Answer::Help},
      {"/? where it is the custom", kWindows, {"hunchline", "/?"}, Answer::Help},
      {"/? elsewhere plays", kPosix, {"hunchline", "/?"}, Answer::Plays},
      {"other arguments play",
       kWindows,
       {"hunchline", "-h", "--versions", "help", "/h"},
       Answer::Plays},
      {"-- ends the options", kWindows, {"hunchline", "--", "--help", "/?"}, Answer::Plays},
      {"a request before -- is answered",
       kPosix,
       {"hunchline", "--version", "--"},
       Answer::Version},
      {"the program's own name is not an argument", kPosix, {"--version"}, Answer::Plays},
      {"no words at all play", kPosix, {}, Answer::Plays},
  };
  const std::string played = Play(kScript).transcript;
  for (const CommandLineCase& c : cases) {
    ScriptedConsole console(kScript);
    Start(console, c.host, c.arguments);
    const std::string& transcript = console.transcript;
    if (c.answer == Answer::Plays) {
      EXPECT_EQ(transcript, played) << c.name;
      continue;
    }
    EXPECT_EQ(console.rawReads, 0) << c.name;
    if (c.answer == Answer::Version) {
      EXPECT_EQ(transcript, "hunchline " HUNCHLINE_VERSION "\n") << c.name;
      continue;
    }
    const bool windows = &c.host == &kWindows;
    EXPECT_EQ(transcript, HelpFor(windows)) << c.name;
  }
}

}  // namespace
}  // namespace hunchline::testing
