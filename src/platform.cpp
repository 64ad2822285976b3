#include "platform.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <span>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <unistd.h>  // the toolchain runtime's sleep, which waits through Sleep
#include <windows.h>
#else
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace hunchline {
namespace {

// Which way a console call that failed was moving bytes.
enum class Direction : std::uint8_t { Input, Output };

#ifdef _WIN32
// Standard input and output stay in the text mode the runtime gives them: a
// typed CR LF arrives as LF, Ctrl-Z ends input, and LF goes out as CR LF.
// Reads stay small: older Windows consoles fail a read into a buffer larger
// than their 64 KiB shared heap, and a console hands over one line anyway.
constexpr std::size_t kConsoleReadLimit = 4096;
int ReadSome(char* buffer, std::size_t size) {
  return _read(0, buffer,
               static_cast<unsigned>(size < kConsoleReadLimit ? size : kConsoleReadLimit));
}
int WriteSome(const char* bytes, std::size_t size) {
  return _write(1, bytes, static_cast<unsigned>(size));
}
void WriteError(const char* bytes, std::size_t size) {
  static_cast<void>(_write(2, bytes, static_cast<unsigned>(size)));
}
// Whether a failed read or write is worth another try: the console's calls
// fail for good, unless a signal cut them short. Never waits.
bool WaitForRetry(Direction /*direction*/) {
  return errno == EINTR;
}
bool IsTerminal(int fd) {
  return _isatty(fd) != 0;
}
// A console hands input over only at Enter, which it echoes as a line
// break, after Ctrl-Z too, and it echoes what was typed ahead as a read
// takes it: so every read from the console leaves the cursor at the start
// of a line.
bool EchoFollowsOutput() {
  return IsTerminal(0);
}
bool AtLineStartAfterEcho(const char* /*bytes*/, int /*got*/, bool /*wasAtLineStart*/) {
  return true;
}
// system() runs its command with the program that COMSPEC names: the
// user's choice of command interpreter, kept. Where COMSPEC is unset the
// runtime looks for cmd.exe in the current folder first, and would run
// whatever cmd.exe lies in the folder the game was started from, so this
// names the one of the system folder instead. False when there is none to
// name, and so nothing to clear with.
bool NameCommandInterpreter() {
  const char* named = std::getenv("COMSPEC");
  if (named != nullptr && *named != '\0') return true;
  constexpr std::string_view kSetting = "COMSPEC=";
  constexpr std::string_view kProgram = "\\cmd.exe";
  std::array<char, kSetting.size() + MAX_PATH + kProgram.size() + 1> setting{};
  std::memcpy(setting.data(), kSetting.data(), kSetting.size());
  const UINT folder = GetSystemDirectoryA(setting.data() + kSetting.size(), MAX_PATH);
  if (folder == 0 || folder >= MAX_PATH) return false;
  std::memcpy(setting.data() + kSetting.size() + folder, kProgram.data(), kProgram.size());
  return _putenv(setting.data()) == 0;
}
// Why a write failed, as an errno value. The runtime has no value for a
// closed pipe (EPIPE), and says EINVAL: Windows' own error tells it
// (Windows' own pipe says ERROR_NO_DATA, wine's way to a Unix one
// ERROR_PIPE_NOT_CONNECTED).
int WriteFailure() {
  const DWORD error = GetLastError();
  return error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED ? EPIPE : errno;
}
// Whether the C library's text for a write's error names its cause: the
// runtime says EINVAL for every failure of Windows it has no value for,
// which is left unnamed rather than misnamed.
bool NamesTheCause(int error) {
  return error != EINVAL;
}

// The byte that each character beyond ASCII becomes in the command line:
// beyond ASCII itself, so that it spells no option (all are ASCII) and a
// refusal shows it as one '?'.
constexpr char kBeyondAscii = '\xff';

constexpr bool IsHighSurrogate(wchar_t unit) {
  return unit >= 0xd800 && unit <= 0xdbff;
}
constexpr bool IsLowSurrogate(wchar_t unit) {
  return unit >= 0xdc00 && unit <= 0xdfff;
}

// Narrows the UTF-16 text `wide` in place, into its own first bytes: ASCII
// as it is, every other character, a surrogate pair as one, as
// kBeyondAscii. Each character takes one byte where it took two or four,
// so every byte is written after the units it stands for have been read.
char* NarrowedInPlace(wchar_t* wide) {
  char* narrow = reinterpret_cast<char*>(wide);
  std::size_t size = 0;
  for (const wchar_t* unit = wide; *unit != L'\0'; ++unit) {
    if (IsHighSurrogate(unit[0]) && IsLowSurrogate(unit[1])) ++unit;
    narrow[size++] = *unit < 0x80 ? static_cast<char>(*unit) : kBeyondAscii;
  }
  narrow[size] = '\0';
  return narrow;
}
#else
// The seed clock must run past January 2038 on every CPU: on a 32-bit one
// that takes the C library's 64-bit time, which the build asks for.
static_assert(sizeof(std::time_t) >= 8,
              "32-bit time_t: build with _TIME_BITS=64 and _FILE_OFFSET_BITS=64");

int ReadSome(char* buffer, std::size_t size) {
  return static_cast<int>(read(STDIN_FILENO, buffer, size));
}
int WriteSome(const char* bytes, std::size_t size) {
  return static_cast<int>(write(STDOUT_FILENO, bytes, size));
}
// An error line that cannot be written has nowhere left to be reported,
// so what the write returns is of no use.
void WriteError(const char* bytes, std::size_t size) {
  [[maybe_unused]] const ssize_t wrote = write(STDERR_FILENO, bytes, size);
}
// Whether a failed read or write is worth another try: after a signal, and
// when the stream was left non-blocking by an earlier program, which makes a
// call that would wait fail instead. Then this blocks in poll until the
// stream is readable or writable (or has failed for good, which the next try
// then meets); an error of poll itself other than a signal leaves the
// failure as it was.
bool WaitForRetry(Direction direction) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd ready = direction == Direction::Input ? pollfd{STDIN_FILENO, POLLIN, 0}
                                               : pollfd{STDOUT_FILENO, POLLOUT, 0};
  while (poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}
bool IsTerminal(int fd) {
  return isatty(fd) != 0;
}
// Whether the next read is echoed after everything written so far: input
// is a terminal that echoes, and nothing typed waits there yet. A line
// typed ahead, during a pause say, was echoed before the screens written
// since, so the cursor is where they left it.
bool EchoFollowsOutput() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0 || (modes.c_lflag & ECHO) == 0) return false;
  pollfd waiting{STDIN_FILENO, POLLIN, 0};
  return poll(&waiting, 1, 0) == 0;
}
// A read from a terminal returns a line ended by Enter, echoed as a line
// break, or text ended by Ctrl-D, which echoes nothing; Ctrl-D at the start
// of a line ends the input and leaves the cursor where it was.
bool AtLineStartAfterEcho(const char* bytes, int got, bool wasAtLineStart) {
  return got > 0 ? bytes[got - 1] == '\n' : wasAtLineStart;
}

