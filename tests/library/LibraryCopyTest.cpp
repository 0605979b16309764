/*
 * Tests CopyLibrary, which copies a library between files and a PostgreSQL schema and can convert
 * the speed and feed tables between the binary and text encodings. MakeSourceFile builds a binary
 * library full of values that are easy to get wrong. Decoded reads every table in rowid order and
 * turns each encoded column into the bit patterns of its floats, so two copies compare equal only
 * when each value matches bit for bit, whatever encoding each copy uses. The tests also check that
 * a failed copy leaves nothing behind and that an existing target is overwritten only with the
 * replace option.
 */
#include "library/db/LibraryCopy.h"

#include "library/db/LibraryQueries.h"
#include "library/db/LibraryRecords.h"
#include "library/table/SpeedFeedTable.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include "../fixtures/EngineFixture.h"
#include "../fixtures/Failures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace zb;
using zbtest::ErrorOf;

namespace {

// Joins each value's SingleToChars form, which gives the binary encoding of a table column.
std::string Binary(const std::vector<float>& values) {
    std::string out;
    for (float v : values) out += SingleToChars(v);
    return out;
}

// A binary library with what a copy can get wrong: values of more than 7 digits, extremes and
// negative zero, names that compare equal in another case (their order is the order added),
// quotes, nulls, a duplicated table key, an axial-depth table.
std::string MakeSourceFile(const zbtest::TempRoot& root) {
    std::string path = root.Path() + "source.mdb";
    Connection c = CreateDatabaseFile(path, zbtest::SchemaScript(), "library");
    c.Execute("INSERT INTO HEADERTABLE VALUES (0)");
    zbtest::AddClassRow(c, 2, "Bob's shop");
    zbtest::AddClassRow(c, 1, "cnc");
    c.Execute("INSERT INTO MATTABLE (MATINDEX, NAME1, NAME2, CLASS, DENSITY, HPTURN) VALUES "
              "(3, 'brass', 'C36000', 3, 0.3071332, 0.572), (1, '1212', NULL, 0, 0.2833333, 0.88), "
              "(2, 'BRASS', 'x'' OR ''1''=''1', 3, NULL, 1e-7), (4, NULL, '', 6, 0, 0)");
    const float odd = 0.1f + std::numeric_limits<float>::epsilon();  // 8 digits to tell it apart
    // 3.4e38f lies near the single maximum, 1e-30f is tiny and -0.0f differs from 0 only in its
    // sign bit, which the bit comparison in Rows catches.
    zbtest::AddTableRow(c, 1, 1, 11, "HSS", Binary({0.0625f, 0.125f}), Binary({odd, -0.0f}),
                        Binary({100, 3.4e38f, 1e-30f, -2.5f}));
    zbtest::AddTableRow(c, 1, 1, 11, "hss", Binary({1}), Binary({2}), Binary({3}));  // the same key again
    zbtest::AddTableRow(c, 3, 2, 1, "O'NEIL'S DRILL", Binary({0.5f}), Binary({1, 2}), Binary({7.125f, 123456.7f}),
                        "100\t80\r\n150\t100");
    // No ROWDATA, COLDATA or SFDATA is given, so those columns stay null and Rows prints "null"
    // for them.
    c.Execute("INSERT INTO SFTABLE (MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME) VALUES (2, 1, 12, 'EMPTY')");
    return path;
}

struct Row {
    std::vector<Variant> values;
};

// Every row of a table in the order added, tables' encoded columns as their values' bits.
std::vector<std::string> Rows(Connection& c, const char* table, const char* columns, int count, int format) {
    std::vector<std::string> rows;
    Statement st = c.Query(std::string("SELECT ") + columns + " FROM " + table + " ORDER BY rowid");
    // The count must match the number of listed columns; the column name, not its position,
    // decides whether a value is decoded with the given format.
    while (st.Next()) {
        std::string row;
        for (int i = 0; i < count; ++i) {
            std::string name = st.ColumnName(i);
            row += "|";
            if (st.ColumnIsNull(i)) {
                row += "null";
            } else if (name == "ROWDATA" || name == "COLDATA" || name == "SFDATA") {
                for (float v : StoredValues(st.ColumnText(i), format)) {
                    // Copying the float's bits gives an exact comparison: -0.0f and 0.0f would
                    // compare equal as floats but give different integers here.
                    std::uint32_t bits;
                    std::memcpy(&bits, &v, sizeof bits);
                    row += std::to_string(bits) + ",";
                }
            } else {
                row += st.Column(i).DisplayText();
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// The whole library, decoded, for comparing two copies.
std::vector<std::string> Decoded(const std::string& location) {
    Connection c = Connection::Open(LibraryLocation(location), OpenMode::ReadOnly);
    int format = ReadDataFormat(c).value_or(0);
    std::vector<std::string> all = {"HEADER " + std::to_string(TableRowCount(c, "HEADERTABLE"))};
    for (auto& r : Rows(c, "CLASSTABLE", "CLASSINDEX, CLASSNAME", 2, format)) all.push_back("C" + r);
    for (auto& r : Rows(c, "MATTABLE", "MATINDEX, NAME1, NAME2, NAME3, NAME4, DESCRIPTION, CLASS, DENSITY, HPTURN, HPDRILL, HPMILL",
                        11, format))
        all.push_back("M" + r);
    for (auto& r : Rows(c, "SFTABLE", "MATINDEX, CLASSINDEX, OPINDEX, TOOLNAME, ROWDATA, COLDATA, SFDATA, EMILLRATIOS", 8,
                        format))
        all.push_back("T" + r);
    return all;
}

int FormatOf(const std::string& location) {
    Connection c = Connection::Open(LibraryLocation(location), OpenMode::ReadOnly);
    return ReadDataFormat(c).value_or(-1);
}

} // namespace

TEST(LibraryCopy, FileToFileConvertsTheEncodingExactlyBothWays) {
    zbtest::TempRoot root;
    const std::string source = MakeSourceFile(root);
    const std::string text = root.Path() + "text.mdb", back = root.Path() + "back.mdb";
    LibraryCopyOptions toText;
    toText.format = SFFormatText;
    std::vector<std::string> seen;
    // The callback receives the table name, rows done and total; only a table's final report is
    // kept, and the four SFTABLE rows include the one with empty cells.
    auto r = CopyLibrary(source, text, toText, [&](const std::string& t, long long done, long long total) {
        if (done == total) seen.push_back(t + " " + std::to_string(total));
    });
    EXPECT_EQ(r.tables, 4);
    EXPECT_EQ(r.materials, 4);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "SFTABLE 4"), seen.end());
    LibraryCopyOptions toBinary;
    toBinary.format = SFFormatBinary;
    CopyLibrary(text, back, toBinary);
    EXPECT_EQ(FormatOf(text), 1);
    EXPECT_EQ(FormatOf(back), 0);
    EXPECT_EQ(Decoded(text), Decoded(source));
    EXPECT_EQ(Decoded(back), Decoded(source));
    // The binary texts come back byte for byte.
    Connection a = Connection::OpenFile(source, OpenMode::ReadOnly), b = Connection::OpenFile(back, OpenMode::ReadOnly);
    // Decoding alone cannot show byte-for-byte equality, so one binary text is compared directly
    // after the trip through text.
    EXPECT_EQ(FindSFRecord(a, 1, 1, 11, "HSS")->texts.sfData, FindSFRecord(b, 1, 1, 11, "HSS")->texts.sfData);
    EXPECT_FALSE(PathExists(back + ".copying"));
}

TEST(LibraryCopy, RoundTripThroughTheServerDecodesToTheSameCells) {
    ZB_REQUIRE_POSTGRES();
    zbtest::TempRoot root;
    const std::string source = MakeSourceFile(root);
    zbtest::PostgresSchema server;
    const std::string back = root.Path() + "back.mdb";
    CopyLibrary(source, server.ConnectionString(), {});
    EXPECT_EQ(FormatOf(server.ConnectionString()), 1);  // the server keeps the text encoding
    CopyLibrary(server.ConnectionString(), back, {});
    EXPECT_EQ(Decoded(server.ConnectionString()), Decoded(source));
    EXPECT_EQ(Decoded(back), Decoded(source));
    // Looked up on the server, a table is the same table.
    Connection c = Connection::Open(server.ConnectionString(), OpenMode::ReadOnly);
    // The tool name is given in another case than it was stored, and the lookup still finds it,
    // quotes included.
    EXPECT_EQ(FindSFRecord(c, 3, 2, 1, "o'neil's drill")->emillRatios, "100\t80\r\n150\t100");
    // "brass" comes before "BRASS" because, as the comment on MakeSourceFile says, names that
    // compare equal in another case keep the order they were added.
    EXPECT_EQ(MaterialNameList(c, 1, false), (std::vector<std::string>{"", "1212", "brass", "BRASS"}));
}

TEST(LibraryCopy, AnExistingLibraryIsReplacedOnlyWhenAskedAndAFailureWritesNothing) {
    const bool server = !zbtest::PostgresServer().empty();
    // Under CI a missing server is a failure; elsewhere the file target still runs and the test is
    // skipped at the end.
    if (!server && zbtest::UnderCi()) FAIL() << zbtest::kNoServer;
    zbtest::TempRoot root;
    const std::string source = MakeSourceFile(root);
    std::vector<std::string> targets = {root.Path() + "target.mdb"};
    std::unique_ptr<zbtest::PostgresSchema> schema;
    if (server) {
        schema = std::make_unique<zbtest::PostgresSchema>();
        targets.push_back(schema->ConnectionString());
    }
    // A table whose cells cannot be read the same in the text encoding (no column headers).
    const std::string bad = root.Path() + "bad.mdb";
    CopyLibrary(source, bad, {});
    {
        Connection c = Connection::OpenFile(bad, OpenMode::ReadWrite);
        // Clearing the column headers makes the HSS table impossible to encode as text, so the
        // copy with the text format must fail.
        c.Execute("UPDATE SFTABLE SET COLDATA='' WHERE TOOLNAME='HSS'");
    }
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        LibraryCopyOptions text;
        text.format = SFFormatText;
        try {
            CopyLibrary(bad, target, text);
            ADD_FAILURE() << "copied";
        } catch (const RuntimeError& e) {
            EXPECT_NE(e.Description().find("material 1, class 1, operation 11, tool 'HSS'"), std::string::npos)
                << e.Description();
        }
        // A target containing '=' is taken as a server connection string, anything else as a file
        // path.
        if (target.find('=') == std::string::npos) {
            EXPECT_FALSE(PathExists(target));
            EXPECT_FALSE(PathExists(target + ".copying"));
        } else {
            Connection c = Connection::Open(target, OpenMode::ReadOnly);
            // On the server the failed copy must not leave even the MATTABLE table behind.
            EXPECT_EQ(ErrorOf([&] { c.Query("SELECT count(*) FROM MATTABLE"); }), ErrDbCannotFindTable);
        }
        CopyLibrary(source, target, {});
        EXPECT_EQ(ErrorOf([&] { CopyLibrary(source, target, {}); }), ErrFileExists);
        LibraryCopyOptions replace;
        replace.replace = true;
        {
            Connection c = Connection::Open(LibraryLocation(target), OpenMode::ReadWrite);
            // Emptying SFTABLE first means the equality check below holds only if the replacing
            // copy really rewrote the target.
            c.Execute("DELETE FROM SFTABLE");
        }
        CopyLibrary(source, target, replace);
        EXPECT_EQ(Decoded(target), Decoded(source));
    }
    // The skip comes last so that the file target has already been checked when no server is
    // available.
    if (!server) GTEST_SKIP() << "the PostgreSQL target: " << zbtest::kNoServer;
}
