/*
 * Loads whole files and looks up directory entries regardless of ASCII case, reporting failure as
 * an empty result.
 */
#include "core/Files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/TextFields.h"

namespace verno {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::error_code ec;
  // On Linux an ifstream can open a folder and fail only when reading, so folders are turned away
  // first.
  if (std::filesystem::is_directory(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::filesystem::path FindFileNoCase(const std::filesystem::path& dir, std::string_view name) {
  const std::string wanted = AsciiLower(name);
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  // A folder that cannot be listed sets ec, which skips the loop and yields an empty path.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (AsciiLower(it->path().filename().string()) == wanted && !it->is_directory(kind))
      found.push_back(it->path());
  }
  if (found.empty()) return {};
  // Directory order is unspecified; sorting makes the fallback choice repeatable.
  std::sort(found.begin(), found.end());
  for (const auto& p : found) {
    if (p.filename() == name) return p;
  }
  return found.front();
}

}  // namespace verno
