#pragma once
// The folder of the saved states in the work folder and the names of its lettered slots.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace verno {

struct World;

// ZAZN in the work folder.
std::filesystem::path RecordFolder(const World& world);

// ZAZN/ZAZ_Q7A.333 for slot "A": area code, letter, and the version's three digits.
std::filesystem::path LetteredSlotPath(const World& world, char letter);

// The file's last-modification time in whole seconds since 1970 (UTC); none when no file of
// that name exists (a folder does not count).
std::optional<std::int64_t> FileStamp(const std::filesystem::path& file);

}  // namespace verno
