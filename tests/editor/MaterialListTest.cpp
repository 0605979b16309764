// The material list on copies of the starter library: its columns in inch and metric mode,
// cells written back at once (also through the combo and number editors), the template's name
// and unique names, a row changed elsewhere, adding a material with copies of the selected
// material's tables, the dialog's refusals, deleting, the search with its wrap-round and
// Escape, and a library of thousands of materials read only as far as it is shown.
#include "tests/editor/EditorAppSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/errors/StatusWindow.h"
#include "editor/materials/AddMaterialForm.h"
#include "editor/materials/MaterialGrid.h"
#include "tests/editor/GridTyping.h"
#include "editor/materials/MaterialListModel.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "library/db/LibraryQueries.h"
#include "library/db/MaterialRecords.h"
#include "library/numbers/NumberFormat.h"

#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

using namespace zb;
using zbtest::RowNamed;
using zbtest::TypeIntoCell;

namespace {

// Shortcut to the model behind a form's material grid, which the checks use to read shown cell
// texts and the material index behind a row.
MaterialListModel* ModelOf(MaterialLibraryForm* form) {
    return form->MatGrid()->Model();
}

QString StoredText(zbtest::EditorSetup& setup, const char* field, int matIndex) {
    Connection c = setup.OpenLibrary();
    Statement st = c.Query(std::string("SELECT ") + field + " FROM MATTABLE WHERE MATINDEX=?", {matIndex});
    return st.Next() ? QString::fromStdString(FieldText(st.Column(0))) : QStringLiteral("<none>");
}

// Counts a material's SFTABLE rows; the add and delete tests compare these counts to show that
// tables follow the material.
long long TableCount(zbtest::EditorSetup& setup, int matIndex) {
    return setup.Count("SELECT COUNT(*) FROM SFTABLE WHERE MATINDEX=?", {matIndex});
}

} // namespace

