/*
 * Tests how the library database allocates keys, repairs its data-format flag, compacts its file
 * and repairs a file after prompting. The key and format tests run on both engines through the
 * engine fixture; the file tests run on a library fixture. Helpers seed materials in one
 * transaction, replace the language texts with numbered markers, and answer every prompt through a
 * scoped hook; each helper restores what it replaced when it leaves scope. The compaction tests
 * check the file on disk directly: its size, the copies left beside it, the journal mode in its
 * header, and whether a read-only reader can still read it after a forked compaction is killed
 * partway.
 */
#include "library/db/MaterialDatabase.h"

#include "library/db/LibraryQueries.h"
#include "library/steps/Messages.h"
#include "library/steps/Prompt.h"
#include "library/table/SFLib.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/UiHooks.h"

#include "../fixtures/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace zb;

namespace {

// Inserts each index as a material named "M" plus the number inside one transaction, so thousands
// of rows cost one commit; {1, 3} adds M1 and M3.
void AddMaterials(Connection& c, const std::vector<int>& indexes) {
    Transaction t(c);
    for (int i : indexes)
        zbtest::AddMaterialRow(c, i, "M" + std::to_string(i));
    t.Commit();
}

// Inclusive at both ends: Range(1, 4) gives 1, 2, 3, 4, and a from greater than to gives an empty
// vector.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// Language texts of the repair as markers, so the boxes can be read back exactly.
struct RepairTexts {
    // Keeps the provider it replaces so the destructor can put it back; meanwhile text number n
    // reads as "<n>", so a box's text can be compared as plain strings.
    LanguageTextProvider previous =
        SetLanguageTextProvider([](int n) { return "<" + std::to_string(n) + ">"; });
    ~RepairTexts() { SetLanguageTextProvider(previous); }
};

// Every box the repair shows, answered Yes/OK.
struct ScriptedPrompts {
    // The text of each prompt, in the order shown.
    std::vector<std::string> shown;
    // Masks the style down to its button bits, so a Yes/No box gets IdYes and any other box gets
    // IdOk; the hook is active only while this object lives.
    ScopedPromptHook hook{[this](const std::string& text, const std::string&, int style) {
        shown.push_back(text);
        return (style & MbButtonMask) == MbYesNo ? IdYes : IdOk;
    }};
};

// Keys and the format flag, on both engines.
class LibraryKeys : public zbtest::EngineTest {};
ZB_BOTH_ENGINES(LibraryKeys);

} // namespace

// The cases show that only 1 to 5000 count: 0, negative numbers and 6000 leave the gaps below them
// free, and a library using all of 1 to 5000 answers nullopt.
TEST_P(LibraryKeys, NewMaterialIndexTakesTheLowestGap) {
    struct Case {
        const char* name;
        std::vector<int> used;
        std::optional<int> expected;
    };
    std::vector<int> allButLast = Range(1, 4999);
    std::vector<int> beyond = {1, 2, 6000, 7000};
    const Case cases[] = {
        {"empty library", {}, 1},
        {"1, 2, 4, 5", {1, 2, 4, 5}, 3},
        {"1 to 7", Range(1, 7), 8},
        {"first free", {2, 3, 9}, 1},
        {"indexes 0 and below never count", {-3, 0, 1, 3}, 2},
        {"indexes beyond 5000 never count", beyond, 3},
        {"the last one", allButLast, 5000},
        {"all 5000 used", Range(1, 5000), std::nullopt},
    };
    for (const auto& k : cases) {
        // Each case gets a fresh database, so rows from earlier cases never fill gaps in later
        // ones.
        zbtest::TestDatabase lib(GetParam());
        auto c = lib.Open();
        AddMaterials(c, k.used);
        EXPECT_EQ(NewMaterialIndex(c), k.expected) << k.name;
    }
}

