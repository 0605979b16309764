// The operation catalogue of the whole system: the 43 machining operations for which the
// library keeps speed/feed tables, and for each the layout of its table (columns with titles,
// units and types, the quantities that index its rows and column groups, a note). Operation
// numbers are the OPINDEX keys stored in SFTABLE and passed by host programs, so this table
// defines the meaning of every stored table. The server's catalogue members read it (built
// when first asked for); the editor's operation table and the database tools read column
// names and types from it.
//
// Ownership and threads: StandardOperationCatalogue() answers one immutable table built on
// first use (thread-safe); callers that need their own copy copy the array.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zb {

constexpr int kOperationCount = 43;
constexpr int kMaxOperationColumns = 20;

// Column types: what a column holds, which decides how the editor converts and changes it.
enum OperationColumnType : std::int16_t {
    ColumnTypeNone = 0,
    ColumnTypeSpeed = 1,  // surface speed, units "foot"
    ColumnTypeFeed = 2,   // feed, traverse or removal, units "inch" or "inch2"
    ColumnTypeNumber = 3, // plain number (passes, peck diameters, pierce seconds), units ""
};

struct OperationColumn {
    std::string inchTitle;
    std::string metricTitle;
    std::string units; // "foot", "inch", "inch2", "pitch" or ""
    std::int16_t type = ColumnTypeNone;
};

// One slot of the catalogue. Slot 0 and column 0 are never filled; an empty slot has the
// name "", no ranges, no columns and no notes.
struct OperationDef {
    std::string name;
    std::int16_t ranges = 0; // 0, 1 or 2: range 1 indexes rows, range 2 column groups
    std::string range1Title;
    std::string range1Units;
    std::string range2Title;
    std::string range2Units;
    std::int16_t columns = 0; // 0 .. kMaxOperationColumns
    std::array<OperationColumn, kMaxOperationColumns + 1> column{};
    std::string notes;
};

// Slots 0 .. kOperationCount; slot n is operation n.
using OperationCatalogue = std::array<OperationDef, kOperationCount + 1>;

const OperationCatalogue& StandardOperationCatalogue();

// The operation numbers as the type library publishes them (enumeration QPXFSOpNumber).
enum QPXFSOpNumber : std::int32_t {
    FSOp_TurnSinglePoint = 1,
    FSOp_FormAndGroove = 2,
    FSOp_CutoffAndThinGroove = 3,
    FSOp_SinglePointThread = 4,
    FSOp_HollowMill = 5,
    FSOp_FaceMill = 6,
    FSOp_SlabMill = 7,
    FSOp_SideAndSlotMill = 8,
    FSOp_EndMillPeripheral = 9,
    FSOp_EndMillSlot = 10,
    FSOp_Drill = 11,
    FSOp_GunDrill = 14,
    FSOp_ThreadDie = 15,
    FSOp_RoughReam = 16,
    FSOp_FinishReam = 17,
    FSOp_Bore = 18,
    FSOp_Trepan = 19,
    FSOp_Tap = 20,
    FSOp_Broach = 21,
    FSOp_GearHobb = 22,
    FSOp_GearShape = 24,
    FSOp_GearShave = 25,
    FSOp_CounterBoreSpotFace = 26,
    FSOp_RollerBurnish = 27,
    FSOp_ReciprocalSurfaceGrind = 29,
    FSOp_CylindricalGrind = 31,
    FSOp_BandSaw = 32,
    FSOp_CircularSaw = 33,
    FSOp_Lapp = 34,
    FSOp_Hone = 35,
    FSOp_RotarySurfaceGrind = 37,
    FSOp_CenterlessThruFeedGrind = 38,
    FSOp_LaserCut = 40,
    FSOp_PlasmaCut = 41,
    FSOp_OxyfuelCut = 42,
    FSOp_WaterjetCut = 43,
};

struct OperationEnumerator {
    std::string_view name;
    std::int32_t value;
};

// The 36 members of QPXFSOpNumber in their published order.
constexpr std::array<OperationEnumerator, 36> kQPXFSOpNumberMembers{{
    {"FSOp_TurnSinglePoint", FSOp_TurnSinglePoint},
    {"FSOp_FormAndGroove", FSOp_FormAndGroove},
    {"FSOp_CutoffAndThinGroove", FSOp_CutoffAndThinGroove},
    {"FSOp_SinglePointThread", FSOp_SinglePointThread},
    {"FSOp_HollowMill", FSOp_HollowMill},
    {"FSOp_FaceMill", FSOp_FaceMill},
    {"FSOp_SlabMill", FSOp_SlabMill},
    {"FSOp_SideAndSlotMill", FSOp_SideAndSlotMill},
    {"FSOp_EndMillPeripheral", FSOp_EndMillPeripheral},
    {"FSOp_EndMillSlot", FSOp_EndMillSlot},
    {"FSOp_Drill", FSOp_Drill},
    {"FSOp_GunDrill", FSOp_GunDrill},
    {"FSOp_ThreadDie", FSOp_ThreadDie},
    {"FSOp_RoughReam", FSOp_RoughReam},
    {"FSOp_FinishReam", FSOp_FinishReam},
    {"FSOp_Bore", FSOp_Bore},
    {"FSOp_Trepan", FSOp_Trepan},
    {"FSOp_Tap", FSOp_Tap},
    {"FSOp_Broach", FSOp_Broach},
    {"FSOp_GearHobb", FSOp_GearHobb},
    {"FSOp_GearShape", FSOp_GearShape},
    {"FSOp_GearShave", FSOp_GearShave},
    {"FSOp_CounterBoreSpotFace", FSOp_CounterBoreSpotFace},
    {"FSOp_RollerBurnish", FSOp_RollerBurnish},
    {"FSOp_ReciprocalSurfaceGrind", FSOp_ReciprocalSurfaceGrind},
    {"FSOp_CylindricalGrind", FSOp_CylindricalGrind},
    {"FSOp_BandSaw", FSOp_BandSaw},
    {"FSOp_CircularSaw", FSOp_CircularSaw},
    {"FSOp_Lapp", FSOp_Lapp},
    {"FSOp_Hone", FSOp_Hone},
    {"FSOp_RotarySurfaceGrind", FSOp_RotarySurfaceGrind},
    {"FSOp_CenterlessThruFeedGrind", FSOp_CenterlessThruFeedGrind},
    {"FSOp_LaserCut", FSOp_LaserCut},
    {"FSOp_PlasmaCut", FSOp_PlasmaCut},
    {"FSOp_OxyfuelCut", FSOp_OxyfuelCut},
    {"FSOp_WaterjetCut", FSOp_WaterjetCut},
}};

// The enumerator of an operation number, "" for the slots that have none (12, 13, 23, ...).
std::string_view OperationEnumeratorName(int opIndex) noexcept;

} // namespace zb
