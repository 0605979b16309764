// Debug mode: the trace text's rule, Ctrl+D with the debug window and the debug columns, the
// main window's trace lines, and the debug window's menu and print.
#include "tests/editor/EditorAppSupport.h"

#include "editor/dde/DebugWindow.h"
#include "editor/errors/ScriptedPromptService.h"
#include "editor/materials/ArchiveGrid.h"
#include "editor/materials/InstallPage.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/materials/MaterialListModel.h"
#include "editor/materials/ReportPrinting.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RunFlags.h"
#include "library/steps/Messages.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

using namespace zb;

namespace {

// Debug mode off and the window empty and hidden, whatever an earlier test left.
void ResetDebugMode() {
    DebugModeFlag = false;
    SetDebugTraceHandler({});
    if (LibraryForm* debug = DebugWindow()) {
        debug->Clear();
        debug->hide();
    }
}

} // namespace

class DebugModeTest : public QObject {
    Q_OBJECT

private slots:
    void init() { ResetDebugMode(); }
    void cleanup() { ResetDebugMode(); }

    void traceRule_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("replaced");
        // The line added is "10:20:30:" (9 characters) and the text.
        QTest::newRow("first line, no CR LF before it") << 0 << "x" << 10 << false;
        QTest::newRow("appended after CR LF") << 100 << "x" << 112 << false;
        QTest::newRow("30,000 characters are kept") << 30000 << "x" << 30012 << false;
        QTest::newRow("30,001 are cut to the last 5,000 first") << 30001 << "x" << 5012 << true;
        QTest::newRow("@cls empties") << 500 << "@cls" << 0 << true;
        QTest::newRow("@CLS inside a line empties") << 500 << "now @Cls please" << 0 << true;
    }
    void traceRule() {
        QFETCH(int, before);
        QFETCH(QString, line);
        QFETCH(int, after);
        QFETCH(bool, replaced);
        DebugTextBuffer buffer;
        QString text;
        for (int i = 0; i < before; ++i)
            text += QChar('a' + i % 26);
        buffer.SetText(text);
        DebugTextBuffer::Change change = buffer.Add(line, QTime(10, 20, 30));
        QCOMPARE(change == DebugTextBuffer::Change::Replaced, replaced);
        QCOMPARE(buffer.Text().size(), after);
        if (after == 0) return;
        QVERIFY(buffer.Text().endsWith("10:20:30:" + line));
        // What stays of the old text is its end.
        if (before > 0) QVERIFY(buffer.Text().startsWith(text.right(after - 12)));
    }

    // Ctrl+D turns debug mode on: the window shows, the main window's debug columns appear and
    // its trace lines arrive; Ctrl+D again turns it off, hides and empties the window.
    void ctrlDSwitchesDebugMode() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        MaterialGrid* grid = form->MatGrid();
        QVERIFY(grid->isColumnHidden(grid->Model()->ViewColumn(MaterialListModel::MatIndex)));
        QVERIFY(grid->isColumnHidden(grid->Model()->ViewColumn(MaterialListModel::MetricDensity)));

        QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(DebugModeFlag);
        LibraryForm* debug = DebugWindow();
        QVERIFY(debug && debug->isVisible());
        QCOMPARE(debug->windowTitle(), LangText(325));
        QVERIFY(!grid->isColumnHidden(grid->Model()->ViewColumn(MaterialListModel::MatIndex)));
        QVERIFY(!grid->isColumnHidden(grid->Model()->ViewColumn(MaterialListModel::MetricDensity)));

        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::InstallTab);
        const QString text = debug->DebugText()->toPlainText();
        QVERIFY2(text.contains(":ViewTab_TabActivate, 2\n"), qPrintable(text));
        QVERIFY2(text.contains(":Loading ArchiveGrid"), qPrintable(text));
        QCOMPARE(debug->DebugText()->toPlainText(), QString(debug->Buffer().Text()).replace("\r\n", "\n"));
        ArchiveGrid* archive = form->Install()->Grid();
        QVERIFY(!archive->isColumnHidden(archive->Model()->ViewColumn(MaterialListModel::Density)));
        QVERIFY(!archive->isColumnHidden(archive->Model()->ViewColumn(MaterialListModel::MetricDensity)));

        DebugTrace("@cls");
        QVERIFY(debug->DebugText()->toPlainText().isEmpty());
        DebugTrace("after clearing");
        QVERIFY(debug->Buffer().Text().endsWith(":after clearing"));

        // Off again from the archive grid: the grids follow, the window goes and is emptied.
        QTest::keyClick(archive, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!DebugModeFlag);
        QVERIFY(!debug->isVisible());
        QVERIFY(debug->Buffer().Text().isEmpty());
        QVERIFY(grid->isColumnHidden(grid->Model()->ViewColumn(MaterialListModel::MatIndex)));
        QVERIFY(archive->isColumnHidden(archive->Model()->ViewColumn(MaterialListModel::MetricDensity)));
        DebugTrace("not shown");
        QVERIFY(debug->Buffer().Text().isEmpty());
    }

    // A switch made in the debug window itself still brings the main window's columns along.
    void switchFromTheDebugWindow() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        SwitchDebugMode(form);
        LibraryForm* debug = DebugWindow();
        QVERIFY(!form->MatGrid()->isColumnHidden(
            form->MatGrid()->Model()->ViewColumn(MaterialListModel::MatIndex)));
        QTest::keyClick(debug->DebugText(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!DebugModeFlag);
        QVERIFY(form->MatGrid()->isColumnHidden(
            form->MatGrid()->Model()->ViewColumn(MaterialListModel::MatIndex)));
    }

    // Clear empties the text; closing the window only hides it; its commands answer.
    void windowMenuAndCommands() {
        zbtest::EditorFixture fx;
        SwitchDebugMode(nullptr);
        LibraryForm* debug = DebugWindow();
        DebugTrace("a line");
        QVERIFY(!debug->DebugText()->toPlainText().isEmpty());
        debug->findChild<QAction*>("ClearCommand")->trigger();
        QVERIFY(debug->DebugText()->toPlainText().isEmpty());
        QVERIFY(debug->Buffer().Text().isEmpty());
        debug->close();
        QVERIFY(!debug->isVisible());
        QVERIFY(DebugWindow() == debug);
        QCOMPARE(debug->LinkExecute("debug mode change"), 0);
        QCOMPARE(debug->LinkExecute("show"), 0);
        QVERIFY(debug->isVisible());
        // An unknown command in debug mode names the window it was sent to.
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        QCOMPARE(debug->LinkExecute("bogus"), -1);
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked()[0].message, LangText(315) + "bogus" + LangText(79) + LangText(325) + "'");
        QVERIFY(debug->minimumWidth() > 0 && debug->minimumHeight() > 0);
    }

    // The print: title and date, vendor and customer as in the error report, then every
    // trace line, also over several pages.
    void printedText() {
        zbtest::EditorFixture fx;
        ProgramSettings.VendorName = "Ambrevo Systems, Inc.";
        ProgramSettings.VendorFax = "(616) 555-0143";
        ProgramSettings.CompanyName = "Material Library User";
        ProgramSettings.UserName = "Ann Smith  ";
        SwitchDebugMode(nullptr);
        LibraryForm* debug = DebugWindow();
        for (int i = 1; i <= 150; ++i)
            DebugTrace("trace line " + std::to_string(i));
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        const QString pdf = fx.working + "debug.pdf";
        script.AnswerPrintFile(pdf);
        std::unique_ptr<PageSource> report = debug->Report();
        ExportReport(debug, *report);
        QVERIFY(script.Unexpected().isEmpty());
        const QStringList lines = zbtest::PdfLines(pdf);
        const QString all = lines.join("\n");
        QVERIFY2(lines.value(0).startsWith(LangText(202)), qPrintable(all.left(300)));
        for (const QString& expected :
             {QString("Vendor"), QString("Company: Ambrevo Systems, Inc."), QString("Fax: (616) 555-0143"),
              QString("Attention: Technical Support"), QString("Customer"),
              QString("Company: Material Library User"), QString("Contact: Ann Smith")})
            QVERIFY2(lines.contains(expected), qPrintable("missing: " + expected + "\n" + all.left(600)));
        for (int i : {1, 75, 150})
            QVERIFY2(all.contains(QString(":trace line %1\n").arg(i)) ||
                         all.endsWith(QString(":trace line %1").arg(i)),
                     qPrintable(QString::number(i)));
        QVERIFY(zbtest::PdfText(pdf).count('\f') >= 2);
    }
};

ZB_EDITOR_TEST(DebugModeTest)
#include "DebugModeTest.moc"
