#pragma once
// Loading the topology file of the area into the layout model (world.layout).
//
// The file is read in two passes: the first counts the lines of each type, then the arrays
// are allocated with exactly those counts, the second fills them; finally signals are
// linked to the tracks they guard and stations that share a name are linked. A line that
// breaks a limit of the model stops the load with one message naming the file, the line,
// the field and the limit; the layout is then left empty and nothing outside an array has
// been written. A good load ends with the index the tick walks (data/TopologyIndex.h).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"

namespace verno {

struct World;

inline constexpr std::string_view kTopologyFileName = "topoQ7.dat";

// Where the records came from, for tools that report on the file.
struct TopologySource {
  struct Duplicate {
    char type;
    std::uint16_t index;
    std::uint32_t line;       // the line that replaced the record
    std::uint32_t firstLine;  // the line that had filled it before
  };
  std::vector<Duplicate> duplicates;

  // Line number of the record of line type `type` (for example '4' or 'T') and index, 0 if none.
  std::uint32_t LineOf(char type, std::uint16_t index) const;
  // How many records of the type the file filled.
  std::size_t RecordsOf(char type) const;
  // No record noted (a load that failed leaves none).
  bool Empty() const;
  // Forgets every record and duplicate.
  void Clear();
  // Notes that line filled the record; returns the line that had filled it before, 0 if none.
  std::uint32_t Note(char type, std::uint16_t index, std::uint32_t line);

 private:
  std::array<std::vector<std::uint32_t>, 256> lines_;  // by line type and index: the line number
};

// The topology file in areaDir, whatever the case of its name; empty when there is none.
std::filesystem::path FindTopologyFile(const std::filesystem::path& areaDir);

// Loads the topology file of world.paths.areaDir into world.layout. A fault is the one
// message of the load (Windows-1250), with the line it names.
Result LoadTopology(World& world, TopologySource* source = nullptr);

// Loads the topology as a run uses it (the run and areatool render): LoadTopology, then a
// topology without any element, or one that refers to elements it does not hold, is refused
// with one message (CheckTopologyUsable) and the layout left empty.
Result LoadRunnableTopology(World& world);

// Loads a topology file given as its bytes; fileName is only used in messages.
Result LoadTopologyText(World& world, std::string_view fileName, std::string_view bytes,
                        TopologySource* source = nullptr);

// Releases all layout arrays.
void FreeTopology(World& world);

}  // namespace verno
