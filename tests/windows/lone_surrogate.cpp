// Runs a Windows program with one word that holds a lone high surrogate,
// which no Linux command line can hand a Windows program under wine (wine
// makes each ill-formed UTF-8 sequence U+FFFD):
//   lone_surrogate.exe PROGRAM
// PROGRAM gets the word "/h", U+D800, "lp" and this program's standard
// input and output; what it writes to standard error, then its exit status
// as "status N", this program writes to standard output.
#include <windows.h>

#include <cstdio>
#include <string>

#include "quoted.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: lone_surrogate.exe PROGRAM\n", stderr);
    return 125;
  }
  std::wstring command = hunchline::testing::Quoted(argv[1]) + L" /h\xd800lp";
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  if (CreatePipe(&reader, &writer, &inherited, 0) == 0) return 126;
  SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = writer;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                     &process) == 0) {
    std::fprintf(stderr, "lone_surrogate.exe: cannot run %ls\n", argv[1]);
    return 127;
  }
  CloseHandle(writer);
  char piece[4096];
  DWORD got = 0;
  while (ReadFile(reader, piece, sizeof piece, &got, nullptr) != 0 && got > 0) {
    std::fwrite(piece, 1, got, stdout);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  std::printf("status %lu\n", status);
  return 0;
}
