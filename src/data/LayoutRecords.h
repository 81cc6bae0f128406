#pragma once
// Records of the layout model, read from the topology file. Field order, widths and
// signedness are those of the saved-state byte images; each record kind has one field list
// (Fields) that writes, reads and measures its image through core/ByteImage.h.
//
// Fields named SpareN are words the loader only initialises; the subsystems that use them
// name them (their comments say which values they are known to hold).

#include <cstdint>

#include "core/ElementCode.h"
#include "core/PString.h"
#include "core/SimTime.h"
#include "data/CommandStack.h"
#include "data/LayoutArray.h"
#include "screen/Palette.h"

namespace verno {

using Neighbours4 = SlotArray<ElementCode, 4>;

// MainSignal::Flags. The low six bits are the proceed aspects the signal can show (its lamps and
// speed strips); the number in the file is OR-ed in with the marks.
inline constexpr std::uint16_t kSignalAspects = 0x003F;
inline constexpr std::uint16_t kSignalShows40 = 0x0001;  // the lower yellow lamp: 40 (30 with kSignalShows30)
inline constexpr std::uint16_t kSignalShows60 = 0x0002;  // the yellow strip: 60
inline constexpr std::uint16_t kSignalShows30 = 0x0004;  // the white lamp: with kSignalShows40, 30
inline constexpr std::uint16_t kSignalShows80 = 0x0008;  // the green strip: 80
inline constexpr std::uint16_t kSignalShows100 = 0x0010;      // two green strips: 100
inline constexpr std::uint16_t kSignalShows120 = 0x0020;      // the "12" sign: 120
inline constexpr std::uint16_t kSignalAlsoShunting = 0x0040;  // may also start shunting routes ("S")
inline constexpr std::uint16_t kSignalFacesLeft = 0x0080;     // main and shunt signals alike ("L")
inline constexpr std::uint16_t kSignalMirrored = 0x0100;      // drawn on the other side of its track
inline constexpr std::uint16_t kSignalGantry = 0x0200;        // on a gantry ("k")
inline constexpr std::uint16_t kSignalPlate5 = 0x0400;        // speed plate "5"
inline constexpr std::uint16_t kSignalAutomatic = 0x8000;     // automatic signal mode is on

struct MainSignal {
  Neighbours4 Neighbours;  // pair 1-2 is the rear for a right-facing signal, 3-4 for a left-facing one
  std::uint16_t X = 0, Y = 0;
  std::uint16_t Flags = 0;  // kSignal...
  PString<8> Name;          // station letter, then the label
  std::int32_t RouteLink = 0;
  std::uint16_t Spare1 = 0;
  PString<2> Aspect{"00"};
  std::uint16_t State = Colour::Stop;
  std::uint16_t Spare2 = 0, Spare3 = 0;  // with Spare1: crossing lead time, next signal, route end
  std::int32_t StateTime = kNever;
};

// ShuntSignal::Flags, besides kSignalFacesLeft ("L" or "l").
inline constexpr std::uint16_t kShuntGround = 0x0001;    // a ground signal (the direction in lower case)
inline constexpr std::uint16_t kShuntMirrored = 0x0040;  // drawn mirrored (the label in lower case)

// ShuntSignal::Indication.
inline constexpr char kShuntAtStop = '0';
inline constexpr char kShuntShowsProceed = 'K';

struct ShuntSignal {
  Neighbours4 Neighbours;
  std::uint16_t X = 0, Y = 0;
  std::uint16_t Flags = 0;  // kSignalFacesLeft, kShunt...
  PString<6> Name;          // station letter, "Se", then the label
  std::int32_t Spare1 = 0;
  std::int32_t RouteLink = 0;
  std::uint16_t Spare2 = 0;
  char Indication = kShuntAtStop;
  std::uint16_t State = Colour::Stop;
  std::uint16_t Spare3 = 0;  // with Spare2: crossing lead time, route end
  std::int32_t StateTime = kNever;
};

// BlockSection::Flags.
inline constexpr std::uint16_t kBlockHalt = 0x0001;           // a halt lies on the section: its mark is drawn
inline constexpr std::uint16_t kBlockWarned = 0x0002;         // its train was warned or stopped at the signal
inline constexpr std::uint16_t kBlockDrawnLong = 0x0004;      // drawn from x - 12 to x + 16, else x to x + 4
inline constexpr std::uint16_t kBlockHaltOtherSide = 0x0008;  // the halt mark lies on the other side
inline constexpr std::uint16_t kBlockAheadClear =
    0x0020;  // a route ending on it announces the block ahead free
inline constexpr std::uint16_t kBlockTrainRunning = 0x0100;

struct BlockSection {
  Neighbours4 Neighbours;  // slot 1: its line track; slots 2 and 4: the sections before and after
  std::uint16_t X = 0, Y = 0;
  std::uint16_t BlockTrain = 0;
  std::int32_t EnteredAt = 0;
  std::int32_t TailClearAt = 0;
  std::int32_t RunTime = 0;
  std::uint16_t Flags = 0;  // kBlock...
  std::uint16_t SegmentChain = 0;
  std::uint8_t SpeedLimit = 0;  // m/s
  std::int32_t Length = 0;      // units of 100 m
  std::uint8_t State = Colour::FreeTrack;
  std::int8_t Gradient = 0;  // per mille, relative to the direction of travel
  std::uint16_t Spare1 = 0;
  std::uint16_t DrawNext = 0;
  std::int32_t StateTime = kNever;
};

// TrackSection::Flags. The low bits come from the file: the speed class (bits 0..5, see
// SpeedClassKmh) and the side swap. The high bits remember how the section was coloured since
// it was last free (the section redraw keeps them), the others are set by the route Parts.
inline constexpr std::uint16_t kSectionSwapsSides = 0x0040;  // a walk through it continues on the other pair
inline constexpr std::uint16_t kSectionVanishing = 0x0080;   // vehicles out through its boundary track vanish
inline constexpr std::uint16_t kSectionLocalArea = 0x0100;   // its local area is handed to a local post
inline constexpr std::uint16_t kSectionClosureAnnounced =
    0x0400;                                                    // the end of its closure has been announced
inline constexpr std::uint16_t kSectionKeptWhenFree = 0x07FF;  // what drawing it free leaves
inline constexpr std::uint16_t kSectionYellowSeen = 0x0800;    // closed
inline constexpr std::uint16_t kSectionWhiteTwice = 0x1000;    // in two shunting routes
inline constexpr std::uint16_t kSectionWhiteOnce = 0x2000;     // in a shunting route or a local-post area
inline constexpr std::uint16_t kSectionGreenSeen = 0x4000;     // in a train route
inline constexpr std::uint16_t kSectionGreenKept = 0x8000;     // kSectionGreenSeen stays while trains pass
inline constexpr std::uint16_t kSectionInShuntRoutes = kSectionWhiteTwice | kSectionWhiteOnce;
inline constexpr std::uint16_t kSectionInRoutes =
    kSectionInShuntRoutes | kSectionGreenSeen;  // since it was occupied

struct TrackSection {
  Neighbours4 Neighbours;
  std::uint16_t X = 0, Y = 0;
  PString<3> Shape;
  std::uint8_t Length = 0;  // units of 10 m
  std::uint8_t State = Colour::FreeTrack;
  PString<7> Code;                          // station letter first; "G" tested by the route rules
  std::uint16_t Flags = 0;                  // speed class, kSection...
  std::int32_t EndLinkA = 0, EndLinkB = 0;  // signed points; EndLinkA 0: EndLinkB is a level crossing
  std::uint16_t DrawLength1 = 0, DrawLength2 = 0;
  std::uint16_t SegmentChain = 0;
};

inline const PString<4> kNoTimeText{"    "};
inline const PString<6> kBlank6{"      "};

// StationTrack::PlatformFlags.
inline constexpr std::uint16_t kTrackHasPlatform = 0x0001;
inline constexpr std::uint16_t kTrackTrainsStop = 0x0002;        // the stop and length checks apply
inline constexpr std::uint16_t kTrackRepairWagons = 0x0004;      // repair wagons may be left on it
inline constexpr std::uint16_t kTrackOverduePenalised = 0x0008;  // its overdue departure has been booked
inline constexpr std::uint16_t kTrackMayClose = 0x0010;          // may be closed by the automatic closures
inline constexpr std::uint16_t kTrackBankerOffS = 0x0020;        // a banker may be detached, trains to "S"
inline constexpr std::uint16_t kTrackBankerOffL = 0x0040;        // the same for trains to "L"
inline constexpr std::uint16_t kTrackNoSupervision = 0x0080;
inline constexpr std::uint16_t kTrackNamePrefixed = 0x0100;  // its name follows a mark character
inline constexpr std::uint16_t kTrackNameSuffixed = 0x0200;  // its name is followed by a mark character

struct StationTrack {
  Neighbours4 Neighbours;  // set by linking: slots 1 and 4 the end signals, slot 2 the section beside
  std::uint16_t X = 0, Y = 0;
  PString<6> Name;  // station letter first
  std::uint16_t TrainIndex = 0;
  std::uint16_t ExpectedTrain = 0;
  PString<100> Occupants;
  std::uint16_t PlatformFlags = 0;  // kTrack...
  PString<2> Marks;
  PString<4> ArrivalTime = kNoTimeText, DepartureTime = kNoTimeText;
  PString<6> ClearTime = kBlank6;  // hhmmss of the last clearing of the track's signal
  PString<6> SpareLoco = kBlank6;
  std::int32_t ArrivedAt = 0;
  std::int32_t StateTime = kNever;
  std::int32_t OccupiedLength = 0;
  std::uint16_t MinStand = 0;
  std::uint8_t BoxForeground = 0, BoxBackground = 0;
  PString<25> Text1, Text2;
  std::uint16_t ExitSpeed = 50;  // m/s, from the speed class of the section beside the exit signal
};

// LineTrack::DrawFlags, the line's option word from the file.
inline constexpr std::uint16_t kLineListUpwards = 0x0001;  // its train list runs upwards
inline constexpr std::uint16_t kLineArrowLeft = 0x0002;    // a direction arrow with the block box to its left
inline constexpr std::uint16_t kLineArrowRight = 0x0004;   // ... to its right
inline constexpr std::uint16_t kLineSecondColumn = 0x001E;     // any of these: the list has a second column
inline constexpr std::uint16_t kLineNoApproachWatch = 0x0040;  // trains approaching are not supervised
inline constexpr std::uint16_t kLineListRaised = 0x0080;
inline constexpr std::uint16_t kLineArrowReversed = 0x0100;

// LineTrack::LineFlags, the line's status: (file field 10) mod 10, then set at run time.
inline constexpr std::uint8_t kLineDirection = 0x01;
inline constexpr std::uint8_t kLineRouteSet = 0x02;        // a route is set onto the line
inline constexpr std::uint8_t kLineEndNoticeGiven = 0x04;  // the end of its closure has been announced
inline constexpr std::uint8_t kLineFirstRowHighlighted = 0x08;
inline constexpr std::uint8_t kLineOccupied = 0x10;
inline constexpr std::uint8_t kLineClosed = 0x20;
inline constexpr std::uint8_t kLineEmergencyReversal = 0x40;
inline constexpr std::uint8_t kLineFree = 0x80;  // free, and its direction may be changed automatically

// LineTrack::BlockFlags.
inline constexpr std::uint8_t kLineBlockBoxRed = 0x01;

struct LineTrack {
  Neighbours4 Neighbours;  // set by linking: slot 4 or 1 the main signal at that end
  std::uint16_t X = 0, Y = 0;
  std::uint16_t DrawFlags = 0;  // kLine... options
  std::uint8_t Twin = 0;
  std::uint8_t Spare1 = 0;
  SlotArray<std::uint16_t, 10> Trains;
  std::int8_t ListOffsetX = 0;
  std::uint8_t ListRows = 0;
  std::uint8_t FirstBlock = 0, LastBlock = 0;
  std::uint8_t LineFlags = 0;   // kLine... status
  std::uint8_t BlockFlags = 0;  // kLineBlockBoxRed
  std::uint16_t Spare2 = 0;
  std::int32_t LineTime = 0;
  PString<3> TrackCode;  // station letter, track number character, station letter
  PString<20> Tags;      // two characters per listed train
  PString<6> ClearTime = kBlank6;
};

struct BoundaryTrack {
  Neighbours4 Neighbours;  // set by linking: slot 4 or 1 the shunting signal, slot 2 the section beside
  std::uint16_t X = 0, Y = 0;
  PString<8> Name;
  PString<100> Occupants;
  std::int32_t EnteredAt = 0;
  std::int32_t OccupiedLength = 0;  // tens of metres of what stands on it
  std::uint16_t StandTime = 0;      // tenths of a second from EnteredAt before a unit may set off
};

struct ViaPoint {
  Neighbours4 Neighbours;
  std::uint16_t X = 0, Y = 0;
  char Kind = ' ';
  PString<9> Name;
};

// Station::StationFlags, from the marks after the short name in the file, and one mark set at
// run time.
inline constexpr std::uint8_t kStationStarShown = 0x01;  // a star is shown beside its label
inline constexpr std::uint8_t kStationMarkV = 0x04;      // "v" fourth
inline constexpr std::uint8_t kStationMarkX = 0x08;      // "x" fifth: not offered as a destination
inline constexpr std::uint8_t kStationMarkAt = 0x10;     // "@" fourth: used by the turn rules
inline constexpr std::uint8_t kStationMarkN = 0x20;  // "N" fourth: a track without platform is not reported

struct Station {
  std::uint16_t X = 0, Y = 0;
  std::int32_t Number = 0;  // x dividing the station from its linked part; negative = not controlled
  char LinkedStation = ' ';
  CommandStack Stack;  // its entries, mode and count are stored apart in the image (see Fields)
  SlotArray<std::int32_t, 3> ReleaseDue{{kNever, kNever, kNever}};  // delayed-release slots
  std::int32_t Spare1 = 10;
  SlotArray<std::uint16_t, 3> ReleaseSignals;
  PString<3> ShortName;
  std::uint8_t StationFlags = 0;  // kStationMark...
  PString<16> Platforms;          // arrangement letter and track groups, or "@" + the station it is part of
  std::int32_t Code = 0;
  std::uint8_t Spare2 = 0;
};

struct TickMark {
  std::uint16_t X = 0, Y = 0;
};
struct BoxMark {
  std::uint16_t X = 0, Y = 0;
};
struct BarMark {
  std::uint16_t X = 0, Y = 0;
};

inline const PString<170> kFiveBlanks{"     "};

// RequestBox::Flags.
inline constexpr std::uint16_t kRequestOffered = 0x0001;  // an offer is shown and waits for the answer
inline constexpr std::uint16_t kRequestAccepted = 0x0002;
inline constexpr std::uint16_t kRequestRefused = 0x0004;        // also when the offer expires
inline constexpr std::uint16_t kRequestAcceptedEarly = 0x0008;  // accepted while the line was not yet free
inline constexpr std::uint16_t kRequestLineHeld = 0x0020;
inline constexpr std::uint16_t kRequestFacesLeft = 0x0080;  // "L"

struct RequestBox {
  std::uint16_t X = 0, Y = 0;
  std::uint16_t Flags = 0;  // kRequest...
  std::uint8_t Neighbour = 0;
  std::uint16_t Line = 0;
  SlotArray<PString<170>, 5> Requests{{kFiveBlanks, kFiveBlanks, kFiveBlanks, kFiveBlanks, kFiveBlanks}};
  std::int32_t RequestTime = kNever;
  std::int32_t Answer = -1;
  SlotArray<std::int32_t, 5> RequestIds{{-1, -1, -1, -1, -1}};
};

struct Decoration {
  std::uint16_t X = 0, Y = 0, Size = 0;
  char Kind = ' ';
};

struct VehicleSpot {
  std::uint16_t X = 0, Y = 0, Size = 0;
  std::uint16_t TrackSection = 0;   // index
  std::uint16_t BoundaryTrack = 0;  // index
  PString<2> Mark{"  "};
};

using HelpLine = PString<60>;
using LegendLine = PString<64>;

// AuxPost::Flags.
inline constexpr std::uint16_t kPostActive = 0x0001;    // the local area is handed to the post
inline constexpr std::uint16_t kPostWorkDone = 0x0002;  // the post's work is finished
inline constexpr std::uint16_t kPostCalled = 0x0004;    // the post is called
inline constexpr std::uint16_t kPostReleaseRequested =
    0x0008;  // it closed its signal and gives the area back

struct AuxPost {
  std::uint16_t X = 0, Y = 0;
  std::uint16_t Spare1 = 0;
  std::uint16_t SpotNumber = 0;  // vehicle spot 1..3
  std::int32_t Time1 = kNever, Time2 = kNever;
  PString<8> Name;
  PString<2> Mark{"  "};
  PString<110> Text;
  std::uint8_t Pad1 = 0;    // keeps the following words on even offsets, as the stored image has them
  std::uint16_t Flags = 0;  // kPost...
  std::uint16_t Neighbour1 = 0;
  std::uint16_t Neighbour2 = 0;
  std::int32_t Spare2 = 0;
};

struct Segment {
  std::uint16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  std::uint16_t Colour = 0;
  std::uint16_t Next = 0;  // segment drawn after this one, 0 = end of chain
};

struct MapLabel {
  std::uint16_t X = 0, Width = 0;
  PString<10> Title;
  std::uint8_t Spare1 = 0, Spare2 = 0;
};

// Point::Position: the position in the low two bits, the target of a movement above them.
inline constexpr std::uint8_t kPointPlus = 1;  // normal
inline constexpr std::uint8_t kPointMinus = 2;
inline constexpr std::uint8_t kPointMoving = 3;
inline constexpr std::uint8_t kPointPositionBits = 0x03;
inline constexpr std::uint8_t kPointTargetPlus = 0x04;
inline constexpr std::uint8_t kPointTargetMinus = 0x08;
inline constexpr std::uint8_t kPointTargetBits = 0x0C;
inline constexpr int kPointTargetShift = 2;           // the target bits shifted down are a position
inline constexpr std::uint8_t kPointMoveMark = 0x10;  // cleared when a movement ends
inline constexpr std::uint8_t kPointFailed = 0x80;    // a failure has been reported

struct Point {
  std::int32_t EndA = 0, EndB = 0;     // signed point ends
  std::uint8_t Position = kPointPlus;  // kPoint...
  std::int32_t MoveTime = kNever;
  PString<13> Name;
};

struct Label {
  std::uint16_t X = 0, Y = 0;
  PString<40> Text;
};

// PointEnd::Lock: the number of set routes that hold the point end, and this bit.
inline constexpr std::uint8_t kLockHeldTwice = 0x80;  // held twice by one route

struct PointEnd {
  std::uint16_t Section = 0;  // track section index
  std::uint8_t EndType = 0;
  std::uint8_t Lock = 0;
};

// LevelCrossing::Flags.
inline constexpr std::uint16_t kCrossingClosed = 0x0001;
inline constexpr std::uint16_t kCrossingClosing = 0x0002;  // the barriers are moving
inline constexpr std::uint16_t kCrossingClosedByHand = 0x0004;
inline constexpr std::uint16_t kCrossingCloseRequested = 0x0008;
inline constexpr std::uint16_t kCrossingMarked = 0x0010;  // a mark of the crossing step, cleared each step
inline constexpr std::uint16_t kCrossingHeld = 0x0020;    // held closed until the station's stack is empty

// LevelCrossing::CrossingType.
inline constexpr std::uint16_t kCrossingTwoCrosses = 0x0004;

struct LevelCrossing {
  std::uint16_t X = 0, Y = 0;
  std::uint16_t Spare1 = 0;
  std::uint16_t ClosingTime = 0;  // seconds
  std::uint16_t Flags = 0;        // kCrossing...
  std::uint16_t Spare2 = 0;
  std::uint16_t CrossingType = 0;  // kCrossingTwoCrosses
  std::int32_t StateTime = kNever;
  PString<8> Name;
  std::uint8_t Pad1 = 0;  // rounds the image to an even size, as the stored image has it
};

// ---- Field lists ---------------------------------------------------------------------------

template <class Io>
void Fields(Io& io, MainSignal& r) {
  io(r.Neighbours.items), io(r.X), io(r.Y), io(r.Flags), io(r.Name), io(r.RouteLink), io(r.Spare1);
  io(r.Aspect), io(r.State), io(r.Spare2), io(r.Spare3), io(r.StateTime);
}

template <class Io>
void Fields(Io& io, ShuntSignal& r) {
  io(r.Neighbours.items), io(r.X), io(r.Y), io(r.Flags), io(r.Name), io(r.Spare1), io(r.RouteLink);
  io(r.Spare2), io(r.Indication), io(r.State), io(r.Spare3), io(r.StateTime);
}

template <class Io>
void Fields(Io& io, BlockSection& r) {
  io(r.Neighbours.items), io(r.X), io(r.Y), io(r.BlockTrain), io(r.EnteredAt), io(r.TailClearAt);
  io(r.RunTime), io(r.Flags), io(r.SegmentChain), io(r.SpeedLimit), io(r.Length), io(r.State);
  io(r.Gradient), io(r.Spare1), io(r.DrawNext), io(r.StateTime);
}

template <class Io>
void Fields(Io& io, TrackSection& r) {
  io(r.Neighbours.items), io(r.X), io(r.Y), io(r.Shape), io(r.Length), io(r.State), io(r.Code);
  io(r.Flags), io(r.EndLinkA), io(r.EndLinkB), io(r.DrawLength1), io(r.DrawLength2), io(r.SegmentChain);
}

template <class Io>
void Fields(Io& io, StationTrack& r) {
  io(r.Neighbours.items), io(r.X), io(r.Y), io(r.Name), io(r.TrainIndex), io(r.ExpectedTrain);
  io(r.Occupants), io(r.PlatformFlags), io(r.Marks), io(r.ArrivalTime), io(r.DepartureTime);
  io(r.ClearTime), io(r.SpareLoco), io(r.ArrivedAt), io(r.StateTime), io(r.OccupiedLength);
  io(r.MinStand), io(r.BoxForeground), io(r.BoxBackground), io(r.Text1), io(r.Text2), io(r.ExitSpeed);
}

template <class Io>
void Fields(Io& io, LineTrack& r) {
  io(r.Neighbours.items), io(r.X), io(r.Y), io(r.DrawFlags), io(r.Twin), io(r.Spare1), io(r.Trains.items);
  io(r.ListOffsetX), io(r.ListRows), io(r.FirstBlock), io(r.LastBlock), io(r.LineFlags);
  io(r.BlockFlags), io(r.Spare2), io(r.LineTime), io(r.TrackCode), io(r.Tags), io(r.ClearTime);
}

template <class Io>
void Fields(Io& io, BoundaryTrack& r) {
  io(r.Neighbours.items), io(r.X), io(r.Y), io(r.Name), io(r.Occupants), io(r.EnteredAt);
  io(r.OccupiedLength), io(r.StandTime);
}

template <class Io>
void Fields(Io& io, ViaPoint& r) {
  io(r.Neighbours.items), io(r.X), io(r.Y), io(r.Kind), io(r.Name);
}

// The command stack is stored as all segments (entry by entry), then the five labels, then
// the five class bytes; its mode and count come later in the record.
template <class Io>
void Fields(Io& io, Station& r) {
  io(r.X), io(r.Y), io(r.Number), io(r.LinkedStation);
  for (CommandEntry& e : r.Stack.Entries) io(e.Segments.items);
  for (CommandEntry& e : r.Stack.Entries) io(e.Label);
  for (CommandEntry& e : r.Stack.Entries) io(e.RouteClass);
  io(r.ReleaseDue.items), io(r.Spare1), io(r.ReleaseSignals.items), io(r.ShortName), io(r.StationFlags);
  io(r.Platforms), io(r.Stack.Mode), io(r.Stack.Count), io(r.Code), io(r.Spare2);
}

template <class Io>
void Fields(Io& io, TickMark& r) {
  io(r.X), io(r.Y);
}
template <class Io>
void Fields(Io& io, BoxMark& r) {
  io(r.X), io(r.Y);
}
template <class Io>
void Fields(Io& io, BarMark& r) {
  io(r.X), io(r.Y);
}

template <class Io>
void Fields(Io& io, RequestBox& r) {
  io(r.X), io(r.Y), io(r.Flags), io(r.Neighbour), io(r.Line), io(r.Requests.items), io(r.RequestTime);
  io(r.Answer), io(r.RequestIds.items);
}

template <class Io>
void Fields(Io& io, Decoration& r) {
  io(r.X), io(r.Y), io(r.Size), io(r.Kind);
}

template <class Io>
void Fields(Io& io, VehicleSpot& r) {
  io(r.X), io(r.Y), io(r.Size), io(r.TrackSection), io(r.BoundaryTrack), io(r.Mark);
}

template <class Io>
void Fields(Io& io, AuxPost& r) {
  io(r.X), io(r.Y), io(r.Spare1), io(r.SpotNumber), io(r.Time1), io(r.Time2), io(r.Name), io(r.Mark);
  io(r.Text), io(r.Pad1), io(r.Flags), io(r.Neighbour1), io(r.Neighbour2), io(r.Spare2);
}

template <class Io>
void Fields(Io& io, Segment& r) {
  io(r.X1), io(r.Y1), io(r.X2), io(r.Y2), io(r.Colour), io(r.Next);
}

template <class Io>
void Fields(Io& io, MapLabel& r) {
  io(r.X), io(r.Width), io(r.Title), io(r.Spare1), io(r.Spare2);
}

template <class Io>
void Fields(Io& io, Point& r) {
  io(r.EndA), io(r.EndB), io(r.Position), io(r.MoveTime), io(r.Name);
}

template <class Io>
void Fields(Io& io, Label& r) {
  io(r.X), io(r.Y), io(r.Text);
}

template <class Io>
void Fields(Io& io, PointEnd& r) {
  io(r.Section), io(r.EndType), io(r.Lock);
}

template <class Io>
void Fields(Io& io, LevelCrossing& r) {
  io(r.X), io(r.Y), io(r.Spare1), io(r.ClosingTime), io(r.Flags), io(r.Spare2), io(r.CrossingType);
  io(r.StateTime), io(r.Name), io(r.Pad1);
}

// ---- Data of the area that the program must not hold as constants ----------------------
// Read with the topology but never part of a saved state: the topology is read again for
// every run.

// "Z" line: a shunting locomotive of the area and where it stands at the start of a run.
struct AreaLoco {
  PString<8> Name;                // the locomotive's entry text, e.g. "Z1"
  ElementCode BoundaryTrack = 0;  // 7xxx: the boundary track it stands on
  ElementCode Section = 0;        // 4xxx: the track section drawn occupied under it
};

// "Y" line: a rule of the program that holds only at the stations the area names for it.
enum class StationRule : std::uint8_t {
  None = 0,
  SlowStart = 1,  // "ROZJEZD": a route of 9..11 m/s from or into the station is started at 8 m/s
};
struct StationRuleLine {
  StationRule Rule = StationRule::None;
  PString<26> Stations;  // station letters, each at most once; empty = no station
};

// "O" line: one stroke of the overview map of the info panel.
struct OverviewItem {
  char Kind = 'L';  // 'L' line, 'B' filled box, 'T' text (X2, Y2 unused)
  std::uint8_t Colour = 0;
  std::uint16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  PString<60> Text;
};

// ---- Small rules on the records ------------------------------------------------------------

constexpr bool FacesLeft(std::uint16_t signalFlags) {
  return (signalFlags & kSignalFacesLeft) != 0;
}

// The members of a signal's neighbour pair.
inline constexpr int kPairFirst = 1;
inline constexpr int kPairSecond = 2;

// The slot of a signal's neighbour pair that the linking and the auxiliary posts use (which:
// kPairFirst or kPairSecond); slots 1-2 facing right, 3-4 facing left.
constexpr std::size_t NeighbourSlot(std::uint16_t signalFlags, int which) {
  return 2 * (FacesLeft(signalFlags) ? 1 : 0) + 1 + (which == kPairSecond ? 1 : 0);
}

// Speed class of a track section, bits 0..5 of its flags; with several bits the lowest wins.
constexpr int SpeedClassKmh(std::uint16_t flags) {
  constexpr int kKmh[] = {60, 80, 100, 120, 140, 160};
  for (int bit = 0; bit < 6; ++bit)
    if (flags & (1u << bit)) return kKmh[bit];
  return 40;
}
constexpr std::uint16_t SpeedClassMs(std::uint16_t flags) {
  constexpr std::uint16_t kMs[] = {17, 22, 28, 33, 39, 44};
  for (int bit = 0; bit < 6; ++bit)
    if (flags & (1u << bit)) return kMs[bit];
  return 11;
}

}  // namespace verno
