// Runs a program with a file as its standard input and /dev/null as its
// output, and prints what the run cost: wall and CPU seconds, peak resident
// memory and the number of write system calls. The write count comes from
// the kernel's I/O accounting of the finished child, read before the child
// is reaped.
//
// Usage: measure INPUT PROGRAM
// Prints: wall_s cpu_s peak_kib writes status
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

long long SyscallWrites(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: measure INPUT PROGRAM\n", stderr);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(argv[1], O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    execl(argv[2], argv[2], static_cast<char*>(nullptr));
    _exit(127);
  }
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  const auto end = std::chrono::steady_clock::now();
  const long long writes = SyscallWrites(pid);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  std::printf("%.3f %.3f %ld %lld %d\n", std::chrono::duration<double>(end - start).count(), cpu,
              usage.ru_maxrss, writes, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