// NewClassIndex works both on a list of used indexes and on a connection's class rows; with 1 to
// 100 all used there is no free index, and classes 1 and 3 leave 2.
TEST_P(LibraryKeys, NewClassIndex) {
    EXPECT_EQ(NewClassIndex(std::vector<int>{}), 1);
    EXPECT_EQ(NewClassIndex(std::vector<int>{1, 2, 3, 5}), 4);
    EXPECT_EQ(NewClassIndex(Range(1, 100)), std::nullopt);
    auto c = database().Open();
    zbtest::AddClassRow(c, 1, "Standard");
    zbtest::AddClassRow(c, 3, "CNC");
    EXPECT_EQ(NewClassIndex(c), 2);
}

TEST(MaterialDatabase, EmptyHeaderTableIsRepairedToBinary) {
    zbtest::LibraryFixture lib;
    // SFDataFormat is global, so it is saved here and restored at the end; setting it to 1 first
    // shows the load overwrote it with 0.
    int previous = SFDataFormat;
    SFDataFormat = 1;
    // Loading on an empty header table writes the repaired row itself, which is why ReadDataFormat
    // then finds 0 instead of nothing.
    LoadSFDataFormat(LibraryConnectionString(lib.Root().Path() + "MATERIAL.MDB"));
    EXPECT_EQ(SFDataFormat, 0);
    auto c = lib.Open();
    EXPECT_EQ(ReadDataFormat(c), 0); // the row is there now
    // Once the stored row says 1, a second load takes the stored value instead of repairing.
    c.Execute("UPDATE HEADERTABLE SET DATAFORMAT=1");
    LoadSFDataFormat(LibraryConnectionString(lib.Path()));
    EXPECT_EQ(SFDataFormat, 1);
    EXPECT_EQ(ReadOrRepairDataFormat(c), 1);
    SFDataFormat = previous;
}

TEST_P(LibraryKeys, EmptyHeaderTableIsRepairedToAnEncodingTheDatabaseHolds) {
    int previous = SFDataFormat;
    SFDataFormat = 7;
    LoadSFDataFormat(database().ConnectionString());
    // SQLite is expected to get the binary format and PostgreSQL the text format.
    const int expected = GetParam() == zbtest::Engine::SQLite ? SFFormatBinary : SFFormatText;
    EXPECT_EQ(SFDataFormat, expected);
    auto c = database().Open();
    EXPECT_EQ(ReadDataFormat(c), expected);  // the row is there now
    SFDataFormat = previous;
}

TEST(MaterialDatabase, CompactionReplacesTheFileAndReopensTheMainConnection) {
    zbtest::LibraryFixture lib;
    auto main = lib.Open();
    // 2000 rows inserted and all but 10 deleted leave free pages, so the compaction has room to
    // shrink the file.
    AddMaterials(main, Range(1, 2000));
    main.Execute("DELETE FROM MATTABLE WHERE MATINDEX>10");
    // A TRUNCATE checkpoint moves the write-ahead log into the main file, so the size measured
    // next covers every page.
    main.Query("PRAGMA wal_checkpoint(TRUNCATE)").Next();
    auto before = std::filesystem::file_size(lib.Path());

    // Given the main connection, the compaction closes and reopens it around the replacement;
    // afterwards it must be open read-write and see the 10 remaining materials.
    auto errors = CompressDatabase(lib.Path(), &main);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].description);
    ASSERT_TRUE(main.IsOpen());
    EXPECT_EQ(main.Mode(), OpenMode::ReadWrite);
    EXPECT_EQ(MaterialNameList(main, 1, false).size(), 10u);
    EXPECT_LT(std::filesystem::file_size(lib.Path()), before);
    EXPECT_FALSE(PathExists(lib.Root().Path() + "compress.mdb"));
    // Still write-ahead logging, so servers go on reading while the editor writes.
    auto mode = main.Query("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Next());
    EXPECT_EQ(mode.ColumnText(0), "wal");
}

