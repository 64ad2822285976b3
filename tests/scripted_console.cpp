/*
 * Plays one input through Run on a fresh console, keeping only the transcript.
 */
#include "scripted_console.hpp"

#include "steps.hpp"

namespace hunchline::testing {

Played Play(const std::string& input, Feed feed) {
  ScriptedConsole console(input, feed);
  Run(console);
  return {console.transcript};
}

}  // namespace hunchline::testing
