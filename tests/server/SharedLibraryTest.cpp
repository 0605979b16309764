// A host installation that opts in with "Server Connection String" reads the shared library from
// PostgreSQL and answers exactly what it answers from the library file: the starter library,
// copied to the server and published back as a file (both keep the text encoding then), asked
// the same questions through two objects.
#include "ServerFixture.h"

#include "library/db/LibraryCopy.h"
#include "library/db/LibraryRecords.h"
#include "platform/AsciiText.h"

#include "../fixtures/EngineFixture.h"

#include <filesystem>
#include <sstream>

using namespace zb;
using namespace zbtest;

namespace {

class SharedLibraryTest : public ServerTest {
protected:
    void SetUp() override {
        ZB_REQUIRE_POSTGRES();
        db.Close();
        const std::string data = lib.Root().Folder("starter");
        schema_ = std::make_unique<PostgresSchema>();
        CopyLibrary(std::string(ZELBRIN_STAGE_DIR) + "/data/material.mdb", schema_->ConnectionString(), {});
        fileLibrary_ = data + "material.mdb";
        CopyLibrary(schema_->ConnectionString(), fileLibrary_, {});
        fileWork_ = lib.Root().Folder("work-file");
        serverWork_ = lib.Root().Folder("work-server");
        lib.Root().Write("work-file/settings.ini", "[settings]\ndata path=" + data + "\n");
        // The editor's key is not the server's: it is ignored, whatever it names.
        lib.Root().Write("work-server/settings.ini", "[settings]\ndata path=" + lib.Root().Folder("empty") +
                                                         "\nSQL Connection String=nonsense\nServer Connection String=" +
                                                         schema_->ConnectionString() + "\n");
    }
    std::unique_ptr<FeedSpeedClass> Object(const std::string& work) {
        PublishWorkingFolder("ZELBRIN.EXE", work);
        return std::make_unique<FeedSpeedClass>();
    }

    // What a host learns from the directory (materials and classes; the tool lists of every
    // fifth material: each list opens a connection of its own) and a lookup of every table of
    // the library (a raw read of every 200th).
    std::vector<std::string> Answers(FeedSpeedClass& fs) {
        std::vector<std::string> out;
        auto say = [&](std::ostringstream& line) {
            line << " | error " << fs.LastErrorValue();
            out.push_back(line.str());
        };
        std::ostringstream head;
        head << "materials " << fs.MaterialCount() << " classes " << fs.ClassCount();
        say(head);
        const int materials = fs.MaterialCount(), classes = fs.ClassCount();
        for (int c = 1; c <= classes; ++c) {
            std::ostringstream line;
            line << fs.ClassName(V(c)) << " -> " << fs.ClassIndex(V(fs.ClassName(V(c))));
            say(line);
        }
        for (int m = 1; m <= materials; ++m) {
            const std::string name = fs.MaterialName(V(m));
            std::ostringstream material;
            material << name << " -> " << fs.MaterialIndex(V(name)) << " / " << fs.MaterialIndex(V(UpperAscii(name)));
            say(material);
            if (m % 5 != 1) continue;
            const Variant mat = Variant(fs.MaterialIndex(V(name)));
            for (int c = 1; c <= classes; ++c)
                for (int op : {1, 9, 11, 21, 31, 35, 40}) {
                    std::ostringstream tools;
                    tools << name << " " << c << " " << op << ":";
                    for (int t = 1; t <= fs.ToolCount(mat, V(c), V(op)); ++t) tools << " " << fs.ToolName(mat, V(c), V(op), V(t));
                    say(tools);
                }
        }
        int raw = 0;
        Connection library = Connection::Open(LibraryConnectionString(fileLibrary_), OpenMode::ReadOnly);
        ForEachSFRow(library, {}, [&](const SFTableRow& row) {
            const Variant mat = V(row.matIndex), cls = V(row.classIndex), op = V(row.opIndex);
            double d1 = 0, d2 = 0, d3 = 0;
            fs.GetSFData_All(mat, cls, op, row.record.toolName, V(0.5), V(0.25), V(0.1), d1, &d2, &d3);
            std::ostringstream line;
            line.precision(17);
            line << row.matIndex << " " << row.classIndex << " " << row.opIndex << " " << row.record.toolName << ": "
                 << d1 << " " << d2 << " " << d3;
            if (++raw % 200 == 0)
                line << " raw " << fs.SFDataMaxRow(cls, mat, op, row.record.toolName) << "x"
                     << fs.SFDataMaxCol(cls, mat, op, row.record.toolName) << " "
                     << fs.SFData(cls, mat, op, row.record.toolName, V(1), V(1));
            say(line);
        });
        double d1 = 0;
        fs.GetSFData_All(V(999), V(1), V(11), "HSS", V(0.5), V(0), V(0), d1);
        std::ostringstream missing;
        missing << "no such material " << d1 << " " << fs.LastErrorMessage();
        say(missing);
        return out;
    }

    std::unique_ptr<PostgresSchema> schema_;
    std::string fileWork_, serverWork_, fileLibrary_;
};

} // namespace

TEST_F(SharedLibraryTest, TheServersLibraryAnswersAsTheFile) {
    auto fromFile = Object(fileWork_);
    auto fromServer = Object(serverWork_);
    ASSERT_EQ(fromServer->LastErrorValue(), 0) << fromServer->LastErrorMessage();
    const std::vector<std::string> expected = Answers(*fromFile);
    ASSERT_GT(expected.size(), 1000u);
    const std::vector<std::string> actual = Answers(*fromServer);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "answer " << i;
}
