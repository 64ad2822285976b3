// Checks of the rules the game's own bookkeeping must keep, such as those of
// the return path's PendingReturns. A build with HUNCHLINE_CHECKED (those
// that build the tests or the fuzz target: cmake/CompileOptions.cmake) stops
// at the first broken rule, naming it and its place, instead of playing on
// in a state the game was never meant to reach. Elsewhere a check compiles
// to nothing, its rule not even evaluated, so a released program is exactly
// as it would be without its checks.
#pragma once

#ifdef HUNCHLINE_CHECKED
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
#else
// Still compiled, so that a rule keeps naming what exists, but never run.
#define HUNCHLINE_CHECK(rule) static_cast<void>(sizeof(rule))
#endif
