/*
 * Tests the INI layer at two levels. The text functions IniLookup and IniSetValue work on a string
 * in memory. The file functions GetPrivateProfileString and WritePrivateProfileString find the
 * file without regard to case, convert Windows-1252 content to and from UTF-8, and replace the
 * file whole. Writes must change only the line they concern, refuse any input that would alter the
 * file's structure, leave no temporary file behind, and lose no update when several threads write
 * to one file.
 */
#include "platform/Ini.h"
#include "platform/Error.h"

#include "tests/fixtures/TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

using namespace zb;

namespace {

// Sorts the names so that comparisons do not depend on the order the directory listing returns
// them in.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Sections and keys match without regard to case. The answer comes from the first key in the first
// matching section that holds it; for example, in the third case the first [a] has no k, so [A]
// answers 2. Values are trimmed and lose one pair of surrounding quotes. A line starting with ";"
// is a comment even when indented, and a key must match the whole name.
TEST(IniLookup, MatchesLikeThePrivateProfileService) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"[Settings]\nData Path=/x/\n", "settings", "DATA PATH", true, "/x/"}, // case-insensitive
        {"[a]\nk=1\nk=2\n", "a", "k", true, "1"},                              // first key wins
        {"[a]\nx=0\n[b]\nk=9\n[A]\nk=2\n[a]\nk=3\n", "a", "k", true, "2"},     // first section holding it
        {"[ a ]\r\n  k  =   v v  \t\r\n", "a", "k", true, "v v"},              // trimmed, CRLF
        {"[a]\nk=\"  q  \"\n", "a", "k", true, "  q  "},                       // one pair of quotes removed
        {"[a]\nk=\"\"x\"\"\n", "a", "k", true, "\"x\""},                       // only one pair
        {"[a]\nk=\"\n", "a", "k", true, "\""},                                 // a lone quote stays
        {"[a]\nk=\"open\n", "a", "k", true, "\"open"},
        {"[a]\nk=a=b\n", "a", "k", true, "a=b"},   // first "=" splits
        {"[a]\nk=\n", "a", "k", true, ""},         // present but empty
        {"[a]\n;k=1\nk=2\n", "a", "k", true, "2"}, // comment line skipped
        {"[a]\n  ;k=1\n", "a", "k", false, ""},
        {"k=1\n[a]\n", "a", "k", false, ""},              // before any section
        {"[b]\nk=1\n[a]\nx=1\n", "a", "k", false, ""},    // in another section
        {"[a] trailing words\nk=1", "a", "k", true, "1"}, // no final line break
        {"\xEF\xBB\xBF[a]\nk=1\n", "a", "k", true, "1"},  // byte-order mark
        {"[a]\nkk=1\nk =2\n", "a", "k", true, "2"},       // whole names only
        {"", "a", "k", false, ""},
    };
    // found starts as the opposite of the expected result, so the test proves that IniLookup sets
    // it in both cases.
    for (const Case& c : cases) {
        bool found = !c.found;
        EXPECT_EQ(IniLookup(c.text, c.section, c.key, &found), c.value) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }
}

// IniSetValue returns the whole new text. For an existing key only the value is replaced, and the
// old value's trailing space goes with it. A new key goes after the section's last key, and a new
// section goes at the end using the file's line-break style; names are trimmed and matched without
// regard to case.
TEST(IniSetValue, ChangesOnlyTheLineConcerned) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        // An existing key keeps its spelling, indentation and line break; other lines stay byte for byte.
        {"; c\r\n[S]\r\n  Key = old \r\nz=1\r\n", "s", "KEY", "new", "; c\r\n[S]\r\n  Key = new\r\nz=1\r\n"},
        {"[a]\nk = old\n", "a", "k", "", "[a]\nk =\n"},
        // A new key goes after the last key of the section, before blank lines and the next section.
        {"[a]\nx=1\n\n; about b\n[b]\ny=2\n", "A", "k", "v", "[a]\nx=1\nk=v\n\n; about b\n[b]\ny=2\n"},
        {"[a]\n[b]\n", "a", "k", "v", "[a]\nk=v\n[b]\n"},
        {"[a]\nx=1", "a", "k", "v", "[a]\nx=1\nk=v"},
        {"[a]\nx=1\r", "a", "k", "v", "[a]\nx=1\r\nk=v"}, // a lone "\r" ends no line
        // The first occurrence is the one changed, as it is the one read.
        {"[a]\nk=1\n[a]\nk=2\n", "a", "k", "9", "[a]\nk=9\n[a]\nk=2\n"},
        // A new section goes at the end, set off by a blank line, in the file's line breaks.
        {"[a]\nx=1", "b", "k", "v", "[a]\nx=1\n\n[b]\nk=v\n"},
        {"[a]\r\nx=1\r\n\r\n", "b", "k", "v", "[a]\r\nx=1\r\n\r\n[b]\r\nk=v\r\n"},
        {"", " b ", " k ", "v", "[b]\nk=v\n"},
    };
    // For example, in "[a]\nx=1\r" the last line has no "\n", so one is added after the "\r" and
    // "k=v" follows. Like the original text, the result has no final line break.
    for (const Case& c : cases)
        EXPECT_EQ(IniSetValue(c.before, c.section, c.key, c.value), c.after) << c.before;
}

