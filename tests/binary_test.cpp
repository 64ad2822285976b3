// End-to-end: scripted, empty and garbage input given to the real
// executable, also through streams in the states other programs leave them
// and under a small stack limit. Most scripts use a max number of 1, whose
// secret is always 1; the few that depend on the clock say how.
//
// The same cases run against the Windows executables under wine: the build
// names the program that starts the binary (HUNCHLINE_LAUNCHER) and asks
// for the Windows comparison (HUNCHLINE_WINDOWS_OUTPUT), which expects the
// text-mode output of the Windows runtime and adds the cases that only
// Windows' text-mode input gives a meaning to. There every game is started
// by HUNCHLINE_WITH_ENVIRONMENT with COMSPEC naming the stand-in command
// interpreter HUNCHLINE_CLEAR_STAND_IN, which writes a marker for each
// clear, so that a transcript shows where the clears came.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "narrow_random.hpp"
#include "refusal.hpp"
#include "screens.hpp"

#ifndef HUNCHLINE_LAUNCHER
#define HUNCHLINE_LAUNCHER ""
#endif
#ifndef HUNCHLINE_WINDOWS_OUTPUT
#define HUNCHLINE_WINDOWS_OUTPUT 0
#define HUNCHLINE_WITH_ENVIRONMENT ""
#define HUNCHLINE_CLOSED_PIPE ""
#define HUNCHLINE_CLEAR_STAND_IN ""
#define HUNCHLINE_PLANTED_FOLDER ""
#endif

