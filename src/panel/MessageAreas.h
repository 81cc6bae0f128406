#pragma once
// The text and status areas round the diagram: the message log, the prompt line, the info box,
// the train window with the departures list, the score, the run indicators, the pause message,
// and the expiry of the areas that clear themselves.

#include <cstdint>
#include <string>
#include <string_view>

namespace verno {

struct World;
class Platform;

// --- message log (three scrolling lines at the bottom right) ---
// A line into the log: a fresh log when it was empty or something painted over its top-right
// pixel; the fourth line scrolls the first off.
void WriteMessage(World& world, std::string_view text);
void ClearMessageLog(World& world);

// --- prompt line (the command being composed) ---
// On: the background by the open menu's selection class, then the command label without its
// first "~". Off: cleared.
void ShowPrompt(World& world, bool on);

// --- info box (two lines at the bottom left) ---
enum class InfoStyle : std::uint8_t {
  SplitAtComma = 1,  // a long text is split at the first "," or "/" from position 48
  SplitAtSixty = 2,  // first 60 characters, cut back to the last ","; grey background
  OneLine = 3,
};
struct InfoLines {
  std::string first, second;  // second empty when the text stays on one line
};
InfoLines SplitInfoText(std::string_view text, InfoStyle style);
// Shows the text until ten simulated seconds have passed.
void ShowInfo(World& world, std::string_view text, InfoStyle style);
void ClearInfoBox(World& world);

// --- train window (pop-up at the top) ---
void OpenTrainWindow(World& world);
void CloseTrainWindow(World& world);
// The next departures of the station from the timetable, in the train window.
void ShowDepartures(World& world, char letter);

// --- score and run indicators (top left) ---
// The percentage text of obtained against possible points: 9876 hundredths as "98,76%".
std::string ScorePercentText(std::int32_t obtained, std::int32_t possible);
void DrawScore(World& world);
void DrawSpeedBars(World& world);
void DrawFrequencyMarks(World& world);
void DrawCornerMarks(World& world);

// --- pause ---
// Every point movement due within the next 50 simulated seconds ends now (going into the pause,
// and the Esc key).
void FinishPointMovements(World& world, Platform& platform);
// After the paused flag has flipped: into the pause, point movements end and the pause message
// is shown; out of it, the log is cleared and the panel redrawn.
void ShowPause(World& world, Platform& platform);

// --- expiry, every simulation step ---
void ExpireInfoBox(World& world);
void ExpireTrainWindow(World& world);     // train information shown in the train window
void ExpireCloseUp(World& world);         // the close-up view
void ExpireCommandLine(World& world);     // the last command's label and the via points
void ExpireDeparturesList(World& world);  // the departures list in the train window

}  // namespace verno
