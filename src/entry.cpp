// The executable: the whole game on the process's own console.
#include "platform.hpp"
#include "steps.hpp"

int main() {
  hunchline::SystemConsole console;
  return hunchline::Run(console);
}
