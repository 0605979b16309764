/*
 * Resets the editor's run-wide state for each Qt test and drives the modal windows that tests
 * open. EditorFixture's constructor clears settings, language texts, services and flags, and sends
 * questions to a scripted service that has no answers. Its destructor releases any windows still
 * waiting, fails the test on unexpected questions, and removes the hooks. WindowDriver polls the
 * top-level widgets every 10 ms and acts on the window that its front step expects. UnblockWindows
 * cancels waiting windows when a window never appears, a check fails, or a prompt waits with no
 * step left.
 */
#include "tests/editor/TestSupport.h"

#include "editor/errors/EditorServices.h"
#include "editor/errors/ErrorForm.h"
#include "editor/errors/ErrorInfoForm.h"
#include "editor/errors/ErrorTrap.h"
#include "editor/errors/FormStatus.h"
#include "editor/errors/PromptForm.h"
#include "editor/errors/Prompts.h"
#include "editor/shell/EndProgram.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RunFlags.h"
#include "editor/shell/ScreenPointer.h"
#include "editor/speedfeed/SFDialog.h"
#include "library/table/OperationTable.h"
#include "library/numbers/NumberFormat.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <map>

namespace zbtest {

// The map that RegisterTest fills, keyed by test class name.
std::map<std::string, TestFactory>& Registry();

// Returns 0 so that ZB_EDITOR_TEST can call it in a static initializer; registering the same name
// twice keeps the later factory.
int RegisterTest(const char* name, TestFactory factory) {
    Registry()[name] = std::move(factory);
    return 0;
}

QString EnglishLanguageFile() {
    return QStringLiteral(ZELBRIN_SOURCE_DIR "/data/LANG/ENGLISH/zelbrin.txt");
}

EditorFixture::EditorFixture() {
    working = QString::fromStdString(root.Folder("work"));
    root.Write("work/settings.ini", "[settings]\r\n");
    zb::ResetProgramSettings();
    // Set after ResetProgramSettings, since the reset would otherwise overwrite it.
    zb::ProgramSettings.WorkingPath = working;
    zb::LanguageTexts.Clear();
    zb::LoadLanguageFile(EnglishLanguageFile().toStdString(), zb::LanguageTexts);
    zb::SetGlobalVariables();
    zb::InstallEditorServices();
    zb::ResetErrorTrapMemory();
    zb::ResetBusyTable();
    zb::SFOp = {}; // the operation table is built once per run, in the run's unit system
    zb::DebugModeFlag = false;
    zb::EscapeFlag = false;
    zb::PromptResult = 0;
    // Each EndProgram call appends its code to `ended` as text; code 3 appends "3".
    zb::SetEndProgramHook([this](int code) { ended << QString::number(code); });
    zb::SetPromptService(&unscripted);
}

void EditorFixture::UseWindows() {
    zb::SetPromptService(&windows);
}

EditorFixture::~EditorFixture() {
    // Waiting windows are released before the prompt service is removed, so no window outlives its
    // service.
    UnblockWindows();
    zb::SetPromptService(nullptr);
    if (!unscripted.Unexpected().isEmpty())
        QTest::qFail(qPrintable("unexpected questions: " + unscripted.Unexpected().join("; ")), __FILE__,
                     __LINE__);
    zb::SetEndProgramHook({});
    zb::SetTrapClock({});
    zb::RemoveEditorServices();
    zb::ShowNormalPointer();
    zb::ResetProgramSettings();
}

QString EditorFixture::ReadLog() const {
    // `working` ends with "/", so this is the log inside the working folder; a missing file gives
    // an empty string.
    QFile f(working + "zelbrin.log");
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QWidget* FindWindow(const QString& objectName) {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName && w->isVisible()) found = w;
    return found;
}

void UnblockWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<zb::PromptForm*>(w); p && p->IsWaiting())
            p->PressButton(p->CancelButton());
        // An unanswered error window gets the first enabled button in the order Abort, Ignore,
        // Retry.
        if (auto* e = qobject_cast<zb::ErrorForm*>(w); e && e->isVisible() && e->Answer().isEmpty()) {
            for (const char* name : {"AbortButton", "IgnoreButton", "RetryButton"}) {
                auto* b = e->findChild<QPushButton*>(QLatin1String(name));
                if (b && b->isEnabled()) {
                    b->click();
                    break;
                }
            }
        }
        if (auto* i = qobject_cast<zb::ErrorInfoForm*>(w); i && i->isVisible())
            if (auto* b = i->findChild<QPushButton*>(QStringLiteral("CancelButton"))) b->click();
        // The speed/feed tab's dialogs: closing one answers as its Cancel.
        if (auto* d = qobject_cast<zb::SFDialog*>(w); d && d->isVisible() && d->Tag().isEmpty()) d->close();
    }
}