// Every case would add a line, a section or a key-value split that was not asked for, or would use
// an empty name. The text function throws RuntimeError with ErrInvalidCall, and the file function
// returns false and leaves the file byte for byte as it was.
TEST(IniSetValue, RefusesNamesAndValuesThatWouldChangeTheFileStructure) {
    struct Case {
        std::string section, key, value;
    } cases[] = {
        {"a]b", "k", "v"},
        {"a\nb", "k", "v"},
        {"", "k", "v"},
        {"a", "k=x", "v"},
        {"a", ";k", "v"},
        {"a", "[k", "v"},
        {"a", "", "v"},
        {"a", "k", "v\n[evil]\nk=1"},
        {"a", "k", "v\r"},
        {"a", "k\nx", "v"},
        {"a", std::string("k\0", 2), "v"},
    };
    zbtest::TempRoot root;
    std::string file = root.Write("a.ini", "[a]\nk=1\n");
    for (const Case& c : cases) {
        try {
            // If no exception is thrown, ADD_FAILURE records the case.
            IniSetValue("[a]\nk=1\n", c.section, c.key, c.value);
            ADD_FAILURE() << c.section << "/" << c.key << "/" << c.value;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), ErrInvalidCall);
        }
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file));
        EXPECT_EQ(zbtest::TempRoot::Read(file), "[a]\nk=1\n");
    }
}

// A missing file, a folder given in place of a file, a missing section and a missing key all give
// the default.
TEST(IniFile, ReadsTheDefaultWhenFileSectionOrKeyIsMissing) {
    zbtest::TempRoot root;
    std::string file = root.Write("settings.ini", "[settings]\ndata path=/d/\n");
    EXPECT_EQ(GetPrivateProfileString("settings", "data path", "def", file), "/d/");
    EXPECT_EQ(GetPrivateProfileString("settings", "program path", "def", file), "def");
    EXPECT_EQ(GetPrivateProfileString("vendor", "data path", "def", file), "def");
    EXPECT_EQ(GetPrivateProfileString("settings", "data path", "def", root.Path() + "none.ini"), "def");
    EXPECT_EQ(GetPrivateProfileString("settings", "data path", "def", root.Path()), "def"); // a folder
}

// With the default limit a value is cut to 254 characters, which implies a limit of 255 with one
// place held back. With a limit of 4, at most three characters come back; the limit counts UTF-8
// characters, so six bytes are returned. The default is cut the same way, so "default" becomes
// "def", and a limit of 0 gives an empty string.
TEST(IniFile, AnswersAtMostMaxCharsMinusOneCharacters) {
    zbtest::TempRoot root;
    std::string file = root.Write("a.ini", "[a]\nlong=" + std::string(300, 'x') +
                                               "\numl=\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\n");
    EXPECT_EQ(GetPrivateProfileString("a", "long", "", file), std::string(254, 'x'));
    EXPECT_EQ(GetPrivateProfileString("a", "uml", "", file, 4),
              "\xC3\xA4\xC3\xB6\xC3\xBC"); // characters, not bytes
    EXPECT_EQ(GetPrivateProfileString("a", "missing", "default", file, 4), "def");
    EXPECT_EQ(GetPrivateProfileString("a", "long", "", file, 0), "");
}

TEST(IniFile, IsFoundRegardlessOfLetterCaseForReadingAndWriting) {
    zbtest::TempRoot root;
    std::string folder = root.Folder("work");
    root.Write("work/SETTINGS.INI", "[settings]\nlanguage=FRENCH\n");
    EXPECT_EQ(GetPrivateProfileString("settings", "language", "", folder + "settings.ini"), "FRENCH");
    // The write goes to the existing upper-case file instead of creating a second, lower-case one,
    // as the folder listing below confirms.
    ASSERT_TRUE(WritePrivateProfileString("settings", "language", "GERMAN", folder + "settings.ini"));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"SETTINGS.INI"});
    EXPECT_EQ(zbtest::TempRoot::Read(folder + "SETTINGS.INI"), "[settings]\nlanguage=GERMAN\n");
}

