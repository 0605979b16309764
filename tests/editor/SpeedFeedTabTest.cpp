// The speed/feed tab on a copy of the starter library: the selection cascade and the commands
// that select, typing into the grid (expressions, units, bad input, a failed save), metric
// display, the structure commands, the quick change, the toolbar it offers, and the chart.
#include "tests/editor/SpeedFeedSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/speedfeed/SFChart.h"
#include "editor/speedfeed/SFGrid.h"
#include "editor/speedfeed/SFGridModel.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "library/db/LibraryQueries.h"
#include "library/numbers/NumberFormat.h"
#include "library/table/SFLib.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace zb;

namespace {

using zbtest::kTemplate;
using zbtest::Stored;
using Tab = zbtest::SpeedFeedTab;

// A scripted service that runs something when the error window appears (before answering).
class ErrorWindowHook : public ScriptedPromptService {
public:
    std::function<void()> onError;
    QString ErrorWindow(const ErrorWindowRequest& request) override {
        if (onError) onError();
        return ScriptedPromptService::ErrorWindow(request);
    }
};

// Types a text into a grid cell as a user does: the cell's editor, then Enter.
void TypeInto(SFGrid* grid, int column, int row, const QString& text) {
    grid->setFocus();
    grid->SetActiveCell(column, row);
    grid->edit(grid->currentIndex());
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    QVERIFY2(editor, "no cell editor");
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

class SpeedFeedTabTest : public QObject {
    Q_OBJECT

private slots:
    // The tab opens on the material of the material grid's active row and loads its table.
    void opensOnTheMaterialOfTheGrid() {
        Tab tab;
        MaterialGrid* grid = tab.form->MatGrid();
        grid->SetActiveCell(3, 0); // the fourth material in name order
        const QString name = grid->model()->index(3, 0).data().toString();
        tab.form->ViewTab()->setCurrentIndex(MaterialLibraryForm::SpeedFeedTab);
        QCOMPARE(tab.frame->MaterialList()->currentText(), name);
        QVERIFY(tab.frame->Current().IsOpen());
        QCOMPARE(tab.frame->Current().Keys().opIndex, tab.frame->OperationList()->itemData(0).toInt());
        QVERIFY(tab.frame->Grid()->isEnabled());
        QCOMPARE(tab.frame->TemplateIndex(), kTemplate);
        // The operation list is sorted by name and carries no empty slot.
        QStringList names;
        for (int i = 0; i < tab.frame->OperationList()->count(); ++i)
            names << tab.frame->OperationList()->itemText(i);
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(names, sorted);
        QCOMPARE(names.size(), 39);
        QCOMPARE(tab.frame->OperationList()->findText(LangText(639)) >= 0, true);
    }

    // Coming back to the tab rebuilds the material and class lists: the class starts again at the
    // first entry, and the tools and table follow that class, not the one chosen before.
    void reactivationFollowsTheRebuiltLists() {
        Tab tab;
        tab.Open("1212", "11", "3", "HSS");
        Connection other = tab.setup.OpenLibrary();
        other.Execute("DELETE FROM SFTABLE WHERE MATINDEX=1 AND CLASSINDEX=? AND OPINDEX=11 AND TOOLNAME='HSS'",
                      {tab.frame->ClassList()->itemData(0).toInt()});
        tab.form->ViewTab()->setCurrentIndex(MaterialLibraryForm::MaterialListTab);
        tab.form->MatGrid()->SetActiveCell(tab.frame->MaterialList()->currentIndex(), 0);
        tab.form->ViewTab()->setCurrentIndex(MaterialLibraryForm::SpeedFeedTab);
        QCOMPARE(tab.frame->ClassList()->currentIndex(), 0);
        QCOMPARE(tab.frame->Current().Keys().classIndex, tab.frame->ClassList()->itemData(0).toInt());
        QVERIFY(tab.frame->Current().IsOpen()); // another tool of that class, no "not found"
        QVERIFY(tab.frame->ToolList()->findText("HSS") < 0);
    }

    // The drill table of the template as the grid shows it, with its note and chart.
    void templatesDrillTable() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        const SFKeys keys = tab.frame->Current().Keys();
        QCOMPARE(keys, (SFKeys{kTemplate, 1, 11, "HSS"}));
        QCOMPARE(tab.Text(1, 2), LangText(229));
        QCOMPARE(tab.Text(3, 2), LangText(438) + "\n" + LangText(98));
        QCOMPARE(tab.Text(3, 3), QString("125"));
        QCOMPARE(tab.Text(1, 3), QString("<="));
        QCOMPARE(tab.frame->NoteLine()->text(), LangText(238));
        SFGrid* grid = tab.frame->Grid();
        for (int c = 1; c <= 22; ++c)
            QCOMPARE(grid->isColumnHidden(c - 1), c > 5);
        QVERIFY(grid->isRowHidden(0));
        QCOMPARE(grid->ActiveColumn(), 3);
        QCOMPARE(grid->ActiveRow(), 3);
        tab.frame->Chart()->Draw();
        QCOMPARE(tab.frame->Chart()->CurveCount(), 2); // speed and feed; the peck diameters are no rate
        QCOMPARE(tab.frame->Chart()->PointCount(), 2 * 19);
    }

    // Selecting another material keeps the tool by name when it has one, else the first tool.
    void cascadeKeepsTheToolByName() {
        Tab tab;
        tab.Open("1212", "11", "1", "SPADE BLADE");
        QCOMPARE(tab.frame->ToolList()->currentText(), QString("SPADE BLADE"));
        QCOMPARE(tab.form->LinkExecute("set material\t1045"), 0);
        QCOMPARE(tab.frame->ToolList()->currentText(), QString("SPADE BLADE"));
        QCOMPARE(tab.frame->Current().Keys().toolName, std::string("SPADE BLADE"));
        QCOMPARE(tab.frame->Current().Keys().matIndex, 5);
        QCOMPARE(tab.form->LinkExecute("set operation\tEnd mill (slot)"), 0); // no spade blade there
        QCOMPARE(tab.frame->CurrentOperation(), 10);
        QCOMPARE(tab.frame->ToolList()->currentText(), tab.frame->ToolList()->itemText(0));
        QCOMPARE(tab.frame->Current().Keys().toolName, tab.frame->ToolList()->itemText(0).toStdString());
        QCOMPARE(tab.form->LinkExecute("set class\t2"), 0);
        QCOMPARE(tab.frame->Current().Keys().classIndex, 2);
        QCOMPARE(tab.form->LinkExecute("set class\tlight MANUAL"), 0);
        QCOMPARE(tab.frame->Current().Keys().classIndex, 3);
    }

    // The cursor keeps to cells that can be entered; Delete empties a cell and saves it.
    void keysInTheGrid() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        SFGrid* grid = tab.frame->Grid();
        grid->setFocus();
        auto press = [&](Qt::Key key) {
            QTest::keyClick(grid, key);
            QCoreApplication::processEvents();
            return std::pair{grid->ActiveColumn(), grid->ActiveRow()};
        };
        QCOMPARE(press(Qt::Key_Up), (std::pair{3, 3}));
        QCOMPARE(press(Qt::Key_Left), (std::pair{2, 3}));
        QCOMPARE(press(Qt::Key_Left), (std::pair{2, 3}));
        grid->SetActiveCell(4, 4);
        press(Qt::Key_Delete);
        QVERIFY(tab.Text(4, 4).isEmpty());
        QCOMPARE(Stored(tab.setup, kTemplate, 1, 11, "HSS").Cell[2][2], 0.0f);

        QCOMPARE(tab.form->LinkExecute("set operation\t9"), 0);
        grid->SetActiveCell(4, 3);
        QCOMPARE(press(Qt::Key_Up), (std::pair{4, 1})); // an end mill's column header
        QCOMPARE(press(Qt::Key_Right), (std::pair{6, 1}));
        QCOMPARE(press(Qt::Key_Down), (std::pair{6, 3}));
    }

