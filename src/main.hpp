// Start-up and the two menus: the welcome screen, the main menu, the
// settings menu and its two number prompts.
#pragma once

#include "steps.hpp"

namespace hunchline {

// The welcome screen and the main menu, which reads one key and never asks
// again. This is the game's own main; the executable's entry only runs it.
Step main(Game& game);

// The settings menu and its key-waiting loop.
Step GameSettings(Game& game);

// Asks for a setting, stores whatever number is typed, confirms it and shows
// the settings menu anew.
Step AskSetting(Game& game, Setting setting);

// Whether the settings menu still asks for this setting.
bool IsOutOfRange(const GameState& state, Setting setting);

}  // namespace hunchline
