// End-to-end: scripted, empty and garbage input piped into the real
// executable. Scripts use a max number of 1, whose secret is always 1, so
// nothing depends on the clock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

const std::string kClear = "\033[H\033[2J\033[3J";

struct Outcome {
  std::string output;
  int status;  // the exit status, or -1 if the run did not end by itself
};

// Runs the game with `input` as its standard input and a deadline.
Outcome RunGame(const std::string& input,
                std::chrono::seconds deadline = std::chrono::seconds(30)) {
  char inPath[] = "/tmp/hunchline-in-XXXXXX";
  char outPath[] = "/tmp/hunchline-out-XXXXXX";
  const int in = mkstemp(inPath);
  const int out = mkstemp(outPath);
  if (in < 0 || out < 0) return {"", -2};
  { std::ofstream(inPath, std::ios::binary) << input; }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    execl(HUNCHLINE_BINARY, HUNCHLINE_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in);
  close(out);
  int raw = 0;
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (waitpid(pid, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      raw = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::stringstream output;
  output << std::ifstream(outPath, std::ios::binary).rdbuf();
  std::remove(inPath);
  std::remove(outPath);
  const int status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return {output.str(), status};
}

std::string Screen(const std::string& text) {
  return kClear + text;
}

const std::string kWelcome =
    Screen("Welcome to Hunchline! (Quillmere Edition)\nPress ENTER to begin.\n");
const std::string kMainMenu = Screen(
    "Main Menu\nSelect an option by pressing the number on your keyboard.\n"
    "1. Play     2. Game Settings     3. Exit\n");
const std::string kSettings = Screen(
    "Game Settings\nSelect an option by entering one of the numbers below.\n"
    "1. Change Max Number     2. Change Max Guesses     3. Play\n");
const std::string kAskNumber =
    Screen("Enter the max number, must be positive, larger than 1, and an integer:\n");
const std::string kAskGuesses =
    Screen("Enter the max number of guesses, must be positive and an integer:\n");
std::string NumberSet(const std::string& n) {
  return Screen("Max number set to " + n + "\n");
}
std::string GuessesSet(const std::string& n) {
  return Screen("Max guesses set to " + n + "\n");
}
const std::string kStartOne =
    Screen("I'm thinking of a number between 1 and 1\nEnter your guess: ");
const std::string kTooLarge = Screen("Too large! Try a smaller number.\n");
const std::string kTooSmall = Screen("Too small! Try a larger number.\n");
const std::string kNext = Screen("Enter your guess: ");
std::string Win(int n) {
  return Screen("Congratulations! You guessed the right number in " + std::to_string(n) +
                " guesses!\nPlay again? y/n ");
}
std::string Over(int n) {
  return Screen("Game Over!\nYou were unable to guess the number in " + std::to_string(n) +
                " guesses\nPlay again? y/n ");
}

// The settings that make the secret 1 and allow one guess.
const std::string kOneAndOne = "\n2\n1\n1\n2\n1\n3\n";
const std::string kOneAndOneScreens = kWelcome + kMainMenu + kSettings + kAskNumber +
                                      NumberSet("1") + kSettings + kAskGuesses + GuessesSet("1") +
                                      kSettings;

struct Case {
  const char* name;
  std::string input;
  std::string output;
};

class Binary : public ::testing::TestWithParam<Case> {};

TEST_P(Binary, PlaysTheScript) {
  const Outcome outcome = RunGame(GetParam().input);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, Binary,
    ::testing::Values(
        Case{"EmptyInput", "", kWelcome + kMainMenu},
        Case{"ExitKey", "\n3\n", kWelcome + kMainMenu},
        Case{"WinLoseAndNo", kOneAndOne + "1\ny\n7\ny\n0\nn\n",
             kOneAndOneScreens + kStartOne + Win(1) + kStartOne + kTooLarge + Over(1) + kStartOne +
                 kTooSmall + Over(1)},
        Case{"YesLeavesEsAsTheNextGuess", kOneAndOne + "1\nyes\n",
             kOneAndOneScreens + kStartOne + Win(1) + kStartOne + kTooSmall + Over(1)},
        Case{"OverlongTokenClamps", "\n2\n1\n" + std::string(40, '9') + "\n",
             kWelcome + kMainMenu + kSettings + kAskNumber + NumberSet("2147483647") + kSettings},
        Case{"NulAfterAGameOverRejudges", kOneAndOne + "1\ny7\ny0\n" + std::string(1, '\0'),
             kOneAndOneScreens + kStartOne + Win(1) + kStartOne + kTooLarge + Over(1) + kStartOne +
                 kTooSmall + Over(1) + kTooSmall + Over(1) + kTooSmall + Over(1) + kAskNumber},
        Case{"NulReasksASettingOutOfRange", "\n2\n1\n1\n3\n1\n" + std::string(1, '\0') + "abc 5\n",
             kWelcome + kMainMenu + kSettings + kAskNumber + NumberSet("1") + kSettings +
                 Screen("I'm thinking of a number between 1 and 1\nEnter your guess: ") + Win(1) +
                 kAskNumber + NumberSet("0") + kSettings + kAskNumber + NumberSet("5") +
                 kSettings}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(BinaryGarbage, EndsWithStatusZeroOnAnyBytes) {
  std::mt19937 random(42U);
  for (int run = 0; run < 6; ++run) {
    std::string input = "\n2\n2\n1\n3\n";  // a budget of one: no pause after a guess
    for (int i = 0; i < 16384; ++i) input += static_cast<char>(random() % 256);
    const Outcome outcome = RunGame(input);
    EXPECT_EQ(outcome.status, 0) << "run " << run;
  }
}

}  // namespace
