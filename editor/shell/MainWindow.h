// MaterialLibraryForm, the editor's one main window: the tab control ViewTab (material list,
// speeds and feeds, install, preferences), the menus, the toolbar and the two pop-up menus
// built from the tool IDs, the command table with its enabling per tab, the keyboard commands
// shared by every window, the resize rules, closing, help and the About notice. Its load runs
// the whole start-up of the editor (Load).
//
// Tools are QActions whose object names are the tool IDs ("ID_New"); a click is dispatched by
// the ID in lower case. The window answers commands of the command socket (LinkExecute).
//
// Ownership: created by main() (or a test) and kept for the run; it owns its controls, the
// command server and the material grid's model. Thread affinity: the user-interface thread.
#pragma once

#include "editor/shell/CommandLine.h"

#include <QMainWindow>
#include <QString>

#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTableView;
class QToolBar;

namespace zb {

class CommandServer;
class InstallPage;
class MaterialGrid;
class SpeedFeedFrame;
class PageSource;
class PreferencesFrame;

class MaterialLibraryForm : public QMainWindow {
    Q_OBJECT

public:
    enum Tab : int { MaterialListTab = 0, SpeedFeedTab = 1, InstallTab = 2, PreferencesTab = 3 };

    explicit MaterialLibraryForm(QWidget* parent = nullptr);
    ~MaterialLibraryForm() override;

    // The start-up, in its documented order, ending with the window shown. Answers false when
    // the editor has been ended (EndProgram) on the way: no settings, no language file, a
    // running editor, a SOURCE working folder. A start-up the user left at a failing step
    // answers true with the window not yet shown.
    bool Load(const CommandLine& commandLine);
    // What is left of the command line after the switches were acted on.
    const CommandLine& StartupCommandLine() const { return commandLine_; }

    // Runs a tool: a disabled one only beeps; an unknown ID gives "Invalid toolbar command ".
    void ToolBar_ToolClick(QAction* tool);
    void ToolBar_ToolClick(const QString& toolId);
    // Enables the commands for the active tab.
    void SetToolBar();
    // The tool of an ID (without regard to case); nullptr when there is none.
    QAction* Tool(const QString& toolId) const;

    int ActiveTab() const;
    // Makes a tab active and runs its activation (also when it is active already).
    void ActivateTab(int index);

    // The window's command handler: the common window commands, "close", "terminate",
    // "set material", "set operation", "set class", "set tool" (selections on the speed/feed
    // tab) and "debug mode change". 0 handled, -1 unknown.
    int LinkExecute(const QString& command);

    void ShowAbout();
    // The About notice's text.
    QString AboutText() const;

    MaterialGrid* MatGrid() const { return matGrid_; }
    SpeedFeedFrame* SpeedFeed() const { return speedFeed_; }
    // The install tab's page with the archive grid.
    InstallPage* Install() const { return installPage_; }
    // What the print command prints on the active tab: the material grid, the archive grid, the
    // speed/feed tables chosen in SFPrintForm; nothing (after saying why, or after Cancel)
    // elsewhere.
    std::unique_ptr<PageSource> ActiveTabReport();
    QTabWidget* ViewTab() const { return viewTab_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QMenu* PopupMenu(int number) const { return number == 1 ? popup1_ : popup2_; }
    CommandServer* Channel() const { return channel_; }
    // The grid that Find searches (the material grid on tab 0, the archive grid on tab 2).
    QTableView* SearchGrid() const { return searchGrid_; }
    PreferencesFrame* Preferences() const { return preferencesFrame_; }
    bool PreferencesChanged() const { return preferencesChanged_; }

    // Writes the preferences tab's settings; with `restart`, tells the user (text 849), starts a
    // new editor with "/restart" and closes this one. When the new one cannot be started,
    // this one goes on.
    void SavePreferences(bool restart);

    // One row of the command table (MainWindow.cpp).
    struct ToolDef;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static const ToolDef* FindToolDef(const QString& lowerId);
    void BuildTools();
    void BuildMenus();
    void BuildToolBar();
    void BuildTabs();
    void SetCaptions();
    void SetupMaterialGrid();
    void TabActivate(int index);
    void RunTool(const ToolDef& def);
    bool Ended(int exitCode);
    // Before a restart: a typed folder that does not exist, or a data folder without a library,
    // is named; answers false when the user goes back to correct it.
    bool ConfirmPreferenceFolders();

    QTabWidget* viewTab_ = nullptr;
    MaterialGrid* matGrid_ = nullptr;
    SpeedFeedFrame* speedFeed_ = nullptr;
    InstallPage* installPage_ = nullptr;
    PreferencesFrame* preferencesFrame_ = nullptr;
    QLabel* qpxLabel_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* popup1_ = nullptr;
    QMenu* popup2_ = nullptr;
    std::map<QString, QAction*> tools_; // by lower-case ID
    CommandServer* channel_ = nullptr;
    QTableView* searchGrid_ = nullptr;
    CommandLine commandLine_;
    bool tabSetUp_[4] = {false, false, false, false};
    int previousTab_ = 0;
    bool preferencesChanged_ = false;
    bool closing_ = false;
    // Recorded at the last resize (twips).
    double formHeight_ = 0, formWidth_ = 0, tabHeight_ = 0, tabWidth_ = 0;
};

} // namespace zb
