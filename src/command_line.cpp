#include "command_line.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <limits>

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

// What the command line asks for, and the option that decides, if one does.
struct Decision {
  Request request;
  std::string_view option;
};

// The status of a command line that cannot be used, as grep, diff and most
// argument parsers give it.
constexpr int kUsageError = 2;

// The help's layout: the columns a line of the usage may fill, and the one
// where an option's purpose begins.
constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kPurposeColumn = 17;

// The most bytes a spelling may have: the edit distance keeps rows of that
// many counts and one.
constexpr std::size_t kLongestSpelling = 16;

constexpr std::size_t Size(std::string_view spelling) {
  return spelling.size();
}
constexpr std::size_t Longest(const Option& option) {
  return std::max(std::ranges::max(option.everywhere, {}, Size).size(),
                  std::ranges::max(option.windows, {}, Size).size());
}
static_assert(Longest(std::ranges::max(kOptions, {}, Longest)) <= kLongestSpelling);

// A byte in lower case, as the C locale, the program's, has it; and a
// value that no byte has.
constexpr int kNoByte = 256;
int Folded(char c) {
  return std::tolower(static_cast<unsigned char>(c));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return Folded(x) == Folded(y); });
}

// Calls `each` with every spelling of `option` that `host` takes, in order.
template <typename Each>
void ForEachSpelling(const HostConventions& host, const Option& option, Each each) {
  for (const std::string_view spelling : option.everywhere) {
    if (!spelling.empty()) each(spelling);
  }
  if (!host.windowsOptions) return;
  for (const std::string_view spelling : option.windows) {
    if (!spelling.empty()) each(spelling);
  }
}

bool Spells(std::string_view argument, std::string_view spelling) {
  return spelling.starts_with('/') ? SameIgnoringCase(argument, spelling) : argument == spelling;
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
    if (!IsOption(host, argument)) continue;
    const Option* option = FindOption(host, argument);
    return {option == nullptr ? Request::Refuse : option->request, argument};
  }
  return {Request::Play, {}};
}

// ---- The refusal ---------------------------------------------------------

// The edit distance between `typed` and `spelling` but for case: the fewest
// bytes inserted, deleted, replaced or swapped with the next that turn one
// into the other, no byte edited twice.
std::size_t Distance(std::string_view typed, std::string_view spelling) {
  // The distances from ever longer starts of `typed` to each start of
  // `spelling`: the row before last, the last and this one.
  std::array<std::size_t, kLongestSpelling + 1> before{};
  std::array<std::size_t, kLongestSpelling + 1> last{};
  std::array<std::size_t, kLongestSpelling + 1> row{};
  for (std::size_t j = 0; j <= spelling.size(); ++j) last[j] = j;
  // The byte before each, which no byte equals at the start.
  int typedBefore = kNoByte;
  for (std::size_t i = 1; i <= typed.size(); ++i) {
    const int typedByte = Folded(typed[i - 1]);
    int spellingBefore = kNoByte;
    row[0] = i;
    for (std::size_t j = 1; j <= spelling.size(); ++j) {
      const int spellingByte = Folded(spelling[j - 1]);
      const std::size_t replaced = last[j - 1] + (typedByte == spellingByte ? 0 : 1);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, replaced});
      if (typedByte == spellingBefore && typedBefore == spellingByte) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
      spellingBefore = spellingByte;
    }
    typedBefore = typedByte;
    before = last;
    last = row;
  }
  return last[spelling.size()];
}

// The nearness of a typed option that is no spelling's near miss.
constexpr std::size_t kFar = std::numeric_limits<std::size_t>::max();

