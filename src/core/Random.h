#pragma once
// The program's one pseudo-random generator. The main loop re-seeds it from the wall clock
// at every tick; tests seed it with a fixed number.

#include <cstdint>

namespace verno {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }

  void Seed(std::uint64_t seed);

  // Uniform integer in 0 .. n-1 (0 when n <= 0).
  std::int32_t Below(std::int32_t n);

  // Uniform integer in lo .. hi inclusive, as the rules write "random(lo..hi)".
  std::int32_t Range(std::int32_t lo, std::int32_t hi) { return hi < lo ? lo : lo + Below(hi - lo + 1); }

 private:
  std::uint32_t Next();
  std::uint64_t state_ = 0;
};

}  // namespace verno
