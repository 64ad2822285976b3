# shellcheck shell=bash
# The screens as the shell checks look for them, built from the texts that
# screens.hpp spells for the C++ tests, a prompt's closing blank included:
# the lines of a screen joined by line breaks. A terminal pane drops the
# blanks at the end of a line; the terminal test drops them from these too,
# and takes where the cursor waits from them. Sourced, not run.
# shellcheck disable=SC2034  # for the scripts that source this file

# screen_text NAME: the text screens.hpp spells as kNAME, which is one
# string literal, on the line of its name or the next, without escapes.
screen_text() {
  awk -v name="k$1" '
    $0 ~ "std::string_view " name " =" { found = 1 }
    found && /"/ {
      sub(/^[^"]*"/, ""); sub(/";[[:space:]]*$/, ""); print; exit
    }' "$(dirname "${BASH_SOURCE[0]}")/screens.hpp"
}

screen_welcome="$(screen_text Welcome)"$'\n'"$(screen_text PressEnter)"
screen_main_menu="$(screen_text MainMenu)"$'\n'"$(screen_text MainMenuHint)"$'\n'"$(screen_text MainMenuItems)"
screen_settings="$(screen_text Settings)"$'\n'"$(screen_text SettingsHint)"$'\n'"$(screen_text SettingsItems)"
screen_max_number_prompt=$(screen_text MaxNumberPrompt)
screen_max_guesses_prompt=$(screen_text MaxGuessesPrompt)
screen_too_large=$(screen_text TooLarge)
screen_too_small=$(screen_text TooSmall)
screen_next_guess=$(screen_text GuessPrompt)
screen_play_again=$(screen_text PlayAgain)

# The screens that show a number: screen_game_start MAX, screen_win USED and
# screen_game_over MAX print theirs.
screen_game_start() { echo "$(screen_text Range)$1"$'\n'"${screen_next_guess}"; }
screen_win() { echo "$(screen_text Win)$1$(screen_text WinCount)"$'\n'"${screen_play_again}"; }
screen_game_over() { echo "$(screen_text GameOver)"$'\n'"$(screen_text Budget)$1$(screen_text BudgetCount)"$'\n'"${screen_play_again}"; }
