#pragma once
// The program's one pseudo-random generator. The main loop re-seeds it from the wall clock
// at every tick, mixed with the run's seed: the same clock readings and run seed give the same
// numbers, another run seed others. Tests seed it with a fixed number.

#include <cstdint>

namespace verno {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }

  void Seed(std::uint64_t seed);

  // The run's seed (a run setting) and the re-seed from a clock reading that mixes it in.
  void SetRunSeed(std::uint64_t seed) { runSeed_ = seed; }
  std::uint64_t RunSeed() const { return runSeed_; }
  void SeedFromClock(std::uint64_t clockSeed);

  // Uniform integer in 0 .. n-1 (0 when n <= 0).
  std::int32_t Below(std::int32_t n);

  // Uniform integer in lo .. hi inclusive, as the rules write "random(lo..hi)".
  std::int32_t Range(std::int32_t lo, std::int32_t hi) { return hi < lo ? lo : lo + Below(hi - lo + 1); }

 private:
  std::uint32_t Next();
  std::uint64_t state_ = 0;
  std::uint64_t runSeed_ = 0;
};

}  // namespace verno
