// The game's checks of its own rules, on in every build (DEVELOPING.md,
// "The return path"): a broken rule stops the game at once instead of
// letting it play on in a state it was never meant to reach.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace hunchline {

[[noreturn]] inline void StopOnBrokenRule(const char* rule, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken rule: %s\n", file, line, rule);
  std::abort();
}

}  // namespace hunchline

#define HUNCHLINE_CHECK(rule) \
  ((rule) ? static_cast<void>(0) : ::hunchline::StopOnBrokenRule(#rule, __FILE__, __LINE__))
