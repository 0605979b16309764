// The error trap: its silent retry and skip rules, what it logs and shows, the error window's
// buttons and keys, the fallback box when the trap itself fails, and the hooks that route
// library failures and message boxes to the editor.
#include "tests/editor/TestSupport.h"

#include "editor/errors/ErrorForm.h"
#include "editor/errors/ErrorMessage.h"
#include "editor/errors/ErrorTrap.h"
#include "editor/errors/ScriptedPromptService.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RunFlags.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Prompt.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace zb;

namespace {
// Counts shown errors by the "ERROR: APP=" prefix that each logged error line starts with.
int ErrorLines(const QString& log) {
    return static_cast<int>(log.count(QStringLiteral("ERROR: APP=")));
}

// Every error-window request throws out-of-memory, driving the trap onto its message-box fallback.
class FailingWindowService : public ScriptedPromptService {
public:
    QString ErrorWindow(const ErrorWindowRequest&) override { throw RuntimeError(ErrOutOfMemory); }
};
} // namespace

class ErrorTrapTest : public QObject {
    Q_OBJECT

private slots:
    // The first ten overflows at one location answer R silently. Later ones answer I, still with
    // no window and no log line.
    void overflowRetriedTenTimesPerLocation() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(ErrorTrap("MATH-Calc", ErrOverflow, "RI"), QString("R"));
        QCOMPARE(ErrorTrap("MATH-Calc", ErrOverflow, "RI"), QString("I"));
        QCOMPARE(ErrorTrap("MATH-Calc", ErrOverflow, "RI"), QString("I"));
        QCOMPARE(ErrorLines(fx.ReadLog()), 0);
        QVERIFY(script.Asked().empty());

        // Another location starts a new count.
        QCOMPARE(ErrorTrap("MATH-Other", ErrOverflow, "RI"), QString("R"));
        // The count lives in the global ErrorTrapMemory and restarts at 1 for a new location.
        QCOMPARE(ErrorTrapMemory.repeatCount, 1);

