// libFuzzer target: the input bytes are everything a player types, from the
// welcome screen on. Each input is played by the game's driver on a console
// that delivers it a line per read, as a terminal does, and again on one
// that delivers it all at once, as a file does; and by the literal recursive
// rendering from the tests, a line per read. The consoles record clears and
// pauses instead of doing them, keep a fixed clock (so every game of a run
// draws the same secret number) and draw with the C library's generator.
// Besides what the sanitizers and the game's own checks (src/checks.hpp)
// report, an input fails when
//  - a run does not end at all (the fuzzer's -timeout);
//  - anything reads on after input has ended, or more than three screens
//    and one pause follow the end of input: a run must end promptly then;
//  - the game shows or pauses any differently when the input arrives all
//    at once;
//  - the two renderings differ in what they show, pause or read;
//  - memory grows with the run (the fuzzer's -rss_limit_mb): the consoles
//    keep a fingerprint of the output, never the output itself.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string_view>

#include "console.hpp"
#include "reference.hpp"
#include "steps.hpp"

namespace {

// The recursive rendering keeps a native frame per hand-off, so only inputs
// up to this size are cross-checked with it (the timed run uses -max_len of
// the same size); longer ones get the other checks.
constexpr std::size_t kCrossCheckLimit = 4096;

// After input has ended at most this much may still happen: a token cut
// short by the end is used, which can show its confirmation, the settings
// menu and, on the return path, the prompt for a setting still out of range.
constexpr int kScreensAfterEnd = 3;
constexpr int kPausesAfterEnd = 1;

constexpr std::time_t kClock = 1'700'000'000;

// What a run did, with the output folded into a hash.
struct Fingerprint {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  std::uint64_t bytes = 0;
  std::uint64_t clears = 0;
  std::uint64_t pauses = 0;
  std::uint64_t reads = 0;
  std::size_t delivered = 0;  // input bytes handed to the console
  int screensAfterEnd = 0;
  int pausesAfterEnd = 0;

  bool operator==(const Fingerprint&) const = default;

  void Mix(std::string_view text) {
    for (const char c : text) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    bytes += text.size();
  }
};

void Print(const char* who, const Fingerprint& f) {
  std::fprintf(stderr,
               "%s: hash %016" PRIx64 ", %" PRIu64 " bytes, %" PRIu64 " clears, %" PRIu64
               " pauses, %" PRIu64
               " reads, %zu delivered, %d screens and %d pauses after the end\n",
               who, f.hash, f.bytes, f.clears, f.pauses, f.reads, f.delivered, f.screensAfterEnd,
               f.pausesAfterEnd);
}

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_game: %s\n", what);
  std::abort();
}

enum class Delivery : std::uint8_t { LinePerRead, AllAtOnce };

class FuzzConsole final : public hunchline::Console {
 public:
  FuzzConsole(std::span<const std::uint8_t> input, Delivery delivery)
      : input_(input), delivery_(delivery) {}

  const Fingerprint& Seen() const { return seen_; }

 protected:
  std::size_t ReadRaw(char* buffer, std::size_t size) override {
    Check(!ended_, "read again after input had ended");
    ++seen_.reads;
    std::size_t take = 0;
    while (take < size && seen_.delivered < input_.size()) {
      const auto byte = static_cast<char>(input_[seen_.delivered++]);
      buffer[take++] = byte;
      if (byte == '\n' && delivery_ == Delivery::LinePerRead) break;
    }
    ended_ = take == 0;
    return take;
  }
  bool WriteRaw(std::string_view bytes) override {
    seen_.Mix(bytes);
    return true;
  }
  void ClearRaw() override {
    ++seen_.clears;
    if (ended_) ++seen_.screensAfterEnd;
    Put("<CLS>");
  }
  void SleepRaw() override {
    ++seen_.pauses;
    if (ended_) ++seen_.pausesAfterEnd;
    seen_.Mix("<PAUSE>");
  }
  std::time_t TimeRaw() override { return kClock; }
  void SeedRaw(unsigned seed) override { std::srand(seed); }
  int RandomRaw() override { return std::rand(); }
  int RandomMaxRaw() const override { return RAND_MAX; }

 private:
  std::span<const std::uint8_t> input_;
  Delivery delivery_;
  bool ended_ = false;
  Fingerprint seen_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);

  FuzzConsole byLines(input, Delivery::LinePerRead);
  hunchline::Run(byLines);
  const Fingerprint& seen = byLines.Seen();
  Check(seen.screensAfterEnd <= kScreensAfterEnd, "too many screens after input had ended");
  Check(seen.pausesAfterEnd <= kPausesAfterEnd, "too many pauses after input had ended");

  FuzzConsole atOnce(input, Delivery::AllAtOnce);
  hunchline::Run(atOnce);
  // Only the reads, and so how much of the input reached the console, may
  // differ.
  Fingerprint asIfByLines = atOnce.Seen();
  asIfByLines.reads = seen.reads;
  asIfByLines.delivered = seen.delivered;
  if (asIfByLines != seen) {
    Print("a line per read", seen);
    Print("all at once", atOnce.Seen());
    Check(false, "the game does something else when the input arrives all at once");
  }

  if (size <= kCrossCheckLimit) {
    FuzzConsole literal(input, Delivery::LinePerRead);
    hunchline::reference::Run(literal);
    if (literal.Seen() != seen) {
      Print("game", seen);
      Print("literal rendering", literal.Seen());
      Check(false, "the game and the literal rendering differ");
    }
  }
  return 0;
}
