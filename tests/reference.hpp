// A literal rendering of the game for the tests: every screen routine calls
// the next one as a plain function and the return path is the native call
// stack. Its stack grows with the run, so it serves only as the yardstick the
// real engine is checked against, and as the plain rendering the benchmark
// compares with: it also flushes its output before every read.
#pragma once

#include "console.hpp"

namespace hunchline::reference {

// Plays a whole run on `console`.
void Run(Console& console);

}  // namespace hunchline::reference
