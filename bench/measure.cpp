// Runs programs and prints what they cost.
//
// measure [--pipe] INPUT PROGRAM
//   Runs PROGRAM once with the file INPUT as its standard input and its
//   output going to /dev/null, or with --pipe into a pipe that this process
//   drains. Prints: wall_s cpu_s peak_kib writes status. CPU is the child's
//   own (user + system), so the pipe's reader is not counted; the write
//   count comes from the kernel's I/O accounting of the finished child,
//   read before the child is reaped.
//
// measure --startups COUNT ROUNDS PROGRAM...
//   Starts each PROGRAM COUNT times with empty input and output to
//   /dev/null, one after the other, in ROUNDS rounds that take the programs
//   in turn, so that they share whatever the machine is doing. Prints, per
//   program, its name and the wall microseconds per start-up of its
//   quickest round.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long SyscallWrites(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

// Starts `program` with `in` as its standard input and `out` as its output.
pid_t Start(const char* program, int in, int out) {
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void Drain(int from) {
  std::vector<char> buffer(1 << 17);
  while (read(from, buffer.data(), buffer.size()) > 0) {
  }
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

int RunOnce(const char* input, const char* program, bool pipeOutput) {
  const int in = open(input, O_RDONLY);
  std::array<int, 2> ends{-1, open("/dev/null", O_WRONLY)};
  if (in < 0 || (pipeOutput && pipe(ends.data()) != 0)) {
    std::perror("measure");
    return 2;
  }
  const auto start = Clock::now();
  const pid_t pid = Start(program, in, ends[1]);
  close(ends[1]);
  if (pipeOutput) Drain(ends[0]);
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  const auto end = Clock::now();
  const long long writes = SyscallWrites(pid);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::printf("%.3f %.3f %ld %lld %d\n", std::chrono::duration<double>(end - start).count(),
              Seconds(usage.ru_utime) + Seconds(usage.ru_stime), usage.ru_maxrss, writes,
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}

// Wall seconds of `count` start-ups of `program`, one after the other.
double StartUps(const char* program, long count, int in, int out) {
  const auto start = Clock::now();
  for (long i = 0; i < count; ++i) {
    lseek(in, 0, SEEK_SET);
    int status = 0;
    waitpid(Start(program, in, out), &status, 0);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int CompareStartUps(long count, long rounds, std::vector<const char*> programs) {
  const int in = open("/dev/null", O_RDONLY);
  const int out = open("/dev/null", O_WRONLY);
  std::vector<double> best(programs.size(), std::numeric_limits<double>::infinity());
  for (long round = 0; round < rounds; ++round) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      best[p] = std::min(best[p], StartUps(programs[p], count, in, out));
    }
  }
  for (std::size_t p = 0; p < programs.size(); ++p) {
    std::printf("%s %.1f\n", programs[p], best[p] / static_cast<double>(count) * 1e6);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<const char*> args(argv + 1, argv + argc);
  if (args.size() >= 4 && std::string_view(args[0]) == "--startups") {
    return CompareStartUps(std::atol(args[1]), std::atol(args[2]), {args.begin() + 3, args.end()});
  }
  const bool pipeOutput = !args.empty() && std::string_view(args[0]) == "--pipe";
  if (args.size() != (pipeOutput ? 3U : 2U)) {
    std::fputs("usage: measure [--pipe] INPUT PROGRAM | --startups COUNT ROUNDS PROGRAM...\n",
               stderr);
    return 2;
  }
  return RunOnce(args[args.size() - 2], args.back(), pipeOutput);
}
