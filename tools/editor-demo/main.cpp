// zelbrin-editor-demo: shows the status window with progress, a prompt with an input field and,
// from a timer while the prompt waits, the error window for a failing step, all with the captions
// of the English language file. Answer them as a user would; --quit-after SECONDS ends the
// program by itself (for unattended screenshots).
//
// --print presses the error window's Print button, which opens the error information dialog.
//
//   zelbrin-editor-demo [--language FILE] [--quit-after SECONDS] [--print]
#include "editor/errors/EditorServices.h"
#include "editor/errors/Prompts.h"
#include "editor/errors/StatusWindow.h"
#include "editor/shell/EndProgram.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "library/steps/GuardedSteps.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {
// Spreads the three windows over the screen so that none hides another.
void Arrange() {
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        QRect f = w->frameGeometry();
        if (w->objectName() == QLatin1String("StatusForm")) w->move(screen.left() + 24, screen.top() + 24);
        if (w->objectName() == QLatin1String("PromptForm"))
            w->move(screen.left() + 24, screen.bottom() - f.height() - 24);
        if (w->objectName() == QLatin1String("ErrorForm"))
            w->move(screen.right() - f.width() - 24, screen.top() + 24);
        if (w->objectName() == QLatin1String("ErrorInfoForm"))
            w->move(screen.right() - f.width() - 24, screen.bottom() - f.height() - 24);
    }
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString language = QStringLiteral(ZELBRIN_SOURCE_DIR "/data/LANG/ENGLISH/zelbrin.txt");
    int quitAfter = 0;
    QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--language")) language = args[i + 1];
        if (args[i] == QLatin1String("--quit-after")) quitAfter = args[i + 1].toInt();
    }

    using namespace zb;
    if (!LoadModuleTextFile(language)) return 1;
    SetGlobalVariables();
    InstallEditorServices();
    ProgramSettings.ProgramTitle = LangText(579);
    ProgramSettings.VersionNumber = EditorVersionNumber;
    ProgramSettings.VendorName = DefaultVendorName;
    ProgramSettings.VendorPhone = DefaultVendorPhone;
    ProgramSettings.VendorFax = DefaultVendorFax;
    GetWindowsPaths();
    GetWindowsVersion();
    // The demo writes its log in the temporary folder.
    ProgramSettings.WorkingPath = ProgramSettings.TempPath;

    if (quitAfter > 0) QTimer::singleShot(quitAfter * 1000, [] { EndProgram(0); });
    if (args.contains(QStringLiteral("--print")))
        QTimer::singleShot(1000, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("ErrorForm") && w->isVisible())
                    if (auto* b = w->findChild<QPushButton*>(QStringLiteral("PrintButton"))) b->click();
        });

    int status = StatusShow(LangText(329), 250);
    StatusUpdate(status, QString(), 120);

    // While the prompt waits, a timer's step fails and the error trap shows its window.
    QTimer::singleShot(400, [] {
        Procedure proc{"SFLIB-LoadSFData", "RI"};
        proc.step([] { throw RuntimeError(ErrDbNoCurrentRecord); });
    });
    QTimer arrange;
    QObject::connect(&arrange, &QTimer::timeout, [] { Arrange(); });
    arrange.start(200);

    QString buttons = OkCancelButtons;
    QString name = GetInput(LangText(115), LangText(240), QStringLiteral("HSS & COBALT"), 20,
                            QStringLiteral("upper"), buttons);
    std::printf("answer: \"%s\", button %d\n", name.toUtf8().constData(), PromptResult);
    StatusHide(status);
    return 0;
}
