// Playing a game: judgements, endings, the budget and the play-again prompt.
#include <gtest/gtest.h>

#include <array>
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

// Secrets a generator narrower than the range gives: its first values
// after seeding (the narrow generator's known outputs for these seeds) are
// the digits, most significant first, in base 32768, of a number with as
// many digits as make 32768^digits at least 2^16 times the range (three,
// or four from 2^29 + 1 on); the secret is that number's remainder by the
// range, plus 1. Worked out by hand, apart from the game.
struct WideCase {
  std::time_t clock;
  std::array<int, 4> firstValues;
  std::int32_t maxNumber;
  std::int32_t secret;
};
constexpr std::array<int, 4> kValuesAt0{28462, 1027, 22663, 25444};  // seed 1700000000
constexpr std::array<int, 4> kValuesAt1{28466, 11775, 7760, 16739};  // seed 1700000001
constexpr std::array<int, 4> kValuesAtMax{35, 29739, 3374, 11141};   // seed 2^32 - 1
constexpr std::time_t kMaxSeed = 4294967295;
constexpr WideCase kWideCases[] = {
    {kFixedClock, kValuesAt0, 32769, 17330},
    {kFixedClock, kValuesAt0, -1'000'000, 470088},
    {kFixedClock, kValuesAt0, 1 << 29, 33675400},
    {kFixedClock, kValuesAt0, INT32_MAX, 135226727},
    {kFixedClock, kValuesAt0, INT32_MIN, 1816388453},
    {kFixedClock + 1, kValuesAt1, 32769, 24452},
    {kFixedClock + 1, kValuesAt1, 1 << 29, 385850961},
    {kFixedClock + 1, kValuesAt1, INT32_MAX, 1794431075},
    {kMaxSeed, kValuesAtMax, -1'000'000, 454767},
    {kMaxSeed, kValuesAtMax, INT32_MAX, 1184900507},
    {kMaxSeed, kValuesAtMax, INT32_MIN, 1184312198},
};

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
  for (const WideCase& c : kWideCases) {
    SCOPED_TRACE(c.maxNumber);
    narrow.Seed(static_cast<unsigned>(c.clock));
    for (const int value : c.firstValues) ASSERT_EQ(narrow.Next(), value);
    EXPECT_EQ(SecretWith(Generator::Narrow, c.maxNumber, c.clock), c.secret);
  }
  // Every secret in range and, over a thousand seconds, about half of them
  // in the upper half.
  for (const std::int32_t maxNumber : {32769, -1'000'000, 1 << 29, INT32_MAX, INT32_MIN}) {
    // As unsigned, the secret of INT32_MIN's one wrapping draw is its magnitude.
    const std::uint32_t magnitude = maxNumber < 0 ? 0U - static_cast<std::uint32_t>(maxNumber)
                                                  : static_cast<std::uint32_t>(maxNumber);
    int upperHalf = 0;
    for (std::time_t clock = kFixedClock; clock < kFixedClock + 1000; ++clock) {
      const auto secret =
          static_cast<std::uint32_t>(SecretWith(Generator::Narrow, maxNumber, clock));
      ASSERT_GE(secret, 1U) << maxNumber;
      ASSERT_LE(secret, magnitude) << maxNumber;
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
