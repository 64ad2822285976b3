// The screens as the player sees them, spelled apart from the game's texts
// (screen_texts_test.cpp holds the two alike), so that tests can spell out
// whole transcripts, and a comparison of transcripts that stays cheap when
// they are megabytes long. Nothing here depends on the game, so that the
// end-to-end tests of the built programs use it too.
#pragma once

#include <algorithm>
#include <cstddef>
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

inline std::string Welcome(const Markers& markers = {}) {
  return Screen("Welcome to Hunchline! (Quillmere Edition)\nPress ENTER to begin.\n", markers);
}
inline std::string MainMenu(const Markers& markers = {}) {
  return Screen(
      "Main Menu\nSelect an option by pressing the number on your keyboard.\n"
      "1. Play     2. Game Settings     3. Exit\n",
      markers);
}
inline std::string SettingsMenu(const Markers& markers = {}) {
  return Screen(
      "Game Settings\nSelect an option by entering one of the numbers below.\n"
      "1. Change Max Number     2. Change Max Guesses     3. Play\n",
      markers);
}
inline std::string MaxNumberPrompt(const Markers& markers = {}) {
  return Screen("Enter the max number, must be positive, larger than 1, and an integer:\n",
                markers);
}
inline std::string MaxNumberSet(int value, const Markers& markers = {}) {
  return Screen("Max number set to " + std::to_string(value) + "\n", markers) +
         std::string(markers.pause);
}
inline std::string MaxGuessesPrompt(const Markers& markers = {}) {
  return Screen("Enter the max number of guesses, must be positive and an integer:\n", markers);
}
inline std::string MaxGuessesSet(int value, const Markers& markers = {}) {
  return Screen("Max guesses set to " + std::to_string(value) + "\n", markers) +
         std::string(markers.pause);
}
inline std::string GameStart(int maxNumber, const Markers& markers = {}) {
  return Screen("I'm thinking of a number between 1 and " + std::to_string(maxNumber) +
                    "\nEnter your guess: ",
                markers);
}
inline std::string TooLarge(const Markers& markers = {}) {
  return Screen("Too large! Try a smaller number.\n", markers);
}
inline std::string TooSmall(const Markers& markers = {}) {
  return Screen("Too small! Try a larger number.\n", markers);
}
inline std::string NextGuess(const Markers& markers = {}) {
  return std::string(markers.pause) + Screen("Enter your guess: ", markers);
}
inline std::string Win(int usedGuesses, const Markers& markers = {}) {
  return Screen("Congratulations! You guessed the right number in " + std::to_string(usedGuesses) +
                    " guesses!\nPlay again? y/n ",
                markers);
}
inline std::string GameOver(int maxGuesses, const Markers& markers = {}) {
  return Screen("Game Over!\nYou were unable to guess the number in " + std::to_string(maxGuesses) +
                    " guesses\nPlay again? y/n ",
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