// Every slot builds its own fixture and setup and starts its own form, so each test works on a
// fresh copy of the starter library and sees nothing another test wrote.
class MaterialListTest : public QObject {
    Q_OBJECT

private slots:
    // Checks the header texts, the columns hidden in inch mode, the shown class and density of a
    // known material, the debug columns, and that metric mode swaps the two density columns.
    void columnsInInchAndMetricMode() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        MaterialGrid* grid = form->MatGrid();
        MaterialListModel* model = ModelOf(form);
        QCOMPARE(grid->objectName(), QString("MatGrid"));
        // The header texts are expected to be consecutive language entries from 543 on, one per
        // column in column order.
        for (int c = 0; c < MaterialListModel::ColumnCount; ++c)
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), LangText(543 + c));
        QStringList hidden;
        for (int c = 0; c < MaterialListModel::ColumnCount; ++c)
            if (grid->isColumnHidden(c)) hidden << QString::number(c + 1);
        QCOMPARE(hidden, (QStringList{"8", "12"}));
        const int row = RowNamed(form, "6061-T6");
        QVERIFY(row >= 0);
        QCOMPARE(model->Text(row, MaterialListModel::Class), LangText(128));
        // The shown text is parsed back to a number and checked against a range, so the test does
        // not depend on how many decimals the inch density shows.
        const double density = TextValue(model->Text(row, MaterialListModel::Density).toStdString());
        QVERIFY(density > 0.09 && density < 0.1);
        // The expected metric text narrows the inch density to float, widens it back and
        // multiplies by 27.68 before formatting to six decimals; the exact string comparison holds
        // only if the model converts through the same steps.
        QCOMPARE(model->Text(row, MaterialListModel::MetricDensity),
                 QString::fromStdString(
                     FMT(Variant(static_cast<double>(static_cast<float>(density)) * 27.68), "#0.000000")));
        // Kept to check below that in metric mode the metric density column takes over the width
        // the inch density column has here.
        const int inchDensityWidth = grid->columnWidth(MaterialListModel::Density);
        // Debug mode shows the other density and the index.
        grid->SetDebugColumns(true);
        QVERIFY(!grid->isColumnHidden(MaterialListModel::MetricDensity));
        QVERIFY(!grid->isColumnHidden(MaterialListModel::MatIndex));
        // The MatIndex column shows 1 for "1212", the material the later tests treat as the
        // template and read with index 1.
        QCOMPARE(model->Text(RowNamed(form, "1212"), MaterialListModel::MatIndex), QString("1"));

        // A second form with the metric switch written in capitals; cellsWrittenAtOnce passes it
        // in lower case.
        MaterialLibraryForm* metric = setup.Start("/METRIC");
        grid = metric->MatGrid();
        QVERIFY(grid->isColumnHidden(MaterialListModel::Density));
        QVERIFY(!grid->isColumnHidden(MaterialListModel::MetricDensity));
        QCOMPARE(grid->columnWidth(MaterialListModel::MetricDensity), inchDensityWidth);
    }

    // Every kind of cell is written to the library as soon as the edit ends.
    void cellsWrittenAtOnce() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        // Metric mode, so the metric density cell is shown and its conversion to inch units is
        // exercised below.
        MaterialLibraryForm* form = setup.Start("/metric");
        MaterialGrid* grid = form->MatGrid();
        const int row = RowNamed(form, "1045");
        const int index = ModelOf(form)->MaterialIndexAt(row);
        TypeIntoCell(grid, row, MaterialListModel::Name2, "G10450-X");
        QCOMPARE(StoredText(setup, "NAME2", index), QString("G10450-X"));
        // The value is typed with a comma but stored with a point, so the cell accepts the comma
        // and the library keeps its own decimal symbol.
        TypeIntoCell(grid, row, MaterialListModel::HpDrill, "1,25");
        QCOMPARE(StoredText(setup, "HPDRILL", index), QString("1.25"));
        // A metric density is stored in inch units, rounded as the grid shows it.
        TypeIntoCell(grid, row, MaterialListModel::MetricDensity, "7.85");
        // Worked number: 7.85 / 27.68 = 0.2835982…, stored rounded to six decimals as 0.283598.
        QCOMPARE(StoredText(setup, "DENSITY", index), QString("0.283598"));
        QCOMPARE(ModelOf(form)->Text(row, MaterialListModel::Density), QString("0.283598"));
        // The metric text is worked out again from the rounded inch value, 0.283598 × 27.68 =
        // 7.8499926…, so it shows 7.849993 and not the 7.85 that was typed.
        QCOMPARE(ModelOf(form)->Text(row, MaterialListModel::MetricDensity), QString("7.849993"));

        // The class combo writes the choice at once.
        QModelIndex classCell = grid->model()->index(row, MaterialListModel::Class);
        grid->setCurrentIndex(classCell);
        grid->edit(classCell);
        // The class editor is found by object name under the grid; it offers seven entries, and
        // entry 5 is expected to show language text 152.
        auto* combo = grid->findChild<QComboBox*>("ClassCombo");
        QVERIFY(combo);
        QCOMPARE(combo->count(), 7);
        QCOMPARE(combo->itemText(5), LangText(152));
        combo->setCurrentIndex(5);
        // activated is emitted by hand because setCurrentIndex does not emit it; the write at once
        // is expected to follow from that signal alone, with no end of edit.
        emit combo->activated(5);
        // The library stores the position in the combo, while the grid shows the language text for
        // it.
        QCOMPARE(StoredText(setup, "CLASS", index), QString("5"));
        QCOMPARE(ModelOf(form)->Text(row, MaterialListModel::Class), LangText(152));

        // Letters never reach a number cell.
        QModelIndex turn = grid->model()->index(row, MaterialListModel::HpTurn);
        grid->setCurrentIndex(turn);
        grid->edit(turn);
        // The open editor is taken from the focus widget, so this relies on edit() giving the line
        // editor focus at once.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->clear();
        QTest::keyClicks(editor, "x2y.5");
        // "x2y.5" leaves "2.5", so letters are dropped keystroke by keystroke and never reach the
        // cell.
        QCOMPARE(editor->text(), QString("2.5"));
        // A QPointer is used because the editor may be deleted when the edit closes; the wait ends
        // once it is gone or hidden, and only then is the library read.
        QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!open || !open->isVisible());
        QCOMPARE(StoredText(setup, "HPTURN", index), QString("2.5"));
    }

    // With "," as the regional decimal symbol the start-up hands it to the number formats: the
    // grid's number cells show it, a number typed with it is stored with "." and shown with it,
    // and every format of the speed/feed cells writes it, the empty mask and "$" included.
    void regionalDecimalComma() {
        // Sets the default locale for the test and restores the saved one on leaving the scope,
        // also when a QCOMPARE returns early, so later tests do not run in German.
        struct DefaultLocale {
            QLocale saved;
            explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
            ~DefaultLocale() { QLocale::setDefault(saved); }
        } regional(QLocale(QLocale::German, QLocale::Germany));
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        // The start-up is expected to write "Decimal=," on a line of its own in the log; the whole
        // log is printed if it is missing.
        QVERIFY2(fx.ReadLog().contains("\r\nDecimal=,\r\n"), qPrintable(fx.ReadLog()));
        MaterialListModel* model = ModelOf(form);
        const int row = RowNamed(form, "1045");
        const int index = model->MaterialIndexAt(row);
        const QString density = model->Text(row, MaterialListModel::Density);
        // Density below one must show as "0,2…" with no point anywhere.
        QVERIFY2(density.startsWith("0,2") && !density.contains('.'), qPrintable(density));
        const QString metric = model->Text(row, MaterialListModel::MetricDensity);
        // "7," followed by six decimals gives exactly eight characters.
        QVERIFY2(metric.startsWith("7,") && metric.size() == 8, qPrintable(metric));

        TypeIntoCell(form->MatGrid(), row, MaterialListModel::HpDrill, "1,25");
        QCOMPARE(StoredText(setup, "HPDRILL", index), QString("1.25"));
        // Stored with a point but shown with the regional comma.
        QCOMPARE(model->Text(row, MaterialListModel::HpDrill), QString("1,25"));
        // The shown text goes back in unchanged.
        TypeIntoCell(form->MatGrid(), row, MaterialListModel::Density, density);
        QCOMPARE(model->Text(row, MaterialListModel::Density), density);

        // Mask and expected text: the empty mask drops the leading zero (",25"), "$" keeps it
        // ("0,25"), and ".####" pads to four decimals (",2500").
        const std::pair<const char*, const char*> formats[] = {
            {"", ",25"}, {"$", "0,25"}, {".####", ",2500"}};
        for (auto [mask, shown] : formats)
            QCOMPARE(QString::fromStdString(FMT(Variant(0.25), mask)), QString(shown));
        // NumFMT with "inch" follows the same comma rule: 0.0125 with ".####" gives ",0125".
        QCOMPARE(QString::fromStdString(NumFMT(Variant(0.0125), "inch", ".####")), QString(",0125"));
    }

    // The template keeps its name; a name another material has is refused; a row changed
    // elsewhere since it was shown is a conflict for the error trap.
    void refusedEdits() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        MaterialGrid* grid = form->MatGrid();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // Answers are consumed in order: one for the template refusal, one for the duplicate name,
        // and the third goes to the error window for the conflict.
        script.AnswerPrompt(1).AnswerPrompt(1).AnswerErrorWindow("I");

        const int templateRow = RowNamed(form, "1212");
        TypeIntoCell(grid, templateRow, MaterialListModel::Name1, "RENAMED");
        // The refused rename leaves both the stored and the shown name of the template as they
        // were.
        QCOMPARE(StoredText(setup, "NAME1", 1), QString("1212"));
        QCOMPARE(ModelOf(form)->Text(templateRow, MaterialListModel::Name1), QString("1212"));

        const int row = RowNamed(form, "1018");
        const int index = ModelOf(form)->MaterialIndexAt(row);
        // "1020" belongs to another material, so the rename is refused and the stored name stays
        // "1018".
        TypeIntoCell(grid, row, MaterialListModel::Name1, "1020");
        QCOMPARE(StoredText(setup, "NAME1", index), QString("1018"));

        // A non-empty description shows that the grid has already read this row, so the update
        // below is a change made after the row was shown.
        QCOMPARE(ModelOf(form)->Text(row, MaterialListModel::Description).isEmpty(), false); // shown
        {
            // The second connection lives only in this block, so it is closed before the grid
            // writes.
            Connection other = setup.OpenLibrary();
            other.Execute("UPDATE MATTABLE SET DESCRIPTION='changed elsewhere' WHERE MATINDEX=?", {index});
        }
        TypeIntoCell(grid, row, MaterialListModel::Description, "mine");
        // The grid's write meets the conflict: the value written elsewhere stays in the library
        // and the grid is refreshed to it instead of showing "mine".
        QCOMPARE(StoredText(setup, "DESCRIPTION", index), QString("changed elsewhere"));
        QCOMPARE(ModelOf(form)->Text(row, MaterialListModel::Description), QString("changed elsewhere"));

        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Asked().size(), std::size_t(3));
        QCOMPARE(script.Asked()[0].message, LangText(533));
        // The duplicate message is built as language text 462, the clashing name, then language
        // text 75.
        QCOMPARE(script.Asked()[1].message, LangText(462) + "1020" + LangText(75));
        // The conflict reaches the error trap with the grid's change handler as its location and
        // error number 3197.
        QCOMPARE(script.Asked()[2].error.location, QString("ZELBRIN-MatGrid_Change"));
        QCOMPARE(script.Asked()[2].error.errorNumber, 3197);

        // A rename to a free name goes through.
        TypeIntoCell(grid, row, MaterialListModel::Name1, "1018 Mod");
        QCOMPARE(StoredText(setup, "NAME1", index), QString("1018 Mod"));
    }

    // The template's tables (more than one batch) go to the new material; the dialog starts
    // from the selected row and capitalises typed names.
    void addCopiesTheSelectedMaterialsTables() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        MaterialGrid* grid = form->MatGrid();
        MaterialListModel* model = ModelOf(form);
        const int source = RowNamed(form, "1212");
        // The template row is made current, with the Description column active, before New is
        // pressed.
        grid->SetActiveCell(source, MaterialListModel::Description);
        const long long templateTables = TableCount(setup, 1);
        // More than 50 tables on the template, which per the comment above means the copy needs
        // more than one batch.
        QVERIFY(templateTables > 50);
        // Material count kept to show that exactly one row is added.
        const long long before = setup.Count("SELECT COUNT(*) FROM MATTABLE");

        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        QStringList shown;
        zbtest::WindowDriver driver;
        // The callback runs when a window named AddMaterialForm appears and drives it as a user
        // would.
        driver.Expect("AddMaterialForm", [&](QWidget* w) {
            auto* dialog = static_cast<AddMaterialForm*>(w);
            // QTRY because focus may reach the first name field only after the dialog's show
            // events are processed.
            QTRY_COMPARE(QApplication::focusWidget(), dialog->Field("Name1Field"));
            // Title and the prefilled fields are collected here and compared after the dialog
            // closes with the source row's texts, its description trimmed.
            shown << dialog->windowTitle() << dialog->Field("DescriptionField")->text()
                  << dialog->findChild<QComboBox*>("ClassList")->currentText()
                  << dialog->Field("DensityField")->text() << dialog->Field("HPMillField")->text();
            QTest::keyClicks(dialog->Field("Name1Field"), "new alloy 7");
            // Return in the first name field moves focus to the next field instead of pressing OK.
            QTest::keyClick(dialog->Field("Name1Field"), Qt::Key_Return); // to the next field
            QCOMPARE(QApplication::focusWidget(), dialog->Field("Name2Field"));
            QTest::keyClicks(dialog->Field("Name2Field"), "k-1");
            QTest::mouseClick(dialog->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
        });
        // New is clicked on its toolbar button here, while the other tests call ToolBar_ToolClick
        // directly.
        QTest::mouseClick(form->ToolBar()->widgetForAction(form->Tool("ID_New")), Qt::LeftButton);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(shown,
                 (QStringList{LangText(113), model->Text(source, MaterialListModel::Description).trimmed(),
                              LangText(444), model->Text(source, MaterialListModel::Density),
                              model->Text(source, MaterialListModel::HpMill)}));
        QCOMPARE(script.Asked()[0].title, LangText(113));
        // The confirmation question is language text 114 followed by the source material's name.
        QCOMPARE(script.Asked()[0].message, LangText(114) + "1212");

        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE"), before + 1);
        std::optional<int> added;
        {
            Connection c = setup.OpenLibrary();
            // Looked up by the upper-cased name, which shows the dialog capitalised "new alloy 7";
            // the connection is closed at the end of the block.
            added = FindMaterialIndex(c, "NEW ALLOY 7");
        }
        QVERIFY(added);
        QCOMPARE(StoredText(setup, "NAME2", *added), QString("K-1"));
        // The new material has as many tables as the template had.
        QCOMPARE(TableCount(setup, *added), templateTables);
        // The grid's current row moves to the new material.
        QCOMPARE(model->Text(grid->ActiveRow(), MaterialListModel::Name1), QString("NEW ALLOY 7"));
        QCOMPARE(OpenStatusWindows(), 0);
        // No status window is left open and the form is enabled again once the add is done.
        QVERIFY(form->isEnabled());
    }

    // The dialog stays open for a material without names, without density or with a name the
    // library holds, and for No to the question; Escape cancels and nothing is added.
    void addRefusals() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        // 1045 is made current, so the final question names it.
        form->MatGrid()->SetActiveCell(RowNamed(form, "1045"), 0);
        const long long before = setup.Count("SELECT COUNT(*) FROM MATTABLE");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // Three OKs answer the three refusals; the answer 2 says No to the question, which must
        // keep the dialog open.
        script.AnswerPrompt(1).AnswerPrompt(1).AnswerPrompt(1).AnswerPrompt(2);
        zbtest::WindowDriver driver;
        driver.Expect("AddMaterialForm", [&](QWidget* w) {
            auto* dialog = static_cast<AddMaterialForm*>(w);
            auto* ok = dialog->findChild<QPushButton*>("OKButton");
            // First OK with every name empty: refused with language text 537.
            ok->click();
            dialog->Field("Name3Field")->setText("A108");
            dialog->Field("DensityField")->setText("0");
            // A third name alone passes the names check; density 0 is then refused with language
            // text 536.
            ok->click();
            dialog->Field("DensityField")->setText("0.28");
            QTest::keyClicks(dialog->Field("Name1Field"), "4140 Prehard");
            // "4140 Prehard" is already in the library; the duplicate message shows it
            // upper-cased.
            ok->click();
            dialog->Field("Name1Field")->setText("FRESH");
            // A free name passes every check and the question comes; after No the dialog is still
            // open and its Tag is empty, so no result has been handed back.
            ok->click();
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->Tag(), QString());
            // Escape in the name field cancels the dialog, so the driver sees it closed.
            QTest::keyClick(dialog->Field("Name1Field"), Qt::Key_Escape);
        });
        // Called straight through ToolBar_ToolClick instead of a mouse click on the button.
        form->ToolBar_ToolClick("ID_New");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QStringList messages;
        for (const auto& q : script.Asked())
            messages << q.message;
        QCOMPARE(messages,
                 (QStringList{LangText(537), LangText(536), LangText(462) + "4140 PREHARD" + LangText(75),
                              LangText(114) + "1045"}));
        // No refusal, No or Escape adds a row.
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE"), before);
        QVERIFY(form->isEnabled());
    }

    void deleteMaterial() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        MaterialGrid* grid = form->MatGrid();
        MaterialListModel* model = ModelOf(form);
        const int row = RowNamed(form, "1045");
        const int index = model->MaterialIndexAt(row);
        // The name of the row below, which must become current at the same row number after the
        // delete.
        const QString next = model->Text(row + 1, MaterialListModel::Name1);
        QVERIFY(TableCount(setup, index) > 0);
        const int rows = model->rowCount();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // No to the first question, Yes to the second, and OK to the refusal for the template.
        script.AnswerPrompt(2).AnswerPrompt(1).AnswerPrompt(1);

        // Per the comment on the call, with a column from 5 on the question names the material by
        // its first name, as checked at 345.
        grid->SetActiveCell(row, MaterialListModel::HpTurn); // a column from 5 on names the material
        form->ToolBar_ToolClick("ID_Delete");
        // After No the material is still stored.
        QCOMPARE(StoredText(setup, "NAME1", index), QString("1045"));
        form->ToolBar_ToolClick("ID_Delete");
        QCOMPARE(StoredText(setup, "NAME1", index), QString("<none>"));
        // The delete also removes every SFTABLE row of the material.
        QCOMPARE(TableCount(setup, index), 0LL);
        QCOMPARE(model->rowCount(), rows - 1);
        // The current row keeps its number and now holds the material that was below.
        QCOMPARE(grid->ActiveRow(), row);
        QCOMPARE(model->Text(grid->ActiveRow(), MaterialListModel::Name1), next);

        grid->SetActiveCell(RowNamed(form, "1212"), MaterialListModel::Name2);
        form->ToolBar_ToolClick("ID_Delete");
        // The template cannot be deleted; its refusal is language text 526, with no question
        // before it.
        QCOMPARE(StoredText(setup, "NAME1", 1), QString("1212"));

        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Asked().size(), std::size_t(3));
        QCOMPARE(script.Asked()[0].title, LangText(207));
        QCOMPARE(script.Asked()[0].message, LangText(129) + "1045'?");
        QCOMPARE(script.Asked()[2].message, LangText(526));
        QVERIFY(form->isEnabled());
    }

    void searchWrapsAndIgnoresCase() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        MaterialGrid* grid = form->MatGrid();
        const int last = grid->model()->rowCount() - 1;
        // Starting on the last row, so finding "1018" in row 0 shows the search wraps to the top.
        grid->SetActiveCell(last, 0);
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // Answers in order: a search with a trailing space, a lower-case search, a search with no
        // match, OK to the not-found message, and Cancel on the last search.
        script.AnswerPrompt(1, "1018 ")
            .AnswerPrompt(1, "ti-6")
            .AnswerPrompt(1, "zzz")
            .AnswerPrompt(1)
            .AnswerPrompt(2, "");

        form->ToolBar_ToolClick("ID_Find");
        QCOMPARE(grid->ActiveRow(), 0); // wrapped from the last row
        form->ToolBar_ToolClick("ID_Find");
        // "ti-6" finds "Ti-6Al-4V", so case is ignored.
        QCOMPARE(grid->model()->index(grid->ActiveRow(), 0).data().toString(), QString("Ti-6Al-4V"));
        form->ToolBar_ToolClick("ID_Find");
        // With no match for "zzz" the current row stays where it was.
        QCOMPARE(grid->model()->index(grid->ActiveRow(), 0).data().toString(), QString("Ti-6Al-4V"));
        form->ToolBar_ToolClick("ID_Find"); // cancelled
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Asked()[0].title, LangText(420));
        QCOMPARE(script.Asked()[0].message, LangText(236));
        // The next search offers the last text with its trailing space trimmed.
        QCOMPARE(script.Asked()[1].defaultInput, QString("1018")); // the last search, trimmed
        QCOMPARE(script.Asked()[3].title, LangText(365));
        // The not-found message is language text 421, the searched text, then language text 82.
        QCOMPARE(script.Asked()[3].message, LangText(421) + "zzz" + LangText(82));
        // Even after a failed search, the text offered next is that search.
        QCOMPARE(script.Asked()[4].defaultInput, QString("zzz"));
    }

    // Escape pressed while the search runs stops it before it reaches the match.
    void escapeStopsTheSearch() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        MaterialGrid* grid = form->MatGrid();
        grid->SetActiveCell(0, 0);
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1, "Ti-6").AnswerPrompt(1);
        // A zero-interval timer presses Escape on the form at the first pass of the event loop,
        // which happens only if the search lets events through while it runs.
        QTimer escape;
        escape.setInterval(0);
        QObject::connect(&escape, &QTimer::timeout, form, [form] { QTest::keyClick(form, Qt::Key_Escape); });
        escape.start();
        form->ToolBar_ToolClick("ID_Find");
        // Stopped right after the search returns, so no Escape reaches later code.
        escape.stop();
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        // Stopped before "Ti-6Al-4V" is reached, the current row stays at 0.
        QCOMPARE(grid->ActiveRow(), 0);
        // A stopped search ends with the same not-found message as a failed one; the second queued
        // answer closes it.
        QCOMPARE(script.Asked().back().message, LangText(421) + "Ti-6" + LangText(82));
    }

    // Right after start-up and after a tab switch a row is current, so New copies that row's
    // tables; with no current row at all New refuses instead of adding a material without
    // tables.
    void newRightAfterStartUp() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        MaterialListModel* model = ModelOf(form);
        // Row 0 is current right after start-up.
        QCOMPARE(form->MatGrid()->ActiveRow(), 0);
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::PreferencesTab);
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::MaterialListTab);
        // Switching to the preferences tab and back keeps row 0 current.
        QCOMPARE(form->MatGrid()->ActiveRow(), 0);
        const QString first = model->Text(0, MaterialListModel::Name1);
        const long long firstTables = TableCount(setup, model->MaterialIndexAt(0));
        QVERIFY(firstTables > 0);

        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1).AnswerPrompt(1);
        zbtest::WindowDriver driver;
        driver.Expect("AddMaterialForm", [&](QWidget* w) {
            auto* dialog = static_cast<AddMaterialForm*>(w);
            dialog->Field("Name1Field")->setText("FROM THE FIRST ROW");
            dialog->findChild<QPushButton*>("OKButton")->click();
        });
        form->ToolBar_ToolClick("ID_New");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        // The question names the first row's material, so New copied from row 0.
        QCOMPARE(script.Asked()[0].message, LangText(114) + first);
        std::optional<int> added;
        {
            Connection c = setup.OpenLibrary();
            added = FindMaterialIndex(c, "FROM THE FIRST ROW");
        }
        QVERIFY(added);
        QCOMPARE(TableCount(setup, *added), firstTables);

        // No current row: a clear refusal and no dialog.
        const long long materials = setup.Count("SELECT COUNT(*) FROM MATTABLE");
        // Clearing the current index leaves the grid with no current row.
        form->MatGrid()->setCurrentIndex(QModelIndex());
        form->ToolBar_ToolClick("ID_New");
        QVERIFY(!zbtest::FindWindow("AddMaterialForm"));
        // New refuses with language text 930 and opens no dialog.
        QCOMPARE(script.Asked().back().message, LangText(930));
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE"), materials);
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QVERIFY(form->isEnabled());
    }

    // An edit in the grid is refused as the add dialog would refuse it: the message, and the
    // stored value stays (and is shown again).
    void gridEditsCheckedAsTheDialogChecks_data() {
        // Each row gives the column to type into, the text typed, and the language number of the
        // expected refusal, with 0 for an accepted edit.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("message"); // 0: accepted
        // Used on 1018, whose only name is NAME1, so erasing it leaves the material nameless.
        QTest::newRow("only name erased") << int(MaterialListModel::Name1) << "" << 537;
        QTest::newRow("only name blanked") << int(MaterialListModel::Name1) << "   " << 537;
        // Used on 1045, which keeps NAME1 after NAME2 is erased, so the edit is accepted.
        QTest::newRow("another name erased") << int(MaterialListModel::Name2) << "" << 0;
        QTest::newRow("density 0") << int(MaterialListModel::Density) << "0" << 536;
        QTest::newRow("density below 0") << int(MaterialListModel::Density) << "-0.28" << 931;
        QTest::newRow("turning power 0") << int(MaterialListModel::HpTurn) << "0" << 932;
        QTest::newRow("milling power below 0") << int(MaterialListModel::HpMill) << "-1" << 932;
        // A positive power typed with a comma is accepted.
        QTest::newRow("drilling power above 0") << int(MaterialListModel::HpDrill) << "0,5" << 0;
    }
    void gridEditsCheckedAsTheDialogChecks() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(int, message);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        {
            // 1045 keeps one other name (NAME2), 1018 has its common name only.
            Connection c = setup.OpenLibrary();
            // The names are set before the form starts, so the grid shows the changed rows.
            c.Execute("UPDATE MATTABLE SET NAME2='G10450', NAME3='', NAME4='' WHERE NAME1='1045'");
            c.Execute("UPDATE MATTABLE SET NAME2='', NAME3='', NAME4='' WHERE NAME1='1018'");
        }
        MaterialLibraryForm* form = setup.Start();
        const int row = RowNamed(form, column == MaterialListModel::Name1 ? "1018" : "1045");
        const int index = ModelOf(form)->MaterialIndexAt(row);
        // Library columns indexed by grid column, so fields[column] names the stored field; the
        // empty entry stands at a column no data row types into.
        const char* fields[] = {"NAME1",   "NAME2", "NAME3",  "NAME4",   "DESCRIPTION", "CLASS",
                                "DENSITY", "",      "HPTURN", "HPDRILL", "HPMILL"};
        const QString before = StoredText(setup, fields[column], index);
        // The stored and shown values are kept to prove a refused edit leaves both unchanged.
        const QString shownBefore = ModelOf(form)->Text(row, column);
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // An answer is queued only when a refusal is expected, so any other prompt shows up in
        // Unexpected().
        if (message) script.AnswerPrompt(1);
        TypeIntoCell(form->MatGrid(), row, column, typed);
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        if (message) {
            QCOMPARE(script.Asked().size(), std::size_t(1));
            QCOMPARE(script.Asked()[0].message, LangText(message));
            QCOMPARE(StoredText(setup, fields[column], index), before);
            QCOMPARE(ModelOf(form)->Text(row, column), shownBefore);
        } else {
            QVERIFY(script.Asked().empty());
            // An accepted edit must change the stored value.
            QVERIFY(StoredText(setup, fields[column], index) != before);
        }
    }

    // The last column reaches the window's edge; a text a cell cuts off is in its tool tip; the
    // metric density header and the class editor show their whole texts.
    void gridLegibility() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start("/METRIC");
        MaterialGrid* grid = form->MatGrid();
        QHeaderView* header = grid->horizontalHeader();
        // 30000 twips makes the window far wider than the columns need; processEvents lets the
        // layout follow.
        form->resize(TwipsToPixels(30000, form), form->height());
        QCoreApplication::processEvents();
        int last = -1;
        for (int c = 0; c < MaterialListModel::ColumnCount; ++c)
            if (!grid->isColumnHidden(c)) last = c;
        // The right edge of the last visible column must meet the viewport's right edge, so the
        // last column stretches to fill the window.
        QTRY_COMPARE(header->sectionViewportPosition(last) + header->sectionSize(last),
                     grid->viewport()->width());

        // The header margin counts on both sides of the text.
        const int margin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        QVERIFY2(grid->columnWidth(MaterialListModel::MetricDensity) >=
                     header->fontMetrics().horizontalAdvance(LangText(550)) + margin,
                 qPrintable(QString::number(grid->columnWidth(MaterialListModel::MetricDensity))));

        // The tool tip of a cut-off description, none for a text that fits.
        const int row = RowNamed(form, "1045");
        // The apostrophe checks that a quote goes through the write and the read back and reaches
        // the tool tip unchanged.
        const QString longText = "A description far longer than its column, O'Hare bronze included";
        TypeIntoCell(grid, row, MaterialListModel::Description, longText);
        // At 60 pixels the description is cut off, so the cell must carry the whole text in its
        // tool tip.
        grid->setColumnWidth(MaterialListModel::Description, 60);
        const QModelIndex description = grid->model()->index(row, MaterialListModel::Description);
        grid->scrollTo(description);
        const QPoint at = grid->visualRect(description).center();
        // A tool-tip event at the cell's centre is sent to the viewport, where the grid handles
        // it.
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), longText);
        QToolTip::hideText();
        grid->setColumnWidth(MaterialListModel::Description, 2000);
        // At 2000 pixels the text fits and the cell gives no tool tip.
        QCOMPARE(grid->CellToolTip(description), QString());

        // The class editor fits "Stainless Steel" even in a narrow column.
        grid->setColumnWidth(MaterialListModel::Class, 40);
        QModelIndex classCell = grid->model()->index(row, MaterialListModel::Class);
        grid->setCurrentIndex(classCell);
        grid->edit(classCell);
        auto* combo = grid->findChild<QComboBox*>("ClassCombo");
        QVERIFY(combo);
        int longest = 0;
        for (int i = 0; i < combo->count(); ++i)
            longest = std::max(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
        // The combo must be wider than its longest entry by at least 20 pixels, here in a 40-pixel
        // column.
        QVERIFY2(combo->width() >= longest + 20,
                 qPrintable(QString("%1 < %2").arg(combo->width()).arg(longest)));
    }

    // Another program holds the library: the edit waits for it with the busy pointer and is
    // written once the lock is gone; the pointer is back to normal afterwards.
    void lockedLibraryShowsTheBusyPointer() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        const int row = RowNamed(form, "1045");
        const int index = ModelOf(form)->MaterialIndexAt(row);
        Connection other = setup.OpenLibrary();
        // The second connection holds an exclusive transaction, so the grid's write cannot go
        // through until it ends.
        other.Execute("BEGIN EXCLUSIVE");
        bool locked = true;
        int busyWhileLocked = 0;
        QTimer probe;
        probe.setInterval(20);
        // Every 20 ms while the lock is held: counts the busy pointer if it is up, then commits to
        // release the lock; later ticks do nothing.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (!locked) return;
            const QCursor* cursor = QApplication::overrideCursor();
            if (cursor && cursor->shape() == Qt::WaitCursor) ++busyWhileLocked;
            other.Execute("COMMIT");
            locked = false;
        });
        probe.start();
        // The typing returns only after the write, so the timer must fire while the write waits.
        TypeIntoCell(form->MatGrid(), row, MaterialListModel::Description, "written after the lock");
        probe.stop();
        QVERIFY(!locked);
        // The busy pointer was up on the one tick that ran while the library was locked.
        QCOMPARE(busyWhileLocked, 1);
        QCOMPARE(StoredText(setup, "DESCRIPTION", index), QString("written after the lock"));
        // The override cursor is removed once the write goes through.
        QTRY_VERIFY(!QApplication::overrideCursor());
    }

    // Thousands of materials: the window opens having read only the rows it shows.
    void largeLibraryReadAsShown() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        // Writes 4000 extra materials into the library before the form starts.
        zbtest::WriteLargeLibrary(setup.library, 4000);
        MaterialLibraryForm* form = setup.Start();
        MaterialListModel* model = ModelOf(form);
        // 4001 rows are counted without reading them all in.
        QCOMPARE(model->rowCount(), 4001);
        // Fewer than 100 rows are read at start-up, only those the grid shows.
        QVERIFY2(model->LoadedRowCount() < 100, qPrintable(QString::number(model->LoadedRowCount())));
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1, "mat03999");
        form->ToolBar_ToolClick("ID_Find");
        // The search reaches row 3999, a row not read at start-up.
        QCOMPARE(form->MatGrid()->ActiveRow(), 3999);
    }
};

ZB_EDITOR_TEST(MaterialListTest)
#include "MaterialListTest.moc"
