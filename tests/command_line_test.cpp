// The command line, answered on the scripted console: what each form of it
// writes to the output and to the error stream, its exit status, that an
// answer or a refusal neither reads nor plays, and that plain words leave
// the run byte for byte as it is without them. What the help says is held
// to the table of options by options_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.hpp"
#include "refusal.hpp"
#include "scripted_console.hpp"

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
  std::string meant{};  // the option it names as the one meant, if any
};

// Leaves at the main menu, after the welcome screen took its key.
const std::string kScript = "\n3\n";

// Options of 64 bytes, the most a refusal shows, and longer, each of
// letters or with a character of two bytes across the cut.
const std::string kFits = "--" + std::string(62, 'x');
const std::string kLong = "--" + std::string(98, 'x');
const std::string kAcrossTheCut = "--" + std::string(61, 'a') + "\u00e9";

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
      // Near misses name the option meant: a letter off, two swapped, a
      // case, a dash, a prefix either way; as near as the spelling's length
      // allows (a third of its letters), and the nearest first.
      {"-v", kPosix, {"hunchline", "-v"}, Answer::Refusal, "-v", "-V"},
      {"--verison", kPosix, {"hunchline", "--verison"}, Answer::Refusal, "--verison", "--version"},
      {"--hlep", kPosix, {"hunchline", "--hlep"}, Answer::Refusal, "--hlep", "--help"},
      {"--halp", kPosix, {"hunchline", "--halp"}, Answer::Refusal, "--halp", "--help"},
      {"--verson", kPosix, {"hunchline", "--verson"}, Answer::Refusal, "--verson", "--version"},
      {"--hlp", kPosix, {"hunchline", "--hlp"}, Answer::Refusal, "--hlp", "--help"},
      {"--hellp", kPosix, {"hunchline", "--hellp"}, Answer::Refusal, "--hellp", "--help"},
      {"--vresoin", kPosix, {"hunchline", "--vresoin"}, Answer::Refusal, "--vresoin", "--version"},
      {"--he", kPosix, {"hunchline", "--he"}, Answer::Refusal, "--he", "--help"},
      {"--help=x", kPosix, {"hunchline", "--help=x"}, Answer::Refusal, "--help=x", "--help"},
      {"--HELP", kWindows, {"hunchline", "--HELP"}, Answer::Refusal, "--HELP", "--help"},
      {"-help", kPosix, {"hunchline", "-help"}, Answer::Refusal, "-help", "--help"},
      {"a version that runs on",
       kPosix,
       {"hunchline", "--versionnnnnnnnnnnnnnnnnnn"},
       Answer::Refusal,
       "--versionnnnnnnnnnnnnnnnnnn",
       "--version"},
      {"/verison", kWindows, {"hunchline", "/verison"}, Answer::Refusal, "/verison", "/version"},
      {"/VERISON", kWindows, {"hunchline", "/VERISON"}, Answer::Refusal, "/VERISON", "/version"},
      {"-v there", kWindows, {"hunchline", "-v"}, Answer::Refusal, "-v", "-V"},
      {"/hlep", kWindows, {"hunchline", "/hlep"}, Answer::Refusal, "/hlep", "/help"},
      {"as near two", kWindows, {"hunchline", "-help"}, Answer::Refusal, "-help", "--help"},
      // The other system's spelling names this system's own.
      {"-? elsewhere", kPosix, {"hunchline", "-?"}, Answer::Refusal, "-?", "-h"},
      // Far misses are refused as before.
      {"--heal", kPosix, {"hunchline", "--heal"}, Answer::Refusal, "--heal"},
      {"--hp", kPosix, {"hunchline", "--hp"}, Answer::Refusal, "--hp"},
      {"--ehpl", kPosix, {"hunchline", "--ehpl"}, Answer::Refusal, "--ehpl"},
      {"--vresoni", kPosix, {"hunchline", "--vresoni"}, Answer::Refusal, "--vresoni"},
      {"--verbose", kPosix, {"hunchline", "--verbose"}, Answer::Refusal, "--verbose"},
      {"-x", kPosix, {"hunchline", "-x"}, Answer::Refusal, "-x"},
      {"/x", kWindows, {"hunchline", "/x"}, Answer::Refusal, "/x"},
      {"---", kPosix, {"hunchline", "---"}, Answer::Refusal, "---"},
      // The refusal is one line of printable ASCII whatever the option
      // holds: every other byte is shown as '?' (controls, DEL, the bytes
      // of a right-to-left override and of a line separator, of any
      // letter beyond ASCII), and a name past 64 bytes is cut there.
      {"controls shown as ?",
       kPosix,
       {"hunchline", "-\x1b[2J \n\x7f~"},
       Answer::Refusal,
       "-?[2J ??~"},
      {"a right-to-left override",
       kPosix,
       {"hunchline", "--\u202eplay"},
       Answer::Refusal,
       "--???play"},
      {"a line separator", kPosix, {"hunchline", "-x\u2028y"}, Answer::Refusal, "-x???y"},
      {"letters beyond ASCII", kPosix, {"hunchline", "-\u00e9\u4e2d"}, Answer::Refusal, "-?????"},
      {"64 bytes shown whole", kPosix, {"hunchline", kFits.c_str()}, Answer::Refusal, kFits},
      {"a long option cut",
       kPosix,
       {"hunchline", kLong.c_str()},
       Answer::Refusal,
       kLong.substr(0, 64) + "..."},
      {"a character across the cut",
       kPosix,
       {"hunchline", kAcrossTheCut.c_str()},
       Answer::Refusal,
       kAcrossTheCut.substr(0, 63) + "?..."},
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
      {"another slash form",
       kWindows,
       {"hunchline", "/helpme"},
       Answer::Refusal,
       "/helpme",
       "/help"},
      {"a slash alone is a word", kWindows, {"hunchline", "/", "-"}, Answer::Plays},
  };
}

// The help on `host`, as --help gives it.
std::string HelpOn(const HostConventions& host) {
  ScriptedConsole console("");
  const std::vector<const char*> arguments{"hunchline", "--help"};
  EXPECT_EQ(Start(console, host, arguments), 0);
  return console.transcript;
}

TEST(CommandLine, AnswersRefusesOrPlaysAsWithoutWords) {
  const std::string played = Play(kScript).transcript;
  for (const CommandLineCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ScriptedConsole console(kScript);
    const int status = Start(console, c.host, c.arguments);
    const std::string expected = c.answer == Answer::Version ? "hunchline " HUNCHLINE_VERSION "\n"
                                 : c.answer == Answer::Help  ? HelpOn(c.host)
                                 : c.answer == Answer::Plays ? played
                                                             : "";
    EXPECT_EQ(console.transcript, expected);
    EXPECT_EQ(console.errors,
              c.answer == Answer::Refusal ? Refusal("hunchline", c.shown, c.meant) : "");
    EXPECT_EQ(status, c.answer == Answer::Refusal ? 2 : 0);
    if (c.answer != Answer::Plays) {
      EXPECT_EQ(console.rawReads, 0);
    }
  }
}

// The help names the host's own keys for the end of input, and ends with
// where the host's rules are.
TEST(CommandLine, HelpsWithTheHostsKeysAndRules) {
  for (const HostConventions* host : {&kPosix, &kWindows}) {
    const std::string help = HelpOn(*host);
    SCOPED_TRACE(help);
    const std::string keys = std::string(host->endOfInputKeys) + " ends the input, and the game.\n";
    EXPECT_NE(help.find(keys), std::string::npos);
    EXPECT_TRUE(help.ends_with("\nThe full rules: " + std::string(host->rulesPlace) + "\n"));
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
