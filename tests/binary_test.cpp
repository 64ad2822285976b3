// End-to-end: scripted, empty and garbage input piped into the real
// executable. Scripts use a max number of 1, whose secret is always 1, so
// nothing depends on the clock.
//
// The same cases run against the Windows executables under wine: the build
// names the program that starts the binary (HUNCHLINE_LAUNCHER) and asks
// for the Windows comparison (HUNCHLINE_WINDOWS_OUTPUT), which expects the
// text-mode output of the Windows runtime and adds the cases that only
// Windows' text-mode input gives a meaning to.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef HUNCHLINE_LAUNCHER
#define HUNCHLINE_LAUNCHER ""
#endif
#ifndef HUNCHLINE_WINDOWS_OUTPUT
#define HUNCHLINE_WINDOWS_OUTPUT 0
#endif

namespace {

constexpr bool kWindows = HUNCHLINE_WINDOWS_OUTPUT != 0;

// What the native build writes to clear the screen. The Windows build runs
// "cls" instead, for which wine's cmd writes nothing when standard output
// is a file or a pipe (it clears a real console only): there the clears
// leave no trace in the output.
const std::string kClear = kWindows ? "" : "\033[H\033[2J\033[3J";

struct Outcome {
  std::string output;
  int status;          // the exit status, or -1 if the run did not end by itself
  std::string errors;  // what the run wrote to standard error, for failures
};

std::string Contents(const char* path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// How long a run may take. Under wine every clear starts a command
// interpreter, which takes a good part of a second, and more when many runs
// share one wine server.
constexpr std::chrono::seconds kDeadline(kWindows ? 120 : 30);

// Where the game's standard output goes: a file, or a pipe that nobody
// reads any more, as when the program it fed has ended.
enum class Output { File, ClosedPipe };

// Runs the game with `input` as its standard input and a deadline.
Outcome RunGame(const std::string& input, std::chrono::seconds deadline = kDeadline,
                Output output = Output::File) {
  char inPath[] = "/tmp/hunchline-in-XXXXXX";
  char outPath[] = "/tmp/hunchline-out-XXXXXX";
  char errPath[] = "/tmp/hunchline-err-XXXXXX";
  const int in = mkstemp(inPath);
  const int out = mkstemp(outPath);
  const int err = mkstemp(errPath);
  if (in < 0 || out < 0 || err < 0) return {"", -2, "no temporary files"};
  { std::ofstream(inPath, std::ios::binary) << input; }
  std::array<int, 2> pipeEnds{-1, -1};
  if (output == Output::ClosedPipe && pipe(pipeEnds.data()) == 0) close(pipeEnds[0]);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in, STDIN_FILENO);
    dup2(output == Output::ClosedPipe ? pipeEnds[1] : out, STDOUT_FILENO);
    // Into a file too, not the test's own stream: a launcher may leave
    // helpers running (wine's server) that would hold that stream open.
    dup2(err, STDERR_FILENO);
    const char* launcher = HUNCHLINE_LAUNCHER;
    if (*launcher != '\0') {
      execl(launcher, launcher, HUNCHLINE_BINARY, static_cast<char*>(nullptr));
    } else {
      execl(HUNCHLINE_BINARY, HUNCHLINE_BINARY, static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  close(in);
  close(out);
  close(err);
  if (pipeEnds[1] >= 0) close(pipeEnds[1]);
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
  Outcome outcome{Contents(outPath), raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                  Contents(errPath)};
  std::remove(inPath);
  std::remove(outPath);
  std::remove(errPath);
  return outcome;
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

// A script played to the end, with a win, a loss each way and a "no".
const std::string kWinLoseAndNo = kOneAndOne + "1\ny\n7\ny\n0\nn\n";
const std::string kWinLoseAndNoScreens = kOneAndOneScreens + kStartOne + Win(1) + kStartOne +
                                         kTooLarge + Over(1) + kStartOne + kTooSmall + Over(1);

// The input as typed at a Windows console: every line break is CR LF.
std::string CrLf(const std::string& input) {
  std::string typed;
  for (const char byte : input) typed += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  return typed;
}

// The output as the native build writes it. On Windows, where the runtime
// writes every line break as CR LF, that is folded back to LF; a bare LF
// would mean output outside text mode, so it is kept, marked, to fail.
std::string AsNative(const std::string& output) {
  if (!kWindows) return output;
  std::string folded;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;
    if (output[i] == '\n' && (i == 0 || output[i - 1] != '\r')) folded += "<bare LF>";
    folded += output[i];
  }
  return folded;
}

struct Case {
  const char* name;
  std::string input;
  std::string output;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"EmptyInput", "", kWelcome + kMainMenu},
      {"ExitKey", "\n3\n", kWelcome + kMainMenu},
      {"WinLoseAndNo", kWinLoseAndNo, kWinLoseAndNoScreens},
      {"YesLeavesEsAsTheNextGuess", kOneAndOne + "1\nyes\n",
       kOneAndOneScreens + kStartOne + Win(1) + kStartOne + kTooSmall + Over(1)},
      {"OverlongTokenClamps", "\n2\n1\n" + std::string(40, '9') + "\n",
       kWelcome + kMainMenu + kSettings + kAskNumber + NumberSet("2147483647") + kSettings},
      {"NulAfterAGameOverRejudges", kOneAndOne + "1\ny7\ny0\n" + std::string(1, '\0'),
       kOneAndOneScreens + kStartOne + Win(1) + kStartOne + kTooLarge + Over(1) + kStartOne +
           kTooSmall + Over(1) + kTooSmall + Over(1) + kTooSmall + Over(1) + kAskNumber},
      {"NulReasksASettingOutOfRange", "\n2\n1\n1\n3\n1\n" + std::string(1, '\0') + "abc 5\n",
       kWelcome + kMainMenu + kSettings + kAskNumber + NumberSet("1") + kSettings +
           Screen("I'm thinking of a number between 1 and 1\nEnter your guess: ") + Win(1) +
           kAskNumber + NumberSet("0") + kSettings + kAskNumber + NumberSet("5") + kSettings},
  };
  if (kWindows) {
    // Text-mode input: a typed CR LF arrives as LF, and Ctrl-Z ends input
    // (read natively, the CR would be the welcome key and the LF would
    // leave at the main menu; the Ctrl-Z would be part of the token).
    cases.push_back({"CrLfLineBreaks", CrLf(kWinLoseAndNo), kWinLoseAndNoScreens});
    cases.push_back({"CtrlZEndsInput", "\n2\n1\n5\x1a\n3\n1\n",
                     kWelcome + kMainMenu + kSettings + kAskNumber + NumberSet("5") + kSettings});
  }
  return cases;
}

class Binary : public ::testing::TestWithParam<Case> {};

TEST_P(Binary, PlaysTheScript) {
  const Outcome outcome = RunGame(GetParam().input);
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(AsNative(outcome.output), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Binary, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

TEST(BinaryGarbage, EndsWithStatusZeroOnAnyBytes) {
  std::mt19937 random(42U);
  for (int run = 0; run < 6; ++run) {
    std::string input = "\n2\n2\n1\n3\n";  // a budget of one: no pause after a guess
    for (int i = 0; i < 16384; ++i) input += static_cast<char>(random() % 256);
    const Outcome outcome = RunGame(input);
    EXPECT_EQ(outcome.status, 0) << "run " << run << ": " << outcome.errors;
  }
}

// Output that cannot be written is dropped: the run still plays its input
// to the end and exits with status 0.
TEST(BinaryOutput, EndsWithStatusZeroWhenNobodyReadsTheOutput) {
  const Outcome outcome = RunGame("\n2\n2\n1\n3\n0\ny0\nn\n", kDeadline, Output::ClosedPipe);
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
}

}  // namespace
