// End of input at each kind of read ends the run at once, with status 0.
#include <gtest/gtest.h>

#include "screens.hpp"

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
      {"re-prompt on the way back", std::string("\n2\n1\n1\n\0", 8),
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
    EXPECT_EQ(played.status, 0) << c.read;
  }
}

}  // namespace
}  // namespace hunchline::testing
