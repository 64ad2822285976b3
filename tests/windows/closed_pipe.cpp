// Runs a Windows program with its standard output a pipe of Windows' own
// whose reader has already gone:
//   closed_pipe.exe PROGRAM [ARGUMENT...]
// A write to it fails as it would on Windows, where a Unix pipe given by
// the tests fails with the error wine maps it to. PROGRAM gets the
// arguments as they are (read and passed on in UTF-16, each quoted where it
// must be) and this program's standard input and error; its exit status is
// this program's.
#include <windows.h>

#include <cstdio>
#include <string>

#include "quoted.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: closed_pipe.exe PROGRAM [ARGUMENT...]\n", stderr);
    return 125;
  }
  std::wstring command = hunchline::testing::Quoted(argv[1]);
  for (int i = 2; i < argc; ++i) command += L" " + hunchline::testing::Quoted(argv[i]);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  if (CreatePipe(&reader, &writer, &inherited, 0) == 0) return 126;
  CloseHandle(reader);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = writer;
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                     &process) == 0) {
    std::fprintf(stderr, "closed_pipe.exe: cannot run %ls\n", argv[1]);
    return 127;
  }
  CloseHandle(writer);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
