// Runs a Windows program with one environment variable set or removed:
//   with_environment.exe NAME=VALUE PROGRAM [ARGUMENT...]   (NAME= removes NAME)
// wine gives its programs the COMSPEC of its registry whatever the Linux
// environment holds, so the end-to-end runs set it here. PROGRAM gets the
// arguments (joined into one command line as they are, so none may hold a
// space) and this program's standard streams, and its exit status is this
// program's.
#include <process.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 3 || _putenv(argv[1]) != 0) {
    std::fputs("usage: with_environment.exe NAME=VALUE PROGRAM [ARGUMENT...]\n", stderr);
    return 125;
  }
  const intptr_t status = _spawnv(_P_WAIT, argv[2], argv + 2);
  if (status < 0) {
    std::fprintf(stderr, "with_environment.exe: cannot run %s\n", argv[2]);
    return 127;
  }
  return static_cast<int>(status);
}
