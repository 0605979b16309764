/*
 * Tests the naming rules for tools and classes and the choice of a class number. A typed name is
 * trimmed with TrimText, and ItemNameFault then checks only the trimmed text. That is why a name
 * of 25 characters in 26 bytes passes, while a tab inside a name is refused. SameItemName and
 * IsBuiltInTool ignore surrounding blanks and ASCII letter case. FreeClassIndex picks the smallest
 * unused number from 1 to 100.
 */
#include "library/table/ToolsAndClasses.h"

#include "library/numbers/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemNames, AreTrimmedAndHoldOneToTwentyFiveCharactersWithoutControlCharacters) {
    struct Case {
        std::string typed;
        std::string kept; // after TrimText
        bool refused;
    } cases[] = {
        {"  Diamond  ", "Diamond", false},
        {"\t\x01"
         "Diamond\r\n",
         "Diamond", false},               // control characters at the ends go
        {"Dia\tmond", "Dia\tmond", true}, // one inside does not
        {"   ", "", false},               // empty: the command just ends
        {std::string(25, 'x'), std::string(25, 'x'), false},
        {std::string(26, 'x'), std::string(26, 'x'), true},
        {"\xC3\xA4" + std::string(24, 'x'), "\xC3\xA4" + std::string(24, 'x'),
         false}, // 25 characters, 26 bytes
        {"O'Hara", "O'Hara", false},
    };
    for (const Case& c : cases) {
        const std::string kept = zb::TrimText(c.typed);
        EXPECT_EQ(kept, c.kept);
        // An empty trimmed name has no fault here, so only inner control characters and more than
        // 25 characters refuse.
        EXPECT_EQ(zb::ItemNameFault(kept).has_value(), c.refused) << kept;
    }
}

TEST(ItemNames, AreTheSameWhenEqualAfterTrimmingWithoutLetterCase) {
    EXPECT_TRUE(zb::SameItemName(" hss ", "HSS"));
    EXPECT_TRUE(zb::SameItemName("Spade Blade", "spade blade\t"));
    EXPECT_FALSE(zb::SameItemName("HSS2", "HSS"));
    EXPECT_FALSE(zb::SameItemName("\xC3\xA4", "\xC3\x84")); // only A to Z fold, as the library compares
}

TEST(BuiltInTools, AreTheSevenStandardNamesInAnyCase) {
    for (const char* name : {"HSS", "carbide", "Ceramic", " spade blade ", "OIL DRILL", "nitride", "Cobalt"})
        EXPECT_TRUE(zb::IsBuiltInTool(name)) << name;
    for (const char* name : {"HSS-E", "diamond", "oil", ""})
        EXPECT_FALSE(zb::IsBuiltInTool(name)) << name;
}

TEST(ClassIndexes, TheSmallestFreeFromOneToAHundred) {
    EXPECT_EQ(zb::FreeClassIndex({}), 1);
    EXPECT_EQ(zb::FreeClassIndex({1, 2, 4}), 3);
    // Zero, negative and above-100 entries are ignored, so 1 is still free.
    EXPECT_EQ(zb::FreeClassIndex({2, 0, 101, -5}), 1);
    std::vector<int> all;
    for (int i = 1; i <= 100; ++i)
        all.push_back(i);
    EXPECT_EQ(zb::FreeClassIndex(all), std::nullopt);
    // Erasing position 99 removes the value 100, which becomes the only free index.
    all.erase(all.begin() + 99);
    EXPECT_EQ(zb::FreeClassIndex(all), 100);
}

} // namespace
