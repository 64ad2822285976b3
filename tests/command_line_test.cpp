// The command line, answered on the scripted console: what each request
// writes, that an answer neither reads nor plays, and that any other
// argument leaves the run byte for byte as it is without one.
#include <gtest/gtest.h>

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
    const std::string usage = windows ? "Usage: hunchline [--help | --version | /?]\n"
                                      : "Usage: hunchline [--help | --version]\n";
    EXPECT_EQ(transcript.substr(0, usage.size()), usage) << c.name;
    const std::string keys = std::string(c.host.endOfInputKeys) + " ends the input";
    EXPECT_NE(transcript.find(keys), std::string::npos) << c.name << ":\n" << transcript;
    const std::string rules = "\nThe full rules: " + std::string(c.host.rulesPlace()) + "\n";
    EXPECT_TRUE(transcript.ends_with(rules)) << c.name << ":\n" << transcript;
    EXPECT_EQ(transcript.find("/?") != std::string::npos, windows) << c.name;
  }
}

}  // namespace
}  // namespace hunchline::testing