TEST(MaterialDatabase, FailedCompactionLeavesTheFileAsItWas) {
    zbtest::LibraryFixture lib;
    {
        auto c = lib.Open();
        AddMaterials(c, {1, 2, 3});
    }
    // Another connection (a server) still holds the file: refused, nothing replaced.
    {
        // A read-only reader that has run a query still holds the file, so compaction reports
        // exactly one ErrDbFileLocked error and the reader keeps all three materials.
        auto server = lib.Open(OpenMode::ReadOnly);
        MaterialNameList(server, 1, false);
        auto errors = CompressDatabase(lib.Path());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].number, ErrDbFileLocked);
        EXPECT_EQ(MaterialNameList(server, 1, false).size(), 3u);
    }
    // The copy cannot be written: the database stays whole and in place.
    std::filesystem::create_directory(lib.Root().Path() + "compress.mdb");
    // A directory named compress.mdb blocks the copy, so the compaction fails with one error and
    // the original keeps its three rows.
    auto errors = CompressDatabase(lib.Path());
    ASSERT_EQ(errors.size(), 1u);
    auto c = lib.Open();
    EXPECT_EQ(MaterialNameList(c, 1, false).size(), 3u);
}

// The journal mode stored in a library file's header: 2 for write-ahead logging.
int HeaderJournalMode(const std::string& path) {
    // Reads the first 20 bytes; a shorter file leaves the zero-filled rest, so both bytes compared
    // are 0 and the answer is 0.
    std::ifstream in(path, std::ios::binary);
    char header[20] = {};
    in.read(header, sizeof header);
    // Bytes 18 and 19 of the SQLite header are the write and read versions; the mode is returned
    // only when they agree, otherwise -1.
    return header[18] == header[19] ? header[18] : -1;
}

