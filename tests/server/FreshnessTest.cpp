// Every lookup answers from the latest committed state of the library: a table or the
// data-format flag changed and committed by another process (the editor) between two lookups of
// one object is seen by the very next lookup, whether the object has read before (its prepared
// reads and the flag it read are kept) or not.
#include "ServerFixture.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace zb;
using namespace zbtest;

namespace {

class FreshnessTest : public ServerTest {
protected:
    // Commits a change in a process of its own, as the editor does, and waits for it.
    void CommitElsewhere(const std::function<void(Connection&)>& change) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int code = 1;
            try {
                Connection editor = lib.Open();
                change(editor);
                code = 0;
            } catch (...) {
            }
            ::_exit(code);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    static void StoreDrill(Connection& c, float speed, int format) {
        c.Execute("UPDATE SFTABLE SET ROWDATA=?, COLDATA=?, SFDATA=? WHERE MATINDEX=1 AND OPINDEX=11",
                  {EncodeValues({0.5f}, format), EncodeValues({0, 0, 0}, format),
                   EncodeValues({speed, 0.008f, 3}, format)});
    }
    static void SetFormatAndDrill(Connection& c, int format, float speed) {
        Transaction t(c);
        c.Execute("UPDATE HEADERTABLE SET DATAFORMAT=?", {format});
        StoreDrill(c, speed, format);
        t.Commit();
    }
};

} // namespace

TEST_F(FreshnessTest, TheNextLookupSeesWhatAnotherProcessCommitted) {
    AddTable(1, 1, 11, "HSS", {0.5f}, {}, {80, 0.008f, 3});
    FeedSpeedClass& fs = Create();
    // Cold: the object's first lookup comes after a commit made since its creation.
    CommitElsewhere([](Connection& c) { StoreDrill(c, 85, SFFormatBinary); });
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 85);
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 85);

    // Warm: a changed table.
    CommitElsewhere([](Connection& c) { StoreDrill(c, 90, SFFormatBinary); });
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 90);

    // The flag and the table changed together (the file now stores text).
    CommitElsewhere([](Connection& c) { SetFormatAndDrill(c, SFFormatText, 95); });
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 95);

    // The flag alone: the same stored texts now read as binary values ("95", TAB, "0" as the
    // four bytes of the first cell).
    CommitElsewhere([](Connection& c) { c.Execute("UPDATE HEADERTABLE SET DATAFORMAT=0"); });
    EXPECT_EQ(DrillSpeed(fs, "HSS"), double(CharsToSingle("95\t0")));
    CommitElsewhere([](Connection& c) { c.Execute("UPDATE HEADERTABLE SET DATAFORMAT=1"); });
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 95);

    // The flag's row removed: binary again, with no report.
    CommitElsewhere([](Connection& c) { SetFormatAndDrill(c, SFFormatBinary, 70); });
    CommitElsewhere([](Connection& c) { c.Execute("DELETE FROM HEADERTABLE"); });
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 70);
    EXPECT_EQ(fs.LastErrorValue(), 0);
}

// The object keeps the last table it decoded and answers the same key from it again only while
// nothing has been committed to the library since it was read.
TEST_F(FreshnessTest, TheKeptTableServesOnlyWhileNothingIsCommitted) {
    AddTable(1, 1, 11, "HSS", {0.5f}, {}, {80, 0.008f, 3});
    AddTable(1, 1, 11, "COBALT", {0.5f}, {}, {60, 0.008f, 3});
    FeedSpeedClass& fs = Create();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(DrillSpeed(fs, "HSS"), 80);
    EXPECT_EQ(DrillSpeed(fs, "COBALT"), 60);
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 80);
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 80);

    // Warm, then a commit: the very next lookup of the same key reads it.
    CommitElsewhere([](Connection& c) { StoreDrill(c, 90, SFFormatBinary); });
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 90);
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 90);
    EXPECT_EQ(DrillSpeed(fs, "COBALT"), 90);

    // Warm, then the flag alone (the same stored texts now read as binary values).
    CommitElsewhere([](Connection& c) { SetFormatAndDrill(c, SFFormatText, 95); });
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 95);
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 95);
    CommitElsewhere([](Connection& c) { c.Execute("UPDATE HEADERTABLE SET DATAFORMAT=0"); });
    EXPECT_EQ(DrillSpeed(fs, "HSS"), double(CharsToSingle("95\t0")));

    // The library emptied of its log by the editor and changed again.
    CommitElsewhere([](Connection& c) {
        c.EmptyLog();
        SetFormatAndDrill(c, SFFormatBinary, 70);
    });
    EXPECT_EQ(DrillSpeed(fs, "HSS"), 70);
    EXPECT_EQ(fs.LastErrorValue(), 0);
}