namespace {

using hunchline::testing::GameOver;
using hunchline::testing::GameStart;
using hunchline::testing::MainMenu;
using hunchline::testing::Markers;
using hunchline::testing::MaxGuessesPrompt;
using hunchline::testing::MaxGuessesSet;
using hunchline::testing::MaxNumberPrompt;
using hunchline::testing::MaxNumberSet;
using hunchline::testing::Mismatch;
using hunchline::testing::NextGuess;
using hunchline::testing::SettingsMenu;
using hunchline::testing::TooLarge;
using hunchline::testing::TooSmall;
using hunchline::testing::Welcome;
using hunchline::testing::Win;

constexpr bool kWindows = HUNCHLINE_WINDOWS_OUTPUT != 0;

// What a clear writes: natively the terminal's sequence; on Windows the
// marker of the stand-in command interpreter. (The real one, wine's cmd,
// writes nothing for "cls" when standard output is a file or a pipe.)
const std::string kClear =
    kWindows ? std::string(hunchline::testing::kCls) : "\033[H\033[2J\033[3J";

// When a piece of the output arrived, for output read through a pipe: the
// output's length by then, and the time.
struct Arrival {
  std::size_t length;
  std::chrono::steady_clock::time_point time;
};

struct Outcome {
  std::string output;
  int status;          // the exit status, or -1 if the run did not end by itself
  std::string errors;  // what the run wrote to standard error, for failures
  std::vector<Arrival> arrivals;
  // When the last line of the input was fed, for input fed a line at a time.
  std::chrono::steady_clock::time_point lastLineFed;
  // The processor time the run took (user and system, of the game and of
  // whatever started it), and the wall time from its start to its end.
  std::chrono::microseconds cpu{};
  std::chrono::microseconds wall{};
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

// Where the game's standard input comes from.
enum class Input {
  File,       // the script, from a file
  Directory,  // a directory: every read fails
  Closed,     // no descriptor 0 at all: every read fails
  // A pipe fed one line at a time, with a short wait before each.
  Trickle,
  // The same pipe left non-blocking, as some programs leave a terminal or
  // pipe behind.
  NonBlockingTrickle,
  // The output's own terminal with its echo off, as `stty -echo` leaves it,
  // typed at a line at a time like the pipe: for Output::Terminal, with the
  // input held open.
  QuietTerminal,
};

// Where the game's standard output goes.
enum class Output {
  File,
  ClosedPipe,  // a pipe that nobody reads any more, as when its reader ended
  Pipe,        // a pipe read at once, with the arrival of every piece timed
  // A pipe left non-blocking, read 4 KiB every 2 ms: slower than the game
  // writes, so the pipe is often full.
  NonBlockingSlowReader,
  Full,      // /dev/full: every write fails, the device being full
  Closed,    // no descriptor 1 at all: every write fails
  Terminal,  // a pseudo-terminal in raw mode, read at once
  // A pseudo-terminal whose other end has closed, as when its window did:
  // every write fails, with an error that names no full device nor a
  // closed descriptor.
  HungUpTerminal,
  // Windows: a closed pipe of Windows' own, made by
  // HUNCHLINE_CLOSED_PIPE, which starts the game.
  ClosedWindowsPipe,
};

// Windows: the COMSPEC a game gets.
enum class Comspec : std::uint8_t {
  StandIn,  // naming the stand-in command interpreter
  Unset,    // removed; the game starts from the folder with the planted cmd.exe
  Empty,    // set to nothing; likewise
};

constexpr auto kTrickleWait = std::chrono::milliseconds(10);

struct Setup {
  Input input = Input::File;
  Output output = Output::File;
  bool smallStack = false;  // a 64 KiB stack limit
  Comspec comspec = Comspec::StandIn;
  // An input fed a line at a time stays open after its last line, until
  // the game has ended by itself.
  bool inputHeldOpen = false;
  // For an input fed a line at a time: the wait before each line after the
  // first.
  std::chrono::milliseconds lineWait = kTrickleWait;
  // For an input fed a line at a time and output read through a pipe: the
  // input ends only once its lines are fed and the game, its output come,
  // has slept this long waiting for more (asleep after writing, a game
  // waits in its read).
  std::optional<std::chrono::milliseconds> endAfterWaiting{};
  std::vector<std::string> arguments{};  // the game's, after its name
  // The game's TERM: the test's own where absent, removed where null, else
  // set to this, even to nothing.
  std::optional<const char*> term{};
  // Windows: the game started by the launcher itself, not through
  // HUNCHLINE_WITH_ENVIRONMENT, for a run that clears nothing and so needs
  // no COMSPEC: the 64-bit helper's runtime hands a 32-bit program a
  // standard error that goes nowhere.
  bool direct = false;
};

// For an input fed a line at a time and output read through a pipe: once
// the script's lines are fed, what to type next, given the output so far
// (nothing yet when empty). The input then stays open.
using Typist = std::function<std::string(const std::string& output)>;

constexpr rlim_t kSmallStack = 64 * 1024;
constexpr auto kSlowReaderWait = std::chrono::milliseconds(2);
constexpr std::size_t kSlowReaderTake = 4096;

void SetNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// In the child: puts the streams and the stack limit in place and starts
// the game. `in`, `out` and `err` are what descriptors 0, 1 and 2 become.
[[noreturn]] void StartGame(const Setup& setup, int in, int out, int err) {
  if (setup.input == Input::Closed) {
    close(STDIN_FILENO);
  } else {
    dup2(in, STDIN_FILENO);
  }
  if (setup.input == Input::NonBlockingTrickle) SetNonBlocking(STDIN_FILENO);
  if (setup.output == Output::Closed) {
    close(STDOUT_FILENO);
  } else {
    dup2(out, STDOUT_FILENO);
  }
  if (setup.output == Output::NonBlockingSlowReader) SetNonBlocking(STDOUT_FILENO);
  if (setup.term && *setup.term != nullptr) setenv("TERM", *setup.term, 1);
  if (setup.term && *setup.term == nullptr) unsetenv("TERM");
  // Into a file too, not the test's own stream: a launcher may leave
  // helpers running (wine's server) that would hold that stream open.
  dup2(err, STDERR_FILENO);
  std::signal(SIGPIPE, SIG_DFL);  // as a shell would start it
  // wine maps a page of its own at a fixed address in every process it
  // starts, which a wine preloader would keep free. Without one (Debian's
  // wine ships none) the C heap of wine's loader, placed at random, holds
  // that address once in a few thousand starts, and that process never
  // runs: were it a clear's command interpreter, the transcript would lack
  // its marker. With address randomisation off, which every process that
  // wine starts from here inherits, that heap lies right above the loader,
  // clear of the page.
  if (kWindows) personality(ADDR_NO_RANDOMIZE);
  const char* launcher = HUNCHLINE_LAUNCHER;
  if (setup.smallStack) {
    // An emulating launcher (qemu-user) takes the program's stack size from
    // its environment; a limit on the launcher would bind its own stack.
    if (*launcher != '\0') {
      setenv("QEMU_STACK_SIZE", std::to_string(kSmallStack).c_str(), 1);
    } else {
      const rlimit limit{kSmallStack, kSmallStack};
      setrlimit(RLIMIT_STACK, &limit);
    }
  }
  // The words of the command that starts the game, with its arguments last.
  std::vector<std::string> words;
  if (kWindows && setup.output == Output::ClosedWindowsPipe) {
    words = {launcher, HUNCHLINE_CLOSED_PIPE, std::string("Z:") + HUNCHLINE_BINARY};
  } else if (kWindows && setup.direct) {
    words = {launcher, HUNCHLINE_BINARY};
  } else if (kWindows) {
    // Windows programs take these paths on wine's drive Z:, the root.
    const std::string comspec = setup.comspec == Comspec::Unset ? "-COMSPEC"
                                : setup.comspec == Comspec::Empty
                                    ? "COMSPEC="
                                    : std::string("COMSPEC=Z:") + HUNCHLINE_CLEAR_STAND_IN;
    if (setup.comspec != Comspec::StandIn && chdir(HUNCHLINE_PLANTED_FOLDER) != 0) _exit(126);
    words = {launcher, HUNCHLINE_WITH_ENVIRONMENT, comspec, std::string("Z:") + HUNCHLINE_BINARY};
  } else if (*launcher != '\0') {
    words = {launcher, HUNCHLINE_BINARY};
  } else {
    words = {HUNCHLINE_BINARY};
  }
  words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// The input split after each line break, for feeding a line at a time.
std::vector<std::string> Lines(const std::string& input) {
  std::vector<std::string> lines;
  for (std::size_t begin = 0; begin < input.size();) {
    const std::size_t end = std::min(input.find('\n', begin), input.size() - 1) + 1;
    lines.push_back(input.substr(begin, end - begin));
    begin = end;
  }
  return lines;
}

// Whether a process sleeps, waiting in the kernel (for input, say), as
// /proc tells: the state that follows its name in parentheses.
bool Sleeping(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text{std::istreambuf_iterator<char>(stat), {}};
  const std::size_t name = text.rfind(')');
  return name != std::string::npos && text.compare(name, 3, ") S") == 0;
}

// The test's ends of the game's pipes while it runs: feeds the input a line
// at a time and reads the output, as the setup asks.
class Streams {
 public:
  Streams(const Setup& setup, const Typist& typist, const std::string& input, pid_t game, int feed,
          int drain)
      : setup_(setup),
        typist_(typist),
        lines_(Lines(input)),
        game_(game),
        feed_(feed),
        drain_(drain) {}
  Streams(const Streams&) = delete;
  Streams& operator=(const Streams&) = delete;
  ~Streams() {
    if (feed_ >= 0) close(feed_);
    if (drain_ >= 0) close(drain_);
  }

  // One turn of the loop that waits for the game: about 2 to 10 ms.
  void Turn() {
    if (feed_ >= 0 && std::chrono::steady_clock::now() >= nextLine_) FeedLine();
    if (drain_ < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return;
    }
    const bool slow = setup_.output == Output::NonBlockingSlowReader;
    if (slow) std::this_thread::sleep_for(kSlowReaderWait);
    Drain(slow ? 0 : 5, slow ? kSlowReaderTake : 65536);
  }

  // Once the game has ended: the rest of its output, however much.
  void Finish() {
    while (drain_ >= 0 && Drain(0, 65536)) {
    }
  }

  std::string output;
  std::vector<Arrival> arrivals;
  std::chrono::steady_clock::time_point lastLineFed;

 private:
  void FeedLine() {
    if (next_ == lines_.size() && typist_ && output.size() > typedFor_) {
      typedFor_ = output.size();
      std::string line = typist_(output);
      if (!line.empty()) lines_.push_back(std::move(line));
    }
    if (next_ == lines_.size()) {
      if (setup_.inputHeldOpen || typist_ || !WaitedLongEnough()) return;
      close(feed_);  // the end of input
      feed_ = -1;
      return;
    }
    const std::string& line = lines_[next_++];
    lastLineFed = std::chrono::steady_clock::now();
    if (write(feed_, line.data(), line.size()) < 0) {
      close(feed_);  // the game has gone
      feed_ = -1;
    }
    nextLine_ = lastLineFed + setup_.lineWait;
  }

  // Whether the input may end: at once, unless the setup asks the game to
  // wait for more first.
  bool WaitedLongEnough() {
    if (!setup_.endAfterWaiting) return true;
    const auto now = std::chrono::steady_clock::now();
    if (output.empty() || !Sleeping(game_)) sleepingSince_ = now;
    return now - sleepingSince_ >= *setup_.endAfterWaiting;
  }

  // Reads at most `take` bytes of output, waiting at most `waitMs` for
  // them; false when there was nothing to read.
  bool Drain(int waitMs, std::size_t take) {
    pollfd ready{drain_, POLLIN, 0};
    if (poll(&ready, 1, waitMs) <= 0) return false;
    std::vector<char> piece(take);
    const ssize_t got = read(drain_, piece.data(), take);
    if (got <= 0) return false;
    output.append(piece.data(), static_cast<std::size_t>(got));
    arrivals.push_back({output.size(), std::chrono::steady_clock::now()});
    return true;
  }

  const Setup& setup_;
  const Typist& typist_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::size_t typedFor_ = 0;  // how much output had come by the last line typed
  pid_t game_;
  std::chrono::steady_clock::time_point sleepingSince_ = std::chrono::steady_clock::now();
  // Late enough that the game's first read finds nothing there yet.
  std::chrono::steady_clock::time_point nextLine_ =
      std::chrono::steady_clock::now() + 5 * kTrickleWait;
  int feed_;
  int drain_;
};

// A name for mkstemp in the temporary folder: TMPDIR where it is set, as
// for the rest of the suite, else /tmp.
std::string TemporaryName(std::string_view what) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/hunchline-" +
         std::string(what) + "-XXXXXX";
}

// A pseudo-terminal in raw mode, so that what the game writes arrives as
// written, echoing what is typed at it as terminals do, unless told not to:
// its two ends, the one the test reads and the one that becomes the game's
// output, or -1 and -1.
std::array<int, 2> OpenTerminal(bool echo) {
  const int reader = posix_openpt(O_RDWR | O_NOCTTY);
  if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0) return {-1, -1};
  const int game = open(ptsname(reader), O_RDWR | O_NOCTTY);
  termios modes{};
  if (game < 0 || tcgetattr(game, &modes) != 0) return {-1, -1};
  cfmakeraw(&modes);
  if (echo) modes.c_lflag |= ECHO;
  tcsetattr(game, TCSANOW, &modes);
  return {reader, game};
}

// The processor time of a usage record, user and system together.
std::chrono::microseconds CpuTime(const rusage& usage) {
  const auto time = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return time(usage.ru_utime) + time(usage.ru_stime);
}

// Runs the game with `input` as its standard input, within a deadline.
Outcome RunGame(const std::string& input, const Setup& setup = {}, const Typist& typist = {},
                std::chrono::seconds deadline = kDeadline) {
  std::string inPath = TemporaryName("in");
  std::string outPath = TemporaryName("out");
  std::string errPath = TemporaryName("err");
  int in = mkstemp(inPath.data());
  int out = mkstemp(outPath.data());
  const int err = mkstemp(errPath.data());
  if (in < 0 || out < 0 || err < 0) return {"", -2, "no temporary files", {}, {}};
  { std::ofstream(inPath, std::ios::binary) << input; }
  // The test's own ends of the pipes; writes to a game that has gone fail
  // instead of ending the test.
  std::signal(SIGPIPE, SIG_IGN);
  int feed = -1;
  int drain = -1;
  std::array<int, 2> ends{-1, -1};
  if (setup.input == Input::Directory) {
    close(in);
    in = open("/", O_RDONLY | O_DIRECTORY);
  } else if ((setup.input == Input::Trickle || setup.input == Input::NonBlockingTrickle) &&
             pipe(ends.data()) == 0) {
    close(in);
    in = ends[0];
    feed = ends[1];
  }
  if (setup.output == Output::Full) {
    close(out);
    out = open("/dev/full", O_WRONLY);
  } else if (setup.output == Output::Terminal || setup.output == Output::HungUpTerminal) {
    close(out);
    const bool quiet = setup.input == Input::QuietTerminal;
    const std::array<int, 2> terminal = OpenTerminal(!quiet);
    drain = terminal[0];
    out = terminal[1];
    // The game reads the terminal it writes to, and the test types at it.
    if (quiet && out >= 0) {
      close(in);
      in = dup(out);
      feed = dup(drain);
    }
    if (setup.output == Output::HungUpTerminal) {
      close(drain);
      drain = -1;
    }
  } else if ((setup.output == Output::ClosedPipe || setup.output == Output::Pipe ||
              setup.output == Output::NonBlockingSlowReader) &&
             pipe(ends.data()) == 0) {
    close(out);
    out = ends[1];
    drain = ends[0];
    if (setup.output == Output::ClosedPipe) {
      close(drain);
      drain = -1;
    }
  }
  if (out < 0) {
    close(in);
    close(err);
    for (const std::string& path : {inPath, outPath, errPath}) std::remove(path.c_str());
    return {"", -2, "no output for the game", {}, {}};
  }
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (feed >= 0) close(feed);
    if (drain >= 0) close(drain);
    StartGame(setup, in, out, err);
  }
  close(in);
  close(out);
  close(err);
  Streams streams(setup, typist, input, pid, feed, drain);
  int raw = 0;
  rusage usage{};
  const auto end = started + deadline;
  while (wait4(pid, &raw, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      wait4(pid, &raw, 0, &usage);
      raw = -1;
      break;
    }
    streams.Turn();
  }
  const auto ended = std::chrono::steady_clock::now();
  streams.Finish();
  Outcome outcome{drain >= 0 ? streams.output : Contents(outPath.c_str()),
                  raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                  Contents(errPath.c_str()),
                  streams.arrivals,
                  streams.lastLineFed,
                  CpuTime(usage),
                  std::chrono::duration_cast<std::chrono::microseconds>(ended - started)};
  if (raw != -1 && WIFSIGNALED(raw)) {
    outcome.errors += "killed by signal " + std::to_string(WTERMSIG(raw));
  }
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return outcome;
}

