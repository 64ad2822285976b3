// A C runtime generator narrower than the native one, as on Windows: the
// linear congruential generator with the published multiplier 214013 and
// increment 2531011, whose values are bits 16 to 30 of its 32-bit state,
// from 0 to 32767. The scripted console can draw with it to play as the
// Windows programs do, and the end-to-end tests compute with it the secret
// numbers that the Windows programs draw.
#pragma once

#include <cstdint>

namespace hunchline::testing {

class NarrowRandom {
 public:
  static constexpr int kMax = 32767;

  void Seed(unsigned seed) { state_ = seed; }
  int Next() {
    state_ = state_ * 214013U + 2531011U;
    return static_cast<int>((state_ >> 16U) & 0x7FFFU);
  }

 private:
  std::uint32_t state_ = 1;
};

}  // namespace hunchline::testing