// How near `typed` comes to `spelling`: its edit distance, where that is at
// most a third of the spelling's letters (those after its leading - or /),
// so that a one-letter option is near only itself in another case, or where
// one of the two begins the other (--he, --help=x); else kFar.
std::size_t Nearness(std::string_view typed, std::string_view spelling) {
  const std::size_t distance = Distance(typed, spelling);
  const std::size_t letters = spelling.size() - spelling.find_first_not_of("-/");
  const std::size_t shorter = std::min(typed.size(), spelling.size());
  const bool begins = SameIgnoringCase({typed.data(), shorter}, {spelling.data(), shorter});
  return distance <= letters / 3 || begins ? distance : kFar;
}

// The spelling this host takes that `typed` most likely meant, or none: the
// nearest, and of two as near, the first in the table. -- is never meant:
// it would start the game that the refusal keeps from starting.
std::string_view Meant(const HostConventions& host, std::string_view typed) {
  std::string_view meant;
  std::size_t nearest = kFar;
  for (const Option& option : kOptions) {
    if (option.request == Request::Play) continue;
    ForEachSpelling(host, option, [&](std::string_view spelling) {
      const std::size_t nearness = Nearness(typed, spelling);
      if (nearness < nearest) {
        nearest = nearness;
        meant = spelling;
      }
    });
  }
  return meant;
}

// The length of the UTF-8 character that `text` begins with, or 0 where
// its first byte begins none: a stray or unused byte, an overlong form, a
// surrogate, a code beyond U+10FFFF or a sequence cut short. Each lead
// byte's range, its sequence's length and the range of the byte after it
// (any other lies in 80..BF), as Unicode's table of well-formed sequences
// gives them.
std::size_t CharacterLength(std::string_view text) {
  struct Lead {
    unsigned char first, last;
    std::size_t length;
    unsigned char low, high;
  };
  static constexpr std::array<Lead, 8> kLeads{{{0xc2, 0xdf, 2, 0x80, 0xbf},
                                               {0xe0, 0xe0, 3, 0xa0, 0xbf},
                                               {0xe1, 0xec, 3, 0x80, 0xbf},
                                               {0xed, 0xed, 3, 0x80, 0x9f},
                                               {0xee, 0xef, 3, 0x80, 0xbf},
                                               {0xf0, 0xf0, 4, 0x90, 0xbf},
                                               {0xf1, 0xf3, 4, 0x80, 0xbf},
                                               {0xf4, 0xf4, 4, 0x80, 0x8f}}};
  const auto byte = [text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  if (byte(0) < 0x80) return 1;
  for (const Lead& lead : kLeads) {
    if (byte(0) < lead.first || byte(0) > lead.last) continue;
    if (text.size() < lead.length || byte(1) < lead.low || byte(1) > lead.high) return 0;
    for (std::size_t at = 2; at < lead.length; ++at) {
      if (byte(at) < 0x80 || byte(at) > 0xbf) return 0;
    }
    return lead.length;
  }
  return 0;
}

// Whether a whole character is a control: C0, DEL, or C1 (U+0080..U+009F,
// which UTF-8 writes as C2 80..C2 9F), any of which a terminal may act on.
bool IsControl(std::string_view character) {
  const auto first = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) return first < ' ' || first == 0x7f;
  return first == 0xc2 && static_cast<unsigned char>(character[1]) < 0xa0;
}

// An option as a refusal names it: valid UTF-8 of at most 64 bytes, cut
// between characters, with a '?' for each control and for each byte that
// begins no character; `cut` where some of the option is left out.
struct Shown {
  std::array<char, 64> bytes;
  std::size_t length;
  bool cut;
};

Shown Show(std::string_view option) {
  Shown shown{};
  std::string_view rest = option;
  while (!rest.empty()) {
    const std::size_t length = CharacterLength(rest);
    // Not substr, whose check of its start would bring in the C++ runtime
    // where the compiler does not inline it.
    const std::string_view character{rest.data(), std::max<std::size_t>(length, 1)};
    const bool replaced = length == 0 || IsControl(character);
    const std::string_view as = replaced ? "?" : character;
    if (shown.length + as.size() > shown.bytes.size()) break;
    std::ranges::copy(as, shown.bytes.begin() + static_cast<std::ptrdiff_t>(shown.length));
    shown.length += as.size();
    rest.remove_prefix(character.size());
  }
  shown.cut = !rest.empty();
  return shown;
}