    // A value typed with an expression or a unit is in the library at once, and after a restart.
    void typedValuesAreStored() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        SFGrid* grid = tab.frame->Grid();
        TypeInto(grid, 2, 3, "25mm"); // a drill diameter in millimetres, in an inch library
        TypeInto(grid, 4, 4, "2*0.004");
        QCOMPARE(tab.Text(4, 4), QString::fromStdString(NumFMT(0.008f, "inch", ".####")));
        SpeedFeedTable stored = Stored(tab.setup, kTemplate, 1, 11, "HSS");
        QCOMPARE(stored.Cell[1][0], 0.9843f);
        QCOMPARE(stored.Cell[2][2], 0.008f);
        QCOMPARE(stored.Rows, 19);

        // Tab stores the cell and goes on typing in the next one.
        grid->SetActiveCell(3, 5);
        grid->edit(grid->currentIndex());
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        QVERIFY(editor);
        editor->setText("133");
        QTest::keyClick(editor, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(grid->ActiveColumn(), 4);
        QCOMPARE(grid->ActiveRow(), 5);
        QVERIFY(grid->IsEditing());
        QCOMPARE(Stored(tab.setup, kTemplate, 1, 11, "HSS").Cell[3][1], 133.0f);
        grid->CommitPendingEdit();

        // A header typed in the first empty row extends the table when it is saved.
        TypeInto(grid, 2, 22, "2.5");
        QCOMPARE(Stored(tab.setup, kTemplate, 1, 11, "HSS").Rows, 20);

        MaterialLibraryForm* again = tab.setup.Start("/GANTREL 1212|11|1|HSS");
        QCOMPARE(again->SpeedFeed()->Current().Table().Cell[1][0], 0.9843f);
        QCOMPARE(again->SpeedFeed()->Current().Table().Rows, 20);
    }

