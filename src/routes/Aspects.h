#pragma once
// Signals clearing and closing for their routes, and the aspects they show.
//
// An aspect is two characters: the speed the signal allows now ('0' stop or no limit, '3' 30,
// '4' 40, '5' 50, '6' 60, '8' 80, 'A' 100, 'C' 120, 'T' track speed, 'R' reduced, 'X' other),
// then the letter it announces for the next signal ('0' when that one is at stop). A shunting
// route shows "0P".

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ElementCode.h"
#include "core/PString.h"

namespace verno {

struct World;

using Aspect = PString<2>;
inline const Aspect kStopAspect{"00"};
inline const Aspect kShuntingAspect{"0P"};

// Speed code of a lowest section limit in km/h (0, 30, 40, 60 .. 160); 0 for a limit the
// table does not know.
int SpeedCode(int kmh);

// What the aspect of a train route depends on: the lowest speed code of its track sections and
// its length in metres (sections and tracks marked "G" set the braking distance).
struct AspectRoute {
  int speedCode = 0;
  int kmh = 0;  // the lowest limit itself
  std::int32_t metres = 0;
};
AspectRoute AspectRouteOf(const World& world, std::string_view line);

// The plain aspect a signal with these flags shows for the route; empty when it has no lamp
// for it.
std::string_view BasicAspect(std::uint16_t signalFlags, const AspectRoute& route);

// The letter a signal announces for the next signal, from that signal's aspect.
char NextAspectLetter(std::string_view nextAspect);

// The aspect refined by the next signal's aspect: the letter it announces second, the first
// character fitted to the signal's lamps.
Aspect RefinedAspect(std::string_view aspect, std::string_view nextAspect, std::uint16_t signalFlags);

// The main signal at the far end of a route line (its last code, or the signal at the far end of
// the station or line track it ends on); 0 when none.
std::uint16_t FarEndSignal(const World& world, std::string_view line);
// Whether the main or shunting signal of this code faces left; false for any other code.
bool SignalFacesLeft(const World& world, ElementCode signal);

// Stores the plain aspect for the route and the signal's next signal.
void ComputeAspect(World& world, std::uint16_t signal, const AspectRoute& route, std::uint16_t next);

// A main signal clears for its train route (V table) or returns to stop.
void ClearTrainSignal(World& world, std::uint16_t signal);
void CloseTrainSignal(World& world, std::uint16_t signal);

// A signal clears for its shunting route or returns to stop: a main signal (kind 1) with an H
// route, a shunting signal (kind 2) with a P route.
void ClearShuntSignal(World& world, ElementCode signal);
void CloseShuntSignal(World& world, ElementCode signal);

// The aspect of a main signal showing proceed for its train route, computed anew from its route
// and its next signal; nothing for a signal that does not.
void UpdateTrainAspect(World& world, std::uint16_t signal);

// The train standing behind main signal `signal`: on the station track of its first rear link,
// or the first listed on the line track there; 0 when none.
std::uint16_t TrainBehindSignal(const World& world, std::uint16_t signal);

// The train behind main signal `signal` is announced on the track at the far end of its train
// route (the station track's train, or the line track's list and the block section beyond the
// route); withdrawn again when the signal closes.
void AnnounceTrain(World& world, std::uint16_t signal);
void WithdrawTrain(World& world, std::uint16_t signal);

// Recomputes the aspects of the main signals whose next signal is this one.
void RefreshDependants(World& world, std::uint16_t signal);

// Once a second: the signals of set routes of the table ('V', 'H' or 'P') clear when their level
// crossings allow.
void ClearingCheck(World& world, char table);
// The tick's step: the clearing check of the three tables.
void ClearingChecks(World& world);

// Once a second: the aspects of the signals showing proceed for a train route follow their next
// signal.
void RefreshAspects(World& world);

}  // namespace verno
