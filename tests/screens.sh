# shellcheck shell=bash
# The screens as the shell checks look for them, each text spelled once as
# the game writes it, a prompt's closing blank included: the lines of a
# screen joined by line breaks. A terminal pane drops the blanks at the end
# of a line; the terminal test drops them from these too, and takes where
# the cursor waits from them. Sourced, not run.
# shellcheck disable=SC2034  # for the scripts that source this file

screen_welcome=$'Welcome to Hunchline! (Quillmere Edition)\nPress ENTER to begin.'
screen_main_menu=$'Main Menu\nSelect an option by pressing the number on your keyboard.\n1. Play     2. Game Settings     3. Exit'
screen_settings=$'Game Settings\nSelect an option by entering one of the numbers below.\n1. Change Max Number     2. Change Max Guesses     3. Play'
screen_max_number_prompt='Enter the max number, must be positive, larger than 1, and an integer:'
screen_max_guesses_prompt='Enter the max number of guesses, must be positive and an integer:'
screen_too_large='Too large! Try a smaller number.'
screen_too_small='Too small! Try a larger number.'
screen_next_guess='Enter your guess: '
screen_play_again='Play again? y/n '

# The screens that show a number: screen_game_start MAX, screen_win USED and
# screen_game_over MAX print theirs.
screen_game_start() { echo "I'm thinking of a number between 1 and $1"$'\n'"${screen_next_guess}"; }
screen_win() { echo "Congratulations! You guessed the right number in $1 guesses!"$'\n'"${screen_play_again}"; }
screen_game_over() { echo $'Game Over!\n'"You were unable to guess the number in $1 guesses"$'\n'"${screen_play_again}"; }