        // In debug mode the eleventh is shown.
        DebugModeFlag = true;
        // Continues the MATH-Other count from 2. With debug mode set, call 11 reaches the window
        // instead of being skipped.
        for (int i = 2; i <= 10; ++i)
            QCOMPARE(ErrorTrap("MATH-Other", ErrOverflow, "RI"), QString("R"));
        script.AnswerErrorWindow("I");
        QCOMPARE(ErrorTrap("MATH-Other", ErrOverflow, "RI"), QString("I"));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(ErrorLines(fx.ReadLog()), 1);
        QVERIFY(script.Unexpected().isEmpty());
    }

    void lockConflictRetriedForFiveSeconds() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // The trap reads time through the injected clock, so the window limits are traced with
        // fixed numbers.
        double now = 1000;
        SetTrapClock([&] { return now; });
        QCOMPARE(ErrorTrap("SFLIB-SaveSFData", ErrDbTableLocked, "RI"), QString("R"));
        // 4.9 seconds into the window that opened at 1000 is still a silent retry, even for a
        // different lock-type error.
        now = 1004.9;
        QCOMPARE(ErrorTrap("SFLIB-SaveSFData", ErrPermissionDenied, "RI"), QString("R"));
        // At exactly 5 seconds the error is shown, and lockWindowStart is cleared to 0.
        now = 1005; // the window has run out: shown
        script.AnswerErrorWindow("R");
        QCOMPARE(ErrorTrap("SFLIB-SaveSFData", ErrDbCouldNotSaveLocked, "RI"), QString("R"));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(ErrorTrapMemory.lockWindowStart, 0.0);
        now = 1006; // a new window
        QCOMPARE(ErrorTrap("SFLIB-SaveSFData", ErrDbCouldNotReadLocked, "RI"), QString("R"));
        now = 1010.5;
        QCOMPARE(ErrorTrap("SFLIB-SaveSFData", ErrDbCouldNotUpdateLocked, "RI"), QString("R"));
        // 10.5 seconds after 1006, the old window is replaced by a new one starting at 1016.5, so
        // the error is retried silently and not shown.
        now = 1016.5; // more than 10 seconds after the window opened: a fresh window
        QCOMPARE(ErrorTrap("SFLIB-SaveSFData", ErrDbTableLocked, "RI"), QString("R"));
        QCOMPARE(ErrorTrapMemory.lockWindowStart, 1016.5);
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QVERIFY(script.Unexpected().isEmpty());
    }

    void harmlessErrorsSkippedOutsideDebugMode_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("division by zero") << int(ErrDivisionByZero);
        QTest::newRow("null in index") << int(ErrDbNullInIndex);
    }
    void harmlessErrorsSkippedOutsideDebugMode() {
        QFETCH(int, number);
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        QCOMPARE(ErrorTrap("MATH-Eval", number, "RI"), QString("I"));
        QVERIFY(script.Asked().empty());
        QCOMPARE(ErrorLines(fx.ReadLog()), 0);
        DebugModeFlag = true;
        script.AnswerErrorWindow("R");
        QCOMPARE(ErrorTrap("MATH-Eval", number, "RI"), QString("R"));
        QCOMPARE(ErrorLines(fx.ReadLog()), 1);
    }

    void reportedErrorIsLoggedAndShown() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        SetProgramExecutable(QCoreApplication::applicationDirPath() + "/zelbrin");
        ProgramSettings.ProgramTitle = "Ambrevo Material Library";
        script.AnswerErrorWindow("A");
        QCOMPARE(
            ErrorTrap("SFLIB-LoadSFData", RuntimeError(ErrDbNoCurrentRecord, "No current record."), "RIA"),
            QString("A"));
        // The log names the executable "zelbrin" as "zelbrin.EXE" and ends the entry with CR LF.
        QCOMPARE(
            fx.ReadLog(),
            QString("ERROR: APP=zelbrin.EXE, SUB=SFLIB-LoadSFData ERR=3021, DESC=No current record.\r\n"));
        const ErrorWindowRequest& shown = script.Asked().at(0).error;
        QCOMPARE(shown.program, QString("Ambrevo Material Library"));
        QCOMPARE(shown.exeFile, QCoreApplication::applicationDirPath() + "/zelbrin");
        QCOMPARE(shown.location, QString("SFLIB-LoadSFData"));
        QCOMPARE(shown.errorNumber, 3021);
        QCOMPARE(shown.options, QString("RIA"));
        // A shown error plays exactly one error sound.
        QCOMPARE(script.Sounds(), std::vector<Sound>{Sound::Error});
        // The number's standard description when the error carries none of its own.
        script.AnswerErrorWindow("I");
        // Type mismatch carries no text of its own, so the log uses the standard description for
        // number 13.
        ErrorTrap("MATH-X", ErrTypeMismatch, "RI");
        QVERIFY(fx.ReadLog().endsWith("SUB=MATH-X ERR=13, DESC=Type mismatch\r\n"));
        // Restores the executable so later tests see the runner's own path.
        SetProgramExecutable(QCoreApplication::applicationFilePath());
    }

    // A procedure under the installed trap: R runs exactly the failed step again, I goes on with
    // the next, A leaves with what was produced so far.
    void guardedStepsAnswerThroughTheTrap() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // The window answers R, I, A in that order. "two" fails once, gets R and runs again, then
        // succeeds. "three" fails and gets I, so "four" runs. The fifth step fails and gets A, so
        // "six" never runs. Three failures means three log lines.
        script.AnswerErrorWindow("R").AnswerErrorWindow("I").AnswerErrorWindow("A");
        QStringList ran;
        int failures = 0;
        Procedure proc{"ZELBRIN-Test", "RIA"};
        proc.step([&] { ran << "one"; });
        proc.step([&] {
            ran << "two";
            if (++failures == 1) throw RuntimeError(ErrFileNotFound);
        });
        proc.step([&] {
            ran << "three";
            throw RuntimeError(ErrPathNotFound);
        });
        proc.step([&] { ran << "four"; });
        proc.step([&] { throw RuntimeError(ErrTypeMismatch); });
        proc.step([&] { ran << "six"; });
        QCOMPARE(ran, QStringList({"one", "two", "two", "three", "four"}));
        QVERIFY(proc.left());
        QCOMPARE(ErrorLines(fx.ReadLog()), 3);
        QVERIFY(script.Unexpected().isEmpty());
    }

    void buttonsFollowTheOptionLetters_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<bool>("abort");
        QTest::newRow("RI") << "RI" << true << true << false;
        QTest::newRow("A") << "A" << false << false << true;
        QTest::newRow("RIAX") << "RIAX" << true << true << true;
        QTest::newRow("lower case offers nothing") << "ria" << false << false << false;
    }
    void buttonsFollowTheOptionLetters() {
        QFETCH(QString, options);
        QFETCH(bool, retry);
        QFETCH(bool, ignore);
        QFETCH(bool, abort);
        zbtest::EditorFixture fx;
        ErrorForm form;
        ErrorWindowRequest request;
        request.options = options;
        form.Fill(request);
        QCOMPARE(form.findChild<QPushButton*>("RetryButton")->isEnabled(), retry);
        QCOMPARE(form.findChild<QPushButton*>("IgnoreButton")->isEnabled(), ignore);
        QCOMPARE(form.findChild<QPushButton*>("AbortButton")->isEnabled(), abort);
        QVERIFY(form.findChild<QPushButton*>("PrintButton")->isEnabled());
        QVERIFY(form.findChild<QPushButton*>("ExitButton")->isEnabled());
    }

    // The real window: its fields, a disabled key doing nothing, x ending the program, i answering.
    void errorWindowKeys() {
        zbtest::EditorFixture fx;
        // Uses the real error window rather than a scripted answer.
        fx.UseWindows();
        ProgramSettings.VendorName = "Ambrevo Systems, Inc.";
        ProgramSettings.VendorPhone = "(616) 555-0142";
        QString fields;
        QString afterA;
        zbtest::WindowDriver driver;
        QWidget* firstWindow = nullptr;
        driver.Expect("ErrorForm", [&](QWidget* w) {
            firstWindow = w;
            auto text = [&](const char* name) { return w->findChild<QLabel*>(name)->text(); };
            fields = text("LocationField") + "|" + text("NumberField") + "|" + text("DescriptionField");
            QCOMPARE(w->windowTitle(), LangText(241));
            QVERIFY(text("Directions").contains("Ambrevo Systems, Inc." + LangText(10) + "(616) 555-0142"));
            // "RI" offers no Abort, so A leaves the answer empty.
            QTest::keyClick(w, Qt::Key_A);
            afterA = static_cast<ErrorForm*>(w)->Answer();
            QTest::keyClick(w, Qt::Key_X, Qt::ShiftModifier);
            QTest::keyClick(w->findChild<QPushButton*>("IgnoreButton"), Qt::Key_I);
        });
        QCOMPARE(ErrorTrap("SFADD-OKButton_Click", ErrFileNotFound, "RI"), QString("I"));
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(fields, QString("SFADD-OKButton_Click|#53|File not found"));
        QCOMPARE(afterA, QString());
        QCOMPARE(fx.ended, QStringList{"0"});
        QVERIFY(!zbtest::FindWindow("ErrorForm"));

        // The next report refills the same window.
        QWidget* second = nullptr;
        zbtest::WindowDriver again;
        again.Expect("ErrorForm", [&](QWidget* w) {
            second = w;
            QCOMPARE(w->findChild<QLabel*>("NumberField")->text(), QString("#76"));
            w->findChild<QPushButton*>("RetryButton")->click();
        });
        QCOMPARE(ErrorTrap("LIBRARY2-X", ErrPathNotFound, "RI"), QString("R"));
        QVERIFY2(again.Done(), qPrintable(again.Report()));
        // The second report fills the same ErrorForm object again.
        QCOMPARE(second, firstWindow);
    }

    void fallbackWhenTheTrapFails() {
        zbtest::EditorFixture fx;
        FailingWindowService script;
        ScopedPromptService scope(script);
        // Each failure of the window step raises a box. Retry tries the window again, which fails
        // again; Abort on the second box makes the trap return I.
        script.AnswerMessageBox(IdRetry).AnswerMessageBox(IdAbort);
        QCOMPARE(ErrorTrap("MATADD-Save", ErrInvalidCall, "RI"), QString("I"));
        QCOMPARE(script.Asked().size(), std::size_t(2)); // a box for each failure of the window step
        const auto& box = script.Asked().at(0);
        QCOMPARE(box.kind, ScriptedPromptService::Kind::MessageBox);
        QCOMPARE(box.title, LangText(241));
        QCOMPARE(box.style, int(MbAbortRetryIgnore | MbCritical));
        // The box joins text 243, the window's own failure (7), text 24, the trapped error (5),
        // text 23 and the location.
        QCOMPARE(box.message, LangText(243) + "7 - Out of memory" + LangText(24) +
                                  "5 - Invalid procedure call or argument" + LangText(23) + "MATADD-Save");
        QVERIFY(script.Unexpected().isEmpty());
    }

    void errorMessageSoundsLogsAndShows() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1).AnswerPrompt(1);
        // The CR LF in the message becomes a single space in the log, keeping one log entry per
        // message.
        ErrorMessage(QStringLiteral("The name \"A&B\" is in use.\r\nChoose another."));
        // The std::string overload routes through the same sound, log and prompt.
        zb::ErrorMessage(std::string("From the library")); // the library's hook
        QCOMPARE(script.Asked().size(), std::size_t(2));
        QCOMPARE(script.Asked()[0].title, LangText(256));
        QCOMPARE(script.Asked()[0].buttons, OkButtons);
        QCOMPARE(script.Asked()[1].message, QString("From the library"));
        QCOMPARE(script.Sounds(), (std::vector<Sound>{Sound::Error, Sound::Error}));
        // One entry a line, even for a message with a line break.
        QCOMPARE(fx.ReadLog(),
                 QString("EMSG=The name \"A&B\" is in use. Choose another.\r\nEMSG=From the library\r\n"));
    }

    void libraryBoxesAndQuestionsUseTheService() {
        zbtest::EditorFixture fx;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // Both the message box and the question go to the scoped service and take its answers in
        // order.
        script.AnswerMessageBox(IdNo).AnswerMessageBox(IdYes);
        QCOMPARE(ShowMessageBox("Compact now?", "Library", MbYesNo), int(IdNo));
        QCOMPARE(Prompt("Replace the file?", "Install", MbYesNo | MbQuestion), int(IdYes));
        QCOMPARE(script.Asked().at(1).message, QString("Replace the file?"));
        QVERIFY(script.Unexpected().isEmpty());
    }
};

ZB_EDITOR_TEST(ErrorTrapTest)
#include "ErrorTrapTest.moc"
