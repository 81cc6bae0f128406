#pragma once
// The dispatcher's journal and the other run files opened with it.

#include <cstdio>
#include <memory>

namespace verno {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

struct JournalState {
  bool JournalOpen = false;    // the journal could be created at the start of the run
  bool SettingsFound = false;  // the settings file existed at the start of the run
  // The settings path holds what the run must not write over: a folder, or junk that could not
  // be set aside. The run's end then writes no settings.
  bool SettingsLeftAlone = false;
  FileHandle journal;  // denik.txt; closed while the run is paused
  FileHandle splng;    // the empty run file created beside it
};

}  // namespace verno
