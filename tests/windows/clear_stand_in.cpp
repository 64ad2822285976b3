// A stand-in for the command interpreter, for the end-to-end runs under
// wine. Named in COMSPEC, it is what the game's clear runs: given the
// command "/c cls", it writes the clear marker of the tests' transcripts,
// so that a transcript shows where each clear came among the game's own
// output; anything else it reports on standard error. A copy named cmd.exe
// in the folder a run starts from is a planted program that the game must
// never run. Built with HUNCHLINE_SYSTEM_FOLDER_COPY, it is the cmd.exe of
// the test prefix's system folders instead, and writes a marker of its own.
#include <windows.h>

#include <cstdio>
#include <string_view>

#include "../screens.hpp"

namespace {

// The runtime's system() starts COMSPEC with the command line
// "COMSPEC /c cls", the path as COMSPEC holds it, unquoted even where it
// holds a space: a real cmd.exe finds its /c itself, and so does this, at
// the end of the raw command line, whatever path comes before it.
bool IsClear(std::wstring_view line) {
  constexpr std::wstring_view kCommand = L" /c cls";
  return line.size() > kCommand.size() && line.ends_with(kCommand);
}

}  // namespace

int wmain() {
  if (IsClear(GetCommandLineW())) {
#ifdef HUNCHLINE_SYSTEM_FOLDER_COPY
    const std::string_view marker = hunchline::testing::kSystemCls;
#else
    const std::string_view marker = hunchline::testing::kCls;
#endif
    std::fwrite(marker.data(), 1, marker.size(), stdout);
    return 0;
  }
  std::fprintf(stderr, "clear stand-in: a command line other than \"PROGRAM /c cls\": %ls\n",
               GetCommandLineW());
  return 1;
}
