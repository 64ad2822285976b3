#include "platform.hpp"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#ifdef _WIN32
#include <io.h>
#include <unistd.h>  // the toolchain runtime's sleep, which waits through Sleep
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace hunchline {
namespace {

// What a console call that failed was trying to do.
enum class Wait : std::uint8_t { Readable, Writable };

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
// Whether a failed read or write is worth another try: the console's calls
// fail for good, unless a signal cut them short.
bool MayRetry(Wait /*wait*/) {
  return errno == EINTR;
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
// Whether a failed read or write is worth another try: after a signal, and
// when the stream was left non-blocking by an earlier program, which makes a
// call that would wait fail instead. Then this does the waiting, until the
// stream is readable or writable (or has failed for good, which the next try
// then meets); an error of poll itself other than a signal leaves the
// failure as it was.
bool MayRetry(Wait wait) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd ready =
      wait == Wait::Readable ? pollfd{STDIN_FILENO, POLLIN, 0} : pollfd{STDOUT_FILENO, POLLOUT, 0};
  while (poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}
#endif

}  // namespace

SystemConsole::SystemConsole() {
#ifndef _WIN32
  // Output nobody reads any more (a pipe whose reader has gone) is dropped
  // like any other unwritable output, instead of killing the process: the
  // run goes on to its end and exits with status 0, as on Windows.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

std::size_t SystemConsole::ReadRaw(char* buffer, std::size_t size) {
  for (;;) {
    const int got = ReadSome(buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (!MayRetry(Wait::Readable)) return 0;  // an unreadable input is an ended one
  }
}

void SystemConsole::WriteRaw(std::string_view bytes) {
  while (!bytes.empty()) {
    const int wrote = WriteSome(bytes.data(), bytes.size());
    if (wrote < 0 && MayRetry(Wait::Writable)) continue;
    // Output that cannot be written (its reader has gone, the device is
    // full, the descriptor is closed) is dropped, as a console program's
    // printf would drop it; the game goes on.
    if (wrote <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void SystemConsole::ClearRaw() {
#ifdef _WIN32
  Flush();
  static_cast<void>(std::system("cls"));
#else
  // Cursor home, erase the screen, erase the scroll-back: what `clear` writes
  // on xterm. Written always, so a scripted run shows where screens begin.
  Put("\033[H\033[2J\033[3J");
#endif
}

void SystemConsole::SleepRaw() {
  sleep(1);
}

std::time_t SystemConsole::TimeRaw() {
  return std::time(nullptr);
}

}  // namespace hunchline
