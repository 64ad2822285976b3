#include "console.hpp"
#include "game.hpp"
#include "main.hpp"
#include "steps.hpp"

namespace hunchline {
namespace {

Step Perform(Game& game, Step step) {
  switch (step) {
    case Step::Main: return main(game);
    case Step::PlayGame: return PlayGame(game);
    case Step::CheckAnswer: return CheckAnswer(game);
    case Step::GuessAgain: return GuessAgain(game);
    case Step::GameSettings: return GameSettings(game);
    case Step::AskMaxNumber: return AskSetting(game, Setting::MaxNumber);
    case Step::AskMaxGuesses: return AskSetting(game, Setting::MaxGuesses);
    case Step::ComeBack: return ComeBack(game);
    case Step::Exit: break;
  }
  return Step::Exit;
}

}  // namespace

// The way back runs innermost first. Game routines always lie inside every
// settings menu (a game never opens the settings), so they come first. While
// they come back nothing changes the game state: a guess judged wrong again
// means the last game ended spent, so GuessAgain shows the game-over screen
// and its loop, with menuChoice at 0, reads nothing. Each of them thus does
// the same whatever its place, and counting them is enough.
Step ComeBack(Game& game) {
  PendingReturns& pending = game.pending;
  if (pending.winPrompts > 0) {
    --pending.winPrompts;
    return JudgeTooLargeOrTooSmall(game);
  }
  if (pending.tooLargeJudgements > 0) {
    --pending.tooLargeJudgements;
    return JudgeAfterTooLarge(game);
  }
  while (pending.settingCount > 0) {
    const Setting innermost = pending.settings[0];
    if (IsOutOfRange(game.state, innermost)) {
      return innermost == Setting::MaxNumber ? Step::AskMaxNumber : Step::AskMaxGuesses;
    }
    PopSetting(pending);
  }
  return Step::Exit;  // back in main, which returns 0
}

int Run(Console& console) {
  Game game{console};
  for (Step step = Step::Main; step != Step::Exit;) step = Perform(game, step);
  console.Flush();
  return 0;
}

}  // namespace hunchline
