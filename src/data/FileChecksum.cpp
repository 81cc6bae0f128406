/*
 * Computes the same seven-bit byte sum from memory or from a file read in blocks.
 */
#include "data/FileChecksum.h"

#include <array>
#include <fstream>

namespace verno {
namespace {

std::uint32_t Add(std::uint32_t sum, std::string_view bytes) {
  for (char c : bytes) sum += static_cast<unsigned char>(c) & 127u;
  return sum;
}

}  // namespace

std::uint32_t ChecksumOf(std::string_view bytes) {
  return Add(0, bytes) / 2;
}

std::optional<std::uint32_t> FileChecksum(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::uint32_t sum = 0;
  std::array<char, 1024> block;
  while (in) {
    in.read(block.data(), block.size());
    // The last block is usually short, so gcount limits the sum to bytes really read.
    sum = Add(sum, std::string_view(block.data(), static_cast<std::size_t>(in.gcount())));
  }
  if (in.bad()) return std::nullopt;
  // Halved once at the end; halving per block could drop several remainders.
  return sum / 2;
}

}  // namespace verno
