// The literal recursive rendering as a program of its own, for the
// benchmark. Its stack grows with every hand-off, so it runs on a thread
// with a stack large enough for long scripted runs
// (HUNCHLINE_REFERENCE_STACK_MB, 12 GiB by default; only what is used is
// ever touched).
#include <pthread.h>

#include <cstdio>
#include <cstdlib>

#include "platform.hpp"
#include "reference.hpp"

namespace {

void* Play(void* /*unused*/) {
  static hunchline::SystemConsole console;
  hunchline::reference::Run(console);
  return nullptr;
}

}  // namespace

int main() {
  const char* setting = std::getenv("HUNCHLINE_REFERENCE_STACK_MB");
  const std::size_t megabytes = setting != nullptr ? std::strtoull(setting, nullptr, 10) : 12288;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, megabytes << 20U);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, Play, nullptr) != 0) {
    std::fputs("hunchline_reference: cannot make a stack that large\n", stderr);
    return 1;
  }
  pthread_join(thread, nullptr);
  return 0;
}
