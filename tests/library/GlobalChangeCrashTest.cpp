// A global change killed at random points: a child process runs a change over 1,200 tables and
// is killed with SIGKILL, again and again, each time on a fresh copy of the same library. After
// every kill the file is whole, every table decodes and holds either its old or its new values
// (the rows the journal calls done the new ones, the others the old), and finishing the change
// from the journal gives exactly the library an uninterrupted change gives.
//
// The child is this test program started again in a helper mode (ZELBRIN_GLOBALCHANGE_DB set):
// a real second process with its own connection, killed wherever it happens to be.
#include "library/db/GlobalChangeQueries.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Status.h"
#include "library/table/GlobalChange.h"
#include "library/table/SFLib.h"

#include "../fixtures/LibraryFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zb;

namespace {

constexpr int kTables = 1200;
constexpr int kKillsWanted = 50;
constexpr int kMidChangeWanted = 25; // kills that found the change between two batches
constexpr int kMaxAttempts = 200;
constexpr float kSpeedFactor = 1.1f, kFeedFactor = 0.8f;

const sf::OperationTable& Ops() {
    static const sf::OperationTable ops = LoadSFOps(0, false, [](int n) { return "T" + std::to_string(n); });
    return ops;
}

// Tables of the drill (1) and the paired end-mill kind (9), sizes and values varying.
void WriteLibrary(Connection& c) {
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> speed(50, 900), feed(0.001f, 0.05f);
    Transaction t(c);
    for (int n = 0; n < kTables; ++n) {
        const int op = n % 3 == 0 ? 9 : 1;
        SpeedFeedTable table{};
        table.Rows = static_cast<std::int16_t>(5 + n % 20);
        table.Cols = static_cast<std::int16_t>(op == 9 ? 2 * (1 + n % 10) : 2);
        for (int i = 1; i <= table.Rows; ++i) {
            table.Cell[i][0] = 0.0625f * static_cast<float>(i);
            for (int j = 1; j <= table.Cols; ++j)
                table.Cell[i][j] = j % 2 ? speed(random) : feed(random);
        }
        for (int k = 1; k <= table.Cols / 2; ++k)
            table.Cell[0][k] = 0.125f * static_cast<float>(k);
        SFTexts texts;
        SaveSFData(texts, table);
        zbtest::AddTableRow(c, 1 + n / 40, 1 + n % 4, op, n % 2 ? "HSS" : "O'Hara", texts.rowData, texts.colData,
                            texts.sfData);
    }
    t.Commit();
}

struct Stored {
    std::int64_t rowId;
    SFTexts texts;
};

std::vector<Stored> Tables(Connection& c) {
    std::vector<Stored> rows;
    Statement st = c.Query("SELECT rowid, ROWDATA, COLDATA, SFDATA FROM SFTABLE ORDER BY rowid");
    while (st.Next())
        rows.push_back({st.ColumnInt64(0), {st.ColumnText(1), st.ColumnText(2), st.ColumnText(3)}});
    return rows;
}

bool Same(const SFTexts& a, const SFTexts& b) {
    return a.rowData == b.rowData && a.colData == b.colData && a.sfData == b.sfData;
}

void RemoveLibrary(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
}

void CopyLibrary(const std::string& from, const std::string& to) {
    RemoveLibrary(to);
    std::filesystem::copy_file(from, to);
}

// The whole change in this process, with every failure a test failure.
void RunToTheEnd(Connection& c, GlobalChangeRun run) {
    ScopedTrapHandler fail([](const std::string& location, const RuntimeError& e, const std::string&) {
        ADD_FAILURE() << location << ": " << e.Number() << " " << e.Description();
        return std::string("A");
    });
    StatusReporter silent;
    EXPECT_TRUE(run.Run(Ops(), silent, "ZELBRIN-GlobalChange").complete);
    EXPECT_TRUE(PendingGlobalChanges(c).empty());
}

struct Child {
    pid_t pid = -1;
    int pipe = -1; // the child writes "s" when the change starts and "e" when it has ended
};

Child StartChild(const std::string& db) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The child's own test report would fill the parent's output fifty times over.
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
        ::setenv("ZELBRIN_GLOBALCHANGE_DB", db.c_str(), 1);
        ::setenv("ZELBRIN_GLOBALCHANGE_FD", std::to_string(fds[1]).c_str(), 1);
        ::execl("/proc/self/exe", "test_library", "--gtest_filter=GlobalChangeCrash.ChildProcess", nullptr);
        std::_Exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

char ReadSignal(int fd) {
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : '\0';
}

} // namespace

// Helper mode: the child that runs the change. Skipped in a normal run.
TEST(GlobalChangeCrash, ChildProcess) {
    const char* db = std::getenv("ZELBRIN_GLOBALCHANGE_DB");
    const char* fd = std::getenv("ZELBRIN_GLOBALCHANGE_FD");
    if (!db || !fd) GTEST_SKIP() << "runs only as the child of GlobalChangeCrash.KilledAtRandomPoints";
    const int out = std::atoi(fd);
    SFDataFormat = SFFormatBinary;
    Ops();
    Connection c = Connection::OpenFile(db, OpenMode::ReadWrite);
    GlobalChangeRun run = GlobalChangeRun::Start(c, {}, kSpeedFactor, kFeedFactor);
    StatusReporter silent;
    if (::write(out, "s", 1) != 1) std::_Exit(2);
    const bool complete = run.Run(Ops(), silent, "ZELBRIN-GlobalChange").complete;
    if (::write(out, "e", 1) != 1) std::_Exit(2);
    std::_Exit(complete ? 0 : 3);
}

