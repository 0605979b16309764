// Copy and paste of speed/feed tables through the real dialog on a copy of the starter library:
// a material's tables into another material, the refusals, an empty copy, and a paste that
// fails part-way.
#include "tests/editor/SpeedFeedSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/errors/StatusWindow.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/speedfeed/SFCopyForm.h"
#include "editor/speedfeed/SpeedFeedCommands.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <map>

using namespace zb;
using zbtest::SameTable;
using zbtest::Tab;

namespace {

constexpr int k1018 = 2, k1020 = 4;

// The four texts of every table of a material by class, operation and tool.
std::map<std::tuple<int, int, std::string>, std::string> TablesOf(const Tab& tab, int mat) {
    Connection c = tab.setup.OpenLibrary();
    Statement st =
        c.Query("SELECT CLASSINDEX, OPINDEX, TOOLNAME, ROWDATA || '|' || COLDATA || '|' || SFDATA || '|' "
                "|| IFNULL(EMILLRATIOS, '') FROM SFTABLE WHERE MATINDEX=?",
                {mat});
    std::map<std::tuple<int, int, std::string>, std::string> tables;
    while (st.Next())
        tables[{st.ColumnWhole(0), st.ColumnWhole(1), st.ColumnText(2)}] = st.ColumnText(3);
    return tables;
}

// How many tables of `target` hold the texts of the same table of `source`.
int Matching(const Tab& tab, int source, int target) {
    auto from = TablesOf(tab, source), to = TablesOf(tab, target);
    int same = 0;
    for (const auto& [key, texts] : from)
        if (auto it = to.find(key); it != to.end() && it->second == texts) ++same;
    return same;
}

// Copies through the dialog with an option (1 to 4).
void CopyWithDialog(Tab& tab, int option) {
    zbtest::WindowDriver driver;
    driver.Expect("SFCopyForm", [option](QWidget* w) {
        auto* dialog = static_cast<SFCopyForm*>(w);
        QCOMPARE(dialog->windowTitle(), LangText(172));
        QVERIFY(dialog->Option(4)->isChecked());
        dialog->Option(option)->setChecked(true);
        dialog->findChild<QPushButton*>("OKButton")->click();
    });
    tab.form->ToolBar_ToolClick("ID_Copy");
    QVERIFY2(driver.Done(), qPrintable(driver.Report()));
}

} // namespace

class CopyPasteTest : public QObject {
    Q_OBJECT

private slots:
    // Every table of 1018 into 1020 at the same list positions; the source table edited after the
    // copy is pasted as it is then.
    void materialIntoAnotherMaterial() {
        Tab tab;
        tab.Open("1018", "11", "1", "HSS");
        QVERIFY(!tab.form->Tool("ID_Paste")->isEnabled());
        CopyWithDialog(tab, 1);
        QVERIFY(tab.form->Tool("ID_Paste")->isEnabled());
        {
            Connection other = tab.setup.OpenLibrary();
            other.Execute("UPDATE SFTABLE SET EMILLRATIOS='50\t90' WHERE MATINDEX=? AND OPINDEX=9", {k1018});
        }
        tab.Open("1020", "11", "1", "HSS");
        const int tables = int(TablesOf(tab, k1018).size());
        QVERIFY(Matching(tab, k1018, k1020) < tables);
        tab.form->ToolBar_ToolClick("ID_Paste");
        QCOMPARE(Matching(tab, k1018, k1020), tables);
        QCOMPARE(int(TablesOf(tab, k1020).size()), tables); // replaced, none doubled
        QCOMPARE(
            tab.setup.Count("SELECT COUNT(*) FROM SFTABLE WHERE MATINDEX=? AND OPINDEX=9 AND EMILLRATIOS=?",
                            {k1020, std::string("50\t90")}),
            tab.setup.Count("SELECT COUNT(*) FROM SFTABLE WHERE MATINDEX=? AND OPINDEX=9", {k1020}));
        // The table on screen is the pasted one.
        QCOMPARE(tab.frame->Current().Keys(), (SFKeys{k1020, 1, 11, "HSS"}));
        QVERIFY(SameTable(tab.frame->Current().Table(), zbtest::Stored(tab.setup, k1018, 1, 11, "HSS")));
    }

