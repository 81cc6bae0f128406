// Build step: writes the header with the checksums the data-file check expects, from the data
// files of the area shipped with the program, so the two always agree.
//
//   verno_area_checksums AREA-DIR OUTPUT-HEADER
//
// A file that is missing gets no checksum (the check then refuses it) and a warning.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/Files.h"
#include "data/FileChecksum.h"

int main(int argc, char** argv) {
  using namespace verno;
  if (argc != 3) {
    std::fprintf(stderr, "usage: verno_area_checksums AREA-DIR OUTPUT-HEADER\n");
    return 2;
  }
  const std::filesystem::path area = argv[1];
  const std::filesystem::path output = argv[2];
  // The check's order: timetable, topology, title picture, situation, locomotive schedule.
  const char* const names[] = {"GVD_Q7.DAT", "TOPOQ7.DAT", "TITLQ7.JPG", "SITUQ7.TXT", "HDKVQ7.TXT"};

  std::ostringstream out;
  out << "#pragma once\n"
         "// Made by the build from the bundled area's data files; do not edit.\n\n"
         "#include <array>\n#include <cstdint>\n#include <optional>\n\n"
         "namespace verno::generated {\n\n"
         "inline constexpr std::array<std::optional<std::uint32_t>, 5> kAreaChecksums = {\n";
  for (const char* name : names) {
    const std::filesystem::path file = FindFileNoCase(area, name);
    const auto sum = file.empty() ? std::nullopt : FileChecksum(file);
    if (!sum) {
      std::fprintf(stderr, "verno_area_checksums: warning: %s/%s is missing; the check will refuse it\n",
                   area.c_str(), name);
      out << "    std::nullopt,  // " << name << " missing\n";
    } else {
      out << "    std::uint32_t{" << *sum << "u},  // " << name << "\n";
    }
  }
  out << "};\n\n}  // namespace verno::generated\n";

  // Rewritten only when it changes, so an unchanged area recompiles nothing.
  if (ReadWholeFile(output) == out.str()) return 0;
  std::filesystem::create_directories(output.parent_path());
  std::ofstream file(output, std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file) {
    std::fprintf(stderr, "verno_area_checksums: %s cannot be written\n", output.c_str());
    return 1;
  }
  return 0;
}