// How every run must end: by itself, with status 0, and with nothing
// written to standard error (on Windows, by neither the game, its runtime,
// nor the command interpreter that its clears start).
void ExpectCleanEnd(const Outcome& outcome) {
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.errors, "");
}

// The screens as the built program shows them: nothing for a pause, and
// kClear for a clear.
const Markers kShown{.clear = kClear, .pause = ""};
const std::string kWelcome = Welcome(kShown);
const std::string kMainMenu = MainMenu(kShown);
const std::string kSettings = SettingsMenu(kShown);
const std::string kAskNumber = MaxNumberPrompt(kShown);
const std::string kAskGuesses = MaxGuessesPrompt(kShown);
const std::string kStartOne = GameStart(1, kShown);
const std::string kTooLarge = TooLarge(kShown);
const std::string kTooSmall = TooSmall(kShown);

// The settings that make the secret 1 and allow one guess.
const std::string kOneAndOne = "\n2\n1\n1\n2\n1\n3\n";
const std::string kOneAndOneScreens = kWelcome + kMainMenu + kSettings + kAskNumber +
                                      MaxNumberSet(1, kShown) + kSettings + kAskGuesses +
                                      MaxGuessesSet(1, kShown) + kSettings;

// A script played to the end, with a win, a loss each way and a "no".
const std::string kWinLoseAndNo = kOneAndOne + "1\ny\n7\ny\n0\nn\n";
const std::string kWinLoseAndNoScreens = kOneAndOneScreens + kStartOne + Win(1, kShown) +
                                         kStartOne + kTooLarge + GameOver(1, kShown) + kStartOne +
                                         kTooSmall + GameOver(1, kShown);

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

