// A stand-in for the command interpreter, for the end-to-end runs under
// wine. Named in COMSPEC, it is what the game's clear runs: given the
// command line "/c cls", it writes the clear marker of the tests'
// transcripts, so that a transcript shows where each clear came among the
// game's own output; anything else it reports on standard error. A copy
// named cmd.exe in the folder a run starts from is a planted program that
// the game must never run. Built with HUNCHLINE_SYSTEM_FOLDER_COPY, it is
// the cmd.exe of the test prefix's system folders instead, and writes a
// marker of its own.
#include <cstdio>
#include <cstring>

#include "../screens.hpp"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "/c") == 0 && std::strcmp(argv[2], "cls") == 0) {
#ifdef HUNCHLINE_SYSTEM_FOLDER_COPY
    const std::string_view marker = hunchline::testing::kSystemCls;
#else
    const std::string_view marker = hunchline::testing::kCls;
#endif
    std::fwrite(marker.data(), 1, marker.size(), stdout);
    return 0;
  }
  std::fputs("clear stand-in: a command line other than \"/c cls\"\n", stderr);
  return 1;
}
