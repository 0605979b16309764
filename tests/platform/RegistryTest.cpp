/*
 * Tests a registry stored in one file per hive: the current-user hive under the config folder and
 * the local-machine hive under the machine folder. Keys are backslash paths matched without regard
 * to case, and values are either text or 32-bit numbers. Every test starts from a fresh temporary
 * root, so both hives begin absent; the tests check creation and deletion of keys, the sharing of
 * one hive file by several writers, and that a hive that cannot be parsed is reported and left
 * untouched.
 */
#include "platform/Registry.h"
#include "platform/Paths.h"
#include "platform/SystemFolders.h"

#include "tests/fixtures/TempRoot.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zb;

namespace {

// Builds a text value; any other fields keep their default values.
RegValue Text(std::string text) {
    RegValue v;
    v.type = RegSz;
    v.text = std::move(text);
    return v;
}

// Builds a 32-bit number value; any other fields keep their default values.
RegValue Number(std::uint32_t n) {
    RegValue v;
    v.type = RegDword;
    v.number = n;
    return v;
}

// The test below expects kWorkingDirectoriesKey to address this same key.
const char* const kWorkDirs = "Software\\Ambrevo\\working directories";

} // namespace

// Each hive's file must start with its folder's path, which rfind with position 0 tests.
// 0xFFFFFFFF must come back as the same unsigned number.
TEST(Registry, StoresTextAndNumberValuesInTheHiveFiles) {
    zbtest::TempRoot root;
    EXPECT_EQ(RegistryHiveFile(Hive::CurrentUser).rfind(ConfigFolder(), 0), 0u);
    EXPECT_EQ(RegistryHiveFile(Hive::LocalMachine).rfind(MachineFolder(), 0), 0u);

    ASSERT_EQ(RegSetValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", Text("/home/ann/zelbrin/")), RegOk);
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, "Control Panel\\International", "iMeasure", Number(0xFFFFFFFFu)),
              RegOk);
    RegValue out;
    ASSERT_EQ(RegQueryValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", out), RegOk);
    EXPECT_EQ(out.type, RegSz);
    EXPECT_EQ(out.text, "/home/ann/zelbrin/");
    ASSERT_EQ(RegQueryValue(Hive::CurrentUser, "Control Panel\\International", "iMeasure", out), RegOk);
    EXPECT_EQ(out.type, RegDword);
    EXPECT_EQ(out.number, 0xFFFFFFFFu);

    // Overwriting changes the type along with the value.
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", Number(7)), RegOk);
    ASSERT_EQ(RegQueryValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", out), RegOk);
    EXPECT_EQ(out.type, RegDword);
    EXPECT_EQ(out.number, 7u);
    // A default-constructed RegValue is refused with RegInvalidData.
    EXPECT_EQ(RegSetValue(Hive::CurrentUser, kWorkDirs, "x", RegValue{}), RegInvalidData);
}

// Lookup ignores case and extra leading, trailing or doubled backslashes. A key keeps the spelling
// it was created with, so the upper-case path below adds only "Other" and the existing parents
// keep their first spelling in the listing. An empty path lists the hive's top-level keys.
TEST(Registry, KeyPathsAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    zbtest::TempRoot root;
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", Text("/a/")), RegOk);
    RegValue out;
    EXPECT_EQ(RegQueryValue(Hive::CurrentUser, "SOFTWARE\\ambrevo\\Working Directories", "zelbrin.exe", out),
              RegOk);
    EXPECT_EQ(
        RegQueryValue(Hive::CurrentUser, "\\Software\\\\Ambrevo\\working directories\\", "ZELBRIN.EXE", out),
        RegOk);
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, "SOFTWARE\\AMBREVO\\Other", "v", Text("1")), RegOk);
    EXPECT_EQ(RegSubKeys(Hive::CurrentUser, "software\\ambrevo"),
              (std::vector<std::string>{"Other", "working directories"}));
    EXPECT_EQ(RegSubKeys(Hive::CurrentUser, ""), std::vector<std::string>{"Software"});
}

