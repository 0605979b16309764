// The editor's operation table SFOp: for every operation number, how its speed/feed table is
// laid out in the editor's grid (table kind, row and column parameters with their units, the
// data columns with headings, display masks, types and units, and the note under the grid).
// It describes the same operations as the catalogue of OperationCatalogue.h, but every word
// comes from the language texts, headings are already chosen for the unit system, and it
// fills two slots the catalogue leaves empty (30 and 39).
//
// The editor's definition shares its name with the catalogue's OperationDef, so it lives in
// the namespace zb::sf (speed/feed editing).
//
// Thread affinity: LoadSFOps is a pure function of its arguments and the language texts; the
// run-wide SFOp is filled once on the user-interface thread and only read afterwards.
#pragma once

#include "library/table/OperationCatalogue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace zb {
namespace sf {

// Column types of the editor: 1 speed, 2 feed (traverse, removal), 3 plain number, 0 not in
// use; the numbers of OperationColumnType.
struct OperationDef {
    std::string Name;      // "" for an empty slot
    std::int16_t Kind = 0; // 0 one row; 1 row headers; 2 row and column headers, columns in pairs
    std::string RowTitle;  // kind 1 and 2
    std::string RowUnits;
    std::string ColTitle; // kind 2
    std::string ColUnits;
    std::int16_t Columns = 0;                                   // data columns, 0 .. 20
    std::array<std::string, kMaxOperationColumns + 1> Format{}; // index 1 .. Columns
    std::array<std::string, kMaxOperationColumns + 1> Title{};  // CR LF between two lines
    std::array<std::int16_t, kMaxOperationColumns + 1> Type{};
    std::array<std::string, kMaxOperationColumns + 1> Units{};
    std::string Notes;
};

// Slots 0 .. kOperationCount; slot n is operation n. Slot 0's Kind holds the number of the
// last operation filled once the table has been loaded (0 before).
using OperationTable = std::array<OperationDef, kOperationCount + 1>;

} // namespace sf

// The mask of row and column headers.
inline constexpr const char* kHeaderMask = "##.###0";

// Builds the table from the language texts: names are text 600 + 100 x application + the
// operation number; headings use the inch or metric unit labels. Each operation is one
// guarded step under "SFLIB-LoadSFOps". `text` defaults to the installed language texts.
sf::OperationTable LoadSFOps(int application, bool metric, const std::function<std::string(int)>& text = {});

// The run's table, filled when the speed/feed tab is first shown (or by any command that needs
// it first, see EnsureSFOps) and read-only afterwards.
extern sf::OperationTable SFOp;
// Fills SFOp once per run with the given application mode and unit system.
const sf::OperationTable& EnsureSFOps(int application, bool metric);

} // namespace zb
