// The real console: standard input and output of the process. Everything
// that differs between POSIX systems and Windows lives in platform.cpp.
#pragma once

#include <span>

#include "command_line.hpp"
#include "console.hpp"

namespace hunchline {

// This system's ways, for the command line's help.
extern const HostConventions kSystemConventions;

// The command line's words, the program's name first, as Start takes them,
// from main's: on POSIX systems those words; on Windows the words as the
// system holds them, in UTF-16, read again, each character beyond ASCII
// made one byte beyond ASCII, which no option has (main's come through the
// ANSI code page, where a character it lacks becomes '?' or a look-alike,
// and could spell another option).
std::span<const char* const> CommandLine(int argc, char* argv[]);

class SystemConsole final : public Console {
 public:
  SystemConsole();

 protected:
  std::size_t ReadRaw(char* buffer, std::size_t size) override;
  bool WriteRaw(std::string_view bytes) override;
  void ClearRaw() override;
  void SleepRaw() override;
  std::time_t TimeRaw() override;
  void SeedRaw(unsigned seed) override;
  int RandomRaw() override;
  int RandomMaxRaw() const override;
  // Ends the line the cursor was left on, if it was, where the output is a
  // terminal, so that the shell's prompt starts a line of its own.
  void FinishRaw() override;
  // Whether the first failed write met a closed pipe, and its error as the
  // C library words it; then a line on standard error, in one write.
  bool PipeClosedRaw() const override;
  std::string_view LostBecauseRaw() const override;
  void ErrorLineRaw(std::span<const std::string_view> parts) override;

 private:
  // Whether standard output is a terminal: only there is the end of a run
  // tidied, so only there is the cursor followed.
  bool outputIsTerminal_;
  // Whether the cursor is at the start of a line, as the last thing that
  // reached the terminal left it: the game's last write, or the echo of
  // what a read from the terminal took, where that echo came after it.
  // The shell leaves the cursor at the start of a line when it starts the
  // game.
  bool atLineStart_ = true;
  // Whether a clear writes a line break instead of the clearing sequence:
  // at a terminal that cannot clear, and never on Windows, where cls clears.
  bool clearsWithLineBreak_ = false;
  int lostBecause_ = 0;  // the error of the first write that failed, if one did
};

}  // namespace hunchline
