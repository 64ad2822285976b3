// The executable: the whole game on the process's own console.
#include "command_line.hpp"
#include "platform.hpp"

namespace {

// In static storage, not on main's stack: the console's buffers are far
// larger than a small stack limit allows. At namespace scope, since a
// function's static object would need the C++ runtime's guard calls.
hunchline::SystemConsole console;

}  // namespace

int main(int argc, char* argv[]) {
  return hunchline::Start(console, hunchline::kSystemConventions,
                          hunchline::CommandLine(argc, argv));
}