    // Text that is no number is refused with the evaluator's wording; nothing changes.
    void badInputChangesNothing() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1).AnswerPrompt(1);
        TypeInto(tab.frame->Grid(), 3, 3, "fast");
        TypeInto(tab.frame->Grid(), 3, 4, "1e39");
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().size(), std::size_t(2));
        QCOMPARE(script.Asked()[0].message, LangText(148) + "fast" + LangText(81) + "fast");
        QVERIFY(script.Asked()[1].message.startsWith("Overflow"));
        QCOMPARE(tab.Text(3, 3), QString("125"));
        QCOMPARE(tab.Text(3, 4), QString("125"));
        QVERIFY(!tab.frame->Current().Dirty());
        QCOMPARE(Stored(tab.setup, kTemplate, 1, 11, "HSS").Cell[2][1], 125.0f);
    }

    // A save that fails loses nothing: the error window offers Retry, which stores the value.
    void aFailedSaveCanBeRetried() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        Connection other = tab.setup.OpenLibrary();
        other.Execute(
            "CREATE TRIGGER refuse BEFORE UPDATE ON SFTABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
        ErrorWindowHook script;
        ScopedPromptService scope(script);
        script.onError = [&] { other.Execute("DROP TRIGGER refuse"); };
        script.AnswerErrorWindow("R");
        TypeInto(tab.frame->Grid(), 3, 3, "140");
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].error.location, QString("ZELBRIN-SaveSF"));
        QCOMPARE(script.Asked()[0].error.options, QString("RI"));
        QCOMPARE(Stored(tab.setup, kTemplate, 1, 11, "HSS").Cell[1][1], 140.0f);
        QVERIFY(!tab.frame->Current().Dirty());
    }

    void metricDisplay() {
        Tab tab("/METRIC");
        tab.Open("1212", "11", "1", "HSS");
        QCOMPARE(tab.Text(3, 3), QString("38.10")); // 125 feet per minute in metres per minute
        QCOMPARE(tab.Text(3, 2), LangText(438) + "\n" + LangText(99));
        TypeInto(tab.frame->Grid(), 2, 3, "2in");
        QCOMPARE(tab.Text(2, 3), QString::fromStdString(NumFMT(2.0f, "inch", kHeaderMask)));
        QCOMPARE(Stored(tab.setup, kTemplate, 1, 11, "HSS").Cell[1][0], 2.0f);
        TypeInto(tab.frame->Grid(), 3, 3, "40");
        QCOMPARE(Stored(tab.setup, kTemplate, 1, 11, "HSS").Cell[1][1], 131.2336f);
    }

    // An end-mill table shows its column headers above each pair; a pair inserted before the
    // second moves the rest right, and saving writes it.
    void endMillPairsAndStructureCommands() {
        Tab tab;
        tab.Open("1212", "9", "1", "HSS");
        SFGrid* grid = tab.frame->Grid();
        QVERIFY(!grid->isRowHidden(0));
        QCOMPARE(tab.Text(1, 1), LangText(221));
        QVERIFY(!tab.Text(4, 1).isEmpty());
        QVERIFY(tab.Text(5, 1).isEmpty());
        for (const char* id :
             {"ID_InsertRow", "ID_DeleteRow", "ID_InsertColumn", "ID_DeleteColumn", "ID_AxialDocTable"})
            QVERIFY2(tab.form->Tool(id)->isEnabled(), id);
        const SpeedFeedTable before = tab.frame->Current().Table();

        grid->SetActiveCell(5, 6); // pair 2, data row 4
        tab.form->ToolBar_ToolClick("ID_InsertColumn");
        const SpeedFeedTable& t = tab.frame->Current().Table();
        QCOMPARE(t.Cell[0][2], 0.0f);
        QCOMPARE(t.Cell[0][3], before.Cell[0][2]);
        QCOMPARE(t.Cell[4][5], before.Cell[4][3]);
        QVERIFY(tab.Text(6, 1).isEmpty());
        QVERIFY(tab.frame->Current().Dirty());
        tab.form->ToolBar_ToolClick("ID_DeleteRow");
        QCOMPARE(t.Rows, before.Rows - 1);

        // The next save (a selection, a typed cell, the grid losing the focus) writes them.
        tab.frame->SaveSF();
        const SpeedFeedTable stored = Stored(tab.setup, kTemplate, 1, 9, "HSS");
        QCOMPARE(stored.Cols, 20);
        QCOMPARE(stored.Rows, before.Rows - 1);
        QCOMPARE(stored.Cell[0][3], before.Cell[0][2]);
        QCOMPARE(stored.Cell[4][5], before.Cell[5][3]);

        // A table with row headers only offers the row commands.
        QCOMPARE(tab.form->LinkExecute("set operation\t11"), 0);
        QVERIFY(tab.form->Tool("ID_InsertRow")->isEnabled());
        QVERIFY(!tab.form->Tool("ID_InsertColumn")->isEnabled());
        QVERIFY(!tab.form->Tool("ID_AxialDocTable")->isEnabled());
    }

    void quickChange() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1).AnswerPrompt(1);
        auto press = [&](const QString& percent, int button) {
            tab.frame->ChangeField()->setText(percent);
            QTest::mouseClick(tab.frame->findChild<QPushButton*>(QString("ChangeButton%1").arg(button)),
                              Qt::LeftButton);
        };
        press("0", 0);
        press("60", 1);
        QCOMPARE(script.Asked().size(), std::size_t(2));
        QCOMPARE(script.Asked()[0].message, LangText(540));
        QCOMPARE(script.Asked()[1].message, LangText(525));
        press("10", 0);
        SpeedFeedTable stored = Stored(tab.setup, kTemplate, 1, 11, "HSS");
        QCOMPARE(stored.Cell[1][1], 137.5f);
        QCOMPARE(stored.Cell[1][2], 0.001f);
        QCOMPARE(stored.Cell[1][3], 3.0f);
        QCOMPARE(tab.Text(3, 3), QString("138"));
        tab.frame->findChild<QRadioButton*>("FeedOption")->setChecked(true);
        press("50", 1);
        QCOMPARE(Stored(tab.setup, kTemplate, 1, 11, "HSS").Cell[1][2], 0.0005f);
        QVERIFY(script.Unexpected().isEmpty());
    }

    // "/GANTREL" opens on the selection; a name that matches nothing is reported and changes nothing.
    void gantrelSelectionAndNoMatch() {
        Tab tab("/GANTREL 1212|11|2|spade blade");
        QCOMPARE(tab.form->ActiveTab(), int(MaterialLibraryForm::SpeedFeedTab));
        QCOMPARE(tab.frame->Current().Keys(), (SFKeys{kTemplate, 2, 11, "SPADE BLADE"}));
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        QCOMPARE(tab.form->LinkExecute("set material\tUnobtainium"), 0);
        QCOMPARE(tab.form->LinkExecute("set operation\t12"), 0); // no operation 12: nothing
        QCOMPARE(tab.form->LinkExecute("set material\t"), 0);
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].message, LangText(509) + "material list (Unobtainium" + LangText(102));
        QCOMPARE(tab.frame->Current().Keys(), (SFKeys{kTemplate, 2, 11, "SPADE BLADE"}));
    }

    // A selection without a table reports it and disables the grid.
    void noTableForTheSelection() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        Connection other = tab.setup.OpenLibrary();
        other.Execute(
            "DELETE FROM SFTABLE WHERE MATINDEX=1 AND CLASSINDEX=1 AND OPINDEX=11 AND TOOLNAME='CARBIDE'");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        QCOMPARE(tab.form->LinkExecute("set tool\tCARBIDE"), 0);
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].message,
                 QString("S&F record not found! [MATINDEX]=1 AND [CLASSINDEX]=1 AND [OPINDEX]=11 AND "
                         "[TOOLNAME]='CARBIDE'"));
        QVERIFY(!tab.frame->Grid()->isEnabled());
        QVERIFY(tab.Text(3, 3).isEmpty());
        QCOMPARE(tab.form->LinkExecute("set tool\tHSS"), 0);
        QVERIFY(tab.frame->Grid()->isEnabled());
    }

    // The chart follows the View menu and is remembered.
    void chartFromTheViewMenu() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        QVERIFY(tab.frame->ChartVisible());
        tab.form->Tool("ID_Chart")->trigger();
        QVERIFY(!tab.frame->ChartVisible());
        QCOMPARE(ReadSetting("zelbrin", "speed feed chart"), QString("0")); // False
        MaterialLibraryForm* again = tab.setup.Start();
        QVERIFY(!again->SpeedFeed()->ChartVisible());
        QVERIFY(!again->Tool("ID_Chart")->isChecked());
    }
};

ZB_EDITOR_TEST(SpeedFeedTabTest)
#include "SpeedFeedTabTest.moc"
