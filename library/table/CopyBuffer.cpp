/*
 * Rules for copying speed/feed rows by material, operation, class or tool and pasting them
 * elsewhere. Kind names and option numbers map to the four kinds. CopySource builds the scope of
 * what was copied, PasteRefusal checks that the list positions the kind depends on still match,
 * and PlanPaste sends each source row through PasteTarget to a target key, marking targets that
 * already exist. Targets are compared with the tool name lower-cased.
 */
#include "library/table/CopyBuffer.h"

#include "platform/AsciiText.h"

#include <set>
#include <tuple>

namespace zb {

// Names read back through CopyKindNamed; None has no name, so an unknown name reads back as None.
std::string_view CopyKindName(CopyKind kind) {
    switch (kind) {
    case CopyKind::Material:
        return "material";
    case CopyKind::Operation:
        return "operation";
    case CopyKind::Class:
        return "class";
    case CopyKind::Tool:
        return "tool";
    case CopyKind::None:
        break;
    }
    // Reached by None, or by any value outside the listed kinds.
    return "";
}

CopyKind CopyKindNamed(std::string_view name) {
    for (CopyKind kind : {CopyKind::Material, CopyKind::Operation, CopyKind::Class, CopyKind::Tool})
        if (name == CopyKindName(kind)) return kind;
    return CopyKind::None;
}

// Options 1 to 4 map to Material, Operation, Class and Tool; any other number gives None.
CopyKind CopyKindOfOption(int option) {
    switch (option) {
    case 1:
        return CopyKind::Material;
    case 2:
        return CopyKind::Operation;
    case 3:
        return CopyKind::Class;
    case 4:
        return CopyKind::Tool;
    default:
        return CopyKind::None;
    }
}

std::string CopyBuffer::SourceQuery() const {
    return SFScopeQueryText(source, SFScopeText::BracketedQuery);
}

// The scope always keeps the material, and each narrower kind adds the keys that pin it down. Tool
// adds the class, operation and tool name, Class only the class, and Material nothing more.
SFScope CopySource(CopyKind kind, const SFKeys& current) {
    SFScope scope;
    scope.material = current.matIndex;
    switch (kind) {
    case CopyKind::Operation:
        scope.operation = current.opIndex;
        break;
    case CopyKind::Class:
        scope.classIndex = current.classIndex;
        break;
    case CopyKind::Tool:
        scope.classIndex = current.classIndex;
        scope.operation = current.opIndex;
        scope.tool = current.toolName;
        break;
    case CopyKind::Material:
    case CopyKind::None:
        break;
    }
    return scope;
}

// Material and Operation copies need the same class, operation and tool; Class copies need the
// same operation and tool; Tool copies need the same operation and some tool selected. None passes
// every check.
std::optional<std::string> PasteRefusal(const CopyBuffer& buffer, const ListPositions& now) {
    const bool classChecked = buffer.kind == CopyKind::Material || buffer.kind == CopyKind::Operation;
    const bool toolChecked = classChecked || buffer.kind == CopyKind::Class;
    const ListPositions& then = buffer.positions;
    if (classChecked && now.classPosition != then.classPosition)
        return "You may not paste into a different class.";
    if (buffer.kind != CopyKind::None && now.operation != then.operation)
        return "You may not paste into a different operation.";
    // A copy of one table needs a table to paste into.
    if ((toolChecked && now.tool != then.tool) || (buffer.kind == CopyKind::Tool && now.tool < 0))
        return "You may not paste into a different tool.";
    return std::nullopt;
}

SFKeys PasteTarget(CopyKind kind, const SFKeys& source, const SFKeys& current) {
    // Starts from the source row's keys and overwrites those the kind pins to the current
    // selection, always including the material. For example, a Class paste keeps each row's
    // operation and tool but moves it to the current material and class.
    SFKeys target = source;
    target.matIndex = current.matIndex;
    switch (kind) {
    case CopyKind::Operation:
        target.opIndex = current.opIndex;
        break;
    case CopyKind::Class:
        target.classIndex = current.classIndex;
        break;
    case CopyKind::Tool:
        target.classIndex = current.classIndex;
        target.opIndex = current.opIndex;
        target.toolName = current.toolName;
        break;
    case CopyKind::Material:
    case CopyKind::None:
        break;
    }
    return target;
}

std::vector<PasteAction> PlanPaste(CopyKind kind, const std::vector<SFRowKeys>& sources,
                                   const std::vector<SFKeys>& existing, const SFKeys& current) {
    using Key = std::tuple<int, int, int, std::string>;
    auto key = [](const SFKeys& k) {
        // The tool name is lower-cased, so "HSS" and "hss" count as the same target.
        return Key{k.matIndex, k.classIndex, k.opIndex, LowerAscii(k.toolName)};
    };
    std::set<Key> present;
    // Seeded with the rows already present, so a target matching one of them is marked as
    // replacing it.
    for (const SFKeys& k : existing)
        present.insert(key(k));
    std::vector<PasteAction> plan;
    plan.reserve(sources.size());
    for (const SFRowKeys& source : sources) {
        PasteAction action;
        action.sourceRow = source.rowId;
        action.target = PasteTarget(kind, source.keys, current);
        // A second source row for the same target replaces what the first one wrote.
        action.replaces = !present.insert(key(action.target)).second;
        plan.push_back(std::move(action));
    }
    return plan;
}

} // namespace zb
