#pragma once
// Reading whole files and finding them by name. Data files are looked up in any mix of upper
// and lower case: the data-file check names them in upper case, the loaders in lower case, and
// a Linux file system tells them apart.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace verno {

// The bytes of a file; none when there is no such file, it is a folder or it cannot be read
// to its end.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// The file in dir whose name equals name ignoring ASCII case; the exact spelling first when
// several spellings lie side by side, else the first in name order. Empty when there is none.
std::filesystem::path FindFileNoCase(const std::filesystem::path& dir, std::string_view name);

}  // namespace verno
