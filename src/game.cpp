#include "game.hpp"

#include <cstdlib>

#include "console.hpp"

namespace hunchline {
namespace {

// Reads a guess token and counts it. False when input has ended.
bool ReadGuess(Game& game) {
  GameState& state = game.state;
  if (!ReadToken(game.console, state.guessString)) return false;
  state.guess = ToNumber(state.guessString.data());
  // Wraps instead of overflowing in a game that never ends (negative budget).
  state.usedGuesses = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.usedGuesses) + 1U);
  return true;
}

// The play-again prompt's key-waiting loop, after a win or a game over.
// Unmatched keys, such as the line break after the last guess, are passed
// over. A loop entered with menuChoice at 0 (only on the way back) reads
// nothing.
Step PlayAgain(Game& game) {
  GameState& state = game.state;
  while (state.menuChoice != 0) {
    state.menuChoice = 0;
    state.menuChoice = ReadKey(game.console);
    if (state.menuChoice == kEndOfInput) return Step::Exit;
    if (state.menuChoice == 'Y' || state.menuChoice == 'y') return Step::PlayGame;
    if (state.menuChoice == 'N' || state.menuChoice == 'n') return Step::Exit;
  }
  return Step::ComeBack;
}

// What rand() gives first after srand(seed).
int DrawFor(LastDraw& last, unsigned seed) {
  if (!last.made || last.seed != seed) {
    std::srand(seed);
    last = {.made = true, .seed = seed, .drawn = std::rand()};
  }
  return last.drawn;
}

// The too-small test alone: where a CheckAnswer left waiting by a "too
// large" resumes on the way back.
Step JudgeAfterTooLarge(Game& game) {
  if (game.state.guess < game.state.randomNumber) {
    clrScrn(game.console);
    Line(game.console, "Too small! Try a larger number.");
    return Step::GuessAgain;
  }
  return Step::ComeBack;
}

// The too-large test, then the too-small test: the judgement of a wrong
// guess, and on the way back the rest of a CheckAnswer left waiting by a
// win prompt.
Step JudgeTooLargeOrTooSmall(Game& game) {
  if (game.state.guess > game.state.randomNumber) {
    clrScrn(game.console);
    Line(game.console, "Too large! Try a smaller number.");
    ++game.pending.tooLargeJudgements;
    return Step::GuessAgain;
  }
  return JudgeAfterTooLarge(game);
}

}  // namespace

std::int32_t SecretNumber(int drawn, std::int32_t maxNumber) {
  // In 64 bits, since maxNumber may be the most negative value, whose
  // magnitude does not fit; that one draw wraps as 32-bit arithmetic would.
  return static_cast<std::int32_t>(std::int64_t{drawn} % maxNumber + 1);
}

Step PlayGame(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  if (state.maxGuesses == 0) state.maxGuesses = kDefaultMaxGuesses;
  if (state.maxNumber == 0) state.maxNumber = kDefaultMaxNumber;
  // Every game draws as if seeded anew with the time, so two games in the
  // same second share a number.
  const int drawn = DrawFor(game.lastDraw, static_cast<unsigned>(console.Now()));
  state.randomNumber = SecretNumber(drawn, state.maxNumber);
  clrScrn(console);
  state.usedGuesses = 0;
  Print(console, "I'm thinking of a number between 1 and ", state.maxNumber, "\n");
  Prompt(console, "Enter your guess: ");
  return ReadGuess(game) ? Step::CheckAnswer : Step::Exit;
}

Step CheckAnswer(Game& game) {
  GameState& state = game.state;
  if (state.guess != state.randomNumber) return JudgeTooLargeOrTooSmall(game);
  clrScrn(game.console);
  Print(game.console, "Congratulations! You guessed the right number in ", state.usedGuesses,
        " guesses!\n");
  Prompt(game.console, "Play again? y/n ");
  const Step next = PlayAgain(game);
  if (next == Step::PlayGame) ++game.pending.winPrompts;
  // At a NUL the rest of this judgement would find the guess still right and
  // do nothing, so this routine simply comes back.
  return next;
}

Step GuessAgain(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  // Only equality counts, so a negative budget is never spent.
  if (state.usedGuesses == state.maxGuesses) {
    clrScrn(console);
    Line(console, "Game Over!");
    Print(console, "You were unable to guess the number in ", state.maxGuesses, " guesses\n");
    Prompt(console, "Play again? y/n ");
    return PlayAgain(game);
  }
  // Leaves the too-large or too-small line on screen for a moment.
  console.Pause();
  clrScrn(console);
  Prompt(console, "Enter your guess: ");
  return ReadGuess(game) ? Step::CheckAnswer : Step::Exit;
}

// While game routines come back nothing changes the game state: a guess
// judged wrong again means the last game ended spent, so GuessAgain shows
// the game-over screen and its loop, with menuChoice at 0, reads nothing.
// Each of them thus does the same whatever its place, and counting them is
// enough.
std::optional<Step> ResumeWaitingGame(Game& game) {
  PendingReturns& pending = game.pending;
  if (pending.winPrompts > 0) {
    --pending.winPrompts;
    return JudgeTooLargeOrTooSmall(game);
  }
  if (pending.tooLargeJudgements > 0) {
    --pending.tooLargeJudgements;
    return JudgeAfterTooLarge(game);
  }
  return std::nullopt;
}

}  // namespace hunchline
