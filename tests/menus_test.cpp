// The welcome screen, the main menu and the settings menu.
#include <gtest/gtest.h>

#include "screens.hpp"
#include "scripted_console.hpp"

namespace hunchline::testing {
namespace {

// The input is the whole run's typing, so a case also fixes which read takes each byte: one byte
// too many or too few for a key shifts all that follows and changes the transcript.
struct MenuCase {
  const char* name;
  std::string input;
  std::string transcript;
};

// Every script below ends by running out of input at a read that then ends
// the program, so each transcript is the whole run.
TEST(Menus, ShowTheirScreensAndFollowTheirKeys) {
  // The case that guesses 2 takes its verdict from this number: too small when the secret is above
  // 2, otherwise too large. It relies on the secret not being 2, which would be a win.
  const int s100 = SecretFor(100);
  // Line breaks count as keys but are skipped before a number. In "\n2\n1\n50\n2\n5\n3\n" the
  // first one passes the welcome screen and 2 opens the settings; the next is a key the settings
  // menu ignores, 1 asks for the max number, and the read skips a line break to reach 50. The
  // break after 50 stays unread and is again an ignored key.
  const MenuCase cases[] = {
      {"enter then 1 plays with the defaults", "\n1\n", Welcome() + MainMenu() + GameStart(100)},
      {"1 at the welcome screen leaves the line break as the menu key", "1\n",
       Welcome() + MainMenu()},
      {"12 at the welcome screen opens the settings with the 2", "12\n",
       Welcome() + MainMenu() + SettingsMenu()},
      {"enter alone at the main menu ends the run", "\n\n", Welcome() + MainMenu()},
      {"3 at the main menu ends the run", "\n3\n1\n", Welcome() + MainMenu()},
      {"any other main-menu key ends the run", "\nx1\n", Welcome() + MainMenu()},
      {"12 at the main menu plays, the 2 being the first guess", "\n12\n",
       Welcome() + MainMenu() + GameStart(100) + (2 < s100 ? TooSmall() : TooLarge()) +
           NextGuess()},
      {"50 and 5 set both limits, 3 plays", "\n2\n1\n50\n2\n5\n3\n",
       Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(50) +
           SettingsMenu() + MaxGuessesPrompt() + MaxGuessesSet(5) + SettingsMenu() + GameStart(50)},
      {"several tokens on one line serve one read each", "\n2\n1 50 2 5 3\n",
       Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(50) +
           SettingsMenu() + MaxGuessesPrompt() + MaxGuessesSet(5) + SettingsMenu() + GameStart(50)},
      {"a number read skips empty lines", "\n2\n1\n\n\n\n  42\n",
       Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(42) +
           SettingsMenu()},
      {"letters set 0, 1 asks again, 3 plays with 100", "\n2\n1\nabc\n1\n-7x\n3\n",
       Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(0) +
           SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(-7) + SettingsMenu() + GameStart(-7)},
      {"a zero max number becomes 100 at the game start", "\n2\n1\nabc\n3\n",
       Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(0) +
           SettingsMenu() + GameStart(100)},
      {"once in range, 1 and 2 are ignored like other keys", "\n2\n1\n50\n2\n3\n1x2\n",
       Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(50) +
           SettingsMenu() + MaxGuessesPrompt() + MaxGuessesSet(3) + SettingsMenu()},
      {"2 asks again while the budget is below 1", "\n2\n2\n0\n2\n-4\n2\n1\n2\n",
       Welcome() + MainMenu() + SettingsMenu() + MaxGuessesPrompt() + MaxGuessesSet(0) +
           SettingsMenu() + MaxGuessesPrompt() + MaxGuessesSet(-4) + SettingsMenu() +
           MaxGuessesPrompt() + MaxGuessesSet(1) + SettingsMenu()},
  };
  for (const MenuCase& c : cases) {
    const Played played = Play(c.input);
    // The name tells which row failed, since all rows share this line.
    EXPECT_EQ(played.transcript, c.transcript) << c.name;
  }
}

// The secret is a remainder modulo the max number, plus 1, so a max of 1 leaves only 1. The guess
// 2 is then too large, 1 wins on the second guess, and n ends the run.
TEST(Menus, MaxNumberOneMakesTheSecretAlwaysOne) {
  const Played played = Play("\n2\n1\n1\n3\n2\n1\nn\n");
  EXPECT_EQ(played.transcript, Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() +
                                   MaxNumberSet(1) + SettingsMenu() + GameStart(1) + TooLarge() +
                                   NextGuess() + Win(2));
}

}  // namespace
}  // namespace hunchline::testing