TEST(GlobalChangeCrash, KilledAtRandomPoints) {
    zbtest::SFDataFormatScope format(SFFormatBinary);
    zbtest::LibraryFixture lib("pristine.mdb");
    {
        Connection c = lib.Open();
        WriteLibrary(c);
    }
    const std::string pristine = lib.Path();
    const std::string work = lib.Root().Path() + "work.mdb";

    std::vector<Stored> oldTables, newTables;
    {
        Connection c = Connection::OpenFile(pristine, OpenMode::ReadOnly);
        oldTables = Tables(c);
    }
    {
        CopyLibrary(pristine, work);
        Connection c = Connection::OpenFile(work, OpenMode::ReadWrite);
        RunToTheEnd(c, GlobalChangeRun::Start(c, {}, kSpeedFactor, kFeedFactor));
        newTables = Tables(c);
    }
    ASSERT_EQ(oldTables.size(), static_cast<std::size_t>(kTables));
    ASSERT_EQ(newTables.size(), oldTables.size());
    for (std::size_t i = 0; i < oldTables.size(); ++i)
        ASSERT_FALSE(Same(oldTables[i].texts, newTables[i].texts)) << "table " << i << " must change";

    // How long an uninterrupted child takes from the start of its change to the end: the
    // shortest of three, so that most kills land inside the change.
    double span = 1e9;
    for (int n = 0; n < 3; ++n) {
        CopyLibrary(pristine, work);
        Child child = StartChild(work);
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(ReadSignal(child.pipe), 's');
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(ReadSignal(child.pipe), 'e');
        span = std::min(span, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        ::close(child.pipe);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::mt19937 random(std::random_device{}());
    int kills = 0, beforeFirstBatch = 0, midChange = 0, afterLastBatch = 0;
    for (int attempt = 0; attempt < kMaxAttempts && (kills < kKillsWanted || midChange < kMidChangeWanted);
         ++attempt) {
        CopyLibrary(pristine, work);
        Child child = StartChild(work);
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(ReadSignal(child.pipe), 's');
        const auto delay = std::uniform_real_distribution<double>(0, span)(random);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(delay)));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        ::close(child.pipe);
        ++kills;
        SCOPED_TRACE("kill " + std::to_string(kills) + " after " + std::to_string(delay) + " us");

        Connection c = Connection::OpenFile(work, OpenMode::ReadWrite);
        {
            Statement check = c.Query("PRAGMA integrity_check");
            ASSERT_TRUE(check.Next());
            ASSERT_EQ(check.ColumnText(0), "ok");
        }
        const std::vector<GlobalChangeEntry> pending = PendingGlobalChanges(c);
        ASSERT_LE(pending.size(), 1u);
        const std::vector<Stored> tables = Tables(c);
        ASSERT_EQ(tables.size(), oldTables.size());
        int changed = 0;
        {
            ScopedTrapHandler decodeFails([](const std::string& location, const RuntimeError& e, const std::string&) {
                ADD_FAILURE() << "a table does not decode: " << location << " " << e.Description();
                return std::string("A");
            });
            for (std::size_t i = 0; i < tables.size(); ++i) {
                SpeedFeedTable t{};
                LoadSFData(tables[i].texts, t);
                const bool isNew = Same(tables[i].texts, newTables[i].texts);
                ASSERT_TRUE(isNew || Same(tables[i].texts, oldTables[i].texts))
                    << "table " << i << " holds neither its old nor its new values";
                if (!pending.empty()) {
                    ASSERT_EQ(isNew, tables[i].rowId <= pending[0].doneThrough) << "table " << i;
                }
                changed += isNew;
            }
        }
        if (pending.empty()) {
            // Killed before the first batch was committed, or after the last.
            ASSERT_TRUE(changed == 0 || changed == kTables) << changed << " tables changed without a journal";
            if (changed == 0) ++beforeFirstBatch;
            else {
                ++afterLastBatch;
                span *= 0.9; // aim the next kills earlier
            }
            continue;
        }
        ++midChange;
        ASSERT_EQ(changed, pending[0].rowsDone);
        ASSERT_EQ(changed % GlobalChangeRun::kBatchRows, 0);
        RunToTheEnd(c, GlobalChangeRun::Resume(c, pending[0]));
        const std::vector<Stored> finished = Tables(c);
        for (std::size_t i = 0; i < finished.size(); ++i)
            ASSERT_TRUE(Same(finished[i].texts, newTables[i].texts)) << "table " << i << " after finishing";
    }
    std::printf("[ figures  ] %d kills: %d before the first batch, %d between batches (finished from the journal), "
                "%d after the last; change span %.0f us\n",
                kills, beforeFirstBatch, midChange, afterLastBatch, span);
    EXPECT_GE(kills, kKillsWanted);
    EXPECT_GE(midChange, kMidChangeWanted);
    RemoveLibrary(work);
}
