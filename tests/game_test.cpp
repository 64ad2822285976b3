// Playing a game: judgements, endings, the budget and the play-again prompt.
#include <gtest/gtest.h>

#include <vector>

#include "screens.hpp"
#include "steps.hpp"

namespace hunchline::testing {
namespace {

std::string Guess(int value) {
  return std::to_string(value) + "\n";
}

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
  // Other keys are passed over one by one; Y and y start a new game with the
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

// Games started in the same second share a secret number; a game started in
// another second, later or earlier, gets that second's number.
TEST(Game, EachGameDrawsForTheSecondItStartsIn) {
  const std::vector<std::time_t> clocks{kFixedClock,     kFixedClock, kFixedClock + 1,
                                        kFixedClock + 1, kFixedClock, kFixedClock + 2};
  ASSERT_NE(SecretFor(100, kFixedClock), SecretFor(100, kFixedClock + 1));
  ASSERT_NE(SecretFor(100, kFixedClock + 1), SecretFor(100, kFixedClock + 2));
  std::string input = "\n1\n";
  std::string expected = Welcome() + MainMenu();
  for (const std::time_t clock : clocks) {
    input += Guess(SecretFor(100, clock)) + "y";
    expected += GameStart(100) + Win(1);
  }
  input.back() = 'n';
  ScriptedConsole console(input);
  console.clockReadings = clocks;
  hunchline::Run(console);
  EXPECT_EQ(console.transcript, expected);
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
