/* The floor for the game's start-up: a minimal C program that does what a
   run with empty input does. It shows the welcome screen, meets the end of
   input, shows the main menu and exits: two writes and one read, as the
   game makes. Its screens are the game's own (startup_screens.cmake). */
#include <stdio.h>

#include "startup_screens.h"

static void Screen(const char* text) {
  fputs(text, stdout);
  fflush(stdout);
}

int main(void) {
  Screen(kWelcomeScreen);
  (void)getchar();
  Screen(kMainMenuScreen);
  (void)getchar();
  return 0;
}
