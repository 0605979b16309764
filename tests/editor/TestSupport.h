// Shared by the editor's Qt tests: a fresh redirected root per test, the English language
// texts, the editor's hooks installed, and a driver that waits for an expected window and acts
// on it, failing the test when the window does not appear.
#pragma once

#include "tests/fixtures/TempRoot.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/errors/WidgetPromptService.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

namespace zbtest {

// Registers a test class with the test main.
using TestFactory = std::function<QObject*()>;
int RegisterTest(const char* name, TestFactory factory);
#define ZB_EDITOR_TEST(Class)                                                                                \
    static const int registered##Class = ::zbtest::RegisterTest(#Class, [] { return new Class; });

// The English language file of the source tree.
QString EnglishLanguageFile();

// A clean editor for one test: a redirected root, the English texts loaded, the button
// specifications built, the services installed, run-wide state cleared, a working folder with
// an empty settings.ini, and the end of the program replaced by a recorder. Questions go to a
// scripted service without answers, so a question nobody expected fails the test instead of
// waiting; UseWindows() shows the real windows instead.
class EditorFixture {
public:
    EditorFixture();
    ~EditorFixture();
    void UseWindows();
    TempRoot root;
    zb::ScriptedPromptService unscripted;
    zb::WidgetPromptService windows;
    QString working;   // the working folder (final "/")
    QStringList ended; // exit codes of EndProgram calls, as text
    QString ReadLog() const;
};

// Waits for windows and acts on them in order. Each step waits (up to timeoutMs) for a
// visible top-level widget with the object name for which `ready` holds, then runs `action`.
// A step whose window does not appear is recorded in Missing() and the waiting windows are
// answered as if cancelled, so that the routine under test returns and the test fails.
class WindowDriver : public QObject {
public:
    explicit WindowDriver(int timeoutMs = 5000);
    ~WindowDriver() override;
    WindowDriver& Expect(const QString& objectName, std::function<void(QWidget*)> action,
                         std::function<bool(QWidget*)> ready = {});
    // Every expected window appeared and was acted on.
    bool Done() const { return steps_.empty() && missing_.isEmpty(); }
    const QStringList& Missing() const { return missing_; }
    QString Report() const;

private:
    struct Step {
        QString name;
        std::function<void(QWidget*)> action;
        std::function<bool(QWidget*)> ready;
        int waitedMs = 0;
    };
    void Poll();
    std::deque<Step> steps_;
    QStringList missing_;
    QTimer timer_;
    int timeoutMs_;
    int idleMs_ = 0;
};

// A visible top-level widget by object name (the last shown when several).
QWidget* FindWindow(const QString& objectName);
// Answers every waiting prompt, error and information window as if cancelled.
void UnblockWindows();

// The text of a PDF file as pdftotext lays it out (pages separated by form feeds);
// "<pdftotext failed>" when it cannot be read.
QString PdfText(const QString& pdf);
// Its printed lines, blanks collapsed, empty lines left out.
QStringList PdfLines(const QString& pdf);

} // namespace zbtest