// Settings typed at the ends of the int range, -1 and 0, and beyond the
// ends, which clamp: each is stored and shown back as it converts.
Case SettingsAtTheEndsOfTheIntRange() {
  struct Typed {
    const char* text;
    int shown;
  };
  // The last is in range, so that the key asks no more.
  const Typed maxNumbers[] = {{"-2147483648", INT_MIN},
                              {"-2147483649", INT_MIN},
                              {"-1", -1},
                              {"0", 0},
                              {"2147483648", INT_MAX}};
  std::string input = "\n2\n";
  std::string output = kWelcome + kMainMenu + kSettings;
  for (const Typed& typed : maxNumbers) {
    input += "1\n" + std::string(typed.text) + "\n";
    output += kAskNumber + MaxNumberSet(typed.shown, kShown) + kSettings;
  }
  return {"SettingsAtTheEndsOfTheIntRange", input + "2\n2147483647\n",
          output + kAskGuesses + MaxGuessesSet(INT_MAX, kShown) + kSettings};
}

// Every byte but the keys of a play-again prompt (y, Y, n, N and NUL) is
// ignored there: none ends the input or counts as a key, so the 'y'
// after them all starts the next game. On Windows, Ctrl-Z is left out: text
// mode ends the input there.
Case EveryOtherByteAtAPlayAgainPrompt() {
  std::string input = "\n2\n1\n1\n3\n1\n";
  for (int byte = 1; byte < 256; ++byte) {
    const bool key = std::string_view("yYnN").find(static_cast<char>(byte)) != std::string::npos;
    if (!key && !(kWindows && byte == 0x1a)) input += static_cast<char>(byte);
  }
  return {"EveryOtherByteIsPassedOverAtAPlayAgainPrompt", input + "y",
          kWelcome + kMainMenu + kSettings + kAskNumber + MaxNumberSet(1, kShown) + kSettings +
              kStartOne + Win(1, kShown) + kStartOne};
}

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"EmptyInput", "", kWelcome + kMainMenu},
      {"ExitKey", "\n3\n", kWelcome + kMainMenu},
      {"WinLoseAndNo", kWinLoseAndNo, kWinLoseAndNoScreens},
      {"YesLeavesEsAsTheNextGuess", kOneAndOne + "1\nyes\n",
       kOneAndOneScreens + kStartOne + Win(1, kShown) + kStartOne + kTooSmall +
           GameOver(1, kShown)},
      {"OverlongTokenClamps", "\n2\n1\n" + std::string(40, '9') + "\n",
       kWelcome + kMainMenu + kSettings + kAskNumber + MaxNumberSet(2147483647, kShown) +
           kSettings},
      {"NulAfterAGameOverRejudges", kOneAndOne + "1\ny7\ny0\n" + std::string(1, '\0'),
       kOneAndOneScreens + kStartOne + Win(1, kShown) + kStartOne + kTooLarge +
           GameOver(1, kShown) + kStartOne + kTooSmall + GameOver(1, kShown) + kTooSmall +
           GameOver(1, kShown) + kTooSmall + GameOver(1, kShown) + kAskNumber},
      {"NulReasksASettingOutOfRange", "\n2\n1\n1\n3\n1\n" + std::string(1, '\0') + "abc 5\n",
       kWelcome + kMainMenu + kSettings + kAskNumber + MaxNumberSet(1, kShown) + kSettings +
           kStartOne + Win(1, kShown) + kAskNumber + MaxNumberSet(0, kShown) + kSettings +
           kAskNumber + MaxNumberSet(5, kShown) + kSettings},
      // What follows the 'N' would start a game and win it, if it were read.
      {"UpperCaseNQuitsAfterAWin", kOneAndOne + "1\nNy1\n",
       kOneAndOneScreens + kStartOne + Win(1, kShown)},
      {"UpperCaseNQuitsAfterAGameOver", kOneAndOne + "7\nNy1\n",
       kOneAndOneScreens + kStartOne + kTooLarge + GameOver(1, kShown)},
      // 32769 is above every secret that one value of the Windows runtime's
      // 15-bit generator can give, and below all but 1 in 65535 of the
      // whole range's: of these scripts the one that depends on the clock.
      {"AWideRangeDrawsFromAllOfIt", "\n2\n1\n2147483647\n2\n1\n3\n32769\nn\n",
       kWelcome + kMainMenu + kSettings + kAskNumber + MaxNumberSet(INT_MAX, kShown) + kSettings +
           kAskGuesses + MaxGuessesSet(1, kShown) + kSettings + GameStart(INT_MAX, kShown) +
           kTooSmall + GameOver(1, kShown)},
      SettingsAtTheEndsOfTheIntRange(),
      EveryOtherByteAtAPlayAgainPrompt(),
  };
  if (kWindows) {
    // Text-mode input: a typed CR LF arrives as LF, and Ctrl-Z ends input
    // (read natively, the CR would be the welcome key and the LF would
    // leave at the main menu; the Ctrl-Z would be part of the token).
    cases.push_back({"CrLfLineBreaks", CrLf(kWinLoseAndNo), kWinLoseAndNoScreens});
    cases.push_back(
        {"CtrlZEndsInput", "\n2\n1\n5\x1a\n3\n1\n",
         kWelcome + kMainMenu + kSettings + kAskNumber + MaxNumberSet(5, kShown) + kSettings});
  }
  return cases;
}

