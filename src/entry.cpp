// The executable: the whole game on the process's own console.
#include "platform.hpp"
#include "steps.hpp"

namespace {

// In static storage, not on main's stack: the console's buffers are far
// larger than a small stack limit allows. At namespace scope, since a
// function's static object would need the C++ runtime's guard calls.
hunchline::SystemConsole console;

}  // namespace

int main() {
  hunchline::Run(console);
  console.Finish();
  return 0;
}
