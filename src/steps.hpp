// The game as a trampoline: each screen routine is a step that does its
// part and returns the step to run next instead of calling it, and one
// driver loop (Run, driver.cpp) runs the steps, so the native stack never
// grows. The continuations that a call stack would hold are kept, counted,
// in Game::pending (game_state.hpp). DEVELOPING.md, "The return path",
// argues the design once, with a worked example.
#pragma once

#include "game_state.hpp"

namespace hunchline {

enum class Step : std::uint8_t {
  Main,           // welcome screen and main menu
  PlayGame,       // start of a game
  CheckAnswer,    // judgement of a guess
  GuessAgain,     // game over, or the request of a further guess
  GameSettings,   // settings menu
  AskMaxNumber,   // max-number prompt and confirmation
  AskMaxGuesses,  // max-guesses prompt and confirmation
  Return,         // the next pending continuation runs
  Exit,           // the run ends
};

// Plays a whole run on `console`, from the welcome screen to the end.
void Run(Console& console);

}  // namespace hunchline
