// A library that cannot be read answers zeros, as hosts rely on, but never looks like a lookup
// that found zeros: the engine's number and description stand in the last error (and in the
// debug window). A failure caused by the caller's own arguments keeps its silence.
#include "ServerFixture.h"

#include "platform/Error.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace zb;
using namespace zbtest;

namespace {

struct Answers {
    std::int32_t afterCreation = -1;
    double speed = -1, feed = -1;
    std::int32_t afterLookup = -1;
    std::string message;
    double cell = -1;
    std::int32_t afterSFData = -1;
    std::int16_t materials = -1;
    std::int32_t afterMaterials = -1;
};

class LibraryFailureTest : public ServerTest {
protected:
    LibraryFailureTest() {
        AddMaterialRow(db, 1, "1212");
        AddTable(1, 1, 11, "HSS", {0.5f}, {}, {80, 0.008f, 3});
    }

    Answers Ask(FeedSpeedClass& fs) {
        Answers a;
        a.afterCreation = fs.LastErrorValue();
        double peck = -1;
        fs.GetSFData_Drill(V(1), V(1), V(11), "", V(0.5), a.speed, a.feed, peck);
        a.afterLookup = fs.LastErrorValue();
        a.message = fs.LastErrorMessage();
        a.cell = fs.SFData(V(1), V(1), V(11), "HSS", V(1), V(1));
        a.afterSFData = fs.LastErrorValue();
        a.materials = fs.MaterialCount();
        a.afterMaterials = fs.LastErrorValue();
        return a;
    }

    // Every page after the first (the schema) overwritten: the file opens, its tables cannot be read.
    void DamageTables() {
        db.Query("PRAGMA wal_checkpoint(TRUNCATE)").Next();
        auto size = std::filesystem::file_size(lib.Path());
        std::fstream f(lib.Path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        std::string garbage(size - 4096, '\x5A');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
};

} // namespace

TEST_F(LibraryFailureTest, ABrokenLibraryAnswersZerosWithTheEnginesReason) {
    // Readable: zeros nowhere, no last error.
    Answers good = Ask(Create());
    EXPECT_EQ(good.afterCreation, 0);
    EXPECT_EQ(good.speed, 80);
    EXPECT_EQ(good.afterLookup, 0);
    EXPECT_EQ(good.cell, 80);
    EXPECT_EQ(good.materials, 1);
    EXPECT_EQ(good.afterMaterials, 0);

    // Not a library at all.
    object.reset();
    db.Close();
    std::filesystem::rename(lib.Path(), lib.Path() + ".kept");
    std::ofstream(lib.Path()) << "This is a text file, not a library.\n";
    ::setenv("QPX_DEBUG_MODE", "1", 1);
    Answers text = Ask(Create());
    ::unsetenv("QPX_DEBUG_MODE");
    EXPECT_EQ(text.afterCreation, ErrDbUnrecognizedFormat);
    EXPECT_EQ(text.speed, 0);
    EXPECT_EQ(text.feed, 0);
    EXPECT_EQ(text.afterLookup, ErrDbUnrecognizedFormat);
    EXPECT_EQ(text.message, StandardDescription(ErrDbUnrecognizedFormat));
    EXPECT_EQ(text.cell, 0);
    EXPECT_EQ(text.afterSFData, ErrDbUnrecognizedFormat);
    EXPECT_EQ(text.materials, 0);
    EXPECT_EQ(text.afterMaterials, ErrDbUnrecognizedFormat);
    ASSERT_NE(ThreadDebugWindow(), nullptr);
    EXPECT_NE(ThreadDebugWindow()->DebugText.find("\r\nLastErrorDesc$=" + text.message), std::string::npos);

    // A library that cannot be opened any more (removed under a living object): the members that
    // open their own connection say so.
    object.reset();
    std::filesystem::remove(lib.Path());
    std::filesystem::rename(lib.Path() + ".kept", lib.Path());
    FeedSpeedClass& fs = Create();
    std::filesystem::rename(lib.Path(), lib.Path() + ".gone");
    EXPECT_EQ(fs.MaterialCount(), 0);
    EXPECT_EQ(fs.LastErrorValue(), ErrDbCouldNotFindFile);
    EXPECT_EQ(fs.SFData(V(1), V(1), V(11), "HSS", V(1), V(1)), 0);
    EXPECT_EQ(fs.LastErrorValue(), ErrDbCouldNotFindFile);
    EXPECT_NE(fs.LastErrorMessage().find("material.mdb"), std::string::npos);
    std::filesystem::rename(lib.Path() + ".gone", lib.Path());

    // A name where a number belongs is the caller's own mistake: zeros and no last error.
    double speed = -1, feed = -1, peck = -1;
    fs.GetSFData_Drill(V("Steel"), V(1), V(11), "", V(0.5), speed, feed, peck);
    EXPECT_EQ(speed, 0);
    EXPECT_EQ(fs.LastErrorValue(), 0);
    // A missing table keeps its own number.
    fs.GetSFData_Drill(V(1), V(1), V(14), "", V(0.5), speed, feed, peck);
    EXPECT_EQ(fs.LastErrorValue(), FeedSpeedClass::kErrNoTable);
}

TEST_F(LibraryFailureTest, ADamagedLibrary) {
    DamageTables();
    db.Close();
    Answers damaged = Ask(Create());
    EXPECT_EQ(damaged.afterCreation, 0); // its schema still reads
    EXPECT_EQ(damaged.speed, 0);
    EXPECT_EQ(damaged.afterLookup, ErrDbUnrecognizedFormat);
    EXPECT_EQ(damaged.cell, 0);
    EXPECT_EQ(damaged.afterSFData, ErrDbUnrecognizedFormat);
    EXPECT_EQ(damaged.materials, 0);
    EXPECT_EQ(damaged.afterMaterials, ErrDbUnrecognizedFormat);
}

TEST_F(LibraryFailureTest, ALibraryLockedPastTheRetries) {
    // A writer that keeps the file to itself: readers wait for it and give up.
    db.Execute("PRAGMA locking_mode=EXCLUSIVE");
    db.Execute("BEGIN EXCLUSIVE");
    db.Execute("UPDATE HEADERTABLE SET DATAFORMAT=0");
    FeedSpeedClass& fs = Create();
    EXPECT_EQ(fs.LastErrorValue(), ErrDbCouldNotReadLocked);
    EXPECT_EQ(fs.LastErrorMessage(), StandardDescription(ErrDbCouldNotReadLocked));
    EXPECT_EQ(DrillSpeed(fs), 0);
    EXPECT_EQ(fs.LastErrorValue(), ErrDbCouldNotReadLocked);
    db.Execute("COMMIT");
}