class Binary : public ::testing::TestWithParam<Case> {};

TEST_P(Binary, PlaysTheScript) {
  const Outcome outcome = RunGame(GetParam().input);
  ExpectCleanEnd(outcome);
  EXPECT_EQ(Mismatch(AsNative(outcome.output), GetParam().output), "");
}

INSTANTIATE_TEST_SUITE_P(Scripts, Binary, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// The program's name as --version gives it: the binary's file name without
// ".exe".
std::string ProgramName() {
  std::string name = HUNCHLINE_BINARY;
  name.erase(0, name.find_last_of('/') + 1);
  if (name.ends_with(".exe")) name.resize(name.size() - 4);
  return name;
}

// Where the help says the full rules are, as the build under test lays
// them out: natively an installation's, which names the page by its path
// from the game's folder, or the README.md of the source tree that every
// preset builds in (build/NAME; a tarball's and a Debian package's differ:
// tests/packaging follows each), and on Windows the zip's, whose README.txt
// a build writes beside the program.
const std::string kRulesPlace =
    kWindows ? "README.txt, beside the game in the folder of its zip."
             : "man 6 hunchline if man finds it, else, from the game's\n"
               "folder, man -l ../share/man/man6/hunchline.6 where it is installed, or\n"
               "../../README.md where it was built.";

// What a command line gets.
enum class Response : std::uint8_t { Help, Version, Refusal, Game };
struct Reply {
  Response response;
  std::string shown{};  // a refused option, as the refusal names it
  std::string meant{};  // the option it names as the one meant, if any
};

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
  Reply native;
  Reply windows;
};
void PrintTo(const ArgumentsCase& c, std::ostream* os) {
  *os << c.name;
}

// A case whose reply differs between the two systems. (The table is built
// from calls, not braces: GCC's optimiser takes a braced Reply among the
// cases for one read before it is set.)
ArgumentsCase Each(const char* name, std::vector<std::string> arguments, const Reply& native,
                   const Reply& windows) {
  return {name, std::move(arguments), native, windows};
}

ArgumentsCase Both(const char* name, std::vector<std::string> arguments, const Reply& reply) {
  return Each(name, std::move(arguments), reply, reply);
}

Reply RefusalOf(const std::string& option, const std::string& meant = "") {
  return {Response::Refusal, option, meant};
}

// A refusal of the first argument, with the option meant where one is near.
ArgumentsCase Refused(const char* name, const std::string& option, const std::string& meant = "") {
  return Both(name, {option}, RefusalOf(option, meant));
}

// Every form of the command line that matters to a player, natively and on
// Windows: the usual spellings, the typos that once started a game, the
// order of options, words, and --.
std::vector<ArgumentsCase> ArgumentsCases() {
  const Reply help{Response::Help};
  const Reply version{Response::Version};
  const Reply game{Response::Game};
  std::vector<ArgumentsCase> cases = {
      Both("NoArguments", {}, game),
      Both("Help", {"--help"}, help),
      Both("ShortHelp", {"-h"}, help),
      Both("Version", {"--version"}, version),
      Both("ShortVersion", {"-V"}, version),
      Both("VersionAfterAWord", {"x", "--version"}, version),
      // A near miss names the option meant; a far one, the help.
      Refused("LowerCaseV", "-v", "-V"),
      Refused("HelpCutShort", "--he", "--help"),
      Refused("HelpWithAValue", "--help=x", "--help"),
      Refused("HelpInCapitals", "--HELP", "--help"),
      Refused("HelpWithOneDash", "-help", "--help"),
      Refused("HelpMisspelt", "--hlep", "--help"),
      Refused("VersionMisspelt", "--verison", "--version"),
      Refused("Bogus", "--bogus"),
      Refused("UnknownLetter", "-x"),
      Refused("Verbose", "--verbose"),
      Each("DashQuestionMark", {"-?"}, RefusalOf("-?", "-h"), help),
      Both("DoubleDash", {"--"}, game),
      Both("HelpAfterDoubleDash", {"--", "--help"}, game),
      Both("Dash", {"-"}, game),
      Both("PlainWord", {"help"}, game),
      Both("UnknownOptionBeforeHelp", {"--verbose", "--help"}, RefusalOf("--verbose")),
      Both("UnknownOptionAfterHelp", {"--help", "--bogus"}, help),
      // Natively the forms with a slash are words.
      Each("SlashQuestionMark", {"/?"}, game, help),
      Each("SlashH", {"/H"}, game, help),
      Each("SlashHelpInMixedCase", {"/hElP"}, game, help),
      Each("SlashV", {"/V"}, game, version),
      Each("SlashVersionInMixedCase", {"/VeRsIoN"}, game, version),
      Each("UnknownSlashForm", {"/x"}, game, RefusalOf("/x")),
      Each("SlashVersionMisspelt", {"/verison"}, game, RefusalOf("/verison", "/version")),
  };
  // The refusal is printable ASCII: every other byte is shown as '?'.
  // Natively only: a Windows program gets its arguments from the system,
  // which passes a character it cannot hold as something else.
  if (!kWindows) {
    cases.push_back(Both("BeyondAscii", {"-\x1b\u202e\u00e9"}, RefusalOf("-??????")));
  }
  return cases;
}

class BinaryArguments : public ::testing::TestWithParam<ArgumentsCase> {};

// Whether `output` is the help of the program under test: its usage line
// names the program, its keys are the system's, and it ends with where the
// build put the rules. The unit suite holds the rest of it to the table of
// options.
bool IsTheHelp(const std::string& output) {
  const std::string keys = kWindows ? "Ctrl-Z then Enter" : "Ctrl-D";
  return output.starts_with("Usage: " + ProgramName() + " [-h | --help") &&
         output.find(". " + keys + " ends the input, and the game.\n") != std::string::npos &&
         output.ends_with("\nThe full rules: " + kRulesPlace + "\n");
}