// A terminal that cannot clear, as TERM tells: an editor's shell buffer or
// an IDE's console, which would show the clearing sequence as garbage.
bool TerminalCannotClear() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strcmp(term, "dumb") == 0;
}

// Why a write failed, as an errno value, which names its cause.
int WriteFailure() {
  return errno;
}
bool NamesTheCause(int /*error*/) {
  return true;
}
#endif

}  // namespace

// The build says where its layout puts the full rules.
#ifndef HUNCHLINE_RULES_PLACE
#error "HUNCHLINE_RULES_PLACE must say where the players of this build find the full rules"
#endif
#ifdef _WIN32
const HostConventions kSystemConventions{.windowsOptions = true,
                                         .endOfInputKeys = "Ctrl-Z then Enter",
                                         .rulesPlace = HUNCHLINE_RULES_PLACE};
#else
const HostConventions kSystemConventions{
    .windowsOptions = false, .endOfInputKeys = "Ctrl-D", .rulesPlace = HUNCHLINE_RULES_PLACE};
#endif

#ifdef _WIN32
// The runtime's own reading of the command line into words, in UTF-16, as
// the system holds it: the rules of main's words, no wildcard expanded.
// Its last argument points to the runtime's startup record, whose one
// field is the new mode (0, the runtime's default).
extern "C" __declspec(dllimport) int __cdecl __wgetmainargs(int* count, wchar_t*** words,
                                                            wchar_t*** environment,
                                                            int expandWildcards, int* newMode);

