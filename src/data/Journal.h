#pragma once
// The dispatcher's journal of the run: denik.txt in the work folder, recreated at every run
// start, one line per event, flushed after every line. Lines are held in Windows-1250 and
// written as UTF-8.

#include <string_view>

namespace verno {

struct World;

inline constexpr std::size_t kJournalLineLength = 100;

// Adds one line; with stamped, the simulated time and ">" come first. The text is cut to 100
// characters, and the whole line again to 100. Nothing when the journal is not open or the
// run is paused.
void JournalWrite(World& world, std::string_view text, bool stamped);

// Run start: recreates the journal with its start banner and the empty splng file, and notes
// whether the settings file exists.
void OpenJournal(World& world);

// Run end: writes the end banner and closes the journal and the splng file.
void CloseJournal(World& world);

// The pause closes the journal (lines are dropped meanwhile); continuing reopens it for appending.
void PauseJournal(World& world);
void ResumeJournal(World& world);

}  // namespace verno
