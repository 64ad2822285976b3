// Runs a Windows program with one word of any UTF-16 code units, lone
// surrogates included, which no Linux command line can hand a Windows
// program under wine (wine makes each ill-formed UTF-8 sequence U+FFFD):
//   raw_word.exe PROGRAM UNIT...
// PROGRAM gets the word "/h", the UNITs (each in hex), "lp", and this
// program's standard input and output; what it writes to standard error,
// then its exit status as "status N", this program writes to standard
// output.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "quoted.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: raw_word.exe PROGRAM UNIT...\n", stderr);
    return 125;
  }
  std::wstring command = hunchline::testing::Quoted(argv[1]) + L" /h";
  for (int i = 2; i < argc; ++i)
    command += static_cast<wchar_t>(std::wcstoul(argv[i], nullptr, 16));
  command += L"lp";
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
    std::fprintf(stderr, "raw_word.exe: cannot run %ls\n", argv[1]);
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
