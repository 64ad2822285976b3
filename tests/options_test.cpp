// The table of options (kOptions, src/command_line.hpp) held to what the
// command line does and to every place that documents the options. Each
// row does something of its own, the same for each of its spellings, and
// every other option is refused. In both directions, the help as the
// program writes it, the manual page's SYNOPSIS and the tags of its
// OPTIONS, each as one system's players read it (without the other
// system's passages, as cmake/SystemPage.cmake renders it), and README.md
// name every spelling that the table gives its system and none that it
// does not; the help and the page also keep each option's spellings
// together, in a group ([-h | --help]) or an entry of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"
#include "scripted_console.hpp"

#ifndef HUNCHLINE_SOURCE_DIR
#error "HUNCHLINE_SOURCE_DIR must name the source tree"
#endif
#ifndef HUNCHLINE_PAGES_DIR
#error "HUNCHLINE_PAGES_DIR must name the folder of the page as each system renders it"
#endif

namespace hunchline::testing {
namespace {

using Spellings = std::set<std::string>;
// Each option's spellings, in order of their sets.
using Groups = std::vector<Spellings>;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool IsOption(std::string_view word) {
  return word.size() > 1 && (word[0] == '-' || word[0] == '/');
}

// The options among the words of `text`, in roff or plain: roff's \- is a
// dash, \& nothing, and quotes, brackets, bars and commas part words.
Spellings OptionsIn(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  text = std::regex_replace(text, std::regex(R"(\\&)"), "");
  std::ranges::replace_if(
      text, [](char c) { return std::string_view("\"[]|,").find(c) != std::string_view::npos; },
      ' ');
  Spellings options;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (IsOption(word)) options.insert(word);
  }
  return options;
}

// The options within each [...] of `text`.
Groups Bracketed(const std::string& text) {
  Groups groups;
  const std::regex group(R"(\[([^\]]*)\])");
  for (std::sregex_iterator at(text.begin(), text.end(), group), end; at != end; ++at) {
    groups.push_back(OptionsIn((*at)[1]));
  }
  return groups;
}

Groups Sorted(Groups groups) {
  std::ranges::sort(groups);
  return groups;
}

Groups FromTheTable(bool windows) {
  Groups groups;
  for (const Option& option : kOptions) {
    Spellings spellings;
    for (const std::string_view spelling : option.everywhere) {
      if (!spelling.empty()) spellings.emplace(spelling);
    }
    for (const std::string_view spelling : option.windows) {
      if (windows && !spelling.empty()) spellings.emplace(spelling);
    }
    groups.push_back(spellings);
  }
  return Sorted(groups);
}

Spellings Flat(const Groups& groups) {
  Spellings all;
  for (const Spellings& group : groups) all.insert(group.begin(), group.end());
  return all;
}

// Every spelling of `table` documented, and nothing else, each named.
void ExpectTheSame(const Spellings& documented, const Spellings& table) {
  for (const std::string& spelling : table) {
    EXPECT_TRUE(documented.contains(spelling)) << "lacks " << spelling << ", which kOptions has";
  }
  for (const std::string& spelling : documented) {
    EXPECT_TRUE(table.contains(spelling))
        << "names " << spelling << ", which kOptions lacks: the program refuses it";
  }
}

void ExpectTheGroups(const Groups& documented, bool windows) {
  const Groups table = FromTheTable(windows);
  ExpectTheSame(Flat(documented), Flat(table));
  EXPECT_EQ(Sorted(documented), table) << "each option's spellings belong together";
}

// The help's usage line, its lines carried on included, and its list of
// options: the spellings before each purpose.
struct HelpParts {
  Groups usage;
  Groups options;
};

HelpParts HelpOf(bool windows) {
  ScriptedConsole console("");
  const HostConventions host{windows, "", ""};
  const std::vector<const char*> arguments{"hunchline", "--help"};
  EXPECT_EQ(Start(console, host, arguments), 0);
  HelpParts parts;
  std::string usage;
  bool inUsage = false;
  for (const std::string& line : Lines(console.transcript)) {
    inUsage = line.starts_with("Usage:") || (inUsage && line.starts_with(" "));
    if (inUsage) usage += line + "\n";
    if (line.starts_with("  -") || line.starts_with("  /")) {
      parts.options.push_back(OptionsIn(line.substr(0, line.find("  ", 2))));
    }
  }
  parts.usage = Bracketed(usage);
  return parts;
}

// The help fits a terminal of 80 columns, and its usage line's groups go
// on under the first where they take more than one line.
TEST(Options, TheHelpIsLaidOutForATerminal) {
  for (const bool windows : {false, true}) {
    SCOPED_TRACE(windows ? "windows" : "linux");
    ScriptedConsole console("");
    const std::vector<const char*> arguments{"hunchline", "--help"};
    ASSERT_EQ(Start(console, {windows, "", ""}, arguments), 0);
    const std::vector<std::string> lines = Lines(console.transcript);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 79U) << line;
    ASSERT_TRUE(lines.at(0).starts_with("Usage: hunchline ["));
    for (std::size_t at = 1; at < lines.size() && lines[at].starts_with(" "); ++at) {
      EXPECT_EQ(lines[at].find('['), lines[0].find('[')) << lines[at];
    }
  }
}

