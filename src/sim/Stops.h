#pragma once
// Trains on station tracks: whether a train that has come onto a track stops there and for how
// long, whether it found a platform, what happens at the station where it turns or ends its
// run, the departure countdown in the track's number box, and the delay of a standing train.
//
// The route movement brings a train's head onto a track (it sets the track's TrainIndex,
// ArrivedAt, MinStand and the train's "@" in Occupants) and then calls PlaceOnStationTrack; the
// initial situation and some train commands call it too. A track is named by its index.

#include <cstdint>

#include "core/ElementCode.h"
#include "data/LayoutState.h"
#include "screen/Palette.h"

namespace verno {

struct World;
class Platform;

// The number box colours of a standing train and of its countdown, foreground on background.
struct BoxColours {
  int foreground = 0, background = 0;
  friend bool operator==(const BoxColours&, const BoxColours&) = default;
};
inline constexpr BoxColours kBoxStanding{Colour::Occupied,
                                         Colour::NumberBoxBackground};  // before the countdown
inline constexpr BoxColours kBoxThreeLeft{Colour::Occupied, Colour::Navy};
inline constexpr BoxColours kBoxTwoLeft{Colour::MessageLogBackground, Colour::FreeTrack};
inline constexpr BoxColours kBoxOneLeft{Colour::Occupied, Colour::OccupiedShunting};
inline constexpr BoxColours kBoxReady{Colour::Occupied, Colour::Background};  // the countdown has finished
inline constexpr BoxColours kBoxInfoRefresh{Colour::Background, Colour::NumberBoxBackground};
inline constexpr std::uint8_t kBoxHighlighted =
    Colour::MessageText;  // stored foreground of a highlighted box

// What a route set out of a track says about where the train would go.
struct ExitRoute {
  bool set = false;      // an exit signal of the track shows proceed
  char endLetter = ' ';  // the station of the station track the route ends at
  bool endBoth = false;  // that track has a platform and trains stop there
  bool toLine = false;   // the route ends on a line track
};
ExitRoute ExitRouteFacts(const World& world, std::uint16_t track);

// The main signals at the ends of a track: those whose approach-side neighbour it is.
template <class F>
void ForSignalsBehind(const LayoutState& g, std::uint16_t track, F&& f) {
  const ElementCode code = MakeCode(kStationTrackKind, track);
  for (std::uint16_t i = 1; i <= g.MainSignalCount(); ++i) {
    const MainSignal& s = g.MainSignals[i];
    if (s.Neighbours[NeighbourSlot(s.Flags, kPairFirst)] == code) f(i, s);
  }
}

// What PlaceOnStationTrack weighs to decide whether the arrival is processed.
struct ArrivalFacts {
  bool trainsStop = false;  // the track's stop and length checks apply
  bool hasPlatform = false;
  bool fast = false;          // number below 40000
  bool shunting = false;      // the line holds "Mn"
  bool turnsHere = false;     // the track's station is the turn station
  bool markHere = false;      // ... is the special-mark station
  bool sameStation = false;   // the train last arrived at this station
  bool exitEndsHere = false;  // the set exit route ends in this station
  ExitRoute exit;
};
bool ArrivalDue(const ArrivalFacts& f);

// A train is (again) registered on the track: its location and exit speed, the banker notice,
// and the arrival processing when the rules call for it.
void PlaceOnStationTrack(World& world, Platform& platform, std::uint16_t track);

// A train with a rear banker on a track where the banker may come off gets the notice.
void BankerNotice(World& world, std::uint16_t track);

// The arrival decisions: delay, departure time, platform checks, standing, turning, and the
// departures that waited for this arrival.
void ProcessArrival(World& world, Platform& platform, std::uint16_t track);

// At the train's turn station: reversal, new number, locomotive change, the end of its run.
void TurnTrain(World& world, Platform& platform, std::uint16_t track);

// Signals out of the track that show proceed for a train route are closed and cleared again, so
// that their aspects follow the train's new line.
void ReclearExitSignals(World& world, std::uint16_t track);
// The first signal out of the track that shows proceed for shunting is cleared again.
void ReclearShuntSignal(World& world, std::uint16_t track);

// Once a second: the arrival time of trains that have stood 20 s, the emergency shortening at
// end stations, and the occupied length of tracks whose train has stood long.
void StandingStep(World& world, Platform& platform);
// Once a second: free, empty tracks take no length.
void ResetFreeTrackLengths(World& world);

// The box of a countdown with 0..3 minutes left (0: ready to depart).
BoxColours CountdownBox(int minutesLeft);

// Every tick: the departure countdown of every track, 3-2-1 minutes, then ready.
void Countdown(World& world, std::uint16_t track);
void CountdownStep(World& world);

// Once a second, per track: a train standing beyond its departure time becomes late.
void RefreshDelay(World& world, std::uint16_t track);

// A long train on the next track of the same platform blocks the platform of this track.
bool PlatformTaken(const World& world, std::uint16_t track);

// A train running onto the track passes a train boarding at the previous track of its platform.
void BoardingEndangered(World& world, Platform& platform, std::uint16_t track);

}  // namespace verno
