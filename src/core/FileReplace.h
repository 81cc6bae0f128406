#pragma once
// Replacing a whole file so that a failure never leaves half of it: the bytes are written to a
// temporary file beside it, which is then renamed over it.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace verno {

enum class ReplaceStep : unsigned char { Done, Write, Rename };

// Writes bytes to temporary and renames it over file. Returns the step that failed (Done when
// none did); error holds the reason of a failed rename. A temporary file this call made is
// removed when the write or the rename failed; one it could not open is left alone (it may be
// something else of that name).
ReplaceStep ReplaceFileVia(const std::filesystem::path& file, const std::filesystem::path& temporary,
                           std::string_view bytes, std::error_code& error);

// The same with the temporary file named after the file with ".tmp" appended; true when done.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace verno
