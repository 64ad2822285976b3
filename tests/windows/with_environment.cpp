// Runs a Windows program with one environment variable set or removed:
//   with_environment.exe NAME=VALUE PROGRAM [ARGUMENT...]   (VALUE may be empty)
//   with_environment.exe -NAME PROGRAM [ARGUMENT...]         (NAME removed)
// wine gives its programs the COMSPEC of its registry whatever the Linux
// environment holds, so the end-to-end runs set it here. PROGRAM gets the
// arguments as they are (any character, any space: this program reads and
// passes on the command line in UTF-16, as the system holds it), this
// program's environment with that change, and its standard streams; its
// exit status is this program's.
#include <process.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "quoted.hpp"

int wmain(int argc, wchar_t** argv) {
  const wchar_t* change = argc < 3 ? L"" : argv[1];
  const bool removes = *change == L'-';
  const wchar_t* equals = std::wcschr(change, L'=');
  if (argc < 3 || (removes ? equals != nullptr : equals == nullptr || equals == change)) {
    std::fputs("usage: with_environment.exe NAME=VALUE|-NAME PROGRAM [ARGUMENT...]\n", stderr);
    return 125;
  }
  const std::wstring prefix =
      removes ? std::wstring(change + 1) + L"=" : std::wstring(change, equals + 1);
  std::vector<const wchar_t*> environment;
  for (wchar_t** entry = _wenviron; *entry != nullptr; ++entry) {
    if (_wcsnicmp(*entry, prefix.c_str(), prefix.size()) != 0) environment.push_back(*entry);
  }
  if (!removes) environment.push_back(change);
  environment.push_back(nullptr);
  // The runtime joins the words with spaces as they are: each is quoted
  // first where it must be.
  std::vector<std::wstring> words;
  for (int i = 2; i < argc; ++i) words.push_back(hunchline::testing::Quoted(argv[i]));
  std::vector<const wchar_t*> command;
  for (const std::wstring& word : words) command.push_back(word.c_str());
  command.push_back(nullptr);
  const intptr_t status = _wspawnve(_P_WAIT, argv[2], command.data(), environment.data());
  if (status < 0) {
    std::fprintf(stderr, "with_environment.exe: cannot run %ls\n", argv[2]);
    return 127;
  }
  return static_cast<int>(status);
}
