#include <optional>

#include "checks.hpp"
#include "console.hpp"
#include "game.hpp"
#include "main.hpp"
#include "steps.hpp"

namespace hunchline {
namespace {

// The games' continuations run first, then the settings menus', in the
// order DEVELOPING.md's "The return path" gives; once none is left, only
// main's remains, which does nothing.
Step Return(Game& game) {
  // Only a key-waiting loop ended by NUL, or skipped, returns, so every loop
  // met on the return path is skipped too and reads nothing.
  HUNCHLINE_CHECK(game.state.menuChoice == 0);
  if (const std::optional<Step> next = ResumeWaitingGame(game)) return *next;
  if (const std::optional<Step> next = ResumeWaitingSettings(game)) return *next;
  return Step::Exit;
}

Step Perform(Game& game, Step step) {
  switch (step) {
    case Step::Main: return main(game);
    case Step::PlayGame: return PlayGame(game);
    case Step::CheckAnswer: return CheckAnswer(game);
    case Step::GuessAgain: return GuessAgain(game);
    case Step::GameSettings: return GameSettings(game);
    case Step::AskMaxNumber: return AskMaxNumber(game);
    case Step::AskMaxGuesses: return AskMaxGuesses(game);
    case Step::Return: return Return(game);
    case Step::Exit: break;
  }
  return Step::Exit;
}

}  // namespace

void Run(Console& console) {
  Game game{console};
  for (Step step = Step::Main; step != Step::Exit;) step = Perform(game, step);
  console.Flush();
}

}  // namespace hunchline
