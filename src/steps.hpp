// The game as a set of steps run by one driver loop.
//
// Each screen routine is a step: it does its part and names the step that
// runs next, instead of calling the next screen. A hand-off is thus a jump,
// and what a routine would still do once its hand-off came back is recorded
// in Game::pending by its own screen file, which also carries it out when a
// NUL key starts the way back.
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
  ComeBack,       // the innermost waiting routine finishes its steps
  Exit,           // the run ends
};

// Plays a whole run on `console`, from the welcome screen to the end.
void Run(Console& console);

}  // namespace hunchline
