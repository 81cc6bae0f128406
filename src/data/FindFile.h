#pragma once
// Finding a data file by its name in any mix of upper and lower case: the check names the
// files in upper case, the loaders in lower case, and a Linux file system tells them apart.

#include <filesystem>
#include <string_view>

namespace verno {

// The file in dir whose name equals name ignoring ASCII case; the exact spelling first when
// several spellings lie side by side, else the first in name order. Empty when there is none.
std::filesystem::path FindFileNoCase(const std::filesystem::path& dir, std::string_view name);

}  // namespace verno