    // A paste at positions the kind does not allow is refused; a copy of nothing says so and
    // keeps the copy before it.
    void refusalsAndEmptyCopies() {
        Tab tab;
        tab.Open("1018", "11", "1", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        CopyWithDialog(tab, 4);
        tab.Open("1020", "9", "1", "HSS");
        const auto before = TablesOf(tab, k1020);
        script.AnswerPrompt(1);
        tab.form->ToolBar_ToolClick("ID_Paste");
        QCOMPARE(script.Asked().back().message, QString("You may not paste into a different operation."));
        QCOMPARE(TablesOf(tab, k1020), before);

        // 1045 has no tables: 372, the tool copy stays and pastes into another tool.
        {
            Connection other = tab.setup.OpenLibrary();
            other.Execute("DELETE FROM SFTABLE WHERE MATINDEX=5");
        }
        QCOMPARE(tab.form->LinkExecute("set material\t1045"), 0);
        script.AnswerPrompt(1);
        CopyFunction(tab.frame, "material");
        QCOMPARE(script.Asked().back().message, LangText(372));
        QCOMPARE(tab.frame->Copied().kind, CopyKind::Tool);
        QVERIFY(tab.form->Tool("ID_Paste")->isEnabled());
        tab.Open("1020", "11", "2", "CARBIDE");
        tab.form->ToolBar_ToolClick("ID_Paste");
        QVERIFY(SameTable(tab.frame->Current().Table(), zbtest::Stored(tab.setup, k1018, 1, 11, "HSS")));
        QCOMPARE(tab.frame->Current().Keys(), (SFKeys{k1020, 2, 11, "CARBIDE"}));
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join('|')));
    }

    // The disk is full when the current table's turn comes, after a committed batch. Ignore leaves
    // that table as it was and pastes the others; the status window goes, the window is enabled
    // again and the tab shows what the library holds. (Leaving part-way keeps the committed
    // batches only: the library's paste tests.)
    void pasteFailingPartWay() {
        Tab tab;
        tab.Open("1018", "11", "2", "HSS");
        CopyFunction(tab.frame, "material");
        // The starter's 1018 and 1020 hold the same tables: make every source table differ.
        {
            Connection other = tab.setup.OpenLibrary();
            other.Execute("UPDATE SFTABLE SET EMILLRATIOS='25\t95' WHERE MATINDEX=?", {k1018});
        }
        tab.Open("1020", "11", "2", "HSS");
        const SpeedFeedTable shownBefore = tab.frame->Current().Table();
        const int tables = int(TablesOf(tab, k1018).size());
        // Where the current table comes in the paste decides which batches are committed.
        const int position = int(tab.setup.Count(
            "SELECT COUNT(*) FROM SFTABLE WHERE MATINDEX=2 AND rowid < (SELECT rowid FROM SFTABLE WHERE "
            "MATINDEX=2 AND CLASSINDEX=2 AND OPINDEX=11 AND TOOLNAME='HSS')"));
        QVERIFY(position >= 100); // a batch before it
        {
            Connection other = tab.setup.OpenLibrary();
            other.Execute(
                "CREATE TRIGGER full BEFORE UPDATE ON SFTABLE WHEN NEW.MATINDEX=4 AND NEW.CLASSINDEX=2 "
                "AND NEW.OPINDEX=11 AND NEW.TOOLNAME='HSS' BEGIN SELECT RAISE(ABORT, 'database or "
                "disk is full'); END");
        }
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerErrorWindow("I");
        tab.form->ToolBar_ToolClick("ID_Paste");
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].error.location, QString("ZELBRIN-CopyFunction"));
        QCOMPARE(Matching(tab, k1018, k1020), tables - 1);
        QCOMPARE(int(TablesOf(tab, k1020).size()), tables);
        QCOMPARE(OpenStatusWindows(), 0);
        QVERIFY(tab.form->isEnabled());
        QCOMPARE(tab.frame->Current().Keys(), (SFKeys{k1020, 2, 11, "HSS"}));
        QVERIFY(SameTable(tab.frame->Current().Table(), shownBefore));
        QVERIFY(SameTable(tab.frame->Current().Table(), zbtest::Stored(tab.setup, k1020, 2, 11, "HSS")));
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join('|')));
    }
};

ZB_EDITOR_TEST(CopyPasteTest)
#include "CopyPasteTest.moc"
