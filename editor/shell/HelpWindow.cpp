/*
 * Shows the HTML help in one shared window, opened by F1 anywhere in the application.
 * InstallHelpKey puts an application-wide filter in place that turns F1 into ShowHelp with the
 * topic of the watched widget's window. ShowHelp falls back to HelpFile and to the active window's
 * topic, reports a missing file, and otherwise creates the single HelpForm on first use and hands
 * it the page and topic. ShowPage loads the file only when it changes, scrolls to the "topic-N"
 * anchor or to "contents", and centres the window the first time it is shown.
 */
#include "editor/shell/HelpWindow.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/KeyFunctions.h"
#include "editor/shell/ProgramSettings.h"
#include "library/files/FileExists.h"
#include "library/steps/GuardedSteps.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace zb {

QString HelpFile;

namespace {

// Becomes null if the form is destroyed, so ShowHelp then builds a new one; HelpWindow answers
// null until help is first shown.
QPointer<HelpForm> gHelpForm;

// A window without the property answers 0, which ShowPage treats as no topic.
int TopicOf(const QWidget* window) {
    return window ? window->property("HelpContextID").toInt() : 0;
}

// F1 anywhere in the editor: help at the topic of the window that has the key.
class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        QWidget* window = widget->window();
        // F1 inside the help window is swallowed instead of reopening help at its own topic.
        if (qobject_cast<HelpForm*>(window)) return true;
        ShowHelp(QString(), TopicOf(window));
        return true;
    }
};

} // namespace

// Tries the language folder first, then the program's ENGLISH folder, skipping empty names;
// answers empty when neither holds zelbrin.html.
QString FindHelpFile(const QString& languageFolder, const QString& programFolder) {
    const QString english = LanguageFolder(programFolder, QStringLiteral("ENGLISH"));
    for (const QString& folder : {languageFolder, english}) {
        if (folder.isEmpty()) continue;
        std::string found = FindNoCase(folder.toStdString());
        if (!found.empty() && found.back() != '/') found += '/';
        QString path = FileInFolder(QString::fromStdString(found), "zelbrin.html");
        if (FileExists(path.toStdString())) return path;
    }
    return {};
}

void ShowHelp(const QString& file, int topic) {
    Procedure proc{"LIBRARY3-ShowHelp", "RI"};
    proc.step([&] {
        QString page = file.isEmpty() ? HelpFile : file;
        // A negative topic takes the active window's; for example, -1 with the active window's
        // HelpContextID at 31 opens at "topic-31".
        if (topic < 0) topic = TopicOf(QApplication::activeWindow());
        if (page.isEmpty() || !FileExists(page.toStdString())) {
            ErrorMessage("The help file " + (page.isEmpty() ? QStringLiteral("zelbrin.html") : page) +
                         " can not be found.");
            return;
        }
        // Created on first use as a top-level window with no parent.
        if (!gHelpForm) gHelpForm = new HelpForm;
        gHelpForm->ShowPage(page, topic);
    });
}

void InstallHelpKey() {
    static HelpKeyFilter* filter = nullptr;
    // The static pointer keeps this to one filter; a call before the application exists does
    // nothing.
    if (filter || !qApp) return;
    filter = new HelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

HelpForm* HelpWindow() {
    return gHelpForm;
}

HelpForm::HelpForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpForm"));
    setProperty("HelpContextID", 1);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpText"));
    browser_->setOpenExternalLinks(true);
    // Escape is caught on the browser, which holds the keyboard focus, through
    // HelpForm::eventFilter.
    browser_->installEventFilter(this);
    InstallKeyPreview(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // At 96 DPI, 15 twips to the pixel, this is 720 by 560 pixels.
    resize(TwipsToPixels(10800, this), TwipsToPixels(8400, this));
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? ProgramSettings.ProgramTitle : title);
    });
}

void HelpForm::ShowPage(const QString& file, int topic) {
    QUrl url = QUrl::fromLocalFile(file);
    anchor_ = topic > 0 ? QStringLiteral("topic-%1").arg(topic) : QString();
    // Compared without the fragment, so a page already shown is not reloaded, only scrolled.
    if (browser_->source().adjusted(QUrl::RemoveFragment) != url) browser_->setSource(url);
    if (anchor_.isEmpty())
        browser_->scrollToAnchor(QStringLiteral("contents"));
    else
        browser_->scrollToAnchor(anchor_);
    // Centred only when first shown, so a window the user has moved stays put on later calls.
    if (!isVisible()) {
        show();
        PositionForm(this, QStringLiteral("C"));
    }
    BringToFront(this);
}

bool HelpForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zb
