#include <optional>

#include "checks.hpp"
#include "console.hpp"
#include "game.hpp"
#include "main.hpp"
#include "steps.hpp"

namespace hunchline {
namespace {

// The way back runs innermost first, and game routines always lie inside
// every settings menu (a game never opens the settings), so the games' debts
// come first; once neither owes anything, main is back, and owes nothing.
Step ComeBack(Game& game) {
  // Only a key-waiting loop ended by NUL, or skipped, comes back, so every
  // loop met on the way back is skipped too and reads nothing.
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
    case Step::ComeBack: return ComeBack(game);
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
