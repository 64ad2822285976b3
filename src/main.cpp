#include "main.hpp"

#include <string_view>

#include "checks.hpp"
#include "console.hpp"

namespace hunchline {
namespace {

struct SettingScreen {
  std::string_view prompt;
  std::string_view confirmation;
  std::int32_t GameState::*value;
  std::int32_t least;
  Step ask;  // the step that shows this screen
};

const SettingScreen& ScreenOf(Setting setting) {
  static constexpr SettingScreen kMaxNumber{
      "Enter the max number, must be positive, larger than 1, and an integer:",
      "Max number set to ", &GameState::maxNumber, kLeastMaxNumber, Step::AskMaxNumber};
  static constexpr SettingScreen kMaxGuesses{
      "Enter the max number of guesses, must be positive and an integer:", "Max guesses set to ",
      &GameState::maxGuesses, kLeastMaxGuesses, Step::AskMaxGuesses};
  return setting == Setting::MaxNumber ? kMaxNumber : kMaxGuesses;
}

// Whether the settings menu still asks for this setting.
bool IsOutOfRange(const GameState& state, Setting setting) {
  const SettingScreen& screen = ScreenOf(setting);
  return state.*screen.value < screen.least;
}

// Keeps a settings menu waiting after `setting` as the innermost one; a
// menu further out waiting after the same setting is dropped, since it
// finds the value in range once the inner one has asked. A game never opens
// the settings, so no game continuation is pending yet.
void PushSetting(PendingReturns& pending, Setting setting) {
  HUNCHLINE_CHECK(!GameContinuationsPending(pending));
  if (pending.settingCount > 0 && pending.settings[0] == setting) return;
  // Either it is new, or it was the outer one and now moves inside the other.
  if (pending.settingCount < pending.settings.size()) ++pending.settingCount;
  pending.settings[1] = pending.settings[0];
  pending.settings[0] = setting;
  HUNCHLINE_CHECK(WaitingSettingsHold(pending));
}

// Forgets the innermost waiting settings menu; its one caller makes sure
// there is one.
void PopSetting(PendingReturns& pending) {
  pending.settings[0] = pending.settings[1];
  --pending.settingCount;
}

Step AskSetting(Game& game, Setting setting) {
  const SettingScreen& screen = ScreenOf(setting);
  Console& console = game.console;
  // Each prompt has a buffer of its own, fresh at every visit.
  std::array<char, kTokenSize> valueString{};
  clrScrn(console);
  Line(console, screen.prompt);
  if (!ReadToken(console, valueString)) return Step::Exit;
  game.state.*screen.value = ToNumber(valueString.data());
  clrScrn(console);
  Print(console, screen.confirmation, game.state.*screen.value, "\n");
  console.Pause();
  // This menu now waits for the one shown next; its continuation asks again
  // while the value is out of range.
  PushSetting(game.pending, setting);
  return Step::GameSettings;
}

}  // namespace

Step main(Game& game) {
  Console& console = game.console;
  clrScrn(console);
  Line(console, "Welcome to Hunchline! (Quillmere Edition)");
  Line(console, "Press ENTER to begin.");
  ReadKey(console);  // whatever it is, even end of input
  clrScrn(console);
  Line(console, "Main Menu");
  Line(console, "Select an option by pressing the number on your keyboard.");
  Line(console, "1. Play     2. Game Settings     3. Exit");
  game.state.menuChoice = ReadKey(console);
  if (game.state.menuChoice == '1') return Step::PlayGame;
  if (game.state.menuChoice == '2') return Step::GameSettings;
  // '3' exits, and so does any other key or end of input. Main's
  // continuation, the rest of these tests, finds menuChoice at 0 on the
  // return path and does nothing, so nothing is kept for it.
  return Step::Exit;
}

Step GameSettings(Game& game) {
  GameState& state = game.state;
  Console& console = game.console;
  clrScrn(console);
  Line(console, "Game Settings");
  Line(console, "Select an option by entering one of the numbers below.");
  Line(console, "1. Change Max Number     2. Change Max Guesses     3. Play");
  // Entered from the main menu with '2', so the first key read here is the
  // line break after it; entered with menuChoice at 0 only on the return
  // path.
  while (state.menuChoice != 0) {
    state.menuChoice = ReadKey(console);
    if (state.menuChoice == kEndOfInput) return Step::Exit;
    // Keys '1' and '2' ask only while their value is out of range.
    if (state.menuChoice == '1' && IsOutOfRange(state, Setting::MaxNumber)) {
      return Step::AskMaxNumber;
    }
    if (state.menuChoice == '2' && IsOutOfRange(state, Setting::MaxGuesses)) {
      return Step::AskMaxGuesses;
    }
    if (state.menuChoice == '3') return Step::PlayGame;
  }
  return Step::Return;
}

Step AskMaxNumber(Game& game) {
  return AskSetting(game, Setting::MaxNumber);
}

Step AskMaxGuesses(Game& game) {
  return AskSetting(game, Setting::MaxGuesses);
}

std::optional<Step> ResumeWaitingSettings(Game& game) {
  PendingReturns& pending = game.pending;
  // The games' continuations, above every settings menu, have all run.
  HUNCHLINE_CHECK(!GameContinuationsPending(pending));
  while (pending.settingCount > 0) {
    const Setting innermost = pending.settings[0];
    if (IsOutOfRange(game.state, innermost)) return ScreenOf(innermost).ask;
    PopSetting(pending);
  }
  return std::nullopt;
}

}  // namespace hunchline
