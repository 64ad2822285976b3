// The real console: standard input and output of the process. Everything
// that differs between POSIX systems and Windows lives in platform.cpp.
#pragma once

#include "console.hpp"

namespace hunchline {

class SystemConsole final : public Console {
 public:
  SystemConsole();

 protected:
  std::size_t ReadRaw(char* buffer, std::size_t size) override;
  void WriteRaw(std::string_view bytes) override;
  void ClearRaw() override;
  void SleepRaw() override;
  std::time_t TimeRaw() override;
  void SeedRaw(unsigned seed) override;
  int RandomRaw() override;
  int RandomMaxRaw() const override;
};

}  // namespace hunchline
