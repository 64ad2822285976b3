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

// The status of a command line that cannot be used, as grep, diff and most
// argument parsers give it.
constexpr int kUsageError = 2;

// ---- Reading the options ------------------------------------------------

// A byte in lower case, as the C locale, the program's, has it.
int Folded(char c) {
  return std::tolower(static_cast<unsigned char>(c));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return Folded(x) == Folded(y); });
}

// Calls `each(spelling, windowsOnly)` with every spelling of `option`, in
// order: those of every system, then those of Windows alone. (By
// reference: GCC 12 cannot copy the table's views in a constant
// expression.)
template <typename Each>
constexpr void ForEachSpelling(const Option& option, Each each) {
  for (const std::string_view& spelling : option.everywhere) {
    if (!spelling.empty()) each(spelling, false);
  }
  for (const std::string_view& spelling : option.windows) {
    if (!spelling.empty()) each(spelling, true);
  }
}

bool Spells(std::string_view argument, std::string_view spelling) {
  return spelling.starts_with('/') ? SameIgnoringCase(argument, spelling) : argument == spelling;
}

// The row of kOptions that `argument` spells on this host, or null.
const Option* FindOption(const HostConventions& host, std::string_view argument) {
  for (const Option& option : kOptions) {
    bool spelt = false;
    ForEachSpelling(option, [&](std::string_view spelling, bool windowsOnly) {
      spelt = spelt || ((host.windowsOptions || !windowsOnly) && Spells(argument, spelling));
    });
    if (spelt) return &option;
  }
  return nullptr;
}

// Whether an argument is an option: it begins with -, or with / where that
// is the custom. A - or / alone is a word, as getopt takes a - alone.
bool IsOption(const HostConventions& host, std::string_view argument) {
  return argument.size() > 1 && (argument[0] == '-' || (host.windowsOptions && argument[0] == '/'));
}

// What the command line asks for: the request of its first option, or a
// game where it has none; `refused` is that option where no row spells it.
struct Decision {
  Request request = Request::Play;
  std::string_view refused;
};

// The first option decides, as getopt reads a command line: words are
// passed over, and after a -- nothing is an option.
Decision Decide(const HostConventions& host, std::span<const char* const> arguments) {
  for (const std::string_view argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
    if (!IsOption(host, argument)) continue;
    const Option* option = FindOption(host, argument);
    if (option == nullptr) return {.refused = argument};
    return {.request = option->request, .refused = {}};
  }
  return {};
}

// ---- The refusal ---------------------------------------------------------

// The most bytes a spelling has: the edit distance keeps rows of that many
// counts and one.
constexpr std::size_t LongestSpelling() {
  std::size_t longest = 0;
  for (const Option& option : kOptions) {
    ForEachSpelling(option,
                    [&](std::string_view s, bool) { longest = std::max(longest, s.size()); });
  }
  return longest;
}
constexpr std::size_t kLongestSpelling = LongestSpelling();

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
  constexpr int kNoByte = 256;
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

// The option that `typed` most likely meant, or none: the row of the
// nearest spelling of any system, of two as near the first in the table,
// named by that spelling where this host takes it, else by the row's first
// (-? on Linux means -h). -- is never meant: it would start the game that
// the refusal keeps from starting.
std::string_view Meant(const HostConventions& host, std::string_view typed) {
  std::string_view meant;
  std::size_t nearest = kFar;
  for (const Option& option : kOptions) {
    if (option.request == Request::Play) continue;
    ForEachSpelling(option, [&](std::string_view spelling, bool windowsOnly) {
      const std::size_t nearness = Nearness(typed, spelling);
      if (nearness < nearest) {
        nearest = nearness;
        meant = host.windowsOptions || !windowsOnly ? spelling : option.everywhere[0];
      }
    });
  }
  return meant;
}

