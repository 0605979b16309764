// Copy and paste of speed/feed tables: what a copy remembers (CopyBuffer), which tables a copy
// of each kind selects, when a paste is refused, and the paste plan: which source table goes
// to which target keys and whether a table is there already (then it is replaced in place,
// otherwise added).
//
// A copy remembers the selection, not the tables: the tables are read when pasting, so a paste
// takes the source tables as they are then.
//
// Thread affinity: none; plain values and pure functions.
#pragma once

#include "library/db/SFScope.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

// The four scopes of a copy: a material's tables ("material"), those of its current operation
// ("operation"), of its current class ("class"), or the current table alone ("tool").
enum class CopyKind { None, Material, Operation, Class, Tool };

// "material", "operation", "class", "tool"; "" for None.
std::string_view CopyKindName(CopyKind kind);
// The kind a CopyFunction argument names (exactly as above); None for any other text.
CopyKind CopyKindNamed(std::string_view name);
// The kind of the copy dialog's option number: 1 material, 2 operation, 3 class, 4 tool.
CopyKind CopyKindOfOption(int option);

// Places (from 0, -1 for none) of the selected entries of the tab's four lists.
struct ListPositions {
    int material = -1;
    int tool = -1;
    int operation = -1;
    int classPosition = -1;
    bool operator==(const ListPositions&) const = default;
};

struct CopyBuffer {
    CopyKind kind = CopyKind::None;
    SFScope source;
    ListPositions positions;

    bool Empty() const { return kind == CopyKind::None; }
    // The source as its documented query text ("SELECT * FROM SFTABLE WHERE [MATINDEX]=4 AND
    // ..."), for the debug trace.
    std::string SourceQuery() const;
};

// What a copy of a kind takes from the current table's keys: always the current material;
// with "operation" its operation; with "class" its class; with "tool" class, operation and tool.
SFScope CopySource(CopyKind kind, const SFKeys& current);

// The English message refusing a paste of the buffer at the current list positions, nothing
// when it may go ahead. Checked in order: "material" and "operation" class, operation, tool;
// "class" operation, tool; "tool" operation (and a tool selected to paste into).
std::optional<std::string> PasteRefusal(const CopyBuffer& buffer, const ListPositions& now);

// The keys a source table is pasted to: always the current material; "material" keeps the
// source's class, operation and tool; "operation" takes the current operation; "class" the
// current class; "tool" the current class, operation and tool.
SFKeys PasteTarget(CopyKind kind, const SFKeys& source, const SFKeys& current);

struct PasteAction {
    std::int64_t sourceRow = 0;
    SFKeys target;
    bool replaces = false; // a table with the target keys is there (or added by an earlier action)
    bool operator==(const PasteAction&) const = default;
};
// One action per source row, in the source's order. `existing`: the keys of the tables the
// target material holds now. Tool names match without regard to the case of A to Z.
std::vector<PasteAction> PlanPaste(CopyKind kind, const std::vector<SFRowKeys>& sources,
                                   const std::vector<SFKeys>& existing, const SFKeys& current);

} // namespace zb