// Says on the error stream that `option` is not one the program knows, in
// one line, naming the option most likely meant where one is near. Cold,
// as the help is: each runs once at most, so the compiler makes them small
// rather than fast.
[[gnu::cold]] void Refuse(Console& console, const HostConventions& host, std::string_view option) {
  const Shown shown = Show(option);
  const std::string_view meant = Meant(host, option);
  const bool near = !meant.empty();
  constexpr std::string_view kUnknown = HUNCHLINE_PROGRAM ": unknown option '";
  constexpr std::string_view kListed = "'" HUNCHLINE_PROGRAM " --help' lists the options";
  console.ErrorLine({kUnknown,
                     {shown.bytes.data(), shown.length},
                     shown.cut ? "...'; " : "'; ",
                     near ? "did you mean '" : kListed,
                     meant,
                     near ? "'?" : ""});
}

// ---- The help ------------------------------------------------------------

void Spaces(Console& console, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) console.Put(" ");
}

// The spellings of `option` that `host` takes, joined by `separator`: how
// wide they are, and written.
std::size_t JoinedWidth(const HostConventions& host, const Option& option,
                        std::string_view separator) {
  std::size_t width = 0;
  ForEachSpelling(host, option, [&](std::string_view spelling) {
    width += (width == 0 ? 0 : separator.size()) + spelling.size();
  });
  return width;
}

void PutJoined(Console& console, const HostConventions& host, const Option& option,
               std::string_view separator) {
  bool first = true;
  ForEachSpelling(host, option, [&](std::string_view spelling) {
    if (!first) console.Put(separator);
    console.Put(spelling);
    first = false;
  });
}

// Each option as a group of its spellings, [-h | --help]; a group that
// would pass the line's width goes on a line of its own, set under the
// first.
void Usage(Console& console, const HostConventions& host) {
  constexpr std::string_view kStart = "Usage: " HUNCHLINE_PROGRAM;
  console.Put(kStart);
  std::size_t column = kStart.size();
  for (const Option& option : kOptions) {
    const std::size_t width = JoinedWidth(host, option, " | ") + 3;
    if (column + width > kLineWidth) {
      console.Put("\n");
      Spaces(console, kStart.size());
      column = kStart.size();
    }
    console.Put(" [");
    PutJoined(console, host, option, " | ");
    console.Put("]");
    column += width;
  }
  console.Put("\n");
}

// Each option's spellings and then its purpose, in a column of its own
// where two spaces still set it off, else on the next line.
void Options(Console& console, const HostConventions& host) {
  for (const Option& option : kOptions) {
    const std::size_t end = 2 + JoinedWidth(host, option, ", ");
    console.Put("  ");
    PutJoined(console, host, option, ", ");
    const bool ownLine = end + 2 > kPurposeColumn;
    if (ownLine) console.Put("\n");
    Spaces(console, ownLine ? kPurposeColumn : kPurposeColumn - end);
    Line(console, option.purpose);
  }
  if (host.windowsOptions) {
    console.Put("\n");
    Line(console, "The forms with / may be typed in any case, such as /H.");
  }
}

[[gnu::cold]] void Help(Console& console, const HostConventions& host) {
  Usage(console, host);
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

const Option* FindOption(const HostConventions& host, std::string_view argument) {
  for (const Option& option : kOptions) {
    bool spelt = false;
    ForEachSpelling(host, option, [&](std::string_view spelling) {
      spelt = spelt || Spells(argument, spelling);
    });
    if (spelt) return &option;
  }
  return nullptr;
}

int Start(Console& console, const HostConventions& host, std::span<const char* const> arguments) {
  const Decision decision = Decide(host, arguments);
  switch (decision.request) {
    case Request::Refuse: Refuse(console, host, decision.option); return kUsageError;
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
