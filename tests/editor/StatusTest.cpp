// The status window: slots and handles, percentages, hidden rows, ampersands, Escape, and the
// failure of an eleventh window going to the error trap.
#include "tests/editor/TestSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/errors/StatusWindow.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "library/steps/Status.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

using namespace zb;

class StatusTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        for (int h = 1; h <= 10; ++h)
            StatusHide(h);
        QTRY_COMPARE(OpenStatusWindows(), 0);
    }

    void percentages_data() {
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("percent");
        QTest::newRow("half") << 200.0 << 100.0 << 50;
        QTest::newRow("rounded") << 3.0 << 2.0 << 67;
        QTest::newRow("at the maximum: full") << 40.0 << 40.0 << 100;
        QTest::newRow("above the maximum: stays full") << 40.0 << 55.0 << 100;
    }
    void percentages() {
        QFETCH(double, maximum);
        QFETCH(double, value);
        QFETCH(int, percent);
        zbtest::EditorFixture fx;
        int handle = StatusShow("Copying tables", maximum);
        QCOMPARE(handle, 1);
        StatusForm* form = StatusWindow(handle);
        QVERIFY(form && form->isVisible());
        QVERIFY(form->RowVisible(false));
        QVERIFY(!form->RowVisible(true));
        QCOMPARE(form->findChild<QLabel*>("ToXLabel")->text(), QString::number(maximum));
        QCOMPARE(form->findChild<QLabel*>("FromXLabel")->text(), QString("0"));
        StatusUpdate(handle, "", value);
        QCOMPARE(form->Percent(false), percent);
        QCOMPARE(form->findChild<QLabel*>("FromXLabel")->text(), QString::number(value));
        QCOMPARE(form->findChild<QLabel*>("MessageBox")->text(), QString("Copying tables"));
    }

    void windowLayout() {
        zbtest::EditorFixture fx;
        // Without a progress row the window is lower; a message with "&" shows as typed.
        int plain = StatusShow("Saving R&D tables");
        StatusForm* form = StatusWindow(plain);
        auto* message = form->findChild<QLabel*>("MessageBox");
        QCOMPARE(message->text(), QString("Saving R&D tables"));
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QVERIFY(!form->findChild<QProgressBar*>("XStatus")->isVisible());
        int withRow = StatusShow("Copying", 10);
        QCOMPARE(withRow, 2);
        QVERIFY(StatusWindow(withRow)->height() > form->height());
        QVERIFY(StatusWindow(withRow)->findChild<QProgressBar*>("XStatus")->isVisible());
        QCOMPARE(form->windowTitle(), QString(" "));

        // "update text" and an empty message in "update status" keep or change the text.
        StatusText(withRow, "Copying 1212");
        StatusUpdate(withRow, "", 5);
        QCOMPARE(StatusWindow(withRow)->findChild<QLabel*>("MessageBox")->text(), QString("Copying 1212"));

        // A maximum of 0 shown gives an empty bar rather than a failure.
        StatusWindow(withRow)->findChild<QLabel*>("ToXLabel")->setText("0");
        StatusUpdate(withRow, "", 5);
        QCOMPARE(StatusWindow(withRow)->Percent(false), 0);

        // Handle 0 and handles of hidden windows do nothing.
        StatusUpdate(0, "x", 1);
        StatusHide(withRow);
        StatusText(withRow, "gone");
        StatusHide(withRow);
        QCOMPARE(OpenStatusWindows(), 1);
    }

    // Windows hidden out of order: a new one never takes the slot of one still open.
    void slotsReusedSafely() {
        zbtest::EditorFixture fx;
        int a = StatusShow("a"), b = StatusShow("b");
        StatusHide(a);
        int c = StatusShow("c");
        QVERIFY(c != b);
        QCOMPARE(StatusWindow(b)->findChild<QLabel*>("MessageBox")->text(), QString("b"));
        StatusHide(b);
        QTRY_VERIFY(!StatusWindow(b));
        QCOMPARE(StatusWindow(c)->findChild<QLabel*>("MessageBox")->text(), QString("c"));
    }

    void eleventhWindowGoesToTheTrap() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(StatusShow(QString::number(i)), i);
        script.AnswerErrorWindow("I");
        QCOMPARE(StatusShow("eleventh"), 0);
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].error.location, QString("STATUS-MessageWindow"));
        QCOMPARE(script.Asked()[0].error.errorNumber, 9);
        QCOMPARE(OpenStatusWindows(), 10);
    }

    void escapeSetsTheFlag() {
        zbtest::EditorFixture fx;
        int handle = StatusShow("Printing", 10);
        QVERIFY(!EscapeFlag);
        QTest::keyClick(StatusWindow(handle), Qt::Key_Escape);
        QVERIFY(EscapeFlag);
        // Long library routines see it through the installed reporter, which clears it.
        QVERIFY(Status().EscapeRequested());
        QVERIFY(!EscapeFlag);
    }

    // The shared keyboard commands work in the status window: Ctrl+Q asks, Yes ends the program.
    void ctrlQAsksToEnd() {
        zbtest::EditorFixture fx;
        fx.UseWindows();
        int handle = StatusShow("Installing", 10);
        QString question;
        zbtest::WindowDriver driver;
        driver.Expect("PromptForm", [&](QWidget* w) {
            question = w->windowTitle() + "|" + w->findChild<QLabel*>("MessageBox")->text();
            QTest::keyClick(w, Qt::Key_Y);
        });
        QTest::keyClick(StatusWindow(handle), Qt::Key_Q, Qt::ControlModifier);
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(question, LangText(267) + "|" + LangText(226));
        QCOMPARE(fx.ended, QStringList{"0"});
    }

    void libraryReporterShowsTheWindow() {
        zbtest::EditorFixture fx;
        Status().Show("Installing materials", 4);
        Status().Update(1);
        QCOMPARE(OpenStatusWindows(), 1);
        QCOMPARE(StatusWindow(1)->Percent(false), 25);
        Status().Hide();
        QCOMPARE(OpenStatusWindows(), 0);
    }
};

ZB_EDITOR_TEST(StatusTest)
#include "StatusTest.moc"
