// The screens as the player sees them, spelled apart from the game's texts
// so that tests can spell out whole transcripts, and a comparison of
// transcripts that stays cheap when they are megabytes long. Nothing here depends on the game, so
// that the end-to-end tests of the built programs use it too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace hunchline::testing {

// What the scripted console writes for a clear and for a pause.
inline constexpr std::string_view kCls = "<CLS>";
inline constexpr std::string_view kPause = "<PAUSE>";
// What the Windows checks' stand-in for the command interpreter of the
// system folder writes for a clear, told apart from the one COMSPEC names.
inline constexpr std::string_view kSystemCls = "<SYSTEM CLS>";

// What a transcript shows of a clear and of a pause: the scripted console's
// markers unless said otherwise. A built program writes nothing for a
// pause, and for a clear whatever clears its screen.
struct Markers {
  std::string_view clear = kCls;
  std::string_view pause = kPause;
};

// A screen: the clear that begins it, then its text.
inline std::string Screen(std::string_view text, const Markers& markers) {
  return std::string(markers.clear) + std::string(text);
}

// Each text of the screens, spelled once: a line without its line break,
// or the part of one before or after the number it shows.
// screen_texts_test.cpp counts the quotations of each in the source tree.
namespace text {
inline constexpr std::string_view kWelcome = "Welcome to Hunchline! (Quillmere Edition)";
inline constexpr std::string_view kPressEnter = "Press ENTER to begin.";
inline constexpr std::string_view kMainMenu = "Main Menu";
inline constexpr std::string_view kMainMenuHint =
    "Select an option by pressing the number on your keyboard.";
inline constexpr std::string_view kMainMenuItems = "1. Play     2. Game Settings     3. Exit";
inline constexpr std::string_view kSettings = "Game Settings";
inline constexpr std::string_view kSettingsHint =
    "Select an option by entering one of the numbers below.";
inline constexpr std::string_view kSettingsItems =
    "1. Change Max Number     2. Change Max Guesses     3. Play";
inline constexpr std::string_view kMaxNumberPrompt =
    "Enter the max number, must be positive, larger than 1, and an integer:";
inline constexpr std::string_view kMaxNumberSet = "Max number set to ";
inline constexpr std::string_view kMaxGuessesPrompt =
    "Enter the max number of guesses, must be positive and an integer:";
inline constexpr std::string_view kMaxGuessesSet = "Max guesses set to ";
inline constexpr std::string_view kRange = "I'm thinking of a number between 1 and ";
inline constexpr std::string_view kGuessPrompt = "Enter your guess: ";
inline constexpr std::string_view kTooLarge = "Too large! Try a smaller number.";
inline constexpr std::string_view kTooSmall = "Too small! Try a larger number.";
inline constexpr std::string_view kWin = "Congratulations! You guessed the right number in ";
inline constexpr std::string_view kWinCount = " guesses!";
inline constexpr std::string_view kGameOver = "Game Over!";
inline constexpr std::string_view kBudget = "You were unable to guess the number in ";
inline constexpr std::string_view kBudgetCount = " guesses";
inline constexpr std::string_view kPlayAgain = "Play again? y/n ";
}  // namespace text

// The parts given, joined.
inline std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out += part;
  return out;
}

inline std::string Welcome(const Markers& markers = {}) {
  return Screen(Join({text::kWelcome, "\n", text::kPressEnter, "\n"}), markers);
}
inline std::string MainMenu(const Markers& markers = {}) {
  return Screen(
      Join({text::kMainMenu, "\n", text::kMainMenuHint, "\n", text::kMainMenuItems, "\n"}),
      markers);
}
inline std::string SettingsMenu(const Markers& markers = {}) {
  return Screen(
      Join({text::kSettings, "\n", text::kSettingsHint, "\n", text::kSettingsItems, "\n"}),
      markers);
}
inline std::string MaxNumberPrompt(const Markers& markers = {}) {
  return Screen(Join({text::kMaxNumberPrompt, "\n"}), markers);
}
inline std::string MaxNumberSet(int value, const Markers& markers = {}) {
  return Screen(Join({text::kMaxNumberSet, std::to_string(value), "\n"}), markers) +
         std::string(markers.pause);
}
inline std::string MaxGuessesPrompt(const Markers& markers = {}) {
  return Screen(Join({text::kMaxGuessesPrompt, "\n"}), markers);
}
inline std::string MaxGuessesSet(int value, const Markers& markers = {}) {
  return Screen(Join({text::kMaxGuessesSet, std::to_string(value), "\n"}), markers) +
         std::string(markers.pause);
}
inline std::string GameStart(int maxNumber, const Markers& markers = {}) {
  return Screen(Join({text::kRange, std::to_string(maxNumber), "\n", text::kGuessPrompt}), markers);
}
inline std::string TooLarge(const Markers& markers = {}) {
  return Screen(Join({text::kTooLarge, "\n"}), markers);
}
inline std::string TooSmall(const Markers& markers = {}) {
  return Screen(Join({text::kTooSmall, "\n"}), markers);
}
inline std::string NextGuess(const Markers& markers = {}) {
  return std::string(markers.pause) + Screen(text::kGuessPrompt, markers);
}
inline std::string Win(int usedGuesses, const Markers& markers = {}) {
  return Screen(
      Join({text::kWin, std::to_string(usedGuesses), text::kWinCount, "\n", text::kPlayAgain}),
      markers);
}
inline std::string GameOver(int maxGuesses, const Markers& markers = {}) {
  return Screen(Join({text::kGameOver, "\n", text::kBudget, std::to_string(maxGuesses),
                      text::kBudgetCount, "\n", text::kPlayAgain}),
                markers);
}

// `text`, `times` times over.
inline std::string Repeat(std::string_view text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Counts the non-overlapping occurrences of `needle`.
inline std::size_t Count(std::string_view haystack, std::string_view needle) {
  std::size_t count = 0;
  for (auto at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

// Empty when the two transcripts agree; else where they part, in a few
// words: the lengths, the first differing offset and a short window of both
// sides from there. A test framework's own report of two unequal strings of
// a few megabytes would diff them, which takes gigabytes of memory.
inline std::string Mismatch(std::string_view actual, std::string_view expected) {
  if (actual == expected) return "";
  const auto at = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
      actual.begin());
  constexpr std::size_t kWindow = 60;
  return std::to_string(actual.size()) + " bytes instead of " + std::to_string(expected.size()) +
         "; from byte " + std::to_string(at) + ": \"" + std::string(actual.substr(at, kWindow)) +
         "\" instead of \"" + std::string(expected.substr(at, kWindow)) + "\"";
}

}  // namespace hunchline::testing
