// The state every screen routine shares, and the continuations pending on
// the return path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hunchline {

class Console;

// Capacity of every number token buffer, the terminating NUL included.
inline constexpr std::size_t kTokenSize = 30;

// Limits below which a setting is out of range; the settings menu asks again
// for a value below its limit.
inline constexpr std::int32_t kLeastMaxNumber = 2;
inline constexpr std::int32_t kLeastMaxGuesses = 1;

// The game state: all zero when the program starts. A zero limit is replaced
// by its default at the start of the next game.
struct GameState {
  std::int32_t maxNumber = 0;
  std::int32_t maxGuesses = 0;
  std::int32_t usedGuesses = 0;
  std::array<char, kTokenSize> guessString{};  // the last guess token as typed
  std::int32_t guess = 0;
  std::int32_t randomNumber = 0;
  // The last key read, or kEndOfInput. It carries from screen to screen and
  // decides whether a key-waiting loop is entered at all.
  std::int32_t menuChoice = 0;
};

enum class Setting : std::uint8_t { MaxNumber, MaxGuesses };

// The record that stands in for the call stack: the continuations pending
// that can still do something on the return path (DEVELOPING.md, "The
// return path"). game.cpp keeps the game's, main.cpp the settings menus'.
struct PendingReturns {
  // CheckAnswers whose win prompt started a new game; each continues with
  // the too-large test, then the too-small test.
  std::uint64_t winPrompts = 0;
  // CheckAnswers that said "too large"; each continues with the too-small
  // test.
  std::uint64_t tooLargeJudgements = 0;
  // Settings menus waiting after a setting, innermost first, at most one of
  // each setting: each asks again while its value is out of range.
  std::array<Setting, 2> settings{};
  std::uint8_t settingCount = 0;
};

// Whether the counters hold what a run can leave pending. One taken below
// zero would wrap to about 2^64, far more than any run leaves.
inline bool CountersHold(const PendingReturns& pending) {
  constexpr std::uint64_t kBeyondAnyRun = std::uint64_t{1} << 63U;
  return pending.winPrompts < kBeyondAnyRun && pending.tooLargeJudgements < kBeyondAnyRun;
}

// Whether a game continuation is still pending.
inline bool GameContinuationsPending(const PendingReturns& pending) {
  return pending.winPrompts > 0 || pending.tooLargeJudgements > 0;
}

// The rule of the waiting settings menus: at most two wait, never two after
// the same setting.
inline bool WaitingSettingsHold(const PendingReturns& pending) {
  return pending.settingCount <= pending.settings.size() &&
         (pending.settingCount < 2 || pending.settings[0] != pending.settings[1]);
}

// The last game's seed, range and secret number. Nothing but the start of
// a game uses the generator, so a seed and a range always give the same
// secret, and a game started with the seed and range of the previous one
// may reuse its secret instead of seeding again, which costs glibc several
// times the rest of a game lost at once. No game draws with a max number
// of 0, so the empty record matches no draw.
struct LastDraw {
  unsigned seed = 0;
  std::int32_t maxNumber = 0;
  std::int32_t secret = 0;
};

// Everything the steps work on.
struct Game {
  Console& console;
  GameState state{};
  PendingReturns pending{};
  LastDraw lastDraw{};
};

}  // namespace hunchline
