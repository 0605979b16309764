// The printed error report: line breaking of the description, the report printed to a PDF file
// and read back as text, the cancelling paths, a file that cannot be written, and the whole flow
// through the real error window and information dialog.
#include "tests/editor/TestSupport.h"

#include "editor/errors/ErrorInfoForm.h"
#include "editor/errors/ErrorReport.h"
#include "editor/errors/ErrorTrap.h"
#include "editor/errors/ScriptedPromptService.h"
#include "editor/errors/WidgetPromptService.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "library/files/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace zb;

namespace {
using zbtest::PdfLines;

// Fills the global ProgramSettings fields the report prints. DataPath lies under the fixture's
// working folder so the "Data:" line can be checked exactly.
void SetUpReportSettings(zbtest::EditorFixture& fx) {
    ProgramSettingsRecord& ps = ProgramSettings;
    ps.ProgramTitle = "Ambrevo Material Library";
    ps.VersionNumber = 11;
    ps.CompanyName = "Material Library User";
    ps.VendorName = "Ambrevo Systems, Inc.";
    ps.VendorFax = "(616) 555-0143";
    ps.DataPath = fx.working + "Data/";
    ps.OsText = "Test System 1.0";
}

// Only the file-name question is overridden: the error window and information dialog stay real
// widgets, while the PDF path comes from the test.
class FilePrintingService : public WidgetPromptService {
public:
    QString file;
    QString PrintFileName(const QString&) override { return file; }
};
} // namespace

class ErrorReportTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is wrapped at width 10, with width equal to character count. "12345678 abc" is 12
    // wide, so it breaks at its last blank (index 8), and the blank is dropped. "123456789 abc"
    // has its blank at index 9, so "123456789 " is exactly 10 wide and fits with the blank kept.
    // An empty text gives no lines, while a lone CR LF gives one empty line.
    void parsePrintString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("fits") << "short one" << QStringList{"short one"};
        QTest::newRow("break at the last blank, blank dropped")
            << "12345678 abc" << QStringList{"12345678", "abc"};
        QTest::newRow("word wider than the page cut")
            << "abcdefghijklmnop" << QStringList{"abcdefghij", "klmnop"};
        QTest::newRow("CR LF breaks") << "one\r\ntwo" << QStringList{"one", "two"};
        QTest::newRow("only CR LF") << "\r\n" << QStringList{""};
        QTest::newRow("blank at the break kept on its line")
            << "123456789 abc" << QStringList{"123456789 ", "abc"};
    }
    void parsePrintString() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        auto chars = [](const QString& s) { return double(s.size()); };
        QCOMPARE(ParsePrintString(text, 10, chars), lines);
    }

    // 120 lines joined with CR LF come back as only the first 100.
    void atMostHundredLines() {
        QStringList many;
        for (int i = 1; i <= 120; ++i)
            many << QString("line %1").arg(i);
        QStringList lines =
            ParsePrintString(many.join("\r\n"), 1000, [](const QString& s) { return double(s.size()); });
        QCOMPARE(lines.size(), 100);
        QCOMPARE(lines.last(), QString("line 100"));
    }

    void reportPrintedToPdf() {
        zbtest::EditorFixture fx;
        SetUpReportSettings(fx);
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        const QString pdf = fx.working + "report.pdf";
        QString description = "I was changing the feeds of operation 11 when the window closed by itself. ";
        description = description.repeated(3) + "\nSecond paragraph.";
        script.AnswerErrorWindow("PI")
            .AnswerErrorInformation(true, description, "Ann Smith", "(555) 010-2000", "(555) 010-2001")
            .AnswerPrintFile(pdf)
            .AnswerPrompt(1);
        // The trap's return value is the window's final answer.
        QCOMPARE(
            ErrorTrap("SFLIB-LoadSFData", RuntimeError(ErrDbNoCurrentRecord, "No current record."), "RI"),
            QString("I"));
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Unused(), 0);
        // The last question is the confirmation shown after printing.
        QCOMPARE(script.Asked().back().message, LangText(255));
        QCOMPARE(script.Asked().back().title, LangText(365));

        // The typed details are stored when none were.
        QCOMPARE(QString::fromStdString(ReadIniSetting(SettingsFile().toStdString(), "settings", "my name")),
                 QString("Ann Smith"));

        QStringList lines = PdfLines(pdf);
        QString all = lines.join("\n");
        QVERIFY2(lines.value(0).startsWith("Error Report"), qPrintable(all));
        // Checks the date shape: two digits, a dash, three letters, a dash, two digits, then the
        // start of the time.
        QVERIFY2(QRegularExpression(R"(^Error Report \d\d-\w{3}-\d\d \d)").match(lines.value(0)).hasMatch(),
                 qPrintable(lines.value(0)));
        // contains() compares whole entries, so each expected text must be a full line after
        // PdfPages collapses blanks. Error 3021 is printed with the error's own description.
        for (const QString& expected :
             {QString("Vendor"), QString("Company: Ambrevo Systems, Inc."), QString("Fax: (616) 555-0143"),
              QString("Attention: Technical Support"), QString("Customer"),
              QString("Company: Material Library User"), QString("Contact: Ann Smith"),
              QString("Phone: (555) 010-2000"), QString("Version: 11"),
              QString("Operating System: Test System 1.0"), QString("System Folders"),
              QString("Working Folder: ") + fx.working, QString("Data: ") + fx.working + "Data/",
              QString("Error Information"), QString("Location: SFLIB-LoadSFData"),
              QString("Error: #3021-No current record."), QString("Description of the Problem"),
              QString("Second paragraph."), QString("Please send this report to technical support.")})
            QVERIFY2(lines.contains(expected), qPrintable("missing line: " + expected + "\n" + all));
        // The description wraps to the page width without losing a word.
        int start = lines.indexOf("Description of the Problem");
        // The first paragraph is three copies of a 77-character sentence, so it must wrap onto at
        // least two lines between the two headings.
        int end = lines.indexOf("Second paragraph.");
        QVERIFY(end - start >= 3);
        // Joining the wrapped lines with spaces must rebuild the paragraph. A word cut in two, or
        // one dropped, would fail this comparison.
        QCOMPARE(lines.mid(start + 1, end - start - 1).join(" ").simplified(),
                 description.section('\n', 0, 0).simplified());
        QCOMPARE(lines.last(), QString("Please send this report to technical support."));
    }

    void cancellingPrintsNothing() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // Cancel in the information dialog, then Cancel in the choice of the file.
        script.AnswerErrorWindow("PPA")
            .AnswerErrorInformation(false, "")
            .AnswerErrorInformation(true, "Saving")
            .AnswerPrintFile("");
        QCOMPARE(ErrorTrap("X-Y", ErrFileNotFound, "RIA"), QString("A"));
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Unused(), 0);
        // No Prompt-kind question means no confirmation or write-error box was raised.
        for (const auto& q : script.Asked())
            QVERIFY(q.kind != ScriptedPromptService::Kind::Prompt);
        QVERIFY(QDir(fx.working).entryList({"*.pdf"}).isEmpty());
    }

    void unwritableFileReported() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // The folder does not exist, so writing the PDF fails.
        const QString pdf = fx.working + "no such folder/report.pdf";
        script.AnswerErrorWindow("PI")
            .AnswerErrorInformation(true, "Saving")
            .AnswerPrintFile(pdf)
            .AnswerPrompt(1);
        ErrorTrap("X-Y", ErrFileNotFound, "RI");
        QVERIFY(script.Unexpected().isEmpty());
        // The last question is the write-error box: text 900 followed by the path.
        QCOMPARE(script.Asked().back().title, LangText(256));
        QCOMPARE(script.Asked().back().message, LangText(900) + pdf);
    }

    // Enter and Down go to the next control, Shift+Enter and Up to the previous one; a field
    // selects its whole text when it gets the focus.
    void informationDialogKeys() {
        zbtest::EditorFixture fx;
        // The dialog is filled from name, phone and fax values, with the fax empty.
        ErrorInfoForm form({"Ann Smith", "(555) 010-2000", ""});
        form.show();
        // The window is activated and awaited first so key clicks reach a focused widget.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* name = form.findChild<QLineEdit*>("NameField");
        auto* phone = form.findChild<QLineEdit*>("PhoneField");
        auto* fax = form.findChild<QLineEdit*>("FaxField");
        name->setFocus();
        // The QTRY_ forms let the focus changes arrive through the event loop.
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(phone->hasFocus());
        // The phone field selects all its text when Return moves the focus to it.
        QTRY_COMPARE(phone->selectedText(), QString("(555) 010-2000"));
        QTest::keyClick(phone, Qt::Key_Down);
        QTRY_VERIFY(fax->hasFocus());
        QTest::keyClick(fax, Qt::Key_Up);
        QTRY_VERIFY(phone->hasFocus());
        QTest::keyClick(phone, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_VERIFY(name->hasFocus());
        QCOMPARE(name->text(), QString("Ann Smith")); // the keys were consumed, nothing typed
    }

    // The Print button of the real error window, through the real information dialog.
    void printButtonFlow() {
        zbtest::EditorFixture fx;
        SetUpReportSettings(fx);
        FilePrintingService service;
        service.file = fx.working + "flow.pdf";
        ScopedPromptService scope(service);
        bool disabledMeanwhile = false;
        // Posts the click through a zero-delay timer so the handler returns before the click runs.
        // A modal dialog opened by that click then does not block the driver.
        auto later = [](QWidget* w, const char* button) {
            QTimer::singleShot(0, w->findChild<QPushButton*>(button), &QPushButton::click);
        };
        // Each Expect pairs a window name with a handler. The optional third argument picks the
        // right instance, for example a PromptForm by its message text.
        zbtest::WindowDriver driver(10000);
        driver.Expect("ErrorForm", [&](QWidget* w) { later(w, "PrintButton"); })
            .Expect("ErrorInfoForm",
                    [&](QWidget* w) {
                        // Records whether the error window is disabled while the information
                        // dialog is open, for the check at the end.
                        disabledMeanwhile = !zbtest::FindWindow("ErrorForm")->isEnabled();
                        QCOMPARE(w->windowTitle(), LangText(250));
                        w->findChild<QLineEdit*>("NameField")->setText("Ann Smith");
                        // OK with no description raises prompt 538, answered with Return, and the
                        // dialog then comes back.
                        later(w, "OKButton"); // no description yet
                    })
            .Expect(
                "PromptForm", [&](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); },
                [](QWidget* w) { return w->findChild<QLabel*>("MessageBox")->text() == LangText(538); })
            .Expect("ErrorInfoForm",
                    [&](QWidget* w) {
                        // With a description, OK goes on to printing. The confirmation prompt 255
                        // is dismissed with Escape.
                        w->findChild<QPlainTextEdit*>("DescriptionField")->setPlainText("Deleting a class.");
                        later(w, "OKButton");
                    })
            .Expect(
                "PromptForm", [&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
                [](QWidget* w) { return w->findChild<QLabel*>("MessageBox")->text() == LangText(255); })
            .Expect(
                "ErrorForm", [&](QWidget* w) { QTest::keyClick(w, Qt::Key_I); },
                [](QWidget* w) { return w->isEnabled() && !zbtest::FindWindow("PromptForm"); });
        // ErrPathNotFound is error 76, which the report prints as "#76-Path not found".
        QCOMPARE(ErrorTrap("SFADD-OKButton_Click", ErrPathNotFound, "RI"), QString("I"));
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY(disabledMeanwhile);
        QStringList lines = PdfLines(service.file);
        QVERIFY2(lines.contains("Deleting a class."), qPrintable(lines.join("\n")));
        QVERIFY(lines.contains("Contact: Ann Smith"));
        QVERIFY(lines.contains("Error: #76-Path not found"));
    }
};

ZB_EDITOR_TEST(ErrorReportTest)
#include "ErrorReportTest.moc"
