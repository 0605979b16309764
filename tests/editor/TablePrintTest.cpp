// The speed/feed table print on a copy of the starter library, printed into PDF files and read
// back: one page per table headed by its material, class, operation and tool, the confirmation
// for more than one table, none for one, Escape between tables, a cancelled setup, an empty
// selection, and the preview.
#include "tests/editor/SpeedFeedSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/errors/StatusWindow.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "editor/speedfeed/ScopeGridView.h"
#include "editor/speedfeed/SFTablePrint.h"
#include "library/db/SpeedFeedQueries.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

using namespace zb;

namespace {

using zbtest::Tab;

// The dialog with the rows given on All, then OK.
std::function<void(QWidget*)> Choose(std::initializer_list<ScopeItem> onAll) {
    std::vector<ScopeItem> all(onAll);
    return [all](QWidget* w) {
        auto* grid = w->findChild<ScopeGridView*>("OptionGrid");
        for (int row = 1; row <= grid->Grid().RowCount(); ++row)
            if (std::find(all.begin(), all.end(), grid->Grid().Item(row)) != all.end())
                grid->ClickBox(row, ScopeGrid::AllColumn);
        QTest::mouseClick(w->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    };
}

// The heading of a printed table as pdftotext gives it back (blanks collapsed).
QString Heading(const QString& material, const QString& cls, const QString& op, const QString& tool) {
    return (LangText(362) + material + LangText(1) + cls + LangText(3) + op + LangText(4) + tool).simplified();
}

// Escape pressed in the status window: once when it appears, and once more after the first
// question is answered, so that the print goes on past the first table and stops after the
// second has been asked about.
class EscapeTwice : public ScriptedPromptService {
public:
    PromptReply Prompt(const PromptRequest& request) override {
        PromptReply reply = ScriptedPromptService::Prompt(request);
        if (request.title == LangText(149) && ++asked == 1) PressEscape();
        return reply;
    }
    static void PressEscape() {
        if (QWidget* status = zbtest::FindWindow("StatusForm"))
            QCoreApplication::postEvent(status, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
    int asked = 0;
};

class EscapeWhenShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("StatusForm"))
            QCoreApplication::postEvent(watched, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        return false;
    }
};

void CheckIdle(MaterialLibraryForm* form) {
    QCOMPARE(OpenStatusWindows(), 0);
    QVERIFY(form->isEnabled());
    QVERIFY(!zbtest::FindWindow("SFPrintForm"));
}

} // namespace

class TablePrintTest : public QObject {
    Q_OBJECT

private slots:
    // Tool on All: every tool of the drill, one page each in the library's order, each headed
    // by its names, after the question for more than one table; the status window names them.
    void onePagePerTable() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        const QString className = tab.frame->ClassList()->currentText();
        const QString opName = tab.frame->OperationList()->currentText();
        std::vector<std::string> tools;
        {
            Connection c = tab.setup.OpenLibrary();
            tools = ToolNames(c, zbtest::kTemplate, 1, 11);
        }
        QVERIFY(tools.size() > 2);
        const QString pdf = tab.fx.working + "tables.pdf";
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrintFile(pdf).AnswerPrompt(1);
        zbtest::WindowDriver driver;
        driver.Expect("SFPrintForm", Choose({ScopeItem::Tool}));
        zbtest::StatusWatch watch(tab.form);
        tab.form->ToolBar_ToolClick("ID_ExportPdf");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        // The status window named the last table when it went, at the end of its progress.
        QCOMPARE(watch.hidden, 1);
        QCOMPARE(watch.message, SFTableStatusText({"1212", className, opName, QString::fromStdString(tools.back())}));
        QCOMPARE(watch.percent, 100);
        QVERIFY(!watch.mainWindowEnabled);
        QCOMPARE(script.Asked().size(), std::size_t(2));
        QCOMPARE(script.Asked()[1].title, LangText(396));
        QCOMPARE(script.Asked()[1].message, LangText(131) + QString::number(tools.size()) + LangText(29));

        const QStringList pages = zbtest::PdfPages(pdf);
        QCOMPARE(pages.size(), qsizetype(tools.size()));
        for (std::size_t i = 0; i < tools.size(); ++i) {
            const QString& page = pages[qsizetype(i)];
            QVERIFY2(page.startsWith(Heading("1212", className, opName, QString::fromStdString(tools[i]))),
                     qPrintable(page.left(200)));
        }
        // The HSS table's first speed, as the grid shows it.
        const int hss = int(std::find(tools.begin(), tools.end(), "HSS") - tools.begin());
        QVERIFY2(pages[hss].contains(" 125 "), qPrintable(pages[hss]));
        CheckIdle(tab.form);
    }

