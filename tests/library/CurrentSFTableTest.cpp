// The speed/feed tab's lists and the table being edited, on a real library (a file, and a
// PostgreSQL database).
#include "library/table/CurrentSFTable.h"

#include "library/db/LibraryQueries.h"
#include "library/db/MaterialRecords.h"
#include "library/db/SpeedFeedQueries.h"
#include "library/table/SFLib.h"
#include "platform/Error.h"

#include "../fixtures/EngineFixture.h"

#include <gtest/gtest.h>

using namespace zb;
using zbtest::AddClassRow;
using zbtest::AddMaterialRow;
using zbtest::AddTableRow;

namespace {
class SpeedFeedRows : public zbtest::EngineTest {};
ZB_BOTH_ENGINES(SpeedFeedRows);
} // namespace

// The tab's material list is the material grid's list, position for position.
TEST_P(SpeedFeedRows, ListsInTheGridsOrder) {
    Connection c = database().Open();
    AddMaterialRow(c, 3, "steel 1045");
    AddMaterialRow(c, 1, "1212");
    AddMaterialRow(c, 2, "Aluminum");
    AddMaterialRow(c, 4, "brass");
    AddClassRow(c, 2, "Medium");
    AddClassRow(c, 1, "Best");
    for (bool hide : {false, true}) {
        std::vector<ListEntry> entries = MaterialListEntries(c, hide);
        Recordset grid = OpenMaterialList(c, hide);
        ASSERT_EQ(entries.size(), static_cast<std::size_t>(grid.RecordCount()));
        int position = 0;
        for (grid.MoveFirst(); !grid.IsEOF(); grid.MoveNext(), ++position) {
            EXPECT_EQ(entries[static_cast<std::size_t>(position)].text, FieldText(grid["NAME1"]));
            EXPECT_EQ(entries[static_cast<std::size_t>(position)].number,
                      static_cast<int>(FieldNumber(grid["MATINDEX"])));
        }
    }
    EXPECT_EQ(MaterialListEntries(c, false).front(), (ListEntry{"1212", 1}));
    EXPECT_EQ(MaterialListEntries(c, true).front(), (ListEntry{"Aluminum", 2}));
    EXPECT_EQ(ClassListEntries(c), (std::vector<ListEntry>{{"Best", 1}, {"Medium", 2}}));

    AddTableRow(c, 2, 1, 11, "HSS");
    AddTableRow(c, 2, 1, 11, "CARBIDE");
    AddTableRow(c, 2, 1, 9, "HSS");
    EXPECT_EQ(ToolNames(c, 2, 1, 11), (std::vector<std::string>{"HSS", "CARBIDE"}));
    EXPECT_TRUE(ToolNames(c, 2, 2, 11).empty());
}

TEST_P(SpeedFeedRows, LoadEditWriteAndReadBack) {
    zbtest::SFDataFormatScope format(SFFormatText);
    Connection c = database().Open();
    AddTableRow(c, 2, 1, 11, "HSS", "0.0625\t0.125", "0\t0\t0", "80\t0.001\t3\t85\t0.002\t3");
    AddTableRow(c, 2, 1, 11, "O'Brien", "1", "0", "5");

    CurrentSFTable current;
    EXPECT_FALSE(current.Open(c, {2, 1, 11, "COBALT"}));
    EXPECT_FALSE(current.IsOpen());
    EXPECT_THROW(current.Write(), RuntimeError);

    ASSERT_TRUE(current.Open(c, {2, 1, 11, "o'brien"})); // a quote in a tool name selects that tool
    current.Load();
    EXPECT_EQ(current.Table().Cell[1][1], 5);

    ASSERT_TRUE(current.Open(c, {2, 1, 11, "HSS"}));
    EXPECT_EQ(current.Table().Rows, 0); // empty until loaded
    current.Load();
    EXPECT_EQ(current.Table().Rows, 2);
    EXPECT_EQ(current.Table().Cell[2][1], 85);
    current.Table().Cell[2][1] = 90;
    current.SetDirty();
    current.Write();
    EXPECT_FALSE(current.Dirty());
    current.Table().Cell[1][1] = 75; // a second write of the same open row
    current.Write();

    std::optional<SFRecord> stored = FindSFRecord(c, 2, 1, 11, "HSS");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->texts.sfData, "75\t0.001\t3\t90\t0.002\t3");
}

// A failed write keeps the change, so that writing again (Retry) stores it.
TEST_P(SpeedFeedRows, AFailedWriteKeepsTheChange) {
    zbtest::SFDataFormatScope format(SFFormatText);
    {
        Connection c = database().Open();
        AddTableRow(c, 2, 1, 11, "HSS", "0.5", "0\t0\t0", "80\t0.001\t3");
    }
    Connection reader = database().Open(OpenMode::ReadOnly);
    CurrentSFTable current;
    ASSERT_TRUE(current.Open(reader, {2, 1, 11, "HSS"}));
    current.Load();
    current.Table().Cell[1][1] = 99;
    current.SetDirty();
    EXPECT_THROW(current.Write(), RuntimeError);
    EXPECT_TRUE(current.Dirty());
    EXPECT_EQ(current.Table().Cell[1][1], 99);
}

// A row changed by another writer since it was read is not overwritten (3197), also when the
// change lies behind the U+0000 characters of a binary table (a file's; PostgreSQL keeps text).
TEST_P(SpeedFeedRows, ARowChangedElsewhereIsAConflict) {
    Connection c = database().Open();
    zbtest::SFDataFormatScope format(c.HoldsNulCharacters() ? SFFormatBinary : SFFormatText);
    auto texts = [](float last) {
        SpeedFeedTable t{};
        t.Rows = 1;
        t.Cols = 2;
        t.Cell[1][0] = 0.5f;
        t.Cell[1][1] = 1.0f; // stored as U+0000 U+0000 U+20AC "?"
        t.Cell[1][2] = last;
        SFTexts out;
        SaveSFData(out, t);
        return out;
    };
    const SFTexts before = texts(2.0f);
    AddTableRow(c, 2, 1, 11, "HSS", before.rowData, before.colData, before.sfData);

    CurrentSFTable current;
    ASSERT_TRUE(current.Open(c, {2, 1, 11, "HSS"}));
    current.Load();
    Connection other = database().Open();
    other.Execute("UPDATE SFTABLE SET SFDATA=?", {texts(3.0f).sfData});
    current.Table().Cell[1][1] = 9;
    current.SetDirty();
    try {
        current.Write();
        FAIL() << "written over another writer's change";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), ErrDbUpdateConflict);
    }
    EXPECT_TRUE(current.Dirty());
    SpeedFeedTable stored{};
    LoadSFData(FindSFRecord(c, 2, 1, 11, "HSS")->texts, stored);
    EXPECT_EQ(stored.Cell[1][2], 3.0f);
    EXPECT_EQ(stored.Cell[1][1], 1.0f);
}
