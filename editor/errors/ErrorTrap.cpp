#include "editor/errors/ErrorTrap.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/Log.h"
#include "editor/errors/PromptService.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RunFlags.h"
#include "editor/shell/ScreenPointer.h"
#include "library/files/FileExists.h"
#include "library/steps/GuardedSteps.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <chrono>

namespace zb {

ErrorTrapMemoryRecord ErrorTrapMemory;

namespace {
TrapClock gClock;

double Clock() {
    if (gClock) return gClock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count() + 1.0;
}

void LetEventsRun() {
    QCoreApplication::processEvents();
}

// While a lock conflict is retried silently the busy pointer shows, so the user sees that the
// editor waits for the library. It goes back to what it was as soon as events run without a
// further retry (the retried step got through) or when the conflict is reported.
int gPointerBeforeLockWait = -1; // -1: no lock wait going on
unsigned gLockWaitGeneration = 0;

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void BeginLockWait() {
    if (!OnUiThread()) return;
    ++gLockWaitGeneration; // an end posted by the previous retry no longer counts
    if (gPointerBeforeLockWait >= 0) return;
    gPointerBeforeLockWait = ScreenMousePointer();
    ShowHourglass();
}

void EndLockWaitNow() {
    if (gPointerBeforeLockWait < 0) return;
    SetScreenMousePointer(gPointerBeforeLockWait);
    gPointerBeforeLockWait = -1;
}

// Posted after the trap's answer: it runs only when the retried step has got through without
// coming back to the trap, since each further retry starts a new generation first.
void EndLockWaitSoon() {
    if (!OnUiThread()) return;
    const unsigned generation = gLockWaitGeneration;
    QTimer::singleShot(0, QCoreApplication::instance(), [generation] {
        if (generation == gLockWaitGeneration) EndLockWaitNow();
    });
}

QString Description(const RuntimeError& error) {
    std::string d = error.Description().empty() ? StandardDescription(error.Number()) : error.Description();
    return QString::fromStdString(d);
}
} // namespace

TrapClock SetTrapClock(TrapClock clock) {
    TrapClock previous = std::move(gClock);
    gClock = std::move(clock);
    return previous;
}

void ResetErrorTrapMemory() {
    ErrorTrapMemory = ErrorTrapMemoryRecord{};
}

QString ErrorTrap(const QString& location, int errorNumber, const QString& options) {
    return ErrorTrap(location, RuntimeError(errorNumber), options);
}

QString ErrorTrap(const QString& location, const RuntimeError& error, const QString& options) {
    const int number = error.Number();
    QString answer;
    bool settled = false;

    // The trap's own steps are guarded too; their failures go to the fallback box, never to the
    // trap itself. Abort there leaves the trap's procedure, and the trap then answers Ignore.
    Procedure proc{location.toStdString(), "RIA"};
    proc.handler([&](const std::string&, const RuntimeError& inner, const std::string&) -> std::string {
        return ErrorTrapFallback(location, number, inner.Number()).toStdString();
    });
    auto result = [&] { return proc.left() ? QStringLiteral("I") : answer; };
    auto settle = [&](const char* letter) {
        LetEventsRun();
        answer = QLatin1String(letter);
        settled = true;
    };

    proc.step([&] {
        if (number != ErrOverflow) return;
        ErrorTrapMemoryRecord& m = ErrorTrapMemory;
        if (m.lastLocation != location || m.lastNumber != ErrOverflow) {
            m.lastLocation = location;
            m.lastNumber = ErrOverflow;
            m.repeatCount = 0;
        }
        ++m.repeatCount;
        if (m.repeatCount <= 10)
            settle("R");
        else if (!DebugModeFlag)
            settle("I");
    });
    if (settled || proc.left()) return result();

    proc.step([&] {
        if (!IsLockConflict(number)) return;
        ErrorTrapMemoryRecord& m = ErrorTrapMemory;
        double now = Clock();
        if (now > m.lockWindowStart + 10) m.lockWindowStart = 0;
        if (m.lockWindowStart == 0) m.lockWindowStart = now;
        if (m.lockWindowStart + 5 > now) {
            BeginLockWait();
            // Give the other user's lock a moment instead of spinning on it.
            QThread::msleep(10);
            settle("R");
            EndLockWaitSoon();
        } else {
            m.lockWindowStart = 0;
            EndLockWaitNow();
        }
    });
    if (settled || proc.left()) return result();

    proc.step([&] {
        if ((number == ErrDivisionByZero || number == ErrDbNullInIndex) && !DebugModeFlag) settle("I");
    });
    if (settled || proc.left()) return result();

    // Report.
    const ProgramExecutable& exe = Executable();
    proc.step([&] {
        WriteLogLine("ERROR: APP=" + exe.name + ".EXE, SUB=" + location + " ERR=" + QString::number(number) +
                     ", DESC=" + Description(error));
    });
    ErrorWindowRequest request;
    proc.step([&] {
        request.program =
            ProgramSettings.ProgramTitle.isEmpty() ? LangText(579) : ProgramSettings.ProgramTitle;
        request.exeFile = exe.path;
        if (FileExists(exe.path.toStdString())) request.fileDate = ExecutableDateText();
        request.location = location;
        request.errorNumber = number;
        request.description = Description(error);
        request.options = options;
    });
    int pointer = ScreenMousePointer();
    proc.step([&] {
        ShowNormalPointer();
        SystemSound(QStringLiteral("error"));
    });
    proc.step([&] { answer = Prompts().ErrorWindow(request); });
    proc.step([&] { SetScreenMousePointer(pointer); });
    return result();
}

QString ErrorTrapFallback(const QString& location, int errorNumber, int secondNumber) {
    QString answer = QStringLiteral("I");
    IgnoreFailure([&] {
        auto desc = [](int n) { return QString::fromStdString(StandardDescription(n)); };
        QString prompt = LangText(243) + QString::number(secondNumber) + " - " + desc(secondNumber) +
                         LangText(24) + QString::number(errorNumber) + " - " + desc(errorNumber) +
                         LangText(23) + location;
        int id = Prompts().MessageBox(prompt, LangText(241), MbAbortRetryIgnore | MbCritical);
        if (id == IdAbort)
            answer = QStringLiteral("A");
        else if (id == IdRetry)
            answer = QStringLiteral("R");
        else
            answer = QStringLiteral("I");
    });
    return answer;
}

std::string EditorTrapHandler(const std::string& location, const RuntimeError& error,
                              const std::string& options) {
    return ErrorTrap(QString::fromStdString(location), error, QString::fromStdString(options)).toStdString();
}

} // namespace zb