// For each form: what reaches standard output (the help, the version,
// nothing, or the game's screens from the first clear on, with a whole
// script waiting that an answer must not play), what reaches standard
// error, and the status.
TEST_P(BinaryArguments, AnswersRefusesOrPlays) {
  const ArgumentsCase& c = GetParam();
  const Reply& reply = kWindows ? c.windows : c.native;
  // Only a game clears, and so needs COMSPEC on Windows.
  const bool game = reply.response == Response::Game;
  const Outcome outcome = RunGame(kWinLoseAndNo, {.arguments = c.arguments, .direct = !game});
  const std::string output = AsNative(outcome.output);
  if (reply.response == Response::Help) {
    EXPECT_TRUE(IsTheHelp(output)) << output;
  } else {
    const std::string expected = reply.response == Response::Version
                                     ? ProgramName() + " " HUNCHLINE_VERSION "\n"
                                 : game ? kWinLoseAndNoScreens
                                        : "";
    EXPECT_EQ(Mismatch(output, expected), "");
  }
  const bool refused = reply.response == Response::Refusal;
  EXPECT_EQ(AsNative(outcome.errors),
            refused ? hunchline::testing::Refusal(ProgramName(), reply.shown, reply.meant) : "");
  EXPECT_EQ(outcome.status, refused ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, BinaryArguments, ::testing::ValuesIn(ArgumentsCases()),
                         [](const ::testing::TestParamInfo<ArgumentsCase>& info) {
                           return std::string(info.param.name);
                         });

// Windows: each word as the system holds it, in UTF-16, and not through
// the ANSI code page, in which a character it lacks becomes '?' and a
// full-width one its ASCII look-alike: each character beyond ASCII reaches
// the game as one byte beyond ASCII, which spells no option and which a
// refusal shows as one '?'. wine hands these words over as typed, and its
// code page is 1252, in the locale it runs in here, C.UTF-8
// (tests/windows/wine_prefix.sh). Natively the words reach the game as
// typed, as the cases above have them.
std::vector<ArgumentsCase> WideArgumentsCases() {
  if (!kWindows) return {};
  return {
      // Through the code page, "-?": the help.
      Both("CharacterBeyondTheCodePage", {"-\u4e2d"}, RefusalOf("-?")),
      Both("CharacterInTheCodePage", {"/h\u00e9lp"}, RefusalOf("/h?lp", "/help")),
      // A surrogate pair is one character.
      Both("CharacterBeyondTheBasicPlane", {"/h\U0001f600lp"}, RefusalOf("/h?lp", "/help")),
      // Through the code page, "-h": here a word, which starts no option.
      Both("FullWidthHyphen", {"\uff0dh"}, Reply{Response::Game}),
  };
}

INSTANTIATE_TEST_SUITE_P(WideCommandLines, BinaryArguments,
                         ::testing::ValuesIn(WideArgumentsCases()),
                         [](const ::testing::TestParamInfo<ArgumentsCase>& info) {
                           return std::string(info.param.name);
                         });

// What the Windows help names is there, beside the built program as beside
// the game in its zip.
TEST(BinaryHelp, NamesAReadmeBesideTheWindowsProgram) {
  if (!kWindows) GTEST_SKIP() << "a Windows matter: tests/packaging follows the Linux help";
  EXPECT_TRUE(std::filesystem::is_regular_file(
      std::filesystem::path(HUNCHLINE_BINARY).parent_path() / "README.txt"));
}

struct LostOutputCase {
  const char* name;
  Output output;
  std::vector<std::string> arguments;
  int status;
  std::string errors;
};
void PrintTo(const LostOutputCase& c, std::ostream* os) {
  *os << c.name;
}

// Output that cannot be written: a help or a version lost so fails the run,
// as a packager's check must see, with the reason on standard error, unless
// it met a closed pipe (EPIPE), whose reader had what it wanted; a game
// plays on to its end and exits with status 0, saying nothing.
std::vector<LostOutputCase> LostOutputCases() {
  const std::string full = ProgramName() + ": write error: No space left on device\n";
  const std::string closed = ProgramName() + ": write error: Bad file descriptor\n";
  // Under wine the Windows runtime has no value for this error, and the
  // program names none rather than a wrong one.
  const std::string hungUp =
      ProgramName() + (kWindows ? ": write error\n" : ": write error: Input/output error\n");
  std::vector<LostOutputCase> cases = {
      {"VersionOnAFullDevice", Output::Full, {"--version"}, 1, full},
      {"HelpOnAFullDevice", Output::Full, {"--help"}, 1, full},
      {"VersionWithNoOutput", Output::Closed, {"--version"}, 1, closed},
      {"HelpToAHungUpTerminal", Output::HungUpTerminal, {"--help"}, 1, hungUp},
      // The pipe is closed before the program starts: its one write fails
      // with EPIPE, and that is no failure of the program's.
      {"HelpIntoAClosedPipe", Output::ClosedPipe, {"--help"}, 0, ""},
      {"VersionIntoAClosedPipe", Output::ClosedPipe, {"--version"}, 0, ""},
      {"GameOnAFullDevice", Output::Full, {}, 0, ""},
      {"GameWithNoOutput", Output::Closed, {}, 0, ""},
  };
  if (kWindows) {
    cases.push_back({"HelpIntoAClosedWindowsPipe", Output::ClosedWindowsPipe, {"--help"}, 0, ""});
  }
  return cases;
}

class BinaryLostOutput : public ::testing::TestWithParam<LostOutputCase> {};

TEST_P(BinaryLostOutput, FailsOnlyAnAnswer) {
  const LostOutputCase& c = GetParam();
  // An answer clears nothing.
  const bool answer = !c.arguments.empty();
  const Outcome outcome =
      RunGame(kWinLoseAndNo, {.output = c.output, .arguments = c.arguments, .direct = answer});
  EXPECT_EQ(outcome.status, c.status) << outcome.errors;
  EXPECT_EQ(AsNative(outcome.errors), c.errors);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, BinaryLostOutput, ::testing::ValuesIn(LostOutputCases()),
                         [](const ::testing::TestParamInfo<LostOutputCase>& info) {
                           return std::string(info.param.name);
                         });

struct TerminalCase {
  const char* name;
  Output output;
  const char* term;    // none where null
  std::string clear;   // what each clear writes
  std::string ending;  // what the end of the run adds, where the output is a terminal
};
void PrintTo(const TerminalCase& c, std::ostream* os) {
  *os << c.name;
}

// Only a terminal that says it cannot clear (TERM=dumb) gets a line break
// for a clear, which leaves a blank line between screens; every other
// terminal (one that names no type too), and output that is not one, gets
// the clearing sequence. At a terminal, the run ends the line its last
// prompt left open.
std::vector<TerminalCase> TerminalCases() {
  return {
      {"DumbTerminal", Output::Terminal, "dumb", "\n", "\n"},
      {"OtherTerminal", Output::Terminal, "xterm-256color", kClear, "\n"},
      {"TerminalWithoutTerm", Output::Terminal, nullptr, kClear, "\n"},
      {"TerminalWithAnEmptyTerm", Output::Terminal, "", kClear, "\n"},
      {"DumbButAFile", Output::File, "dumb", kClear, ""},
  };
}

// `screens` with each clear written as `clear` instead.
std::string WithClears(std::string screens, std::string_view clear) {
  for (auto at = screens.find(kClear); at != std::string::npos;
       at = screens.find(kClear, at + clear.size())) {
    screens.replace(at, kClear.size(), clear);
  }
  return screens;
}

class BinaryTerminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(BinaryTerminal, ClearsAsTheTerminalCan) {
  if (kWindows) GTEST_SKIP() << "a POSIX matter: a Windows console is cleared by cls";
  const TerminalCase& c = GetParam();
  const Outcome outcome = RunGame(kWinLoseAndNo, {.output = c.output, .term = c.term});
  ExpectCleanEnd(outcome);
  EXPECT_EQ(Mismatch(outcome.output, WithClears(kWinLoseAndNoScreens, c.clear) + c.ending), "");
}

INSTANTIATE_TEST_SUITE_P(Terminals, BinaryTerminal, ::testing::ValuesIn(TerminalCases()),
                         [](const ::testing::TestParamInfo<TerminalCase>& info) {
                           return std::string(info.param.name);
                         });

// Where COMSPEC is unset or empty, each clear runs the command interpreter
// of the system folder (in the test prefix, a stand-in that writes a marker
// of its own), and never the cmd.exe lying in the folder the game starts
// from: that one, a copy of COMSPEC's stand-in, would write the usual one.
TEST(BinaryClear, RunsTheSystemCommandInterpreterWhereComspecNamesNone) {
  if (!kWindows) GTEST_SKIP() << "a Windows matter: natively a clear writes to the terminal";
  const std::string expected = WithClears(kWinLoseAndNoScreens, hunchline::testing::kSystemCls);
  for (const Comspec comspec : {Comspec::Unset, Comspec::Empty}) {
    const Outcome outcome = RunGame(kWinLoseAndNo, {.comspec = comspec});
    ExpectCleanEnd(outcome);
    EXPECT_EQ(Mismatch(AsNative(outcome.output), expected), "")
        << (comspec == Comspec::Unset ? "unset" : "empty");
  }
}

TEST(BinaryGarbage, EndsWithStatusZeroOnAnyBytes) {
  std::mt19937 random(42U);
  for (int run = 0; run < 6; ++run) {
    std::string input = "\n2\n2\n1\n3\n";  // a budget of one: no pause after a guess
    for (int i = 0; i < 16384; ++i) input += static_cast<char>(random() % 256);
    SCOPED_TRACE("run " + std::to_string(run));
    ExpectCleanEnd(RunGame(input));
  }
}

// Output that cannot be written is dropped: the run still plays its input
// to the end and exits with status 0.
TEST(BinaryOutput, EndsWithStatusZeroWhenNobodyReadsTheOutput) {
  const Outcome outcome = RunGame("\n2\n2\n1\n3\n0\ny0\nn\n", {.output = Output::ClosedPipe});
  ExpectCleanEnd(outcome);
}

// The pause: the confirmation of a setting stays on screen a second before
// the next screen replaces it. From below, the game cannot have read the
// value before it was fed, so the next screen comes at least a second after
// that, however late this test sees either. From above, the next screen's
// output arrives within a bound of the confirmation's own that a busy
// machine may stretch by some tenths of a second (on Windows the clear also
// starts a program), but that a pause twice too long exceeds.
TEST(BinaryPause, ShowsAConfirmationForASecond) {
  const Outcome outcome = RunGame("\n2\n1\n5\n", {.input = Input::Trickle, .output = Output::Pipe});
  ExpectCleanEnd(outcome);
  ASSERT_EQ(AsNative(outcome.output),
            kWelcome + kMainMenu + kSettings + kAskNumber + MaxNumberSet(5, kShown) + kSettings);
  // Where the confirmation's line ends, its line break (CR LF on Windows)
  // included.
  const std::size_t confirmed = outcome.output.find('\n', outcome.output.find("set to 5")) + 1;
  const auto arrivedBy = [&](std::size_t length) {
    return std::find_if(outcome.arrivals.begin(), outcome.arrivals.end(),
                        [&](const Arrival& a) { return a.length >= length; });
  };
  const auto confirmation = arrivedBy(confirmed);
  const auto next = arrivedBy(confirmed + 1);
  ASSERT_NE(next, outcome.arrivals.end());
  const std::chrono::duration<double> sinceFed = next->time - outcome.lastLineFed;
  const std::chrono::duration<double> shown = next->time - confirmation->time;
  EXPECT_GE(sinceFed.count(), 0.9);
  EXPECT_LE(shown.count(), 1.6);
}

// The secret number that a game started in second `clock` draws for a max
// number within reach of the C runtime's generator: the remainder of the
// generator's first value after seeding with the clock, plus 1. On Windows
// that generator is the runtime's narrow one.
int SecretAt(std::time_t clock, int maxNumber) {
  const auto seed = static_cast<unsigned>(clock);
  if (kWindows) {
    hunchline::testing::NarrowRandom narrow;
    narrow.Seed(seed);
    return narrow.Next() % maxNumber + 1;
  }
  std::srand(seed);
  return std::rand() % maxNumber + 1;
}

// The clock each game is seeded from is the wall clock. At each game start
// this test guesses the secret of the second it sees that screen in, then
// that of the second before, in case a second began between the game's
// reading of the clock and this test's. A game that read another clock
// would be lost three times over but for a chance of 6 in 30000.
TEST(BinaryClock, SeedsEachGameFromTheWallClock) {
  constexpr int kMaxNumber = 30000;  // in reach of the narrow generator too
  std::time_t started = 0;
  int games = 0;
  const auto typist = [&](const std::string& output) -> std::string {
    const std::string shown = AsNative(output);
    if (shown.ends_with(GameStart(kMaxNumber, kShown))) {
      started = std::time(nullptr);
      return std::to_string(SecretAt(started, kMaxNumber)) + "\n";
    }
    if (shown.ends_with(NextGuess(kShown))) {
      return std::to_string(SecretAt(started - 1, kMaxNumber)) + "\n";
    }
    if (shown.ends_with(GameOver(2, kShown))) return ++games < 3 ? "y" : "n\n";
    return shown.ends_with(Win(1, kShown)) || shown.ends_with(Win(2, kShown)) ? "n\n" : "";
  };
  const Outcome outcome = RunGame("\n2\n1\n30000\n2\n2\n3\n",
                                  {.input = Input::Trickle, .output = Output::Pipe}, typist);
  ExpectCleanEnd(outcome);
  const std::string shown = AsNative(outcome.output);
  EXPECT_EQ(hunchline::testing::Count(shown, Win(1, kShown)) +
                hunchline::testing::Count(shown, Win(2, kShown)),
            1U)
      << shown;
}

struct StreamCase {
  const char* name;
  Setup setup;
  std::string input;
  std::string output;
  // Non-blocking descriptors, stack limits and pseudo-terminals are POSIX
  // matters; an unreadable input is not.
  bool posixOnly = true;
  std::chrono::seconds deadline = kDeadline;
};
void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.name;
}

