#include "core/Random.h"

namespace verno {

void RandomGenerator::Seed(std::uint64_t seed) {
  // Spread nearby seeds (consecutive clock readings) over the whole state.
  seed ^= seed >> 30;
  seed *= 0xBF58476D1CE4E5B9ULL;
  seed ^= seed >> 27;
  seed *= 0x94D049BB133111EBULL;
  state_ = seed ^ (seed >> 31);
}

void RandomGenerator::SeedFromClock(std::uint64_t clockSeed) {
  // An odd multiplier spreads the run seed over all bits before it meets the clock reading.
  constexpr std::uint64_t kRunSeedSpread = 0x9E3779B97F4A7C15ULL;
  Seed(clockSeed ^ (runSeed_ * kRunSeedSpread));
}

std::uint32_t RandomGenerator::Next() {
  state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
  // Output permutation of the high bits: the low bits of an LCG are weak.
  const auto x = static_cast<std::uint32_t>(((state_ >> 18) ^ state_) >> 27);
  const auto rot = static_cast<unsigned>(state_ >> 59);
  return (x >> rot) | (x << ((32 - rot) & 31));
}

std::int32_t RandomGenerator::Below(std::int32_t n) {
  if (n <= 0) return 0;
  return static_cast<std::int32_t>((static_cast<std::uint64_t>(Next()) * static_cast<std::uint64_t>(n)) >>
                                   32);
}

}  // namespace verno
