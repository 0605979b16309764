// The statements of the speed/feed tab's lists: materials, classes and tools. (The row of the
// table being edited is opened with OpenSFScope, SFScope.h.) Values are bound, never pasted
// into a statement. Every routine throws RuntimeError (Database.h numbers) on failure.
//
// Thread affinity: that of the connection passed.
#pragma once

#include "library/db/Database.h"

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

} // namespace zb
