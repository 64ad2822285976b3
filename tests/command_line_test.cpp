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
  std::string meant{};  // the option it names as the one meant, if any
};

// Leaves at the main menu, after the welcome screen took its key.
const std::string kScript = "\n3\n";

// An option longer than a refusal shows.
const std::string kLong = "--" + std::string(98, 'x');
// Options whose 64th and 65th bytes are one character, which the refusal
// leaves out whole, and one whose last character ends on the 64th byte.
const std::string kAcrossTheCut = "--" + std::string(61, 'a') + "\u00e9";
const std::string kFourBytesAcrossTheCut = "--" + std::string(60, 'a') + "\U0001F600";
const std::string kEndsOnTheCut = "--" + std::string(60, 'a') + "\u00e9";
// Controls of two bytes each, every one shown as one '?', so that the whole
// option fits.
std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}
const std::string kManyControls = "-" + Repeated("\u0085", 40) + "z";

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
      // Far misses are refused as before.
      {"--heal", kPosix, {"hunchline", "--heal"}, Answer::Refusal, "--heal"},
      {"--hp", kPosix, {"hunchline", "--hp"}, Answer::Refusal, "--hp"},
      {"--ehpl", kPosix, {"hunchline", "--ehpl"}, Answer::Refusal, "--ehpl"},
      {"--vresoni", kPosix, {"hunchline", "--vresoni"}, Answer::Refusal, "--vresoni"},
      {"--verbose", kPosix, {"hunchline", "--verbose"}, Answer::Refusal, "--verbose"},
      {"-x", kPosix, {"hunchline", "-x"}, Answer::Refusal, "-x"},
      {"-? elsewhere", kPosix, {"hunchline", "-?"}, Answer::Refusal, "-?"},
      {"/x", kWindows, {"hunchline", "/x"}, Answer::Refusal, "/x"},
      {"---", kPosix, {"hunchline", "---"}, Answer::Refusal, "---"},
      // The refusal is UTF-8 whatever the option holds: controls (C0, DEL,
      // C1) and bytes that begin no character are each shown as '?', and
      // the cut at 64 bytes leaves a character out whole.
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
      {"a character across the cut",
       kPosix,
       {"hunchline", kAcrossTheCut.c_str()},
       Answer::Refusal,
       kAcrossTheCut.substr(0, 63) + "..."},
      {"four bytes across the cut",
       kPosix,
       {"hunchline", kFourBytesAcrossTheCut.c_str()},
       Answer::Refusal,
       kFourBytesAcrossTheCut.substr(0, 62) + "..."},
      {"a character up to the cut",
       kPosix,
       {"hunchline", kEndsOnTheCut.c_str()},
       Answer::Refusal,
       kEndsOnTheCut},
      {"C1 controls, encoded",
       kPosix,
       {"hunchline", "-\u0080\u0085x\u009b\u009f\u00a0"},
       Answer::Refusal,
       "-??x??\u00a0"},
      {"C1 controls, raw", kPosix, {"hunchline", "-\x80\x85\x9b\x9fz"}, Answer::Refusal, "-????z"},
      {"the cut counts what is shown",
       kPosix,
       {"hunchline", kManyControls.c_str()},
       Answer::Refusal,
       "-" + std::string(40, '?') + "z"},
      {"characters of every length",
       kPosix,
       {"hunchline", "-\u00e9\u20ac\ud7ff\U00010000\U0010FFFF"},
       Answer::Refusal,
       "-\u00e9\u20ac\ud7ff\U00010000\U0010FFFF"},
      {"bytes that begin no character",
       kPosix,
       // A stray continuation, bytes no UTF-8 has, a sequence cut short
       // before a letter, before DEL and before the byte C0 (both just
       // outside the range of a continuation), overlong forms, a
       // surrogate, beyond U+10FFFF, and one cut short at the end.
       {"hunchline",
        "-\xa0\xff\xfe\xe2\x82x\xe2\x82\x7f\xe2\x82\xc0\xc0\xaf\xe0\x80\xaf\xf0\x8f\xbf\xbf"
        "\xed\xa0\x80\xf4\x90\x80\x80\xc3"},
       Answer::Refusal,
       std::string("-").append(3, '?').append("??x").append(3 + 3 + 2 + 3 + 4 + 3 + 4 + 1, '?')},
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
    EXPECT_EQ(console.errors,
              c.answer == Answer::Refusal ? Refusal("hunchline", c.shown, c.meant) : "");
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
