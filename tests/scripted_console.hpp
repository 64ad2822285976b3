// A console for tests: input from a string, output into a transcript, clears
// and pauses written into it as markers instead of done, a fixed clock (or
// one that reads a given series of times first), and the C library's
// generator or a narrower one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console.hpp"
#include "game.hpp"
#include "narrow_random.hpp"
#include "screens.hpp"

namespace hunchline::testing {

inline constexpr std::string_view kWait = "<WAIT>";
inline constexpr std::time_t kFixedClock = 1'700'000'000;

// How the input arrives: all at once (a file or a pipe), or one line per read
// the way a console delivers it, with each read that had to wait marked.
enum class Feed { AllAtOnce, Lines };

// The generator the game draws with: the C library's, as natively, or the
// narrow one of the Windows runtime.
enum class Generator { CLibrary, Narrow };

class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(std::string input, Feed feed = Feed::AllAtOnce,
                           std::time_t clock = kFixedClock)
      : input_(std::move(input)), feed_(feed), clock_(clock) {}

  std::string transcript;
  std::string errors;  // what went to the error stream, a line at a time
  int rawReads = 0;
  int rawWrites = 0;
  // Times the clock gives, one per reading, before it stays at its fixed one.
  std::vector<std::time_t> clockReadings;
  Generator generator = Generator::CLibrary;
  bool writesFail = false;  // every write fails, as to a full device

 protected:
  std::size_t ReadRaw(char* buffer, std::size_t size) override {
    ++rawReads;
    if (feed_ == Feed::Lines) transcript += kWait;
    std::size_t take = std::min(size, input_.size() - position_);
    if (feed_ == Feed::Lines) {
      const auto lineEnd = input_.find('\n', position_);
      if (lineEnd != std::string::npos) take = std::min(take, lineEnd + 1 - position_);
    }
    std::copy_n(input_.data() + position_, take, buffer);
    position_ += take;
    return take;
  }
  bool WriteRaw(std::string_view bytes) override {
    ++rawWrites;
    if (writesFail) return false;
    transcript += bytes;
    return true;
  }
  void ErrorLineRaw(std::span<const std::string_view> parts) override {
    for (const std::string_view part : parts) errors += part;
    errors += '\n';
  }
  void ClearRaw() override { Put(kCls); }
  void SleepRaw() override { transcript += kPause; }
  std::time_t TimeRaw() override {
    return readingsTaken_ < clockReadings.size() ? clockReadings[readingsTaken_++] : clock_;
  }
  void SeedRaw(unsigned seed) override {
    if (generator == Generator::CLibrary) {
      std::srand(seed);
    } else {
      narrow_.Seed(seed);
    }
  }
  int RandomRaw() override {
    return generator == Generator::CLibrary ? std::rand() : narrow_.Next();
  }
  int RandomMaxRaw() const override {
    return generator == Generator::CLibrary ? RAND_MAX : NarrowRandom::kMax;
  }

 private:
  std::string input_;
  std::size_t position_ = 0;
  Feed feed_;
  std::time_t clock_;
  std::size_t readingsTaken_ = 0;
  NarrowRandom narrow_;
};

// The secret a generator's value gives where the generator covers the
// range, as the rules say: its remainder by the max number, plus 1. Worked
// out here, apart from the game, in 64 bits, where the most negative max
// number's one draw wraps as 32-bit arithmetic would.
inline std::int32_t RemainderPlusOne(int drawn, std::int32_t maxNumber) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::int64_t{drawn} % maxNumber + 1));
}

// The secret number a game gets under the fixed clock: from the C
// library's first value after seeding it with the clock.
inline std::int32_t SecretFor(std::int32_t maxNumber, std::time_t clock = kFixedClock) {
  std::srand(static_cast<unsigned>(clock));
  return RemainderPlusOne(std::rand(), maxNumber);
}

// What the player types for a guess or a setting: the number and Enter.
inline std::string Guess(int value) {
  return std::to_string(value) + "\n";
}

// The run of a whole script on a scripted console: its transcript.
struct Played {
  std::string transcript;
};
Played Play(const std::string& input, Feed feed = Feed::AllAtOnce);

}  // namespace hunchline::testing