// Many quick games, won at once: over 1.5 MB of output and no pause.
constexpr int kManyGames = 10000;
std::string ManyGamesInput() {
  std::string input = kOneAndOne;
  for (int game = 1; game < kManyGames; ++game) input += "1\ny";
  return input + "1\nn\n";
}
std::string ManyGamesOutput() {
  std::string output = kOneAndOneScreens;
  for (int game = 0; game < kManyGames; ++game) output += kStartOne + Win(1, kShown);
  return output;
}

// Output to a terminal that can clear, from `input`, which is held open
// and, where it is fed a line at a time, fed a line every half second.
Setup ToATerminal(Input input) {
  return {.input = input,
          .output = Output::Terminal,
          .inputHeldOpen = true,
          .lineWait = std::chrono::milliseconds(500),
          .term = "xterm-256color"};
}

// Standard streams in the states other programs leave them, and a small
// stack: every run plays its whole script and ends by itself with status 0,
// and one that waits on a non-blocking stream waits asleep.
std::vector<StreamCase> StreamCases() {
  // The max number set to 1 and a game won at once, up to its play-again
  // prompt.
  const std::string win = "\n2\n1\n1\n3\n1\n";
  const std::string winScreens = kWelcome + kMainMenu + kSettings + kAskNumber +
                                 MaxNumberSet(1, kShown) + kSettings + kStartOne + Win(1, kShown);
  return {
      // Every read fails: that ends the input, at once.
      {"DirectoryAsInput", {.input = Input::Directory}, "", kWelcome + kMainMenu, false},
      {"ClosedInput", {.input = Input::Closed}, "", kWelcome + kMainMenu, false},
      // A read that would block waits for the next line instead, and reads
      // it as soon as it comes: the input stays open after its last line,
      // so a game that waited for it to close would never end. The lines
      // come slowly enough that waiting for them takes a quarter of the run.
      {"NonBlockingInputFedSlowly",
       {.input = Input::NonBlockingTrickle,
        .inputHeldOpen = true,
        .lineWait = std::chrono::milliseconds(200)},
       kWinLoseAndNo,
       kWinLoseAndNoScreens},
      // A read that would block waits, and the input ends while it does:
      // the game ends there, as at any end of input, and does not spin on
      // a stream that has nothing more to give. A few seconds are plenty.
      {"NonBlockingInputEndsWhileWaiting",
       {.input = Input::NonBlockingTrickle,
        .output = Output::Pipe,
        .endAfterWaiting = std::chrono::seconds(1)},
       "",
       kWelcome + kMainMenu,
       true,
       std::chrono::seconds(5)},
      // A write that would block waits for the reader instead.
      {"NonBlockingOutputReadSlowly",
       {.output = Output::NonBlockingSlowReader},
       ManyGamesInput(),
       ManyGamesOutput()},
      {"SmallStack", {.smallStack = true}, kWinLoseAndNo, kWinLoseAndNoScreens},
      // At a terminal the run ends the line that its last prompt left
      // open, though the read that ended the run brought a line break:
      // nothing echoed it (the input is no terminal, or one whose echo is
      // off, whatever the output's terminal does), so the cursor stayed
      // after the prompt. The "n" of a play-again prompt exits with nothing
      // written after it. The prompt passes over line breaks, and the file
      // holds more of them than a read takes at once, so that its last read
      // comes after the prompt; the lines piped or typed come half a second
      // apart, so that the last comes while the game waits for it, its
      // pause long over.
      {"FileToATerminal", ToATerminal(Input::File), win + std::string(1 << 20, '\n') + "n\n",
       winScreens + "\n"},
      {"PipeToATerminal", ToATerminal(Input::Trickle), win + "n\n", winScreens + "\n"},
      {"QuietTerminal", ToATerminal(Input::QuietTerminal), win + "n\n", winScreens + "\n"},
  };
}

