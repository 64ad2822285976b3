// Every screen that takes one key, with every byte as that key: the byte is
// taken whole, as the one key, whatever it is (a carriage return, a NUL, an
// 8-bit byte), and only the keys the screen names do anything but what any
// other byte does. Each script goes on with a key that the next read shows,
// so that a byte ignored, or taken as two, changes the transcript.
#include <gtest/gtest.h>

#include <string>

#include "screens.hpp"
#include "scripted_console.hpp"

namespace hunchline::testing {
namespace {

struct KeyScreen {
  const char* name;
  std::string before;                 // brings the game to the screen
  std::string after;                  // typed after the key
  std::string (*expected)(char key);  // the whole transcript
};

std::string Judged(int guess) {
  const int secret = SecretFor(100);
  if (guess == secret) return Win(1);
  return (guess < secret ? TooSmall() : TooLarge()) + NextGuess();
}

std::string AtWelcome(char key) {
  static_cast<void>(key);  // Enter or anything else: then "2" opens the settings
  return Welcome() + MainMenu() + SettingsMenu();
}

std::string AtMainMenu(char key) {
  const std::string shown = Welcome() + MainMenu();
  if (key == '1') return shown + GameStart(100) + Judged(2);  // "2" is the first guess
  if (key == '2') return shown + SettingsMenu() + MaxGuessesPrompt();
  return shown;  // '3' and every other byte end the run
}

std::string AtSettingsMenu(char key) {
  const std::string shown = Welcome() + MainMenu() + SettingsMenu();
  if (key == '1') return shown + MaxNumberPrompt() + MaxNumberSet(3) + SettingsMenu();
  if (key == '2') return shown + MaxGuessesPrompt() + MaxGuessesSet(3) + SettingsMenu();
  if (key == '3') return shown + GameStart(100) + Judged(3);  // "3" is the first guess
  if (key == '\0') return shown;                              // the return path, nothing pending
  return shown + GameStart(100);                              // ignored: then "3" plays
}

// At the play-again prompt after `shown`: "y" follows the key.
std::string AtPlayAgain(const std::string& shown, char key) {
  if (key == 'y' || key == 'Y') return shown + GameStart(100) + Judged(0);  // "y" reads as 0
  if (key == 'n' || key == 'N' || key == '\0') return shown;  // no routine waits after these
  return shown + GameStart(100);                              // ignored: then "y" plays
}

std::string Lost() {
  return Welcome() + MainMenu() + GameStart(100) + Repeat(TooSmall() + NextGuess(), 9) +
         TooSmall() + GameOver(10);  // the last guess is judged, then the game ends
}

TEST(Keys, EveryByteIsOneKeyAtEveryScreenThatTakesOne) {
  ASSERT_GT(SecretFor(100), 3);  // so that guesses 0 to 3 are too small
  const std::string won = Guess(SecretFor(100));
  const KeyScreen screens[] = {
      {"welcome", "", "2", AtWelcome},
      {"main menu", "\n", "2", AtMainMenu},
      {"settings menu", "\n2", "3", AtSettingsMenu},
      {"play again after a win", "\n1\n" + won, "y",
       [](char key) { return AtPlayAgain(Welcome() + MainMenu() + GameStart(100) + Win(1), key); }},
      {"play again after a game over", "\n1\n" + Repeat(Guess(0), 10), "y",
       [](char key) { return AtPlayAgain(Lost(), key); }},
  };
  for (const KeyScreen& screen : screens) {
    for (int byte = 0; byte < 256; ++byte) {
      const char key = static_cast<char>(byte);
      const Played played = Play(screen.before + key + screen.after);
      EXPECT_EQ(Mismatch(played.transcript, screen.expected(key)), "")
          << screen.name << ", byte " << byte;
    }
  }
}

}  // namespace
}  // namespace hunchline::testing
