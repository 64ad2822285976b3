// The console the game talks to, and the rules for reading from it.
//
// Console buffers standard input and output over a handful of raw platform
// operations that a subclass supplies (the real terminal in platform.cpp, a
// scripted one in the tests), and holds output back until the player must
// see it (DEVELOPING.md, "Where the game departs from the literal
// rendering").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <span>
#include <string_view>

namespace hunchline {

// What a read returns once input has ended; it matches no key.
inline constexpr int kEndOfInput = -1;

class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  Console(Console&&) = delete;
  Console& operator=(Console&&) = delete;

  // The next input byte as 0..255, or kEndOfInput; Get takes it, Peek leaves
  // it for the next read. End of input is final: once met, every later read
  // meets it too, so no loop can wait on it for ever.
  int Get();
  int Peek();

  void Put(std::string_view text);
  void Put(std::int32_t number);
  void Flush();
  // Ends the run on this console: shows everything written so far, then
  // lets the console tidy up what the run leaves on screen. False when some
  // of the run's output could not be written (and was dropped).
  bool Finish();
  // Whether the output that could not be written was lost only to a closed
  // pipe (EPIPE: its reader had all it wanted), which is no failure.
  bool PipeClosed() const { return PipeClosedRaw(); }
  // Why the output could not be written, in the system's words; empty where
  // that cannot be told.
  std::string_view LostBecause() const { return LostBecauseRaw(); }
  // Writes `parts`, joined, on the error stream, apart from the output, as
  // one line.
  void ErrorLine(std::initializer_list<std::string_view> parts) {
    ErrorLineRaw({parts.begin(), parts.size()});
  }

  void Clear() { ClearRaw(); }
  // Waits one second, with everything written so far on screen.
  void Pause();
  std::time_t Now() { return TimeRaw(); }

  // The generator the secret numbers come from: Seed starts its sequence
  // anew, which then depends on the seed alone, and Random gives its next
  // value, from 0 to RandomMax().
  void Seed(unsigned seed) { SeedRaw(seed); }
  int Random() { return RandomRaw(); }
  int RandomMax() const { return RandomMaxRaw(); }

 protected:
  // Consoles are never deleted through this class, and a virtual destructor
  // would bring in the C++ runtime's operator delete for nothing.
  ~Console() = default;

  // Blocks until input is available; returns how many bytes it stored, or 0
  // at end of input (a read error counts as end of input).
  virtual std::size_t ReadRaw(char* buffer, std::size_t size) = 0;
  // Writes all of `bytes`, or as much as it can; false when some could not
  // be written.
  virtual bool WriteRaw(std::string_view bytes) = 0;
  // Empties the screen and puts the cursor top left; may use Put or Flush.
  virtual void ClearRaw() = 0;
  virtual void SleepRaw() = 0;
  virtual std::time_t TimeRaw() = 0;
  // At the end of the run, after the last flush; may use WriteRaw.
  virtual void FinishRaw() {}
  // Only a console whose writes can fail has a reason to give, and only one
  // with an error stream has anything to write there.
  virtual bool PipeClosedRaw() const { return false; }
  virtual std::string_view LostBecauseRaw() const { return {}; }
  virtual void ErrorLineRaw(std::span<const std::string_view> /*parts*/) {}
  virtual void SeedRaw(unsigned seed) = 0;
  virtual int RandomRaw() = 0;
  virtual int RandomMaxRaw() const = 0;

 private:
  bool Fill();

  static constexpr std::size_t kBufferSize = 65536;
  // The two buffers are left uninitialised: only bytes stored in them are
  // ever read, and zeroing them would write 128 KiB at every start, which
  // costs a short run more than the rest of its start-up.
  std::array<char, kBufferSize> in_;
  std::size_t inPos_ = 0;
  std::size_t inEnd_ = 0;
  bool inputEnded_ = false;
  std::array<char, kBufferSize> out_;
  std::size_t outLen_ = 0;
  bool outputLost_ = false;
};

// ---- Screen primitives --------------------------------------------------

// Every screen begins with this.
inline void clrScrn(Console& console) {
  console.Clear();
}

// A line: the text and a line break.
void Line(Console& console, std::string_view text);
// A prompt: the text alone, so that the player types right after it.
inline void Prompt(Console& console, std::string_view text) {
  console.Put(text);
}
// Formatted text with one decimal number in it.
void Print(Console& console, std::string_view before, std::int32_t value, std::string_view after);

// ---- Reading rules ------------------------------------------------------
// Every read of the game goes through these three.

// Key read: takes exactly one byte, whatever it is (a line break is a key
// like any other), as 0..255, or kEndOfInput.
int ReadKey(Console& console);

// Token read: skips white space, then takes the following run of other bytes
// into `buffer` as NUL-terminated text. At most buffer.size() - 1 bytes are
// kept; the rest of an overlong run is read and dropped. The white space that
// ends the run stays unread. A run ended by end of input is used as it is.
// Returns false, leaving the buffer as it was, when input ends before a
// token begins.
bool ReadToken(Console& console, std::span<char> buffer);

// Conversion: optional leading white space, an optional sign, then decimal
// digits up to the first byte that is not a digit; anything else gives 0.
// Values beyond the signed 32-bit range are clamped to its ends.
std::int32_t ToNumber(const char* text);

}  // namespace hunchline
