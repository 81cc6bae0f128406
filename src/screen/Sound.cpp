/*
 * Plays numbered wave files and tells whether a path or wildcard pattern matches anything on disk.
 * PlaySound goes through FileFound, so a sound that is not suppressed lets the platform handle
 * pending events even when its file is missing. A filesystem error during the search counts as no
 * match.
 */
#include "screen/Sound.h"

#include <string>
#include <string_view>
#include <system_error>

#include "platform/Platform.h"
#include "world/World.h"

namespace verno {
namespace {

// '*' matches any run of characters, '?' exactly one; iterative with one backtrack point.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      // Lets the last '*' swallow one more character and retries after it. For "a*b" on "abcb",
      // the first b matches too early, so the star grows to "bc" and the final b matches.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool AnyEntryMatches(const std::filesystem::path& pattern) {
  std::error_code error;
  const std::string leaf = pattern.filename().string();
  if (leaf.find_first_of("*?") == std::string::npos) return std::filesystem::exists(pattern, error);

  std::filesystem::path folder = pattern.parent_path();
  // A bare file name has no parent, so the current folder is searched.
  if (folder.empty()) folder = ".";
  std::filesystem::directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    if (WildcardMatch(leaf, it->path().filename().string())) return true;
  }
  return false;
}

}  // namespace

bool FileFound(World& /*world*/, Platform& platform, const std::filesystem::path& pattern) {
  const bool found = AnyEntryMatches(pattern);
  platform.ProcessPendingEvents();
  return found;
}

void PlaySound(World& world, Platform& platform, int n) {
  if (world.settings.SoundOn == 0 || world.shell.PanelOpen) return;
  const std::filesystem::path file = world.paths.assetDir / "sounds" / ("zv" + std::to_string(n) + ".wav");
  if (FileFound(world, platform, file)) platform.PlayWave(file);
}

}  // namespace verno
