// Start-up and the two menus: the welcome screen, the main menu, the
// settings menu and its two number prompts.
#pragma once

#include <optional>

#include "steps.hpp"

namespace hunchline {

// The welcome screen and the main menu, which reads one key and never asks
// again. This is the game's own main; the executable's entry only runs it.
Step main(Game& game);

// The settings menu and its key-waiting loop.
Step GameSettings(Game& game);

// Each asks for its setting, stores whatever number is typed, confirms it
// and shows the settings menu anew.
Step AskMaxNumber(Game& game);
Step AskMaxGuesses(Game& game);

// On the return path: the prompt that the innermost waiting settings menu
// asks again, or none once every waiting menu finds its value in range.
std::optional<Step> ResumeWaitingSettings(Game& game);

}  // namespace hunchline