// RegSetText stores a text value and keeps its surrounding spaces. RegValueToVariant turns a text
// value into a string Variant and a number into a signed 32-bit Long, so 0xFFFFFFFF reads as -1; a
// value with no type gives nullopt.
TEST(Registry, TextWritesAndValuesAsVariants) {
    zbtest::TempRoot root;
    ASSERT_EQ(RegSetText(Hive::CurrentUser, kWorkingDirectoriesKey, "ZELBRIN.EXE", " /w/ "), RegOk);
    RegValue out;
    ASSERT_EQ(RegQueryValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", out), RegOk);
    EXPECT_EQ(out.type, RegSz);
    EXPECT_EQ(out.text, " /w/ ");
    EXPECT_EQ(RegValueToVariant(out), std::optional<Variant>(Variant(std::string(" /w/ "))));

    EXPECT_EQ(RegValueToVariant(Number(7)), std::optional<Variant>(Variant(std::int32_t(7))));
    std::optional<Variant> high = RegValueToVariant(Number(0xFFFFFFFFu));
    ASSERT_TRUE(high.has_value());
    EXPECT_EQ(high->Type(), VarType::Long);
    EXPECT_EQ(high->ToLong(), -1);
    EXPECT_FALSE(RegValueToVariant(RegValue{}).has_value());
}

// Missing hives, keys and values all answer RegNotFound. A parent key does not answer for a value
// stored in its child. A failed delete does not create a hive file.
TEST(Registry, MissingKeysAndValuesAnswerNotFound) {
    zbtest::TempRoot root;
    RegValue out;
    EXPECT_EQ(RegQueryValue(Hive::CurrentUser, kWorkDirs, "TAVROK.EXE", out), RegNotFound); // no hive file
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", Text("/a/")), RegOk);
    EXPECT_EQ(RegQueryValue(Hive::CurrentUser, kWorkDirs, "TAVROK.EXE", out), RegNotFound);
    EXPECT_EQ(RegQueryValue(Hive::CurrentUser, "Software\\Varnholt", "Feeds and Speeds", out), RegNotFound);
    EXPECT_EQ(RegQueryValue(Hive::CurrentUser, "Software\\Ambrevo", "ZELBRIN.EXE", out),
              RegNotFound); // parent
    EXPECT_EQ(RegDeleteValue(Hive::CurrentUser, kWorkDirs, "TAVROK.EXE"), RegNotFound);
    EXPECT_EQ(RegDeleteValue(Hive::CurrentUser, "Software\\Varnholt", "x"), RegNotFound);
    EXPECT_EQ(RegDeleteTree(Hive::CurrentUser, "Software\\Varnholt"), RegNotFound);
    EXPECT_FALSE(RegKeyExists(Hive::CurrentUser, "Software\\Varnholt"));
    EXPECT_EQ(RegDeleteValue(Hive::LocalMachine, "Software", "x"), RegNotFound);
    EXPECT_FALSE(RegKeyExists(Hive::LocalMachine, "Software"));
    EXPECT_FALSE(PathExists(RegistryHiveFile(Hive::LocalMachine))); // a failed delete leaves no empty hive
}

// Setting a value creates every missing parent key. Deleting a value leaves its key in place,
// while RegDeleteTree removes a key with all its descendants.
TEST(Registry, WritingCreatesTheKeyAndItsParentsAndDeletingRemovesThem) {
    zbtest::TempRoot root;
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, "Software\\Ambrevo\\working directories", "A", Text("1")),
              RegOk);
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, "Software\\Amb", "B", Text("2")), RegOk);
    for (const char* key : {"Software", "Software\\Ambrevo", kWorkDirs, ""})
        EXPECT_TRUE(RegKeyExists(Hive::CurrentUser, key)) << key;

    // The lower-case name "a" deletes the value stored as "A".
    EXPECT_EQ(RegDeleteValue(Hive::CurrentUser, kWorkDirs, "a"), RegOk);
    RegValue out;
    EXPECT_EQ(RegQueryValue(Hive::CurrentUser, kWorkDirs, "A", out), RegNotFound);
    EXPECT_TRUE(RegKeyExists(Hive::CurrentUser, kWorkDirs)); // a key outlives its values

    EXPECT_EQ(RegDeleteTree(Hive::CurrentUser, "software\\AMBREVO"), RegOk);
    EXPECT_FALSE(RegKeyExists(Hive::CurrentUser, kWorkDirs));
    EXPECT_FALSE(RegKeyExists(Hive::CurrentUser, "Software\\Ambrevo"));
    // A sibling whose name starts alike is another key.
    EXPECT_EQ(RegQueryValue(Hive::CurrentUser, "Software\\Amb", "B", out), RegOk);
    EXPECT_EQ(out.text, "2");
}

// Each hive lives in its own file, so deleting the current user's "Software" tree leaves the
// machine hive's keys in place.
TEST(Registry, TheTwoHivesAreSeparate) {
    zbtest::TempRoot root;
    ASSERT_EQ(RegSetValue(Hive::LocalMachine, "Software\\Varnholt\\Feeds and Speeds", "Feeds and Speeds",
                          Text("/m/")),
              RegOk);
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, "Software\\Varnholt\\Feeds and Speeds", "Feeds and Speeds",
                          Text("/u/")),
              RegOk);
    RegValue out;
    ASSERT_EQ(
        RegQueryValue(Hive::LocalMachine, "Software\\Varnholt\\Feeds and Speeds", "Feeds and Speeds", out),
        RegOk);
    EXPECT_EQ(out.text, "/m/");
    EXPECT_EQ(RegDeleteTree(Hive::CurrentUser, "Software"), RegOk);
    EXPECT_TRUE(RegKeyExists(Hive::LocalMachine, "Software\\Varnholt"));
    EXPECT_NE(RegistryHiveFile(Hive::CurrentUser), RegistryHiveFile(Hive::LocalMachine));
}

