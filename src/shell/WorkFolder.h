#pragma once
// The work folder before the first run: made when missing, locked for this program (one
// program per work folder: two would wipe each other's journal), and found writable.

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/FileLock.h"
#include "platform/Platform.h"

namespace verno {

inline constexpr std::string_view kWorkLockFile = "verno7.lock";    // held for the whole program
inline constexpr std::string_view kWorkProbeFile = "verno7.probe";  // made and removed at once

// The lock on the ready work folder. When the folder cannot be made, is locked by another
// program, or cannot be written (a probe file is made, written and removed), says why on stderr
// and in a message box and returns nothing: the program stops then, having written nothing.
std::optional<FileLock> OpenWorkFolder(const std::filesystem::path& dir, Platform& platform);

}  // namespace verno
