// Help: the language folder's help page (zelbrin.html) shown in the editor's help window,
// HelpForm, at the anchor "topic-N" of a window's help topic (the window's "HelpContextID"
// property). F1 in any window of the editor opens it at that window's topic.
//
// Ownership: the one help window is a top-level widget created on first use and kept for the
// run. User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace zb {

// The help page of the run, chosen at start-up (empty until then).
extern QString HelpFile;

// The help page of a language folder, found without regard to letter case; the English
// folder's page beside it when the language has none; empty when neither exists.
QString FindHelpFile(const QString& languageFolder, const QString& programFolder);

// Opens the help. No file and topic -1: the run's help page at the active window's topic.
// Otherwise the given page (the run's when empty) at the given topic (the active window's
// when below 0). A page that does not exist is reported with ErrorMessage.
void ShowHelp(const QString& file = {}, int topic = -1);

// Makes F1 open the help in every window of the editor (once per run; idempotent).
void InstallHelpKey();

class HelpForm : public QWidget {
    Q_OBJECT

public:
    explicit HelpForm(QWidget* parent = nullptr);
    // Shows the page at "topic-N" (the top when the page has no such anchor or topic is 0).
    void ShowPage(const QString& file, int topic);
    QTextBrowser* Browser() const { return browser_; }
    const QString& Anchor() const { return anchor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextBrowser* browser_;
    QString anchor_;
};

// The help window, or nullptr when help was never opened.
HelpForm* HelpWindow();

} // namespace zb
