#pragma once
// The diagram marks besides track sections and points: signals, block sections and their halt
// marks, level crossings, via points, local control posts, static marks and labels, decorations,
// the vehicle spots' fill gauges and the selection frames of a route being composed. Each redraw
// stores its colour in the record where the record keeps one: the colour is the state.

#include <cstdint>

#include "core/ElementCode.h"

namespace verno {

struct World;
struct MainSignal;
struct ShuntSignal;
struct LevelCrossing;
class Platform;

// Drawing direction of a main signal: +1 when exactly one of kSignalFacesLeft and
// kSignalMirrored is set, else -1.
int MainSignalDirection(const MainSignal& signal);
// Head offset of a shunt signal: +2 when exactly one of kSignalFacesLeft and kShuntMirrored is
// set, else -2.
int ShuntSignalDirection(const ShuntSignal& signal);

// Colour: Colour::Stop, Colour::Proceed (a train route) or Colour::ProceedShunting.
void RedrawMainSignal(World& world, std::uint16_t n, int colour);
void RedrawShuntSignal(World& world, std::uint16_t n, int colour);

// The section's line (short or long), then the section drawn with it and its chain.
void RedrawBlockSection(World& world, std::uint16_t n, int colour);
// Halt marks beside the line, drawn while they are on, erased when off.
void DrawHaltMarks(World& world);

// Colour: Colour::Idle, Colour::ClosedByHand, Colour::CrossingHeld, or Colour::Background (hidden).
void RedrawLevelCrossing(World& world, std::uint16_t n, int colour);
// The colour of a crossing that no route holds: closed by hand or idle.
int CrossingIdleColour(const LevelCrossing& crossing);
// On every blink pulse: closing crossings flash.
void BlinkLevelCrossings(World& world);
// Once when the simulation starts: crossings as the level-crossing setting selects.
void ShowLevelCrossingStates(World& world);

void RedrawViaPoint(World& world, std::uint16_t n, int colour);
// Shows or hides all via points; asking to show them while they are shown hides them.
void ShowViaPoints(World& world, bool on);

// The colour a local control post shows for its flag word.
int AuxPostColour(std::uint16_t flags);
void RedrawAuxPost(World& world, Platform& platform, std::uint16_t n);
// The same without the sound; true when the post was drawn anew asking to give its area back.
bool DrawAuxPost(World& world, std::uint16_t n);

// Tick marks, box marks, bar marks and labels.
void DrawStaticMarks(World& world);
void DrawDecoration(World& world, std::uint16_t n);

// Fill gauge of vehicle spot 1..3: value against reference, filled on grey; clear erases it.
void DrawVehicleGauge(World& world, int spot, std::int32_t value, std::int32_t reference, bool clear);

// Frame of a route's start or end: code 1000 + n main signal as start, 2000 + n main signal as
// end, 3000 + n shunt signal (as an end). Off erases it.
void DrawSelectionFrame(World& world, std::uint16_t code, bool on);

}  // namespace verno