    // One table: no question; printed where the setup said (here a file, as without printers).
    void oneTableWithoutQuestion() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        const QString pdf = tab.fx.working + "one.pdf";
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            script.AnswerPrintFile(pdf);
        else
            QSKIP("a printer is installed: the print would go to it");
        zbtest::WindowDriver driver;
        driver.Expect("SFPrintForm", Choose({}));
        tab.form->ToolBar_ToolClick("ID_Print");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY(script.Unexpected().isEmpty());
        for (const auto& q : script.Asked())
            QVERIFY(q.kind != ScriptedPromptService::Kind::Prompt);
        const QStringList pages = zbtest::PdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].startsWith(Heading("1212", tab.frame->ClassList()->currentText(),
                                            tab.frame->OperationList()->currentText(), "HSS")));
        CheckIdle(tab.form);
    }

    // Cancel in the dialog or in the setup prints nothing and asks nothing more.
    void cancelledPrintsNothing() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrintFile("");
        zbtest::WindowDriver driver;
        driver.Expect("SFPrintForm", [](QWidget* w) {
            QTest::mouseClick(w->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
        });
        driver.Expect("SFPrintForm", Choose({ScopeItem::Tool}));
        tab.form->ToolBar_ToolClick("ID_ExportPdf");
        tab.form->ToolBar_ToolClick("ID_ExportPdf");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Unused(), 0);
        QCOMPARE(script.Asked().size(), std::size_t(1)); // the file, not the count
        QVERIFY(QDir(tab.fx.working).entryList({"*.pdf"}).isEmpty());
        CheckIdle(tab.form);
    }

    void emptySelection() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        const QString pdf = tab.fx.working + "none.pdf";
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrintFile(pdf).AnswerPrompt(1);
        zbtest::WindowDriver driver;
        driver.Expect("SFPrintForm", [&](QWidget* w) {
            Connection c = tab.setup.OpenLibrary();
            c.Execute("DELETE FROM SFTABLE WHERE MATINDEX=? AND CLASSINDEX=1 AND OPINDEX=11", {zbtest::kTemplate});
            Choose({ScopeItem::Tool})(w);
        });
        tab.form->ToolBar_ToolClick("ID_ExportPdf");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().back().message, LangText(372));
        QVERIFY(!QFile::exists(pdf));
        CheckIdle(tab.form);
    }

    // Escape while a table prints: asked (149/225) before the next one; No goes on, Yes stops
    // with the tables printed so far.
    void escapeBetweenTables() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        const QString pdf = tab.fx.working + "stopped.pdf";
        EscapeTwice script;
        ScopedPromptService scope(script);
        script.AnswerPrintFile(pdf).AnswerPrompt(1).AnswerPrompt(2).AnswerPrompt(1);
        EscapeWhenShown escape;
        qApp->installEventFilter(&escape);
        zbtest::WindowDriver driver;
        driver.Expect("SFPrintForm", Choose({ScopeItem::Tool}));
        tab.form->ToolBar_ToolClick("ID_ExportPdf");
        qApp->removeEventFilter(&escape);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Unused(), 0);
        QCOMPARE(script.asked, 2);
        const auto& asked = script.Asked();
        QCOMPARE(asked.back().title, LangText(149));
        QCOMPARE(asked.back().message, LangText(225));
        // Asked before the first table (No) and before the second (Yes): one page printed.
        QCOMPARE(zbtest::PdfPages(pdf).size(), 1);
        CheckIdle(tab.form);
    }

    void previewShowsOnePagePerTable() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        int shown = -1;
        zbtest::WindowDriver driver;
        driver.Expect("SFPrintForm", Choose({ScopeItem::Tool}));
        driver.Expect("PrintPreviewForm", [&](QWidget* w) {
            auto* preview = w->findChild<QPrintPreviewWidget*>();
            QTRY_VERIFY(preview && preview->pageCount() > 0);
            shown = preview->pageCount();
            w->close();
        });
        tab.form->ToolBar_ToolClick("ID_PrintPreview");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        Connection c = tab.setup.OpenLibrary();
        QCOMPARE(shown, int(ToolNames(c, zbtest::kTemplate, 1, 11).size()));
        QCOMPARE(script.Asked().size(), std::size_t(1)); // asked once, not at every repaint
        CheckIdle(tab.form);
    }

    // Names come from the lists; a key the lists lack prints "?".
    void namesOfKeys() {
        const SFPrintLists lists{{{"STEEL", 4}, {"1212", 1}}, {{"Annealed", 2}}, {{"Drill", 11}, {"Ream", 11}}};
        const SFTableNames n = NamesOf(lists, 1, 3, 11, "O'Hara");
        QCOMPARE(n.material, QString("1212"));
        QCOMPARE(n.className, QString("?"));
        QCOMPARE(n.operation, QString("Drill")); // the first match
        QCOMPARE(SFTableHeading(n), LangText(362) + "1212" + LangText(1) + "?" + LangText(3) + "Drill" + LangText(4) +
                                        "O'Hara");
        QCOMPARE(SFTableStatusText(n), LangText(397) + "\n1212\n?\nDrill - O'Hara\n" + LangText(392));
    }
};

ZB_EDITOR_TEST(TablePrintTest)
#include "TablePrintTest.moc"
