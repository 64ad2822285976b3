// The help as the player sees it, whole, spelled out for the tests from the
// parts that differ between builds, and the refusal of an option. Nothing
// here depends on the game, so that the end-to-end tests of the built
// programs use it too.
#pragma once

#include <string>
#include <string_view>

namespace hunchline::testing {

struct HelpParts {
  std::string_view program;
  bool windows;  // whether the Windows forms of the options are listed
  std::string_view endOfInputKeys;
  std::string_view rulesPlace;
};

inline std::string Help(const HelpParts& parts) {
  const std::string usage = "Usage: " + std::string(parts.program) + " ";
  // The Windows forms take two lines, the second set under the first.
  const std::string synopsis = parts.windows ? "[-h | --help | -? | /? | /h | /help]\n" +
                                                   std::string(usage.size(), ' ') +
                                                   "[-V | --version | /v | /version] [--]\n"
                                             : "[-h | --help] [-V | --version] [--]\n";
  const std::string options =
      parts.windows ? "  -h, --help, -?, /?, /h, /help\n"
                      "                 show this help and exit\n"
                      "  -V, --version, /v, /version\n"
                      "                 show the program's name and version and exit\n"
                      "  --             end the options; other words are ignored\n"
                      "\n"
                      "The forms with / may be typed in any case, such as /H.\n"
                    : "  -h, --help     show this help and exit\n"
                      "  -V, --version  show the program's name and version and exit\n"
                      "  --             end the options; other words are ignored\n";
  return usage + synopsis +
         "\n"
         "Hunchline, a number-guessing game for the text console: find the whole\n"
         "number it thinks of, from 1 to a maximum (100 unless you change it),\n"
         "within a budget of guesses (10 unless you change it). Each wrong guess\n"
         "is answered too large or too small.\n"
         "\n"
         "Type each choice or guess, then Enter. Press Enter alone at the welcome\n"
         "screen; at the main menu 1 plays, 2 opens the settings, 3 leaves; answer\n"
         "y or n at \"Play again? y/n\". " +
         std::string(parts.endOfInputKeys) + " ends the input, and the game.\n\n" + options +
         "\nThe full rules: " + std::string(parts.rulesPlace) + "\n";
}

// What the program writes on standard error, and nothing else, when it
// refuses an option: `shown` is the option as the refusal names it, and
// `meant` the option it names as the one meant, where one is near.
inline std::string Refusal(std::string_view program, std::string_view shown,
                           std::string_view meant = {}) {
  // Appended in turn: GCC 12's optimiser warns of an overlap that cannot
  // be (-Wrestrict) where literals and strings are joined with +.
  std::string refusal(program);
  refusal.append(": unknown option '").append(shown).append("'; ");
  if (meant.empty()) {
    refusal.append("'").append(program).append(" --help' lists the options");
  } else {
    refusal.append("did you mean '").append(meant).append("'?");
  }
  return refusal.append("\n");
}

}  // namespace hunchline::testing
