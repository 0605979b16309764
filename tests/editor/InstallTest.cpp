// The install tab on copies of the starter library and archive: the archive grid's columns in
// inch, metric and debug mode, ticking rows, two ticked materials installed with every table the
// template's scaled by their DATA, names the library holds refused, the active row installed
// when nothing is ticked, no template, an install left in the error window changing nothing,
// and a missing or unreadable archive leaving the rest of the editor working.
#include "tests/editor/EditorAppSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/errors/StatusWindow.h"
#include "editor/materials/ArchiveGrid.h"
#include "editor/materials/ArchiveListModel.h"
#include "editor/materials/InstallPage.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "library/db/LibraryQueries.h"
#include "library/db/LibraryRecords.h"
#include "library/numbers/NumberFormat.h"
#include "library/table/ArchiveScaling.h"
#include "library/table/SFLib.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <map>

using namespace zb;

namespace {

using M = MaterialListModel;

// Selecting the install tab is all the tests do to bring the archive up; the page's grid comes
// back whether or not the archive could be bound, which is why callers check IsBound themselves.
ArchiveGrid* OpenInstallTab(MaterialLibraryForm* form) {
    form->ViewTab()->setCurrentIndex(MaterialLibraryForm::InstallTab);
    return form->Install()->Grid();
}

// Linear search of the archive model's common-name column, using MaterialListModel's column
// numbers; the first match wins, and -1 means the name is not in the archive.
int ArchiveRow(ArchiveGrid* grid, const QString& name) {
    ArchiveListModel* m = grid->Archive();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->Text(r, M::Name1) == name) return r;
    return -1;
}

// Clicks the toolbar's own button for the ID_Install action, so the install runs through the
// button a user presses rather than through ToolBar_ToolClick.
void ClickInstall(MaterialLibraryForm* form) {
    QTest::mouseClick(form->ToolBar()->widgetForAction(form->Tool("ID_Install")), Qt::LeftButton);
}

using TableKey = std::tuple<int, int, std::string>; // class, operation, tool

// Keys each stored table by class, operation and tool, so the template's tables and an installed
// material's tables can be paired whatever their row order; a second row with the same key loads
// into the same entry.
std::map<TableKey, SpeedFeedTable> TablesOf(Connection& c, int matIndex) {
    std::map<TableKey, SpeedFeedTable> out;
    SFTableFilter filter;
    filter.matIndex = matIndex;
    ForEachSFRow(c, filter, [&](const SFTableRow& row) {
        LoadSFData(row.record.texts, out[{row.classIndex, row.opIndex, row.record.toolName}]);
    });
    return out;
}

// Every table of the installed material is the template's, scaled by the archive row's DATA
// for the archive row's class; the material carries the archive row's values.
void CheckInstalled(zbtest::EditorSetup& setup, const std::string& name) {
    Connection lib = setup.OpenLibrary();
    Connection arc = Connection::OpenFile(setup.program.toStdString() + "matarc.mdb", OpenMode::ReadOnly);
    // Points into the local archive vector, which is not changed afterwards; if a name appears
    // twice, the last row wins.
    const ArchiveMaterial* source = nullptr;
    std::vector<ArchiveMaterial> archive = ArchiveMaterials(arc);
    for (const auto& m : archive)
        if (m.identity.name1 == name) source = &m;
    // On failure QVERIFY2 returns from this helper only, so the calling test records the failure.
    QVERIFY2(source, name.c_str());
    std::optional<int> index = FindMaterialIndex(lib, name);
    QVERIFY2(index, name.c_str());
    for (const auto& m : LibraryMaterials(lib))
        if (m.matIndex == *index) {
            QCOMPARE(m.identity.name2, source->identity.name2);
            QCOMPARE(m.identity.description, source->identity.description);
            QCOMPARE(m.identity.materialClass, source->identity.materialClass);
            QCOMPARE(m.identity.density, source->identity.density);
            QCOMPARE(m.identity.hpMill, source->identity.hpMill);
        }
    // Material index 1 holds the template whose tables every install copies; the installed
    // material must have exactly as many tables.
    const auto templateTables = TablesOf(lib, 1);
    const auto installed = TablesOf(lib, *index);
    QCOMPARE(installed.size(), templateTables.size());
    // The archive row's DATA is decoded once, and each template table is rescaled with its own
    // operation and tool and the row's material class.
    const ArchiveCoefficients coefficients = DecodeArchiveCoefficients(source->data);
    for (const auto& [key, table] : templateTables) {
        SpeedFeedTable expected = table;
        ScaleArchiveTable(expected, std::get<1>(key), std::get<2>(key), coefficients, source->identity.materialClass);
        const SpeedFeedTable& actual = installed.at(key);
        // Both loops run up to Rows and Cols inclusive, so row 0 and column 0 are compared as
        // well; the expected value is rounded the way stored cells are before comparing.
        QCOMPARE(actual.Rows, expected.Rows);
        for (int r = 0; r <= actual.Rows; ++r)
            for (int c = 0; c <= actual.Cols; ++c)
                QCOMPARE(actual.Cell[r][c], RoundToStored(expected.Cell[r][c]));
    }
}

} // namespace