// Each string is used as a key name, a value name and a text value, and must round-trip. Each also
// gets a number value named with "#n" appended. The set covers characters a line-based file format
// could take as structure: "=", brackets, "%", line breaks, a NUL, surrounding spaces, ";", "#"
// and a colon-separated type-like prefix.
TEST(Registry, NamesAndValuesWithSpecialCharactersRoundTrip) {
    zbtest::TempRoot root;
    const std::string specials[] = {
        "a=b",
        "[x]",
        "]",
        "[",
        "100%",
        "%41",
        "line1\nline2",
        "cr\r",
        "  lead and trail  ",
        "#hash",
        ";semi",
        "sz:dword:",
        "\xC3\xA9t\xC3\xA9",
        std::string("nul\0in", 6),
        "",
        "back\\slash\"quote",
    };
    int i = 0;
    for (const std::string& s : specials) {
        // An empty name or one containing a backslash cannot be a single key component, so those
        // use "k" plus their index: the empty string becomes "k14" and the last entry becomes
        // "k15".
        std::string key = "Software\\" + (s.empty() || s.find('\\') != s.npos ? "k" + std::to_string(i) : s);
        ASSERT_EQ(RegSetValue(Hive::CurrentUser, key, s, Text(s)), RegOk) << s;
        ASSERT_EQ(RegSetValue(Hive::CurrentUser, key, s + "#n", Number(static_cast<std::uint32_t>(i))), RegOk)
            << s;
        ++i;
    }
    i = 0;
    for (const std::string& s : specials) {
        std::string key = "Software\\" + (s.empty() || s.find('\\') != s.npos ? "k" + std::to_string(i) : s);
        RegValue out;
        ASSERT_EQ(RegQueryValue(Hive::CurrentUser, key, s, out), RegOk) << s;
        EXPECT_EQ(out.text, s);
        ASSERT_EQ(RegQueryValue(Hive::CurrentUser, key, s + "#n", out), RegOk) << s;
        EXPECT_EQ(out.number, static_cast<std::uint32_t>(i));
        ++i;
    }
    // One subkey per string proves that no two names collapsed into the same key.
    EXPECT_EQ(RegSubKeys(Hive::CurrentUser, "Software").size(), std::size(specials));
}

// After the hive file is overwritten with a line that is not a value, every operation answers
// RegInvalidData and the file's bytes stay unchanged.
TEST(Registry, ADamagedHiveIsReportedAndNeverRewritten) {
    zbtest::TempRoot root;
    const std::string damaged = "[Software]\nno value form here\n";
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, "x", "y", Text("z")), RegOk); // creates the folder and file
    // Write takes a path relative to the root, so the root prefix is cut from the hive's path.
    root.Write(RegistryHiveFile(Hive::CurrentUser).substr(root.Path().size()), damaged);
    RegValue out;
    EXPECT_EQ(RegQueryValue(Hive::CurrentUser, "Software", "a", out), RegInvalidData);
    EXPECT_EQ(RegSetValue(Hive::CurrentUser, "Software", "a", Text("b")), RegInvalidData);
    EXPECT_EQ(RegDeleteTree(Hive::CurrentUser, "Software"), RegInvalidData);
    EXPECT_EQ(zbtest::TempRoot::Read(RegistryHiveFile(Hive::CurrentUser)), damaged);
}

// The hive's location is worked out again on each call from the config-folder override variable.
// The second location starts empty and receives its own value, and once the variable is removed
// the first hive's value is found again.
TEST(Registry, HivesFollowTheEnvironment) {
    zbtest::TempRoot root;
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", Text("/first/")), RegOk);
    std::string other = root.Folder("other");
    ::setenv("ZELBRIN_CONFIG_DIR", other.c_str(), 1);
    EXPECT_EQ(RegistryHiveFile(Hive::CurrentUser).rfind(other, 0), 0u);
    RegValue out;
    EXPECT_EQ(RegQueryValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", out), RegNotFound);
    ASSERT_EQ(RegSetValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", Text("/second/")), RegOk);
    ::unsetenv("ZELBRIN_CONFIG_DIR");
    ASSERT_EQ(RegQueryValue(Hive::CurrentUser, kWorkDirs, "ZELBRIN.EXE", out), RegOk);
    EXPECT_EQ(out.text, "/first/");
}

// Four threads write 20 numbers each, every thread into its own key of one shared hive file. All
// 80 values must read back afterwards, which fails if a write based on stale content overwrites
// another thread's work.
TEST(Registry, WritersAtTheSameTimeLoseNoUpdate) {
    zbtest::TempRoot root;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 20; ++i)
                RegSetValue(Hive::CurrentUser, "Software\\T" + std::to_string(t), "v" + std::to_string(i),
                            Number(static_cast<std::uint32_t>(i)));
        });
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i) {
            RegValue out;
            ASSERT_EQ(RegQueryValue(Hive::CurrentUser, "Software\\T" + std::to_string(t),
                                    "v" + std::to_string(i), out),
                      RegOk);
            EXPECT_EQ(out.number, static_cast<std::uint32_t>(i));
        }
}
