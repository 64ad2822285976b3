/* The floor for the game's start-up: a minimal C program that does what a
   run with empty input does. It shows the welcome screen, meets the end of
   input, shows the main menu and exits: two writes and one read, as the
   game makes. tests/screen_texts_test.cpp holds its texts to the game's. */
#include <stdio.h>

static void Screen(const char* text) {
  fputs("\033[H\033[2J\033[3J", stdout);
  fputs(text, stdout);
  fflush(stdout);
}

int main(void) {
  Screen("Welcome to Hunchline! (Quillmere Edition)\nPress ENTER to begin.\n");
  (void)getchar();
  Screen(
      "Main Menu\nSelect an option by pressing the number on your keyboard.\n"
      "1. Play     2. Game Settings     3. Exit\n");
  (void)getchar();
  return 0;
}
