// A server in another process decodes tables in a loop while the editor rewrites them in
// committed batches: every table the reader sees is whole (one generation throughout, its
// counts matching), never half of one save and half of the next.
//
// The reader is this test program started again in a helper mode (ZELBRIN_READER_DB set), so
// it is a real second process with its own connection.

#include "library/db/LibraryQueries.h"
#include "library/table/SFLib.h"

#include "../fixtures/LibraryFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zb;

namespace {

constexpr int kTables = 24;
constexpr int kGenerations = 120;
constexpr int kBatch = 5; // rows per committed batch, so generations interleave across tables
constexpr int kTornExit = 3;

// The table of generation g: its counts and every value follow from g.
SpeedFeedTable Generation(int g) {
    SpeedFeedTable t;
    t.Rows = static_cast<std::int16_t>(1 + g % kMaxTableRows);
    t.Cols = static_cast<std::int16_t>(1 + g % kMaxTableCols);
    for (int i = 0; i <= t.Rows; ++i)
        for (int j = 0; j <= t.Cols; ++j)
            if (i || j) t.Cell[i][j] = static_cast<float>(g);
    return t;
}

// 0 when the table is one whole generation, else a description.
std::string Torn(const SpeedFeedTable& t) {
    const int g = static_cast<int>(t.Cell[1][0]);
    const SpeedFeedTable expected = Generation(g);
    if (t.Rows != expected.Rows || t.Cols != expected.Cols)
        return "generation " + std::to_string(g) + " with " + std::to_string(t.Rows) + "x" +
               std::to_string(t.Cols);
    for (int i = 0; i <= t.Rows; ++i)
        for (int j = 0; j <= t.Cols; ++j)
            if ((i || j) && t.Cell[i][j] != static_cast<float>(g))
                return "generation " + std::to_string(g) + " holds " + std::to_string(t.Cell[i][j]);
    return {};
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

} // namespace

// Helper mode: the reader process. Skipped in a normal run.
TEST(ConcurrentReader, ReaderProcess) {
    const char* db = std::getenv("ZELBRIN_READER_DB");
    if (!db) GTEST_SKIP() << "runs only as the reader of ConcurrentReader.WriterNeverTearsATable";
    const std::string folder = std::filesystem::path(db).parent_path().string() + "/";
    SFDataFormat = SFFormatBinary;
    std::set<int> generations;
    long reads = 0;
    auto c = Connection::OpenFile(db, OpenMode::ReadOnly);
    { std::ofstream(folder + "ready") << "1"; }
    for (bool last = false; !last;) {
        last = Exists(folder + "stop");
        for (int op = 1; op <= kTables; ++op) {
            auto record = FindSFRecord(c, 1, 1, op, "HSS");
            if (!record) {
                std::fprintf(stderr, "table %d missing\n", op);
                std::_Exit(kTornExit);
            }
            SpeedFeedTable t;
            LoadSFData(record->texts, t);
            std::string torn = Torn(t);
            if (!torn.empty()) {
                std::fprintf(stderr, "torn table %d: %s\n", op, torn.c_str());
                std::_Exit(kTornExit);
            }
            generations.insert(static_cast<int>(t.Cell[1][0]));
            ++reads;
        }
    }
    std::fprintf(stderr, "reader: %ld tables, %zu generations seen\n", reads, generations.size());
    std::_Exit(generations.size() > 1 ? 0 : 4);
}

TEST(ConcurrentReader, WriterNeverTearsATable) {
    zbtest::LibraryFixture lib;
    const std::string folder = lib.Root().Path();
    auto c = lib.Open();
    SFDataFormat = SFFormatBinary;
    {
        Transaction t(c);
        for (int op = 1; op <= kTables; ++op) {
            SFTexts texts;
            SaveSFData(texts, Generation(0));
            zbtest::AddTableRow(c, 1, 1, op, "HSS", texts.rowData, texts.colData, texts.sfData);
        }
        t.Commit();
    }

    pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        ::setenv("ZELBRIN_READER_DB", lib.Path().c_str(), 1);
        ::execl("/proc/self/exe", "test_library", "--gtest_filter=ConcurrentReader.ReaderProcess", nullptr);
        std::_Exit(127);
    }
    for (int wait = 0; wait < 1000 && !Exists(folder + "ready"); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // The editor's way: a record set over the tables, each saved and updated, committed every
    // few rows.
    for (int g = 1; g <= kGenerations; ++g) {
        auto rs = Recordset::Open(c, "SFTABLE", "MATINDEX=? ORDER BY OPINDEX", {1}, LockType::Optimistic);
        BatchCommitter batch(c, kBatch);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            SaveSFData(rs, Generation(g));
            rs.Update();
            batch.RowDone();
        }
        batch.Finish();
    }
    { std::ofstream(folder + "stop") << "1"; }

    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), kTornExit) << "the reader saw a torn table";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the reader did not run alongside the writer";
}