class InstallTest : public QObject {
    Q_OBJECT

private slots:
    void archiveGridColumns() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        ArchiveGrid* grid = OpenInstallTab(form);
        QVERIFY(form->Install()->IsBound());
        QCOMPARE(form->SearchGrid(), static_cast<QTableView*>(grid));
        ArchiveListModel* model = grid->Archive();
        // Column 0 is the tick column with an empty header; columns 1 to 11 take language texts
        // 543 to 553.
        QCOMPARE(model->columnCount(), 12);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString());
        for (int c = 1; c < 12; ++c)
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), LangText(542 + c));
        {
            Connection arc = Connection::OpenFile(setup.program.toStdString() + "matarc.mdb", OpenMode::ReadOnly);
            // Every row of the archive's MATTABLE is listed.
            QCOMPARE(model->rowCount(), TableRowCount(arc, "MATTABLE"));
        }
        // The first row's common name is the active cell; inch mode hides the metric density.
        QCOMPARE(grid->ActiveRow(), 0);
        QCOMPARE(grid->ActiveColumn(), 1);
        // In inch mode column 7 shows and column 8, the metric density, is hidden.
        QVERIFY(!grid->isColumnHidden(7));
        QVERIFY(grid->isColumnHidden(8));
        const int row = ArchiveRow(grid, "6063-T5");
        QCOMPARE(model->index(row, 6).data().toString(), LangText(128));
        // Column 8 is the density times 27.68 with six decimals: a density of 0.1 shows
        // "2.768000".
        QCOMPARE(model->index(row, 8).data().toString(),
                 QString::fromStdString(FMT(Variant(double(FieldNumber(model->Value(row, M::Density))) * 27.68),
                                            "#0.000000")));

        // Find searches the archive's active column.
        {
            ScriptedPromptService script;
            ScopedPromptService scope(script);
            // Button 1 with the text "6063" answers the find prompt; the match lands on the
            // 6063-T5 row, still in the common-name column.
            script.AnswerPrompt(1, QString("6063"));
            form->ToolBar_ToolClick("ID_Find");
            QVERIFY(script.Unexpected().isEmpty());
            QCOMPARE(grid->ActiveRow(), row);
            QCOMPARE(grid->ActiveColumn(), 1);
        }

        // The archive is supplied data: its cells take no typing outside debug mode.
        QVERIFY(!(model->flags(model->index(row, M::HpTurn + 1)) & Qt::ItemIsEditable));
        // The form reads the flag when the link runs, so it is set only around that call; with the
        // flag false again, the later call to the same link leaves debug mode and hides column 8
        // again.
        DebugModeFlag = true;
        form->LinkExecute("debug mode change");
        DebugModeFlag = false;
        QVERIFY(!grid->isColumnHidden(7));
        QVERIFY(!grid->isColumnHidden(8));
        QModelIndex turn = model->index(row, M::HpTurn + 1);
        grid->setCurrentIndex(turn);
        grid->edit(turn);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY2(editor, "no cell editor in debug mode");
        editor->selectAll();
        // A comma is typed as the decimal separator; the archive must store the value with a
        // point.
        QTest::keyClicks(editor, "0,77");
        QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid writes the cell only after Return has been handled, so this waits until the
        // editor is gone.
        QTRY_VERIFY(!open || !open->isVisible());
        {
            // A fresh connection reads the archive file, showing that the edit went into
            // matarc.mdb itself.
            Connection arc = Connection::OpenFile(setup.program.toStdString() + "matarc.mdb", OpenMode::ReadOnly);
            Statement st = arc.Query("SELECT HPTURN FROM MATTABLE WHERE NAME1=?", {std::string("6063-T5")});
            QVERIFY(st.Next());
            QCOMPARE(FieldText(st.Column(0)), std::string("0.77"));
        }
        form->LinkExecute("debug mode change");
        QVERIFY(grid->isColumnHidden(8));

        // A second form started with /METRIC turns the two density columns the other way round.
        MaterialLibraryForm* metric = setup.Start("/METRIC");
        grid = OpenInstallTab(metric);
        QVERIFY(grid->isColumnHidden(7));
        QVERIFY(!grid->isColumnHidden(8));
    }

    // Ticked with a click into the selection column and with Space; a double click toggles.
    void twoTickedMaterialsInstalled() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        ArchiveGrid* grid = OpenInstallTab(form);
        ArchiveListModel* model = grid->Archive();
        const int steel = ArchiveRow(grid, "1211");
        const int aluminum = ArchiveRow(grid, "6063-T5");
        QVERIFY(steel >= 0 && aluminum > steel);
        grid->scrollTo(model->index(steel, 0));
        // A click in column 0 ticks the steel row; Space on the active cell ticks the aluminum
        // row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(steel, 0)).center());
        grid->SetActiveCell(aluminum, 2);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Space);
        const QPoint cell = grid->visualRect(model->index(aluminum, 3)).center();
        // The first double click in column 3 unticks the aluminum row and the second ticks it
        // again.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QVERIFY(!model->IsTicked(aluminum));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        // Ticked rows come back in ascending row order.
        QCOMPARE(model->TickedRows(), (std::vector<int>{steel, aluminum}));
        const long long materials = setup.Count("SELECT COUNT(*) FROM MATTABLE");

        ClickInstall(form);
        // The fixture's unscripted service records every prompt no test expected, so an empty list
        // means the install asked nothing.
        QVERIFY2(fx.unscripted.Unexpected().isEmpty(), qPrintable(fx.unscripted.Unexpected().join("; ")));
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE"), materials + 2);
        CheckInstalled(setup, "1211");
        CheckInstalled(setup, "6063-T5");
        // The list shows them, on the first one installed.
        QCOMPARE(form->ActiveTab(), int(MaterialLibraryForm::MaterialListTab));
        MaterialGrid* list = form->MatGrid();
        QCOMPARE(list->Model()->Text(list->ActiveRow(), M::Name1), QString("1211"));
        // Installing clears every tick.
        QVERIFY(model->TickedRows().empty());
        QCOMPARE(OpenStatusWindows(), 0);
        QVERIFY(form->isEnabled());
    }

    // A name the library holds is refused and the rest installed; with nothing ticked the
    // active row is installed; without the template nothing is.
    void refusalsAndTheActiveRow() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        ArchiveGrid* grid = OpenInstallTab(form);
        ArchiveListModel* model = grid->Archive();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // One answer is queued for the refusal of 4140.
        script.AnswerPrompt(1);
        model->SetTicked(ArchiveRow(grid, "4140"), true);
        model->SetTicked(ArchiveRow(grid, "2011-T3"), true);
        const long long materials = setup.Count("SELECT COUNT(*) FROM MATTABLE");
        ClickInstall(form);
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().size(), std::size_t(1));
        // The refusal message is text 459, the name, then text 76; 2011-T3 is still installed, so
        // the count rises by one only.
        QCOMPARE(script.Asked()[0].message, LangText(459) + "4140" + LangText(76));
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE"), materials + 1);
        CheckInstalled(setup, "2011-T3");

        // After an install the list tab is shown, so the install tab is selected again before the
        // next install.
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::InstallTab);
        // No row is ticked any more, so the active row is the one installed.
        grid->SetActiveCell(ArchiveRow(grid, "1211"), 1);
        ClickInstall(form);
        CheckInstalled(setup, "1211");
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE"), materials + 2);

        {
            Connection c = setup.OpenLibrary();
            // The test renames material 1 to leave the library without its template; the install
            // that follows asks text 106, adds nothing and stays on the install tab.
            c.Execute("UPDATE MATTABLE SET NAME1='TEMPLATE' WHERE MATINDEX=1");
        }
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::InstallTab);
        grid->SetActiveCell(ArchiveRow(grid, "2014-T6"), 1);
        script.AnswerPrompt(1);
        ClickInstall(form);
        QCOMPARE(script.Asked().back().message, LangText(106));
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE"), materials + 2);
        QCOMPARE(form->ActiveTab(), int(MaterialLibraryForm::InstallTab));
        QVERIFY(form->isEnabled());
    }

    // Escape in the status window while the first material's tables are rescaled stops the
    // install: that material goes again and the next is not installed.
    void escapeStopsTheInstall() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        const long long materials = setup.Count("SELECT COUNT(*) FROM MATTABLE");
        const long long tables = setup.Count("SELECT COUNT(*) FROM SFTABLE");
        MaterialLibraryForm* form = setup.Start();
        ArchiveGrid* grid = OpenInstallTab(form);
        grid->Archive()->SetTicked(ArchiveRow(grid, "1211"), true);
        grid->Archive()->SetTicked(ArchiveRow(grid, "6063-T5"), true);
        // Presses Escape in the status window once it shows the rescale's progress.
        QTimer escape;
        bool pressed = false;
        QObject::connect(&escape, &QTimer::timeout, [&] {
            for (int handle = 1; handle <= 10 && !pressed; ++handle)
                if (StatusForm* w = StatusWindow(handle); w && w->RowVisible(false) &&
                                                          w->findChild<QLabel*>("MessageBox")->text() == LangText(145)) {
                    QTest::keyClick(w, Qt::Key_Escape);
                    pressed = true;
                }
        });
        // The timer is started before the click because ClickInstall does not return until the
        // install has ended.
        escape.start(0);
        ClickInstall(form);
        escape.stop();
        QVERIFY(pressed);
        QVERIFY2(fx.unscripted.Unexpected().isEmpty(), qPrintable(fx.unscripted.Unexpected().join("; ")));
        // Both counts equal those taken before the start: neither material nor any of its tables
        // remains.
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE"), materials);
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM SFTABLE"), tables);
        // The ticks are cleared even when the install stops.
        QVERIFY(grid->Archive()->TickedRows().empty());
        QCOMPARE(OpenStatusWindows(), 0);
        QVERIFY(form->isEnabled());
    }

    void unusableArchive_data() {
        // An empty content stands for the case with no archive file at all.
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a database") << QByteArray("NAME1,DATA\n1211,100\n");
    }
    void unusableArchive() {
        QFETCH(QByteArray, content);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        const std::string archive = setup.program.toStdString() + "matarc.mdb";
        std::filesystem::remove(archive);
        // Otherwise a plain text file takes the archive's place, so the file exists but cannot be
        // opened as a database.
        if (!content.isEmpty()) fx.root.Write("program/matarc.mdb", content.toStdString());
        MaterialLibraryForm* form = setup.Start();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // The error window is answered with A, then one prompt each for Install, Find and Print.
        script.AnswerErrorWindow("A").AnswerPrompt(1).AnswerPrompt(1).AnswerPrompt(1);
        OpenInstallTab(form);
        InstallPage* page = form->Install();
        QVERIFY(!page->IsBound());
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].error.location, QString("ZELBRIN-ArchiveData_Error"));
        QCOMPARE(script.Asked()[0].error.options, QString("A"));
        auto* label = page->findChild<QLabel*>("ArchiveMessage");
        QVERIFY(label && label->isVisible());
        // The page's message names the archive's path, compared without regard to case.
        QVERIFY2(label->text().contains(QString::fromStdString(archive), Qt::CaseInsensitive), qPrintable(label->text()));
        QCOMPARE(page->ArchiveMessage(), label->text());

        // Install, Find and Print say why instead of failing.
        ClickInstall(form);
        form->ToolBar_ToolClick("ID_Find");
        form->ToolBar_ToolClick("ID_Print");
        QVERIFY(script.Unexpected().isEmpty());
        // One error and three prompts; each prompt repeats the label's text.
        QCOMPARE(script.Asked().size(), std::size_t(4));
        for (std::size_t i = 1; i < 4; ++i)
            QCOMPARE(script.Asked()[i].message, label->text());

        // The rest of the editor works: the material list is there and searchable.
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::MaterialListTab);
        QVERIFY(form->MatGrid()->Model()->rowCount() > 10);
        // Leaving the install tab makes the material grid the one searched again.
        QCOMPARE(form->SearchGrid(), static_cast<QTableView*>(form->MatGrid()));
        QVERIFY(form->isEnabled());
    }
};

ZB_EDITOR_TEST(InstallTest)
#include "InstallTest.moc"
