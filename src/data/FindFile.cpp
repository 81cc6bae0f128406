/*
 * Looks up a file in one folder by its ASCII-lowercased name, gathering every matching spelling
 * before choosing one.
 */
#include "data/FindFile.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

namespace verno {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::filesystem::path FindFileNoCase(const std::filesystem::path& dir, std::string_view name) {
  const std::string wanted = Lower(name);
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    // An entry whose type cannot be determined is not reported as a directory, so it stays a
    // candidate.
    if (Lower(it->path().filename().string()) == wanted && !it->is_directory(kind))
      found.push_back(it->path());
  }
  if (found.empty()) return {};
  // For "topo.dat" beside "TOPO.DAT" and "Topo.dat", byte order returns "TOPO.DAT".
  std::sort(found.begin(), found.end());
  for (const auto& p : found) {
    if (p.filename() == name) return p;
  }
  return found.front();
}

}  // namespace verno
