// The screens as the player sees them, built from the game's texts, so that
// tests can spell out whole transcripts.
#pragma once

#include <string>

#include "scripted_console.hpp"

namespace hunchline::testing {

inline std::string Cls() {
  return std::string(kCls);
}
inline std::string Welcome() {
  return Cls() + "Welcome to Hunchline! (Quillmere Edition)\nPress ENTER to begin.\n";
}
inline std::string MainMenu() {
  return Cls() +
         "Main Menu\nSelect an option by pressing the number on your keyboard.\n"
         "1. Play     2. Game Settings     3. Exit\n";
}
inline std::string SettingsMenu() {
  return Cls() +
         "Game Settings\nSelect an option by entering one of the numbers below.\n"
         "1. Change Max Number     2. Change Max Guesses     3. Play\n";
}
inline std::string MaxNumberPrompt() {
  return Cls() + "Enter the max number, must be positive, larger than 1, and an integer:\n";
}
inline std::string MaxNumberSet(int value) {
  return Cls() + "Max number set to " + std::to_string(value) + "\n" + std::string(kPause);
}
inline std::string MaxGuessesPrompt() {
  return Cls() + "Enter the max number of guesses, must be positive and an integer:\n";
}
inline std::string MaxGuessesSet(int value) {
  return Cls() + "Max guesses set to " + std::to_string(value) + "\n" + std::string(kPause);
}
inline std::string GameStart(int maxNumber) {
  return Cls() + "I'm thinking of a number between 1 and " + std::to_string(maxNumber) +
         "\nEnter your guess: ";
}
inline std::string TooLarge() {
  return Cls() + "Too large! Try a smaller number.\n";
}
inline std::string TooSmall() {
  return Cls() + "Too small! Try a larger number.\n";
}
inline std::string NextGuess() {
  return std::string(kPause) + Cls() + "Enter your guess: ";
}
inline std::string Win(int usedGuesses) {
  return Cls() + "Congratulations! You guessed the right number in " + std::to_string(usedGuesses) +
         " guesses!\nPlay again? y/n ";
}
inline std::string GameOver(int maxGuesses) {
  return Cls() + "Game Over!\nYou were unable to guess the number in " +
         std::to_string(maxGuesses) + " guesses\nPlay again? y/n ";
}

// The run of a whole script: its transcript.
struct Played {
  std::string transcript;
};
Played Play(const std::string& input, Feed feed = Feed::AllAtOnce);

}  // namespace hunchline::testing