// A compaction killed at any point leaves a library that a read-only reader (the server)
// reads at once: the file as it was or the complete copy in its place, never a file left in
// rollback mode (where the next writer's switch back can leave a journal only a writer can
// undo), and what the killed run left behind is gone after the next compaction.
TEST(MaterialDatabase, CompactionKilledAtRandomPointsLeavesTheLibraryReadable) {
    zbtest::LibraryFixture lib;
    const int kMaterials = 1500;
    {
        auto c = lib.Open();
        c.Execute("INSERT INTO HEADERTABLE VALUES (0)");
        // Twice as many materials as are kept, with the upper half then deleted, plus 300 speed
        // tables with 200-character ratios, give each compaction real work to do.
        AddMaterials(c, Range(1, 2 * kMaterials));
        Transaction t(c);
        for (int m = 1; m <= 300; ++m)
            zbtest::AddTableRow(c, m, 1, 11, "HSS", EncodeValues({0.5f}, 0), EncodeValues({0, 0, 0}, 0),
                                EncodeValues({float(m), 0.01f, 3}, 0), std::string(200, 'x'));
        t.Commit();
        c.Execute("DELETE FROM MATTABLE WHERE MATINDEX>?", {kMaterials});
    }
    // Opens a fresh read-only connection. It checks the material count and that table 300 decodes
    // with Cell[1][1] equal to 300, the value its SF data was written with. Any exception counts
    // as unreadable, and its message is kept in why.
    auto readable = [&](std::string& why) {
        try {
            auto reader = lib.Open(OpenMode::ReadOnly);
            if (MaterialNameList(reader, 1, false).size() != static_cast<std::size_t>(kMaterials)) {
                why = "wrong material count";
                return false;
            }
            auto record = FindSFRecord(reader, 300, 1, 11, "HSS");
            SpeedFeedTable table;
            if (!record || (LoadSFData(record->texts, table), table.Cell[1][1] != 300.0f)) {
                why = "table 300 not read back";
                return false;
            }
            return true;
        } catch (const std::exception& e) {
            why = e.what();
            return false;
        }
    };

    // How long one compaction takes here, to spread the kills over it.
    auto started = std::chrono::steady_clock::now();
    // A first full run must succeed, and it also measures how long a compaction takes.
    ASSERT_TRUE(CompressDatabase(lib.Path()).empty());
    auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::mt19937 random(20240611);
    // Delays range from 0 to one and a half times that duration, with at least 2000 microseconds;
    // a 10 ms compaction gives 0 to 15000 µs. The fixed seed repeats the same delays on every run.
    std::uniform_int_distribution<long> at(0, std::max<long>(2000, span.count() * 3 / 2));

    int killedWhileRunning = 0;
    for (int run = 0; run < 80; ++run) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child runs one compaction and exits 0 on success or 1 on error; _exit skips the test
        // framework's teardown in the forked copy.
        if (child == 0) {
            auto errors = CompressDatabase(lib.Path());
            ::_exit(errors.empty() ? 0 : 1);
        }
        ::usleep(static_cast<useconds_t>(at(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child still running when the kill arrives counts as killed; one that finished first
        // must have exited 0.
        if (WIFSIGNALED(status)) ++killedWhileRunning;
        else EXPECT_EQ(WEXITSTATUS(status), 0) << "run " << run;
        std::string why;
        EXPECT_TRUE(readable(why)) << "run " << run << ": " << why;
        // After every run the header must still say write-ahead logging, and no rollback journal
        // may exist.
        EXPECT_EQ(HeaderJournalMode(lib.Path()), 2) << "run " << run;
        EXPECT_FALSE(PathExists(lib.Path() + "-journal")) << "run " << run;
    }
    // More than 20 of the 80 runs must really interrupt a compaction, or most runs would only
    // check finished ones.
    EXPECT_GT(killedWhileRunning, 20);

    // The next compaction removes what a killed one left and succeeds.
    EXPECT_TRUE(CompressDatabase(lib.Path()).empty());
    // The copy and every companion file a killed run could leave must be gone after the next
    // compaction.
    for (const char* left : {"compress.mdb", "compress.mdb-wal", "compress.mdb-shm", "compress.mdb-journal"})
        EXPECT_FALSE(PathExists(lib.Root().Path() + left)) << left;
    std::string why;
    EXPECT_TRUE(readable(why)) << why;
}

TEST(MaterialDatabase, RemoveCompactionCopyTakesOnlyWhatACompactionLeaves) {
    zbtest::LibraryFixture lib;
    // Plants a partial copy and each companion file a killed compaction could leave, a lock file
    // included.
    for (const char* name : {"compress.mdb", "compress.mdb-journal", "compress.mdb-wal", "compress.ldb"})
        lib.Root().Write(name, "partial");
    RemoveCompactionCopy(lib.Path());
    for (const char* name : {"compress.mdb", "compress.mdb-journal", "compress.mdb-wal", "compress.ldb"})
        EXPECT_FALSE(PathExists(lib.Root().Path() + name)) << name;
    // Removal touches only the compress.* names, so the library file itself survives.
    EXPECT_TRUE(PathExists(lib.Path()));
}

TEST(MaterialDatabase, RepairReportsAMissingFileAndStillOffersTheOther) {
    // Each call first asks in a Yes/No box with the path. The missing material.mdb then gets a box
    // with marker 577, marker 578, 3024 and the file's message, and the call answers false. The
    // created matarc.mdb gets marker 576 and the call answers true.
    RepairTexts texts;
    ScriptedPrompts prompts;
    zbtest::TempRoot root;
    std::string data = root.Folder("data"), program = root.Folder("program");
    CreateDatabaseFile(program + "matarc.mdb", zbtest::SchemaScript(), "archive");

    EXPECT_FALSE(RepairDatabase(data + "material.mdb"));
    EXPECT_TRUE(RepairDatabase(program + "matarc.mdb"));
    ASSERT_EQ(prompts.shown.size(), 4u);
    EXPECT_EQ(prompts.shown[0], "<575> " + data + "material.mdb?");
    EXPECT_EQ(prompts.shown[1], "<577>\r<578>3024\rCould not find file '" + data + "material.mdb'.");
    EXPECT_EQ(prompts.shown[2], "<575> " + program + "matarc.mdb?");
    EXPECT_EQ(prompts.shown[3], "<576>");

    // No: nothing happens.
    ScopedPromptHook no([](const std::string&, const std::string&, int) { return static_cast<int>(IdNo); });
    // The inner hook answers IdNo to the question, so the repair stops before doing any work and
    // answers false even for a file that exists.
    EXPECT_FALSE(RepairDatabase(program + "matarc.mdb"));
}