// A section of the page, from its .SH line to the next, comment lines left
// out.
std::vector<std::string> Section(const std::string& page, std::string_view name) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : Lines(page)) {
    if (line.starts_with(".SH ")) inside = line == ".SH " + std::string(name);
    if (inside && !line.starts_with(".\\\"")) section.push_back(line);
  }
  EXPECT_FALSE(section.empty()) << "the page has no " << name;
  return section;
}

Groups Synopsis(const std::string& page) {
  std::string text;
  for (const std::string& line : Section(page, "SYNOPSIS")) text += line + "\n";
  return Bracketed(text);
}

// The tag of each entry: the line after each .TP.
Groups OptionsEntries(const std::string& page) {
  const std::vector<std::string> section = Section(page, "OPTIONS");
  Groups entries;
  for (std::size_t i = 0; i + 1 < section.size(); ++i) {
    if (section[i] == ".TP") entries.push_back(OptionsIn(section[i + 1]));
  }
  return entries;
}

// The options README.md names in a code span of their own (`-h`), in the
// paragraphs that name one of the table's so: a longer span is a command
// (`hunchline -- --help`) and says nothing of its own on which options
// there are.
Spellings ReadmeOptions(const Spellings& table) {
  std::string readme = Read(HUNCHLINE_SOURCE_DIR "/README.md");
  Spellings named;
  const std::regex span("`([^`\\s]+)`");
  for (std::size_t from = 0; from < readme.size();) {
    const std::size_t end = std::min(readme.find("\n\n", from), readme.size());
    const std::string paragraph = readme.substr(from, end - from);
    from = end + 2;
    Spellings here;
    for (std::sregex_iterator at(paragraph.begin(), paragraph.end(), span), last; at != last;
         ++at) {
      if (IsOption((*at)[1].str())) here.insert((*at)[1]);
    }
    if (std::ranges::any_of(here, [&](const std::string& s) { return table.contains(s); })) {
      named.insert(here.begin(), here.end());
    }
  }
  return named;
}

TEST(Options, TheTableIsWhatTheHelpThePageAndTheReadmeSay) {
  for (const bool windows : {false, true}) {
    const std::string system = windows ? "windows" : "linux";
    SCOPED_TRACE(system);
    const HelpParts help = HelpOf(windows);
    {
      SCOPED_TRACE("the help's usage line");
      ExpectTheGroups(help.usage, windows);
    }
    {
      SCOPED_TRACE("the help's options");
      ExpectTheGroups(help.options, windows);
    }
    const std::string page = Read(HUNCHLINE_PAGES_DIR "/hunchline-" + system + ".6");
    {
      SCOPED_TRACE("packaging/hunchline.6, SYNOPSIS");
      ExpectTheGroups(Synopsis(page), windows);
    }
    {
      SCOPED_TRACE("packaging/hunchline.6, OPTIONS");
      ExpectTheGroups(OptionsEntries(page), windows);
    }
  }
  SCOPED_TRACE("README.md, the paragraphs on the options");
  const Spellings table = Flat(FromTheTable(true));
  ExpectTheSame(ReadmeOptions(table), table);
}

// What a command line of one argument does: its status, what it writes to
// each stream, and whether it read the input.
struct Outcome {
  int status;
  std::string output;
  std::string errors;
  bool read;
  auto operator<=>(const Outcome&) const = default;
};

Outcome RunWith(const HostConventions& host, const std::string& argument) {
  // Plays a short game where the command line asks for one.
  ScriptedConsole console("\n3\n");
  const std::vector<const char*> arguments{"hunchline", argument.c_str()};
  const int status = Start(console, host, arguments);
  return {status, console.transcript, console.errors, console.rawReads > 0};
}

constexpr HostConventions kHosts[] = {{false, "keys", "rules"}, {true, "keys", "rules"}};