namespace {
// The most recently constructed WindowDriver; only that driver runs the idle check once its steps
// are done.
WindowDriver* gLatestDriver = nullptr;
} // namespace

WindowDriver::WindowDriver(int timeoutMs) : timeoutMs_(timeoutMs) {
    gLatestDriver = this;
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    timer_.start();
}

WindowDriver::~WindowDriver() {
    // Cleared only when it still points here, so destroying an older driver leaves a newer
    // driver's pointer in place.
    if (gLatestDriver == this) gLatestDriver = nullptr;
    timer_.stop();
    // Steps still queued at destruction are reported as missing.
    for (const Step& s : steps_)
        missing_ << s.name;
}

WindowDriver& WindowDriver::Expect(const QString& objectName, std::function<void(QWidget*)> action,
                                   std::function<bool(QWidget*)> ready) {
    steps_.push_back({objectName, std::move(action), std::move(ready), 0});
    return *this;
}

QString WindowDriver::Report() const {
    QStringList waiting;
    for (const Step& s : steps_)
        waiting << s.name;
    return QStringLiteral("windows that did not appear: %1; not reached: %2")
        .arg(missing_.join(QStringLiteral(", ")), waiting.join(QStringLiteral(", ")));
}

void WindowDriver::Poll() {
    if (steps_.empty()) {
        if (gLatestDriver != this) return; // an earlier driver of the same test has finished
        // Every step ran but a window still waits: its answer never came.
        bool waiting = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<zb::PromptForm*>(w); p && p->IsWaiting()) waiting = true;
        // Idle time counts up only while a prompt is waiting and resets otherwise; with a 5000 ms
        // timeout, that is 500 consecutive waiting ticks.
        idleMs_ = waiting ? idleMs_ + timer_.interval() : 0;
        if (idleMs_ >= timeoutMs_) {
            missing_ << QStringLiteral("an answer to the last window");
            idleMs_ = 0;
            UnblockWindows();
        }
        return;
    }
    Step& step = steps_.front();
    QWidget* w = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate->objectName() != step.name || !candidate->isVisible()) continue;
        // A prompt that is not waiting yet is skipped, so the action only runs once it can take an
        // answer.
        if (auto* p = qobject_cast<zb::PromptForm*>(candidate); p && !p->IsWaiting()) continue;
        if (step.ready && !step.ready(candidate)) continue;
        w = candidate;
        break;
    }
    if (w) {
        // The step is taken off the queue before its action runs, so a Poll re-entered from the
        // action's event loop moves on to the next step instead of repeating this one.
        auto action = std::move(step.action);
        steps_.pop_front();
        action(w);
        // A check that failed inside the action left the window waiting: let the routine return.
        if (QTest::currentTestFailed()) {
            steps_.clear();
            UnblockWindows();
        }
        return;
    }
    // Each tick without a match adds 10 ms; on timeout the remaining steps are dropped and windows
    // are cancelled so the routine under test returns.
    step.waitedMs += timer_.interval();
    if (step.waitedMs >= timeoutMs_) {
        missing_ << step.name;
        steps_.clear();
        UnblockWindows();
    }
}

} // namespace zbtest
