// Runs a Windows program with one environment variable set or removed:
//   with_environment.exe NAME=VALUE PROGRAM [ARGUMENT...]   (VALUE may be empty)
//   with_environment.exe -NAME PROGRAM [ARGUMENT...]         (NAME removed)
// wine gives its programs the COMSPEC of its registry whatever the Linux
// environment holds, so the end-to-end runs set it here. PROGRAM gets the
// arguments (joined into one command line as they are, so none may hold a
// space), this program's environment with that change, and its standard
// streams; its exit status is this program's.
#include <process.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const char* change = argc < 3 ? "" : argv[1];
  const bool removes = *change == '-';
  const char* equals = std::strchr(change, '=');
  if (argc < 3 || (removes ? equals != nullptr : equals == nullptr || equals == change)) {
    std::fputs("usage: with_environment.exe NAME=VALUE|-NAME PROGRAM [ARGUMENT...]\n", stderr);
    return 125;
  }
  const std::string prefix =
      removes ? std::string(change + 1) + "=" : std::string(change, equals + 1);
  std::vector<const char*> environment;
  for (char** entry = _environ; *entry != nullptr; ++entry) {
    if (_strnicmp(*entry, prefix.c_str(), prefix.size()) != 0) environment.push_back(*entry);
  }
  if (!removes) environment.push_back(change);
  environment.push_back(nullptr);
  const intptr_t status = _spawnve(_P_WAIT, argv[2], argv + 2, environment.data());
  if (status < 0) {
    std::fprintf(stderr, "with_environment.exe: cannot run %s\n", argv[2]);
    return 127;
  }
  return static_cast<int>(status);
}
