// The statements of the speed/feed tab: the entries of its material, class and tool lists, and
// writing the table being edited back into its row (read with FindSFRecord). Values are bound, never pasted
// into a statement. Every routine throws RuntimeError (Database.h numbers) on failure.
//
// Thread affinity: that of the connection passed.
#pragma once

#include "library/db/Database.h"
#include "library/table/SpeedFeedTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

// A list entry: its text and the number it carries (MATINDEX, CLASSINDEX).
struct ListEntry {
    std::string text;
    int number = 0;
    bool operator==(const ListEntry&) const = default;
};

// NAME1 with MATINDEX of every material in the material list's filter and order (the material
// grid's: NAME1 from "*" on, by NAME1, without the template when it is hidden), so that a
// position in one is the same material in the other.
std::vector<ListEntry> MaterialListEntries(Connection& connection, bool hideTemplate);

// CLASSNAME with CLASSINDEX of every class, by CLASSNAME.
std::vector<ListEntry> ClassListEntries(Connection& connection);

// TOOLNAME of every table of a material, class and operation, in the order stored.
std::vector<std::string> ToolNames(Connection& connection, int matIndex, int classIndex, int opIndex);

// Sets ROWDATA, COLDATA and SFDATA of an SFTABLE row to new texts, provided the row still holds
// the texts it was read with (compared character for character; null reads as ""): the update
// is optimistic, as the editor's record sets are. Throws 3197 when the row was changed or
// deleted since it was read.
void UpdateSFTexts(Connection& connection, std::int64_t rowId, const SFTexts& asRead, const SFTexts& texts);

} // namespace zb