// An option as a refusal names it: at most its first 64 bytes, each byte
// outside printable ASCII shown as '?', so that the line holds no control
// and no character that moves or splits it on screen (an escape sequence, a
// right-to-left override, a line separator), whatever the terminal's
// encoding.
struct Shown {
  std::array<char, 64> bytes;
  std::size_t length;
};

Shown Show(std::string_view option) {
  Shown shown{};
  shown.length = std::min(option.size(), shown.bytes.size());
  std::transform(option.begin(), option.begin() + static_cast<std::ptrdiff_t>(shown.length),
                 shown.bytes.begin(), [](char c) { return c >= ' ' && c <= '~' ? c : '?'; });
  return shown;
}

// Says on the error stream, in one line, that `option` is not one the
// program knows, naming the option most likely meant where one is near.
// Cold, as the help is: each runs once at most, so the compiler makes them
// small rather than fast.
[[gnu::cold]] void Refuse(Console& console, const HostConventions& host, std::string_view option) {
  const Shown shown = Show(option);
  const std::string_view meant = Meant(host, option);
  const bool near = !meant.empty();
  constexpr std::string_view kUnknown = HUNCHLINE_PROGRAM ": unknown option '";
  constexpr std::string_view kListed = "'" HUNCHLINE_PROGRAM " --help' lists the options";
  console.ErrorLine({kUnknown,
                     {shown.bytes.data(), shown.length},
                     option.size() > shown.length ? "...'; " : "'; ",
                     near ? "did you mean '" : kListed,
                     meant,
                     near ? "'?" : ""});
}

// ---- The help ------------------------------------------------------------

constexpr std::string_view kUsage = "Usage: " HUNCHLINE_PROGRAM;
// The Windows usage takes two lines, the second set under the first.
constexpr std::string_view kBlanks = "                              ";
static_assert(kUsage.size() <= kBlanks.size());
constexpr std::string_view kUsageIndent{kBlanks.data(), kUsage.size()};

[[gnu::cold]] void Help(Console& console, const HostConventions& host) {
  console.Put(kUsage);
  if (host.windowsOptions) {
    Line(console, " [-h | --help | -? | /? | /h | /help]");
    console.Put(kUsageIndent);
    Line(console, " [-V | --version | /v | /version] [--]");
  } else {
    Line(console, " [-h | --help] [-V | --version] [--]");
  }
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
  if (host.windowsOptions) {
    console.Put(
        "  -h, --help, -?, /?, /h, /help\n"
        "                 show this help and exit\n"
        "  -V, --version, /v, /version\n"
        "                 show the program's name and version and exit\n"
        "  --             end the options; other words are ignored\n"
        "\n"
        "The forms with / may be typed in any case, such as /H.\n");
  } else {
    console.Put(
        "  -h, --help     show this help and exit\n"
        "  -V, --version  show the program's name and version and exit\n"
        "  --             end the options; other words are ignored\n");
  }
  console.Put("\nThe full rules: ");
  Line(console, host.rulesPlace);
}

}  // namespace

int Start(Console& console, const HostConventions& host, std::span<const char* const> arguments) {
  const Decision decision = Decide(host, arguments);
  if (!decision.refused.empty()) {
    Refuse(console, host, decision.refused);
    return kUsageError;
  }
  switch (decision.request) {
    case Request::Version: Line(console, HUNCHLINE_PROGRAM " " HUNCHLINE_VERSION); break;
    case Request::Help: Help(console, host); break;
    case Request::Play: Run(console); break;
  }
  // An answer nobody got is a failure that a script or a packager's check
  // must be able to see, as with other command-line tools; but a write
  // that failed on a closed pipe (EPIPE: a pager quit, head has its lines)
  // lost nothing its reader wanted.
  if (console.Finish() || decision.request == Request::Play || console.PipeClosed()) return 0;
  const std::string_view cause = console.LostBecause();
  console.ErrorLine({HUNCHLINE_PROGRAM ": write error", cause.empty() ? "" : ": ", cause});
  return 1;
}

}  // namespace hunchline