// The first write creates the file with "\n" line breaks. On the CRLF file that follows, a section
// and key given in another case still match, the existing key keeps its original spelling, and the
// new key follows the section's last key with CRLF.
TEST(IniFile, WriteCreatesFileSectionAndKeyAndKeepsTheRest) {
    zbtest::TempRoot root;
    std::string file = root.Path() + "QPX.INI";
    ASSERT_TRUE(WritePrivateProfileString("working directories", "ZELBRIN.EXE", "/w/", file));
    EXPECT_EQ(zbtest::TempRoot::Read(file), "[working directories]\nZELBRIN.EXE=/w/\n");

    const std::string original =
        "; keep me\r\n[other]\r\nx = 1 ; not a comment\r\n\r\n[working directories]\r\n"
        "TAVROK.EXE=/t/\r\nZELBRIN.EXE=/w/\r\n";
    root.Write("QPX.INI", original);
    ASSERT_TRUE(WritePrivateProfileString("Working Directories", "zelbrin.exe", "/new/", file));
    ASSERT_TRUE(WritePrivateProfileString("working directories", "PELNOX.EXE", "/p/", file));
    EXPECT_EQ(zbtest::TempRoot::Read(file), "; keep me\r\n[other]\r\nx = 1 ; not a comment\r\n\r\n"
                                            "[working directories]\r\nTAVROK.EXE=/t/\r\nZELBRIN.EXE=/new/\r\n"
                                            "PELNOX.EXE=/p/\r\n");
    // A ";" inside a value line starts no comment, so it is kept as part of the value.
    EXPECT_EQ(GetPrivateProfileString("other", "x", "", file), "1 ; not a comment");
    EXPECT_EQ(FolderEntries(root.Path()), std::vector<std::string>{"QPX.INI"}); // no temporary file left
}

// A missing folder is not created, and an empty path is refused.
TEST(IniFile, WriteIntoAMissingFolderFailsAndCreatesNothing) {
    zbtest::TempRoot root;
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", root.Path() + "missing/settings.ini"));
    EXPECT_TRUE(FolderEntries(root.Path()).empty());
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "v", ""));
}

// A file that is not valid UTF-8 is read as Windows-1252 and answered in UTF-8: the single byte
// 0xE9 becomes two bytes. Writing to such a file encodes the new value back into Windows-1252, so
// the file never mixes encodings.
TEST(IniFile, AWindows1252FileIsReadAsSuchAndStaysSo) {
    zbtest::TempRoot root;
    const std::string original = "[a]\nname=Caf\xE9\nk=1\n";
    std::string file = root.Write("old.ini", original);
    EXPECT_EQ(GetPrivateProfileString("a", "name", "", file), "Caf\xC3\xA9");

    // The three-byte UTF-8 euro sign is stored as the single byte 0x80, as the file content
    // checked next shows.
    ASSERT_TRUE(
        WritePrivateProfileString("a", "k", "\xE2\x82\xAC 5", file)); // the euro sign has a byte there
    EXPECT_EQ(zbtest::TempRoot::Read(file), "[a]\nname=Caf\xE9\nk=\x80 5\n");
    EXPECT_EQ(GetPrivateProfileString("a", "k", "", file), "\xE2\x82\xAC 5");

    // A character the code page cannot hold fails the write rather than turning into "?".
    const std::string before = zbtest::TempRoot::Read(file);
    // The file's bytes must be unchanged after the refused write.
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "\xE4\xB8\xAD", file));
    EXPECT_EQ(zbtest::TempRoot::Read(file), before);
    // Text that is not UTF-8 is refused: it would turn a UTF-8 file into a Windows-1252 one.
    std::string utf8File = root.Write("new.ini", "[a]\nname=Caf\xC3\xA9\n");
    // The raw byte 0xE9 is not valid UTF-8 input, so the write is refused and the file's existing
    // value still reads back.
    EXPECT_FALSE(WritePrivateProfileString("a", "k", "\xE9", utf8File));
    EXPECT_EQ(GetPrivateProfileString("a", "name", "", utf8File), "Caf\xC3\xA9");
}

// Four threads write 20 keys each, every thread into its own section of the same file. Each write
// reads, changes and replaces the whole file, so writes must be serialised; otherwise one write
// built on stale content would drop another thread's keys. All 80 values are checked after the
// join.
TEST(IniFile, WritersOnSeveralThreadsLoseNoUpdate) {
    zbtest::TempRoot root;
    std::string file = root.Path() + "shared.ini";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                WritePrivateProfileString("s" + std::to_string(t), "k" + std::to_string(i), std::to_string(i),
                                          file);
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(GetPrivateProfileString("s" + std::to_string(t), "k" + std::to_string(i), "-", file),
                      std::to_string(i));
}
