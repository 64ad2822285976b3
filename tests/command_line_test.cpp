// The command line, answered on the scripted console: what each form of it
// writes to the output and to the error stream, its exit status, that an
// answer or a refusal neither reads nor plays, and that plain words leave
// the run byte for byte as it is without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.hpp"
#include "help.hpp"
#include "scripted_console.hpp"
#include "steps.hpp"

namespace hunchline::testing {
namespace {

// Stand-ins for two systems' ways, told apart in the help.
constexpr HostConventions kPosix{false, "<posix keys>", "<posix rules>"};
constexpr HostConventions kWindows{true, "<windows keys>", "<windows rules>"};

enum class Answer : std::uint8_t { Version, Help, Refusal, Plays };

struct CommandLineCase {
  const char* name;
  const HostConventions& host;
  std::vector<const char*> arguments;  // the program's name first
  Answer answer;
  std::string shown{};  // a refused option, as the refusal names it
};

// Leaves at the main menu, after the welcome screen took its key.
const std::string kScript = "\n3\n";

// An option longer than a refusal shows.
const std::string kLong = "--" + std::string(98, 'x');

std::vector<CommandLineCase> Cases() {
  return {
      {"--version", kPosix, {"hunchline", "--version"}, Answer::Version},
      {"-V", kPosix, {"hunchline", "-V"}, Answer::Version},
      {"--help", kPosix, {"hunchline", "--help"}, Answer::Help},
      {"-h", kPosix, {"hunchline", "-h"}, Answer::Help},
      {"an answer after a word", kPosix, {"hunchline", "x", "--version"}, Answer::Version},
      {"the first option decides", kWindows, {"hunchline", "-V", "-h"}, Answer::Version},
      {"an option after the help goes unread",
       kPosix,
       {"hunchline", "--help", "--bogus"},
       Answer::Help},
      {"an unknown option before the help is refused",
       kPosix,
       {"hunchline", "--verbose", "--help"},
       Answer::Refusal,
       "--verbose"},
      {"-v", kPosix, {"hunchline", "-v"}, Answer::Refusal, "-v"},
      {"--he", kPosix, {"hunchline", "--he"}, Answer::Refusal, "--he"},
      {"--help=x", kPosix, {"hunchline", "--help=x"}, Answer::Refusal, "--help=x"},
      {"--HELP", kWindows, {"hunchline", "--HELP"}, Answer::Refusal, "--HELP"},
      {"-help", kPosix, {"hunchline", "-help"}, Answer::Refusal, "-help"},
      {"-? elsewhere", kPosix, {"hunchline", "-?"}, Answer::Refusal, "-?"},
      {"---", kPosix, {"hunchline", "---"}, Answer::Refusal, "---"},
      {"control bytes shown as ?",
       kPosix,
       {"hunchline", "-\x1b[2J \n\x7f~"},
       Answer::Refusal,
       "-?[2J ??~"},
      {"a long option cut",
       kPosix,
       {"hunchline", kLong.c_str()},
       Answer::Refusal,
       kLong.substr(0, 64) + "..."},
      {"words play", kPosix, {"hunchline", "help", "", "-", "/?", "/x"}, Answer::Plays},
      {"-- ends the options", kWindows, {"hunchline", "--", "--help", "/?", "-x"}, Answer::Plays},
      {"an answer before --", kPosix, {"hunchline", "--version", "--"}, Answer::Version},
      {"the program's own name is not an argument", kPosix, {"--version"}, Answer::Plays},
      {"no words at all", kPosix, {}, Answer::Plays},
      // The Windows forms: -?, and those with a slash in any case.
      {"-?", kWindows, {"hunchline", "-?"}, Answer::Help},
      {"/?", kWindows, {"hunchline", "/?"}, Answer::Help},
      {"/h", kWindows, {"hunchline", "/h"}, Answer::Help},
      {"/HeLp", kWindows, {"hunchline", "/HeLp"}, Answer::Help},
      {"/V", kWindows, {"hunchline", "/V"}, Answer::Version},
      {"/Version", kWindows, {"hunchline", "/Version"}, Answer::Version},
      {"-h there too", kWindows, {"hunchline", "-h"}, Answer::Help},
      {"another slash form", kWindows, {"hunchline", "/helpme"}, Answer::Refusal, "/helpme"},
      {"a slash alone is a word", kWindows, {"hunchline", "/", "-"}, Answer::Plays},
  };
}

TEST(CommandLine, AnswersRefusesOrPlaysAsWithoutWords) {
  const std::string played = Play(kScript).transcript;
  for (const CommandLineCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ScriptedConsole console(kScript);
    const int status = Start(console, c.host, c.arguments);
    const bool windows = &c.host == &kWindows;
    const std::string help =
        Help({"hunchline", windows, windows ? "<windows keys>" : "<posix keys>",
              windows ? "<windows rules>" : "<posix rules>"});
    const std::string expected = c.answer == Answer::Version ? "hunchline " HUNCHLINE_VERSION "\n"
                                 : c.answer == Answer::Help  ? help
                                 : c.answer == Answer::Plays ? played
                                                             : "";
    EXPECT_EQ(console.transcript, expected);
    EXPECT_EQ(console.errors, c.answer == Answer::Refusal ? Refusal("hunchline", c.shown) : "");
    EXPECT_EQ(status, c.answer == Answer::Refusal ? 2 : 0);
    if (c.answer != Answer::Plays) {
      EXPECT_EQ(console.rawReads, 0);
    }
  }
}

// An answer that cannot be written fails the run, which says so on the
// error stream, naming no cause where the console gives none; a game that
// cannot be written does not fail.
TEST(CommandLine, FailsOnlyAnAnswerThatCannotBeWritten) {
  struct LostCase {
    std::vector<const char*> arguments;
    int status;
    std::string errors;
  };
  const LostCase cases[] = {
      {{"hunchline", "--version"}, 1, "hunchline: write error\n"},
      {{"hunchline", "-h"}, 1, "hunchline: write error\n"},
      {{"hunchline"}, 0, ""},
  };
  for (const LostCase& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ScriptedConsole console(kScript);
    console.writesFail = true;
    EXPECT_EQ(Start(console, kPosix, c.arguments), c.status);
    EXPECT_EQ(console.errors, c.errors);
  }
}

}  // namespace
}  // namespace hunchline::testing
