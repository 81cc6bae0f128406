#pragma once
// The 18 run options every subsystem reads, one byte each, in their stored order.

#include <cstdint>

namespace verno {

// StationClosures and LineClosures.
inline constexpr std::uint8_t kClosuresNone = 0;
inline constexpr std::uint8_t kClosuresAutomatic = 1;
inline constexpr std::uint8_t kClosuresByUser = 2;  // at the user's choice

// RouteCheckMode: what setting a train route checks.
inline constexpr std::uint8_t kCheckDirection = 0x01;     // the train's direction
inline constexpr std::uint8_t kCheckPlatformFree = 0x02;  // that the platform is free as well

// Reserved16: the hidden check box.
inline constexpr std::uint8_t kHiddenOptionBit = 0x01;

struct RunSettings {
  std::uint8_t DayOfWeek = 1;            // 1 = Monday .. 7 = Sunday
  std::uint8_t Speed = 1;                // simulated tenths per real tenth, 1..3
  std::uint8_t ExtraTrainFrequency = 3;  // 0..8
  std::uint8_t RecordChoice = 0;         // slot letter - 64, 0 = none
  std::uint8_t Reserved4 = 0;
  std::uint8_t SoundOn = 0;
  std::uint8_t SignalsShown = 0;  // close-up signal views
  std::uint8_t PanelDone = 0;     // the start panel has been confirmed
  std::uint8_t RepairWagons = 0;
  std::uint8_t PointFailures = 1;
  std::uint8_t StationClosures = kClosuresNone;  // kClosures...
  std::uint8_t LineClosures = kClosuresNone;     // kClosures...
  std::uint8_t WarningsOn = 1;
  std::uint8_t SaveAtEnd = 0;
  std::uint8_t LevelCrossingsOn = 1;
  std::uint8_t RouteCheckMode = 0;  // kCheckDirection, kCheckPlatformFree
  std::uint8_t Reserved16 = 0;      // kHiddenOptionBit
  std::uint8_t VehicleFailures = 0;
};

template <class Io>
void Fields(Io& io, RunSettings& r) {
  io(r.DayOfWeek), io(r.Speed), io(r.ExtraTrainFrequency), io(r.RecordChoice), io(r.Reserved4);
  io(r.SoundOn), io(r.SignalsShown), io(r.PanelDone), io(r.RepairWagons), io(r.PointFailures);
  io(r.StationClosures), io(r.LineClosures), io(r.WarningsOn), io(r.SaveAtEnd), io(r.LevelCrossingsOn);
  io(r.RouteCheckMode), io(r.Reserved16), io(r.VehicleFailures);
}

}  // namespace verno
