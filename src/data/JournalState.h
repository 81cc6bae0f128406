#pragma once
// Lines written to the dispatcher's journal during this run.

#include <string>
#include <vector>

namespace verno {

struct JournalState {
  std::vector<std::string> lines;  // Windows-1250, as written
};

}  // namespace verno
