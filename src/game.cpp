#include "game.hpp"

#include <cstdint>

#include "checks.hpp"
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
// Unmatched keys, such as the line break after the last guess, are
// ignored. A loop entered with menuChoice at 0 (only on the return path)
// reads nothing.
Step PlayAgain(Game& game) {
  GameState& state = game.state;
  while (state.menuChoice != 0) {
    state.menuChoice = ReadKey(game.console);
    if (state.menuChoice == kEndOfInput) return Step::Exit;
    if (state.menuChoice == 'Y' || state.menuChoice == 'y') return Step::PlayGame;
    if (state.menuChoice == 'N' || state.menuChoice == 'n') return Step::Exit;
  }
  return Step::Return;
}

// The magnitude of a max number other than 0: from 1 to 2^31.
std::uint32_t Magnitude(std::int32_t maxNumber) {
  const auto bits = static_cast<std::uint32_t>(maxNumber);
  return maxNumber < 0 ? 0U - bits : bits;
}

// A draw from 0 to magnitude - 1 for a range wider than the generator. Its
// next values are taken as the digits, in base RandomMax() + 1, of one
// number spread evenly over 0 to span - 1, span being the base to the power
// of the digits taken. The remainder of that number by magnitude favours no
// value by more than 1 / span, so digits are taken until span is at least
// 2^16 times magnitude: then every secret's chance is within 1/65536 of its
// fair share, far finer than any player can tell (four values of a 15-bit
// generator for the widest range). The remainder is kept as the digits come
// in, so nothing overflows: the base and the remainder stay below 2^31.
int WideDraw(Console& console, std::uint32_t magnitude) {
  const std::uint64_t base = std::uint64_t{static_cast<unsigned>(console.RandomMax())} + 1;
  const std::uint64_t enough = std::uint64_t{magnitude} << 16U;
  std::uint64_t remainder = 0;
  std::uint64_t span = 1;
  while (span < enough) {
    remainder = (remainder * base + static_cast<unsigned>(console.Random())) % magnitude;
    span = span > enough / base ? enough : span * base;  // saturates instead of overflowing
  }
  return static_cast<int>(remainder);
}

// The secret for a game seeded with `seed`: the last game's again when it
// had the same seed and range.
std::int32_t DrawOrReuse(Game& game, unsigned seed) {
  LastDraw& last = game.lastDraw;
  const std::int32_t maxNumber = game.state.maxNumber;
  if (last.seed != seed || last.maxNumber != maxNumber) {
    last = {
        .seed = seed, .maxNumber = maxNumber, .secret = DrawSecret(game.console, seed, maxNumber)};
  }
  return last.secret;
}

// The too-small test alone: the continuation of a CheckAnswer that said
// "too large".
Step JudgeAfterTooLarge(Game& game) {
  if (game.state.guess < game.state.randomNumber) {
    clrScrn(game.console);
    Line(game.console, "Too small! Try a larger number.");
    return Step::GuessAgain;
  }
  return Step::Return;
}

// The too-large test, then the too-small test: the judgement of a wrong
// guess, and the continuation of a CheckAnswer whose win prompt started a
// new game.
Step JudgeTooLargeOrTooSmall(Game& game) {
  if (game.state.guess > game.state.randomNumber) {
    clrScrn(game.console);
    Line(game.console, "Too large! Try a smaller number.");
    ++game.pending.tooLargeJudgements;
    return Step::GuessAgain;
  }
  return JudgeAfterTooLarge(game);
}

// Checks that the step after a judgement made again on the return path
// never asks for a further guess (a guess judged wrong again finds the last
// game's budget spent), and passes it on.
Step CheckNoFurtherGuess(const GameState& state, Step next) {
  HUNCHLINE_CHECK(next != Step::GuessAgain || state.usedGuesses == state.maxGuesses);
  return next;
}

}  // namespace

std::int32_t SecretNumber(int drawn, std::int32_t maxNumber) {
  // In 64 bits, since maxNumber may be the most negative value, whose
  // magnitude does not fit; that one draw wraps as 32-bit arithmetic would.
  return static_cast<std::int32_t>(std::int64_t{drawn} % maxNumber + 1);
}

std::int32_t DrawSecret(Console& console, unsigned seed, std::int32_t maxNumber) {
  console.Seed(seed);
  const std::uint32_t magnitude = Magnitude(maxNumber);
  // A generator that covers the range draws as it always has.
  const bool covered = magnitude - 1 <= static_cast<unsigned>(console.RandomMax());
  return SecretNumber(covered ? console.Random() : WideDraw(console, magnitude), maxNumber);
}

Step PlayGame(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  if (state.maxGuesses == 0) state.maxGuesses = kDefaultMaxGuesses;
  if (state.maxNumber == 0) state.maxNumber = kDefaultMaxNumber;
  // Every game draws as if seeded anew with the time, so two games in the
  // same second share a number.
  state.randomNumber = DrawOrReuse(game, static_cast<unsigned>(console.Now()));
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
  // A NUL ends the prompt with the guess still right, and the rest of this
  // judgement would then do nothing, so nothing is kept for it.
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

// Runs the next pending game continuation: every win prompt's before every
// too-large judgement's, whatever their nesting, which shows the same
// screens as the call stack's order (DEVELOPING.md, "The return path").
std::optional<Step> ResumeWaitingGame(Game& game) {
  PendingReturns& pending = game.pending;
  HUNCHLINE_CHECK(CountersHold(pending));
  if (pending.winPrompts > 0) {
    --pending.winPrompts;
    return CheckNoFurtherGuess(game.state, JudgeTooLargeOrTooSmall(game));
  }
  if (pending.tooLargeJudgements > 0) {
    --pending.tooLargeJudgements;
    return CheckNoFurtherGuess(game.state, JudgeAfterTooLarge(game));
  }
  return std::nullopt;
}

}  // namespace hunchline