// Whether the run waits on a stream left non-blocking, where the game does
// the waiting itself.
bool WaitsOnANonBlockingStream(const Setup& setup) {
  return setup.input == Input::NonBlockingTrickle || setup.output == Output::NonBlockingSlowReader;
}

// A game must wait for a non-blocking stream asleep, in poll, never trying
// again and again. These runs wait for a quarter of their wall time or more
// (most of the rest is the pauses after the settings), which a game busy
// all the while spends as processor time; a game that sleeps takes under 1%
// of the wall time natively and under 3% under qemu-user, its start and
// translation included. A tenth lies well between the two, and a loaded
// machine only widens the margin: it stretches the wall time, not the
// processor time that a correct game needs.
void ExpectWaitedAsleep(const Outcome& outcome) {
  EXPECT_LT(outcome.cpu, outcome.wall / 10) << "busy for " << outcome.cpu.count() / 1000
                                            << " ms of " << outcome.wall.count() / 1000 << " ms";
}

class BinaryStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(BinaryStreams, PlaysTheWholeScript) {
  if (kWindows && GetParam().posixOnly) {
    GTEST_SKIP() << "a POSIX matter: Windows has no non-blocking console streams, stack limit "
                    "or pseudo-terminal";
  }
  const Outcome outcome = RunGame(GetParam().input, GetParam().setup, {}, GetParam().deadline);
  ExpectCleanEnd(outcome);
  EXPECT_EQ(Mismatch(AsNative(outcome.output), GetParam().output), "");
  if (WaitsOnANonBlockingStream(GetParam().setup)) ExpectWaitedAsleep(outcome);
}

INSTANTIATE_TEST_SUITE_P(States, BinaryStreams, ::testing::ValuesIn(StreamCases()),
                         [](const ::testing::TestParamInfo<StreamCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