std::span<const char* const> CommandLine(int /*argc*/, char* /*argv*/[]) {
  int count = 0;
  wchar_t** words = nullptr;
  wchar_t** environment = nullptr;
  int newMode = 0;
  // It fails only for want of memory, which the runtime's start, having
  // read main's words, has just had; then no word is read, and the game
  // plays as it does without them.
  static_cast<void>(__wgetmainargs(&count, &words, &environment, 0, &newMode));
  // Each word's narrow text takes the place of its wide one, and a pointer
  // to it that of the wide one's in their array: no memory beyond the
  // runtime's own, however long the command line.
  static_assert(sizeof(char*) == sizeof(wchar_t*));
  auto** narrow = reinterpret_cast<char**>(words);
  for (int i = 0; i < count; ++i) narrow[i] = NarrowedInPlace(words[i]);
  return {narrow, static_cast<std::size_t>(count)};
}
#else
std::span<const char* const> CommandLine(int argc, char* argv[]) {
  return {argv, static_cast<std::size_t>(argc)};
}
#endif

SystemConsole::SystemConsole() : outputIsTerminal_(IsTerminal(1)) {
#ifndef _WIN32
  clearsWithLineBreak_ = outputIsTerminal_ && TerminalCannotClear();
  // A write to a closed pipe fails with EPIPE like any other unwritable
  // output, instead of SIGPIPE killing the process: the run goes on to its
  // end and exits with status 0, as on Windows, and so does an answer whose
  // reader stopped early.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

std::size_t SystemConsole::ReadRaw(char* buffer, std::size_t size) {
  const bool echoFollows = outputIsTerminal_ && EchoFollowsOutput();
  for (;;) {
    const int got = ReadSome(buffer, size);
    if (got >= 0) {
      if (echoFollows) atLineStart_ = AtLineStartAfterEcho(buffer, got, atLineStart_);
      return static_cast<std::size_t>(got);
    }
    if (!WaitForRetry(Direction::Input)) return 0;  // an unreadable input is an ended one
  }
}

bool SystemConsole::WriteRaw(std::string_view bytes) {
  if (!bytes.empty()) atLineStart_ = bytes.back() == '\n';
  while (!bytes.empty()) {
    const int wrote = WriteSome(bytes.data(), bytes.size());
    const int cause = WriteFailure();
    if (wrote < 0 && WaitForRetry(Direction::Output)) continue;
    // Output that cannot be written (a closed pipe, the device is
    // full, the descriptor is closed) is dropped, as a console program's
    // printf would drop it; the game goes on. The first cause is kept, for
    // the report.
    if (wrote <= 0) {
      if (lostBecause_ == 0) lostBecause_ = wrote < 0 ? cause : EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

bool SystemConsole::PipeClosedRaw() const {
  return lostBecause_ == EPIPE;
}

std::string_view SystemConsole::LostBecauseRaw() const {
  return NamesTheCause(lostBecause_) ? std::strerror(lostBecause_) : "";
}

// One line, in one write, cut short where it would not fit.
void SystemConsole::ErrorLineRaw(std::span<const std::string_view> parts) {
  std::array<char, 256> line{};
  std::size_t size = 0;
  for (const std::string_view part : parts) {
    const std::size_t take = std::min(part.size(), line.size() - 1 - size);
    std::copy_n(part.begin(), take, line.begin() + static_cast<std::ptrdiff_t>(size));
    size += take;
  }
  line[size++] = '\n';
  WriteError(line.data(), size);
}

void SystemConsole::ClearRaw() {
#ifdef _WIN32
  // What the screen shows next is written before anything is read, so the
  // cursor is followed from that; cls itself leaves it top left.
  Flush();
  if (NameCommandInterpreter()) static_cast<void>(std::system("cls"));
#else
  // Cursor home, erase the screen, erase the scroll-back: what `clear` writes
  // on xterm. Written wherever the output is not a terminal too, so a
  // scripted run shows where screens begin. A terminal that cannot clear
  // gets a line break, which sets the screen off by a blank line.
  Put(clearsWithLineBreak_ ? "\n" : "\033[H\033[2J\033[3J");
#endif
}

void SystemConsole::SleepRaw() {
  sleep(1);
}

std::time_t SystemConsole::TimeRaw() {
#ifdef _WIN32
  // The runtime's time() is 32 bits wide in the i386 build and would end in
  // 2038; time_t itself is 64 bits wide in both builds.
  return _time64(nullptr);
#else
  return std::time(nullptr);
#endif
}

void SystemConsole::SeedRaw(unsigned seed) {
  std::srand(seed);
}

int SystemConsole::RandomRaw() {
  return std::rand();
}

int SystemConsole::RandomMaxRaw() const {
  return RAND_MAX;
}

// Output that is not a terminal stays exactly what the game wrote.
void SystemConsole::FinishRaw() {
  if (outputIsTerminal_ && !atLineStart_) static_cast<void>(WriteRaw("\n"));
}

}  // namespace hunchline
