// Playing a game: judgements, endings, the budget and the play-again prompt.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "screens.hpp"
#include "scripted_console.hpp"
#include "steps.hpp"

namespace hunchline::testing {
namespace {

TEST(Game, AnswersEachGuessUntilTheRightOne) {
  const int secret = SecretFor(100);
  const Played played = Play("\n1\n" + Guess(secret + 1000) + Guess(0) + Guess(secret) + "n\n");
  EXPECT_EQ(played.transcript, Welcome() + MainMenu() + GameStart(100) + TooLarge() + NextGuess() +
                                   TooSmall() + NextGuess() + Win(3));
}

TEST(Game, EndsWithGameOverWhenTheDefaultBudgetIsSpent) {
  std::string input = "\n1\n";
  std::string expected = Welcome() + MainMenu() + GameStart(100);
  for (int guess = 1; guess <= 10; ++guess) {
    input += "abc\n";
    expected += TooSmall() + (guess < 10 ? NextGuess() : GameOver(10));
  }
  EXPECT_EQ(Play(input + "N").transcript, expected);
}

TEST(Game, WinsOnTheLastAllowedGuess) {
  const int secret = SecretFor(100);
  const Played played = Play("\n2\n2\n2\n3\n0\n" + Guess(secret) + "n");
  EXPECT_EQ(played.transcript, Welcome() + MainMenu() + SettingsMenu() + MaxGuessesPrompt() +
                                   MaxGuessesSet(2) + SettingsMenu() + GameStart(100) + TooSmall() +
                                   NextGuess() + Win(2));
}

TEST(Game, AOneGuessBudgetGoesStraightToGameOver) {
  const Played played = Play("\n2\n2\n1\n3\n999\nn\n");
  EXPECT_EQ(played.transcript, Welcome() + MainMenu() + SettingsMenu() + MaxGuessesPrompt() +
                                   MaxGuessesSet(1) + SettingsMenu() + GameStart(100) + TooLarge() +
                                   GameOver(1));
}

TEST(Game, PlayAgainKeys) {
  const int secret = SecretFor(100);
  const std::string won = "\n1\n" + Guess(secret);
  const std::string wonScreens = Welcome() + MainMenu() + GameStart(100) + Win(1);
  // Other keys are ignored one by one; Y and y start a new game with the
  // same limits; "yes" leaves "es" as that game's first guess.
  EXPECT_EQ(Play(won + "x?N").transcript, wonScreens);
  EXPECT_EQ(Play(won + "Y" + Guess(secret) + "n").transcript, wonScreens + GameStart(100) + Win(1));
  EXPECT_EQ(Play(won + "yes\n").transcript, wonScreens + GameStart(100) + TooSmall() + NextGuess());
  EXPECT_EQ(Play(won + "no\n" + Guess(secret)).transcript, wonScreens);
}

TEST(Game, ANegativeBudgetLastsUntilTheRightGuess) {
  const int secret = SecretFor(100);
  std::string input = "\n2\n2\n-4\n3\n";
  std::string expected = Welcome() + MainMenu() + SettingsMenu() + MaxGuessesPrompt() +
                         MaxGuessesSet(-4) + SettingsMenu() + GameStart(100);
  for (int i = 0; i < 25; ++i) {
    input += "0 ";
    expected += TooSmall() + NextGuess();
  }
  EXPECT_EQ(Play(input + Guess(secret) + "n").transcript, expected + Win(26));
}

// The secret number a game started at `clock` draws with `generator`.
std::int32_t SecretWith(Generator generator, std::int32_t maxNumber, std::time_t clock) {
  ScriptedConsole console("");
  console.generator = generator;
  return DrawSecret(console, static_cast<unsigned>(clock), maxNumber);
}

// The secret a generator narrower than the range gives, worked out from the
// rules apart from the game: its first values after seeding are the digits,
// most significant first, in base RandomMax + 1, of a number spread evenly
// over base^digits, with as many digits as make that at least 2^16 times the
// range; the secret is that number's remainder by the range, plus 1. Four
// digits at most, so the number fits in 64 bits.
std::int32_t WideSecretFor(std::int32_t maxNumber, std::time_t clock) {
  NarrowRandom narrow;
  narrow.Seed(static_cast<unsigned>(clock));
  const std::uint64_t magnitude =
      maxNumber < 0 ? std::uint64_t{0} - std::int64_t{maxNumber} : std::uint64_t(maxNumber);
  const std::uint64_t base = NarrowRandom::kMax + 1;
  std::uint64_t number = 0;
  for (std::uint64_t span = 1; span < magnitude << 16U; span *= base) {
    number = number * base + static_cast<std::uint64_t>(narrow.Next());
  }
  return RemainderPlusOne(static_cast<int>(number % magnitude), maxNumber);
}

// Where the generator covers the range, a game draws as it always has: the
// remainder of the generator's first value, plus 1. A generator narrower
// than the range, as on Windows, still draws from the whole of it, spread
// evenly and always the same for a seed.
TEST(Game, DrawsFromTheWholeRangeWhateverTheGeneratorsWidth) {
  NarrowRandom narrow;
  for (std::time_t clock = kFixedClock; clock < kFixedClock + 300; ++clock) {
    for (const std::int32_t maxNumber : {2, 100, INT32_MAX, INT32_MIN}) {
      EXPECT_EQ(SecretWith(Generator::CLibrary, maxNumber, clock), SecretFor(maxNumber, clock));
    }
    narrow.Seed(static_cast<unsigned>(clock));
    const int first = narrow.Next();
    for (const std::int32_t maxNumber : {2, 100, 32768, -32768}) {
      EXPECT_EQ(SecretWith(Generator::Narrow, maxNumber, clock),
                RemainderPlusOne(first, maxNumber));
    }
  }
  for (const std::int32_t maxNumber : {32769, -1'000'000, 1 << 29, INT32_MAX, INT32_MIN}) {
    // As unsigned, the secret of INT32_MIN's one wrapping draw is its magnitude.
    const std::uint32_t magnitude = maxNumber < 0 ? 0U - static_cast<std::uint32_t>(maxNumber)
                                                  : static_cast<std::uint32_t>(maxNumber);
    int upperHalf = 0;
    for (std::time_t clock = kFixedClock; clock < kFixedClock + 1000; ++clock) {
      const auto secret =
          static_cast<std::uint32_t>(SecretWith(Generator::Narrow, maxNumber, clock));
      ASSERT_EQ(secret, static_cast<std::uint32_t>(WideSecretFor(maxNumber, clock))) << maxNumber;
      ASSERT_GE(secret, 1U) << maxNumber;
      ASSERT_LE(secret, magnitude) << maxNumber;
      ASSERT_EQ(static_cast<std::uint32_t>(SecretWith(Generator::Narrow, maxNumber, clock)),
                secret);
      upperHalf += secret > magnitude / 2 ? 1 : 0;
    }
    EXPECT_GT(upperHalf, 430) << maxNumber;
    EXPECT_LT(upperHalf, 570) << maxNumber;
  }
}

// Games started in the same second share a secret number; a game started in
// another second, later or earlier, gets that second's number. So too where
// the range is wider than the generator.
TEST(Game, EachGameDrawsForTheSecondItStartsIn) {
  const std::vector<std::time_t> clocks{kFixedClock,     kFixedClock, kFixedClock + 1,
                                        kFixedClock + 1, kFixedClock, kFixedClock + 2};
  struct Draws {
    Generator generator;
    std::int32_t maxNumber;
  };
  for (const Draws draws : {Draws{Generator::CLibrary, 100}, Draws{Generator::Narrow, INT32_MAX}}) {
    const std::int32_t maxNumber = draws.maxNumber;
    auto secret = [&](std::time_t clock) { return SecretWith(draws.generator, maxNumber, clock); };
    ASSERT_NE(secret(kFixedClock), secret(kFixedClock + 1));
    ASSERT_NE(secret(kFixedClock + 1), secret(kFixedClock + 2));
    std::string input = "\n2\n1\n" + Guess(maxNumber) + "3\n";
    std::string expected = Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() +
                           MaxNumberSet(maxNumber) + SettingsMenu();
    for (const std::time_t clock : clocks) {
      input += Guess(secret(clock)) + "y";
      expected += GameStart(maxNumber) + Win(1);
    }
    input.back() = 'n';
    ScriptedConsole console(input);
    console.generator = draws.generator;
    console.clockReadings = clocks;
    hunchline::Run(console);
    EXPECT_EQ(console.transcript, expected) << maxNumber;
  }
}

TEST(Game, ANegativeMaxNumberDrawsFromOneToItsMagnitude) {
  EXPECT_EQ(SecretNumber(0, -5), 1);
  EXPECT_EQ(SecretNumber(4, -5), 5);
  EXPECT_EQ(SecretNumber(9, -5), 5);
  EXPECT_EQ(SecretNumber(9, 1), 1);
  EXPECT_EQ(SecretNumber(2147483646, INT32_MIN), 2147483647);
  const int secret = SecretFor(-5);
  ASSERT_GE(secret, 1);
  ASSERT_LE(secret, 5);
  EXPECT_EQ(Play("\n2\n1\n-5\n3\n" + Guess(secret) + "n").transcript,
            Welcome() + MainMenu() + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(-5) +
                SettingsMenu() + GameStart(-5) + Win(1));
}

}  // namespace
}  // namespace hunchline::testing
