#pragma once
// The byte checksum of a data file: the low seven bits of every byte added up, halved.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace verno {

// Sum of (byte and 127) over all bytes, divided by 2 (the remainder is dropped).
std::uint32_t ChecksumOf(std::string_view bytes);

// ChecksumOf the whole file, read in blocks of 1024 bytes; none when it cannot be read.
std::optional<std::uint32_t> FileChecksum(const std::filesystem::path& file);

}  // namespace verno
