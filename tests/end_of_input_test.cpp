// End of input at each kind of read ends the run at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "reference.hpp"
#include "screens.hpp"
#include "scripted_console.hpp"

namespace hunchline::testing {
namespace {

TEST(EndOfInput, EndsTheRunAtEveryKindOfRead) {
  const int s100 = SecretFor(100);
  const std::string won = std::to_string(s100);
  struct Case {
    const char* read;
    std::string input;
    std::string transcript;
  };
  const Case cases[] = {
      {"welcome key, then main-menu key", "", Welcome() + MainMenu()},
      {"main-menu key", "\n", Welcome() + MainMenu()},
      {"first guess", "\n1\n \n", Welcome() + MainMenu() + GameStart(100)},
      {"further guess", "\n1\n0\n",
       Welcome() + MainMenu() + GameStart(100) + TooSmall() + NextGuess()},
      {"win prompt", "\n1\n" + won + "\n\n", Welcome() + MainMenu() + GameStart(100) + Win(1)},
      {"game-over prompt", "\n2\n2\n1\n3\n0\nx",
       Welcome() + MainMenu() + SettingsMenu() + MaxGuessesPrompt() + MaxGuessesSet(1) +
           SettingsMenu() + GameStart(100) + TooSmall() + GameOver(1)},
      {"settings menu", "\n2\n", Welcome() + MainMenu() + SettingsMenu()},
      {"max-number prompt", "\n2\n1\n\n",
       Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt()},
      {"max-guesses prompt", "\n2\n2",
       Welcome() + MainMenu() + SettingsMenu() + MaxGuessesPrompt()},
      // A token cut short by end of input is still used.
      {"token ended by end of input", "\n2\n1\n50",
       Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(50) +
           SettingsMenu()},
      {"re-prompt on the return path", std::string("\n2\n1\n1\n\0", 8),
       Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(1) +
           SettingsMenu() + MaxNumberPrompt()},
      // A game that can only end by a right guess must not wait for ever.
      {"guess in an endless game", "\n2\n2\n-1\n3\n0",
       Welcome() + MainMenu() + SettingsMenu() + MaxGuessesPrompt() + MaxGuessesSet(-1) +
           SettingsMenu() + GameStart(100) + TooSmall() + NextGuess()},
  };
  for (const Case& c : cases) {
    const Played played = Play(c.input);
    EXPECT_EQ(played.transcript, c.transcript) << c.read;
  }
}

// Input may end after any byte. For every prefix of a few scripts that go
// through the menus, the settings, games, play-again prompts and the way
// back, the run must show what the literal rendering shows for that prefix;
// and it must show the full script's transcript up to some point that moves
// forward as the prefix grows, then at most three screens more: those a
// token cut short by the end can still bring (its confirmation or judgement,
// then the next menu or prompt).
TEST(EndOfInput, EveryPrefixOfARunEndsItWithWhatItShowedSoFar) {
  const std::string won = std::to_string(SecretFor(100));
  const std::string nul(1, '\0');
  const std::string scripts[] = {
      // Both limits set, a game won, "yes" leaving "es" as a wrong guess,
      // that game lost on its budget of two, then no.
      "\n2\n1\n1\n2\n2\n3\n7\n1\nyes\n0\nn\n",
      // The defaults from the main menu: too large, a win, a game lost with
      // a too-large last guess, then NUL: the win prompt's judgement prints.
      "\n1\n1000\n" + won + "\ny\n0 0 0 0 0 0 0 0 0 1000\n" + nul,
      // Both limits out of range, a game, NUL at its win prompt: the way
      // back asks for the max number, then for the budget.
      "\n2\n2\n-4\n1\n1\n3\n5\n1\n" + nul + "0 3\n12\n",
  };
  for (const std::string& script : scripts) {
    const std::string full = Play(script).transcript;
    std::size_t lastCut = 0;
    for (std::size_t length = 0; length <= script.size(); ++length) {
      const std::string prefix = script.substr(0, length);
      const Played played = Play(prefix);
      ScriptedConsole literal(prefix);
      reference::Run(literal);
      ASSERT_EQ(played.transcript, literal.transcript) << "prefix " << length;
      const auto [shown, _] = std::mismatch(played.transcript.begin(), played.transcript.end(),
                                            full.begin(), full.end());
      const auto cut = static_cast<std::size_t>(shown - played.transcript.begin());
      EXPECT_LE(Count(played.transcript.substr(cut), kCls), 3U) << "prefix " << length;
      EXPECT_GE(cut, lastCut) << "prefix " << length;
      lastCut = cut;
    }
    EXPECT_EQ(lastCut, full.size());
  }
}

}  // namespace
}  // namespace hunchline::testing