// Every row of the table does something a player sees, the same for each
// of its spellings, and no other row's: a row whose request nothing
// answers, or two rows that do one thing, fail here.
TEST(Options, EachRowDoesSomethingOfItsOwn) {
  for (const HostConventions& host : kHosts) {
    SCOPED_TRACE(host.windowsOptions ? "windows" : "linux");
    std::vector<Outcome> rows;
    for (const Option& option : kOptions) {
      const std::string first(option.everywhere[0]);
      SCOPED_TRACE(first);
      const Outcome outcome = RunWith(host, first);
      EXPECT_EQ(outcome.status, 0);
      EXPECT_FALSE(outcome.output.empty()) << "nothing answers " << first;
      EXPECT_EQ(outcome.errors, "");
      for (const Spellings& spellings : FromTheTable(host.windowsOptions)) {
        if (!spellings.contains(first)) continue;
        for (const std::string& spelling : spellings) {
          EXPECT_EQ(RunWith(host, spelling), outcome)
              << spelling << " does not do what " << first << " does";
        }
      }
      for (const Outcome& other : rows) {
        EXPECT_NE(other, outcome) << first << " does what an earlier row does";
      }
      rows.push_back(outcome);
    }
  }
}

// Whether the table spells `argument` on `host`: a spelling with a slash in
// any case, any other as it stands.
bool Spelt(const HostConventions& host, const std::string& argument) {
  const auto folded = [](std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  return std::ranges::any_of(FromTheTable(host.windowsOptions), [&](const Spellings& spellings) {
    return std::ranges::any_of(spellings, [&](const std::string& spelling) {
      return spelling == argument || (spelling[0] == '/' && folded(spelling) == folded(argument));
    });
  });
}

// Options a player may well type: every spelling of the table edited once
// (a byte left out, doubled, swapped with the next, changed in case, or
// replaced by or followed with another byte), every option of one
// character, and options that other programs take.
std::set<std::string> LikelyOptions() {
  std::set<std::string> likely;
  const std::string other = "-/?=hvVxq";
  for (const Spellings& spellings : FromTheTable(true)) {
    for (const std::string& spelling : spellings) {
      for (std::size_t at = 0; at <= spelling.size(); ++at) {
        if (at < spelling.size()) {
          likely.insert(spelling.substr(0, at) + spelling.substr(at + 1));
          likely.insert(spelling.substr(0, at + 1) + spelling.substr(at));
          std::string cased = spelling;
          cased[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(cased[at])));
          likely.insert(cased);
        }
        if (at + 1 < spelling.size()) {
          std::string swapped = spelling;
          std::swap(swapped[at], swapped[at + 1]);
          likely.insert(swapped);
        }
        for (const char c : other) {
          likely.insert(spelling.substr(0, at) + c + spelling.substr(at));
          if (at < spelling.size())
            likely.insert(spelling.substr(0, at) + c + spelling.substr(at + 1));
        }
      }
    }
  }
  for (char c = ' '; c <= '~'; ++c) {
    likely.insert(std::string("-") + c);
    likely.insert(std::string("/") + c);
  }
  for (const char* option :
       {"--debug",   "--verbose", "--quiet",    "--rules",   "--usage",    "--about",
        "--license", "--info",    "--man",      "--config",  "--seed",     "--max",
        "--guesses", "--play",    "--test",     "--dry-run", "--no-clear", "--color",
        "--",        "--=",       "--help=all", "/debug",    "/play",      "/rules"}) {
    likely.insert(option);
  }
  return likely;
}

// The command line takes no option but the table's: every other argument
// that looks like an option is refused, with status 2 and one line on the
// error stream, before anything is read or written.
TEST(Options, EveryOtherOptionIsRefused) {
  for (const HostConventions& host : kHosts) {
    SCOPED_TRACE(host.windowsOptions ? "windows" : "linux");
    for (const std::string& argument : LikelyOptions()) {
      const bool option = argument.size() > 1 &&
                          (argument[0] == '-' || (host.windowsOptions && argument[0] == '/'));
      if (!option || Spelt(host, argument)) continue;
      SCOPED_TRACE(argument);
      const Outcome outcome = RunWith(host, argument);
      EXPECT_EQ(outcome.status, 2);
      EXPECT_EQ(outcome.output, "");
      EXPECT_TRUE(outcome.errors.starts_with("hunchline: unknown option '")) << outcome.errors;
      EXPECT_EQ(std::ranges::count(outcome.errors, '\n'), 1) << outcome.errors;
      EXPECT_FALSE(outcome.read);
    }
  }
}

}  // namespace
}  // namespace hunchline::testing
