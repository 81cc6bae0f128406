/*
 * Replaces a file by writing a temporary one completely and then renaming it over the target, so
 * the target is untouched until the new bytes are written.
 */
#include "core/FileReplace.h"

#include <fstream>

namespace verno {

ReplaceStep ReplaceFileVia(const std::filesystem::path& file, const std::filesystem::path& temporary,
                           std::string_view bytes, std::error_code& error) {
  error.clear();
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return ReplaceStep::Write;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the stream state before the
    // rename.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return ReplaceStep::Write;
    }
  }
  std::filesystem::rename(temporary, file, error);
  if (error) {
    // A separate code keeps the rename's reason in error for the caller.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return ReplaceStep::Rename;
  }
  return ReplaceStep::Done;
}

bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  std::error_code error;
  return ReplaceFileVia(file, temporary, bytes, error) == ReplaceStep::Done;
}

}  // namespace verno
