/*
 * Plays a whole game on a console by plain recursion, so that what a routine still has to do waits
 * on the native call stack. The routines share one game state, and one that gets control back goes
 * on with the values the calls below it left there, not those it started with. A run ends by an
 * exception thrown from any depth or by main returning, as it does once a NUL key has let the
 * waiting calls return.
 */
#include "reference.hpp"

#include "game.hpp"
#include "game_state.hpp"
#include "screens.hpp"

namespace hunchline::reference {
namespace {

namespace text = testing::text;

// Thrown to end the program from any depth.
struct ProgramEnd {};

class Routines {
 public:
  explicit Routines(Console& console) : console_(console) {}

  void main() {
    clrScrn(console_);
    Line(console_, text::kWelcome);
    Line(console_, text::kPressEnter);
    Key();
    clrScrn(console_);
    Line(console_, text::kMainMenu);
    Line(console_, text::kMainMenuHint);
    Line(console_, text::kMainMenuItems);
    // End of input does not throw here: it matches no choice, so main simply returns.
    s_.menuChoice = Key();
    if (s_.menuChoice == '1') PlayGame();
    if (s_.menuChoice == '2') GameSettings();
    if (s_.menuChoice == '3') throw ProgramEnd{};
  }

 private:
  int Key() {
    console_.Flush();
    return ReadKey(console_);
  }

  // The end-of-input choices of the engine: a key-waiting loop or a number
  // read that meets end of input ends the program.
  int LoopKey() {
    const int key = Key();
    if (key == kEndOfInput) throw ProgramEnd{};
    return key;
  }
  std::int32_t Number(std::span<char> buffer) {
    console_.Flush();
    if (!ReadToken(console_, buffer)) throw ProgramEnd{};
    return ToNumber(buffer.data());
  }

  void PlayGame() {
    if (s_.maxGuesses == 0) s_.maxGuesses = 10;
    if (s_.maxNumber == 0) s_.maxNumber = 100;
    s_.randomNumber = DrawSecret(console_, static_cast<unsigned>(console_.Now()), s_.maxNumber);
    clrScrn(console_);
    s_.usedGuesses = 0;
    Print(console_, text::kRange, s_.maxNumber, "\n");
    Prompt(console_, text::kGuessPrompt);
    s_.guess = Number(s_.guessString);
    // Counted in unsigned arithmetic so that a huge count wraps instead of overflowing a signed
    // integer.
    s_.usedGuesses = static_cast<std::int32_t>(static_cast<std::uint32_t>(s_.usedGuesses) + 1U);
    CheckAnswer();
  }

  // Other keys are ignored; a NUL key is 0 and ends the loop. A game that returns leaves
  // menuChoice at 0, so this loop then ends too.
  void PlayAgain() {
    while (s_.menuChoice != 0) {
      s_.menuChoice = 0;
      s_.menuChoice = LoopKey();
      if (s_.menuChoice == 'Y' || s_.menuChoice == 'y') PlayGame();
      if (s_.menuChoice == 'N' || s_.menuChoice == 'n') throw ProgramEnd{};
    }
  }

  // The three tests are not exclusive: each looks at the state again after the branch before it
  // returns. If a win is followed by a game lost on guess 0 against secret 50, the NUL key brings
  // control back here and "too small" is shown for that later guess.
  void CheckAnswer() {
    if (s_.guess == s_.randomNumber) {
      clrScrn(console_);
      Print(console_, text::kWin, s_.usedGuesses, text::kWinCount);
      Line(console_, "");
      Prompt(console_, text::kPlayAgain);
      PlayAgain();
    }
    if (s_.guess > s_.randomNumber) {
      clrScrn(console_);
      Line(console_, text::kTooLarge);
      GuessAgain();
    }
    if (s_.guess < s_.randomNumber) {
      clrScrn(console_);
      Line(console_, text::kTooSmall);
      GuessAgain();
    }
  }

  void GuessAgain() {
    if (s_.usedGuesses == s_.maxGuesses) {
      clrScrn(console_);
      Line(console_, text::kGameOver);
      Print(console_, text::kBudget, s_.maxGuesses, text::kBudgetCount);
      Line(console_, "");
      Prompt(console_, text::kPlayAgain);
      // While calls are returning, menuChoice is already 0, so this reads no key and comes
      // straight back.
      PlayAgain();
      return;
    }
    console_.Pause();
    clrScrn(console_);
    Prompt(console_, text::kGuessPrompt);
    s_.guess = Number(s_.guessString);
    s_.usedGuesses = static_cast<std::int32_t>(static_cast<std::uint32_t>(s_.usedGuesses) + 1U);
    CheckAnswer();
  }

  void GameSettings() {
    std::array<char, kTokenSize> maxNumberString{};
    std::array<char, kTokenSize> maxGuessesString{};
    clrScrn(console_);
    Line(console_, text::kSettings);
    Line(console_, text::kSettingsHint);
    Line(console_, text::kSettingsItems);
    while (s_.menuChoice != 0) {
      s_.menuChoice = 0;
      s_.menuChoice = LoopKey();
      if (s_.menuChoice == '1') {
        // Tested again after the nested menu returns: a 1 typed here is asked for again, a 7 is
        // not.
        while (s_.maxNumber < 2) {
          clrScrn(console_);
          Line(console_, text::kMaxNumberPrompt);
          s_.maxNumber = Number(maxNumberString);
          clrScrn(console_);
          Print(console_, text::kMaxNumberSet, s_.maxNumber, "\n");
          console_.Pause();
          GameSettings();
        }
      }
      if (s_.menuChoice == '2') {
        while (s_.maxGuesses < 1) {
          clrScrn(console_);
          Line(console_, text::kMaxGuessesPrompt);
          s_.maxGuesses = Number(maxGuessesString);
          clrScrn(console_);
          Print(console_, text::kMaxGuessesSet, s_.maxGuesses, "\n");
          console_.Pause();
          GameSettings();
        }
      }
      if (s_.menuChoice == '3') PlayGame();
    }
  }

  Console& console_;
  GameState s_{};
};

}  // namespace

void Run(Console& console) {
  Routines routines(console);
  try {
    routines.main();
  } catch (const ProgramEnd&) {
    // exit(0) from some depth
  }
  console.Flush();
}

}  // namespace hunchline::reference
