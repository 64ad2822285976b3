// The steps of the game's trampoline and the loop that runs them
// (DEVELOPING.md, "The return path").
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
