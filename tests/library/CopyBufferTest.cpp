/*
 * Checks the rules for copying and pasting speed/feed tables. It covers how dialog options and
 * names map to copy kinds, and which SQL selects the rows each kind copies from the current keys.
 * It also covers which moved list position refuses a paste, and how PlanPaste maps each source row
 * to a target and marks whether that target is replaced. kCurrent is the table being edited in
 * every query and plan case.
 */
#include "library/table/CopyBuffer.h"

#include <gtest/gtest.h>

namespace {

using zb::CopyKind;
using zb::SFKeys;

// Keys in the order material, class, operation, tool, as the query cases read them: MATINDEX=7,
// CLASSINDEX=2, OPINDEX=9. The tool name holds a quote.
const SFKeys kCurrent{7, 2, 9, "O'Hara"};

TEST(CopyKinds, NamesAndDialogOptions) {
    const CopyKind kinds[] = {CopyKind::Material, CopyKind::Operation, CopyKind::Class, CopyKind::Tool};
    // Options 1 to 4 give the four kinds in dialog order, and each kind's name maps back to the
    // same kind.
    for (int option = 1; option <= 4; ++option) {
        CopyKind kind = zb::CopyKindOfOption(option);
        EXPECT_EQ(kind, kinds[option - 1]);
        EXPECT_EQ(zb::CopyKindNamed(zb::CopyKindName(kind)), kind);
    }
    // Option 0, an unknown word and the capitalised word Material all give None.
    EXPECT_EQ(zb::CopyKindOfOption(0), CopyKind::None);
    EXPECT_EQ(zb::CopyKindNamed("paste"), CopyKind::None);
    EXPECT_EQ(zb::CopyKindNamed("Material"), CopyKind::None);
}

TEST(CopySources, SelectTheCurrentMaterialNarrowedByKind) {
    struct Case {
        CopyKind kind;
        std::string query;
    } cases[] = {
        {CopyKind::Material, "SELECT * FROM SFTABLE WHERE [MATINDEX]=7"},
        {CopyKind::Operation, "SELECT * FROM SFTABLE WHERE [MATINDEX]=7 AND [OPINDEX]=9"},
        {CopyKind::Class, "SELECT * FROM SFTABLE WHERE [MATINDEX]=7 AND [CLASSINDEX]=2"},
        {CopyKind::Tool, "SELECT * FROM SFTABLE WHERE [MATINDEX]=7 AND [CLASSINDEX]=2 AND [OPINDEX]=9 AND "
                         "[TOOLNAME]='O''Hara'"},
    };
    // Every kind selects the current material. Operation adds the operation, Class adds the class,
    // and Tool adds all four keys, with the quote in the tool name doubled inside the SQL literal.
    for (const Case& c : cases) {
        // The query depends only on the kind and its source, so the positions are left empty.
        zb::CopyBuffer buffer{c.kind, zb::CopySource(c.kind, kCurrent), {}};
        EXPECT_EQ(buffer.SourceQuery(), c.query);
    }
}

TEST(PasteRefusals, CheckThePositionsTheKindKeepsInOrder) {
    // The positions at copy time. Each case moves some of them and expects the refusal for the
    // first kept position that moved, or none. In these cases a moved second position draws the
    // tool refusal and a moved last one the class refusal.
    const zb::ListPositions then{3, 1, 5, 0};
    const char* kClass = "You may not paste into a different class.";
    const char* kOperation = "You may not paste into a different operation.";
    const char* kTool = "You may not paste into a different tool.";
    struct Case {
        CopyKind kind;
        zb::ListPositions now;
        const char* refusal; // nullptr: allowed
    } cases[] = {
        {CopyKind::Material, {8, 1, 5, 0}, nullptr}, // another material, same positions
        {CopyKind::Material, {8, 2, 6, 1}, kClass},  // the class is checked first
        {CopyKind::Material, {8, 2, 6, 0}, kOperation},
        {CopyKind::Operation, {8, 2, 5, 0}, kTool},
        {CopyKind::Class, {8, 1, 5, 2}, nullptr},
        {CopyKind::Class, {8, 0, 5, 2}, kTool},
        {CopyKind::Class, {8, 0, 4, 2}, kOperation},
        {CopyKind::Tool, {8, 4, 5, 2}, nullptr}, // another tool and class of the operation
        {CopyKind::Tool, {3, 1, 6, 0}, kOperation},
        {CopyKind::Tool, {8, -1, 5, 2}, kTool}, // no table to paste into
    };
    for (const Case& c : cases) {
        // Only the kind and the copy-time positions matter for a refusal, so the source is empty.
        zb::CopyBuffer buffer{c.kind, {}, then};
        std::optional<std::string> refusal = zb::PasteRefusal(buffer, c.now);
        if (c.refusal) {
            // The kind's name is streamed so that a failing case says which kind it was.
            EXPECT_EQ(refusal, std::string(c.refusal)) << zb::CopyKindName(c.kind);
        } else {
            EXPECT_EQ(refusal, std::nullopt) << zb::CopyKindName(c.kind);
        }
    }
}

TEST(PastePlan, MapsEachSourceTableToItsTargetAndSaysWhichAreReplaced) {
    // Row ids 11 to 13, all in material 3. The first and third differ only in operation, so an
    // Operation paste maps both onto one target.
    const std::vector<zb::SFRowKeys> sources = {
        {11, {3, 1, 9, "HSS"}},
        {12, {3, 2, 9, "Carbide"}},
        {13, {3, 1, 11, "HSS"}},
    };
    // The target material 7 holds (1, 9, "hss") and (2, 9, "O'Hara").
    const std::vector<SFKeys> existing = {{7, 1, 9, "hss"}, {7, 2, 9, "O'Hara"}, {3, 2, 9, "Carbide"}};
    struct Expected {
        SFKeys target;
        bool replaces;
    };
    struct Case {
        CopyKind kind;
        std::vector<Expected> actions;
    } cases[] = {
        {CopyKind::Material,
         {{{7, 1, 9, "HSS"}, true}, {{7, 2, 9, "Carbide"}, false}, {{7, 1, 11, "HSS"}, false}}},
        {CopyKind::Operation,
         {{{7, 1, 9, "HSS"}, true}, {{7, 2, 9, "Carbide"}, false}, {{7, 1, 9, "HSS"}, true}}},
        {CopyKind::Class,
         {{{7, 2, 9, "HSS"}, false}, {{7, 2, 9, "Carbide"}, false}, {{7, 2, 11, "HSS"}, false}}},
        // Every source row goes to the current table; after the first the target is there.
        {CopyKind::Tool,
         {{{7, 2, 9, "O'Hara"}, true}, {{7, 2, 9, "O'Hara"}, true}, {{7, 2, 9, "O'Hara"}, true}}},
    };
    for (const Case& c : cases) {
        // The plan has one action per source row, in source order, which the loop checks index by
        // index.
        std::vector<zb::PasteAction> plan = zb::PlanPaste(c.kind, sources, existing, kCurrent);
        ASSERT_EQ(plan.size(), c.actions.size());
        for (std::size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].sourceRow, sources[i].rowId);
            // Targets take the current material, plus the current operation for Operation, the
            // current class for Class, and every current key for Tool. Replaces follows the
            // existing keys regardless of tool-name case, so hss matches HSS.
            EXPECT_EQ(plan[i].target, c.actions[i].target) << zb::CopyKindName(c.kind) << " " << i;
            EXPECT_EQ(plan[i].replaces, c.actions[i].replaces) << zb::CopyKindName(c.kind) << " " << i;
        }
    }
    // Two source rows for one missing target: the first adds it, the second replaces it.
    std::vector<zb::PasteAction> twice =
        zb::PlanPaste(CopyKind::Class, {{1, {3, 1, 9, "X"}}, {2, {3, 4, 9, "x"}}}, {}, kCurrent);
    // The two sources differ only in class and in the case of the tool name, so Class sends both
    // to one target, and the second counts the first one's planned target as existing.
    EXPECT_FALSE(twice[0].replaces);
    EXPECT_TRUE(twice[1].replaces);
}

} // namespace
