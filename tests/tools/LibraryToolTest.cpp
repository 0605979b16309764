// zelbrin-library: its arguments, and the staged starter library moved to the server and
// published back as a file, every table decoding to the same cells.
#include "library/db/LibraryQueries.h"
#include "library/db/LibraryRecords.h"
#include "library/table/SFLib.h"

#include "../fixtures/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sys/wait.h>

using namespace zb;

namespace {

// status stays -1 unless the tool ran and exited normally.
struct Output {
    int status = -1;
    std::string text;
};

// Runs the tool through the shell with standard error merged into the captured text; arguments are
// pasted in as given, so callers wrap paths with Quoted.
Output RunTool(const std::string& arguments) {
    Output out;
    FILE* pipe = ::popen((std::string(ZELBRIN_LIBRARY_EXE) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.text.append(buf, n);
    int status = ::pclose(pipe);
    // A tool ended by a signal reports -1, not an exit code.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Wraps in single quotes for the shell, with no escaping inside.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Every table of a library decoded as the editor reads it, in key order.
std::vector<std::string> Cells(const std::string& connectionString) {
    Connection c = Connection::Open(connectionString, OpenMode::ReadOnly);
    // LoadSFData decodes by the global SFDataFormat, so it is set from the library's own format, 0
    // when none is read, and restored before returning.
    int previous = SFDataFormat;
    SFDataFormat = ReadDataFormat(c).value_or(0);
    std::vector<std::string> out;
    ForEachSFRow(c, {}, [&](const SFTableRow& row) {
        SpeedFeedTable t;
        LoadSFData(row.record.texts, t);
        std::string line = std::to_string(row.matIndex) + "/" + std::to_string(row.classIndex) + "/" +
                           std::to_string(row.opIndex) + "/" + row.record.toolName + " " + std::to_string(t.Rows) +
                           "x" + std::to_string(t.Cols) + " " + row.record.emillRatios;
        // Inclusive bounds: Rows+1 by Cols+1 cells, row 0 and column 0 included.
        for (int i = 0; i <= t.Rows; ++i)
            for (int j = 0; j <= t.Cols; ++j) line += " " + std::to_string(t.Cell[i][j]);
        out.push_back(line);
    });
    SFDataFormat = previous;
    return out;
}

} // namespace

TEST(LibraryTool, WrongArgumentsAreNamedWithTheUsage) {
    struct Case {
        const char* arguments;
        const char* says;
    } cases[] = {
        {"", "no command given"},
        {"move a b", "unknown command 'move'"},
        {"copy a", "copy needs a SOURCE and a TARGET"},
        {"copy a b c", "copy takes one SOURCE and one TARGET"},
        {"copy --format=csv a b", "--format takes text or binary, not 'csv'"},
        {"copy --force a b", "unknown option '--force'"},
    };
    // Every bad command line exits 2 and prints both its own message and the usage.
    for (const Case& k : cases) {
        Output out = RunTool(k.arguments);
        EXPECT_EQ(out.status, 2) << k.arguments;
        EXPECT_NE(out.text.find(k.says), std::string::npos) << out.text;
        EXPECT_NE(out.text.find("usage: zelbrin-library copy"), std::string::npos) << out.text;
    }
    zbtest::TempRoot root;
    // A source that does not exist exits 1, reports error 3024 and says that nothing was written.
    Output missing = RunTool("copy " + Quoted(root.Path() + "none.mdb") + " " + Quoted(root.Path() + "copy.mdb"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.text.find("error 3024"), std::string::npos) << missing.text;
    EXPECT_NE(missing.text.find("Nothing was written."), std::string::npos) << missing.text;
}

TEST(LibraryTool, TheStarterLibraryGoesToTheServerAndBackWithTheSameCells) {
    ZB_REQUIRE_POSTGRES();
    zbtest::TempRoot root;
    zbtest::PostgresSchema server;
    const std::string starter = std::string(ZELBRIN_STAGE_DIR) + "/data/material.mdb";
    const std::string back = root.Path() + "published.mdb";
    Output up = RunTool("copy " + Quoted(starter) + " " + Quoted(server.ConnectionString()));
    ASSERT_EQ(up.status, 0) << up.text;
    // The upload reports the format moving from 0 to 1; the download asks for binary again.
    EXPECT_NE(up.text.find("(DATAFORMAT 0 -> 1)"), std::string::npos) << up.text;
    Output down = RunTool("copy --format=binary " + Quoted(server.ConnectionString()) + " " + Quoted(back));
    ASSERT_EQ(down.status, 0) << down.text;
    const std::vector<std::string> cells = Cells(LibraryConnectionString(starter));
    EXPECT_GT(cells.size(), 1000u);
    // Starter, server and published file must decode to the same lines, in the same key order.
    EXPECT_EQ(Cells(server.ConnectionString()), cells);
    EXPECT_EQ(Cells(LibraryConnectionString(back)), cells);
}
