/*
 * Bytes pass through two buffers: a read that finds the input buffer empty refills it, and output
 * gathers until it no longer fits, a refill or pause is due, or it is flushed. The refill flushes
 * first, so prompts appear before the wait. A failed write only sets a flag, which Finish reports
 * at the end. The token and number readers build on Peek and Get alone.
 */
#include "console.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace hunchline {

bool Console::Fill() {
  if (inputEnded_) return false;
  // The player is about to be waited for: show everything first.
  Flush();
  inPos_ = 0;
  // Zero bytes leave both positions at 0, so Peek comes back here and the flag set next turns it
  // away without another raw read.
  inEnd_ = ReadRaw(in_.data(), in_.size());
  inputEnded_ = inEnd_ == 0;
  return !inputEnded_;
}

int Console::Peek() {
  if (inPos_ == inEnd_ && !Fill()) return kEndOfInput;
  // Unsigned, so that byte 255 cannot be mistaken for kEndOfInput, which is -1.
  return static_cast<unsigned char>(in_[inPos_]);
}

int Console::Get() {
  const int byte = Peek();
  if (byte != kEndOfInput) ++inPos_;
  return byte;
}

void Console::Put(std::string_view text) {
  if (text.size() > out_.size() - outLen_) {
    Flush();
    // Text larger than the whole buffer goes straight out, after the flush so that order is kept.
    if (text.size() > out_.size()) {
      if (!WriteRaw(text)) outputLost_ = true;
      return;
    }
  }
  std::copy(text.begin(), text.end(), out_.begin() + static_cast<std::ptrdiff_t>(outLen_));
  outLen_ += text.size();
}

void Console::Put(std::int32_t number) {
  // The longest value, -2147483648, takes 11 characters.
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  Put(std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
}

void Console::Flush() {
  if (outLen_ == 0) return;
  if (!WriteRaw(std::string_view(out_.data(), outLen_))) outputLost_ = true;
  // Emptied even after a failed write, so lost output is not tried again.
  outLen_ = 0;
}

bool Console::Finish() {
  Flush();
  FinishRaw();
  return !outputLost_;
}

void Console::Pause() {
  Flush();
  SleepRaw();
}

void Line(Console& console, std::string_view text) {
  console.Put(text);
  console.Put("\n");
}

void Print(Console& console, std::string_view before, std::int32_t value, std::string_view after) {
  console.Put(before);
  console.Put(value);
  console.Put(after);
}

int ReadKey(Console& console) {
  return console.Get();
}

namespace {

// White space between number tokens: space, tab, line feed, vertical tab,
// form feed and carriage return. NUL is not white space.
bool IsTokenSpace(int byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

}  // namespace

bool ReadToken(Console& console, std::span<char> buffer) {
  while (IsTokenSpace(console.Peek())) console.Get();
  if (console.Peek() == kEndOfInput) return false;
  std::size_t length = 0;
  for (int byte = console.Peek(); byte != kEndOfInput && !IsTokenSpace(byte);
       byte = console.Peek()) {
    console.Get();
    // Keeps one place for the NUL, so the buffer needs at least one byte.
    if (length + 1 < buffer.size()) buffer[length++] = static_cast<char>(byte);
  }
  buffer[length] = '\0';
  return true;
}

std::int32_t ToNumber(const char* text) {
  while (IsTokenSpace(static_cast<unsigned char>(*text))) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Count in 64 bits and stop growing just past the 32-bit range, so that
  // any number of digits clamps without overflow.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = std::min(value * 10 + (*text - '0'), kLimit);
  }
  if (negative) return static_cast<std::int32_t>(-value);
  // 2147483648 stops at kLimit: it becomes 2147483647 here, but with a minus sign -2147483648,
  // which fits exactly.
  return static_cast<std::int32_t>(std::min(value, kLimit - 1));
}

}  // namespace hunchline
