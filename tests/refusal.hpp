// What the program writes on standard error, and nothing else, when it
// refuses an option. Nothing here depends on the game, so that the
// end-to-end tests of the built programs use it too.
#pragma once

#include <string>
#include <string_view>

namespace hunchline::testing {

// `shown` is the option as the refusal names it, and `meant` the option it
// names as the one meant, where one is near.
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
