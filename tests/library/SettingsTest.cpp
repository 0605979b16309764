/*
 * Checks INI reading and writing: values and defaults come back trimmed, boolean words map to -1
 * and 0, and numbers accept a decimal comma. It also checks how folder paths are normalized.
 */
#include "library/files/Settings.h"

#include "../fixtures/TempRoot.h"

#include <gtest/gtest.h>

using namespace zb;

// True reads as -1, both as text and as a number, and false reads as 0. A missing file gives an
// empty string, 12,5 reads as 12.5, and values are trimmed when written.
TEST(Settings, ReadsKeysTrimmedWithBooleanWords) {
    zbtest::TempRoot root;
    auto ini = root.Write("work/Settings.INI", "[Settings]\nmetric mode = True \ndata path=  /data/lib/\n"
                                               "1212 hidden=false\nnumber=12,5\n");
    auto file = root.Path() + "work/settings.ini";  // found regardless of case
    EXPECT_EQ(ReadIniSetting(file, "settings", "metric mode"), "-1");
    EXPECT_EQ(ReadIniSetting(file, "settings", "1212 hidden", "x"), "0");
    EXPECT_EQ(ReadIniSetting(file, "settings", "data path"), "/data/lib/");
    EXPECT_EQ(ReadIniSetting(file, "settings", "missing", "  dflt "), "dflt");
    EXPECT_EQ(ReadIniSetting(root.Path() + "nowhere/settings.ini", "settings", "x"), "");
    EXPECT_DOUBLE_EQ(ReadIniNumber(file, "settings", "number"), 12.5);
    EXPECT_DOUBLE_EQ(ReadIniNumber(file, "settings", "missing", -2), -2);
    EXPECT_DOUBLE_EQ(ReadIniNumber(file, "settings", "metric mode"), -1);
    WriteIniSetting(file, "vendor", "name", "  Ambrevo Systems, Inc. ");
    WriteIniSetting(file, "settings", "flag", true);
    EXPECT_EQ(ReadIniSetting(file, "vendor", "name"), "Ambrevo Systems, Inc.");
    EXPECT_EQ(ReadIniSetting(file, "settings", "flag"), "-1");
    (void)ini;
}

// Whitespace is trimmed, backslashes become slashes, a single trailing slash is kept or added, and
// a blank folder stays empty.
TEST(Settings, NormalizeFolder) {
    EXPECT_EQ(NormalizeFolder("  /Data/Lib "), "/Data/Lib/");
    EXPECT_EQ(NormalizeFolder("C:\\ZELBRIN\\DATA\\"), "C:/ZELBRIN/DATA/");
    EXPECT_EQ(NormalizeFolder("/x/"), "/x/");
    EXPECT_EQ(NormalizeFolder(" \t"), "");
}
