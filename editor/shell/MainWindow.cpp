/*
 * Builds and runs the material library editor's main window: a menu bar, a tool bar and four tabs
 * (material list, speeds and feeds, install, preferences), all driven by one table of commands,
 * kTools. Each kTools row gives a command's id, caption, tool tip, the tabs it is enabled on and
 * its action. BuildTools turns the rows into QActions kept in tools_ by lower-cased id, and the
 * menus and tool bar share those same actions, so SetToolBar sets every command's enabling in one
 * pass. Menu and tool clicks go through ToolBar_ToolClick, which beeps for a disabled command and
 * otherwise runs the row's action. Load performs start-up in numbered steps after construction,
 * TabActivate prepares each tab as it is shown, and closeEvent saves, closes everything and ends
 * the program.
 */
#include "editor/shell/MainWindow.h"

#include "editor/dde/CommandSocket.h"
#include "editor/dde/DebugWindow.h"
#include "editor/dde/WindowCommand.h"
#include "editor/errors/ErrorMessage.h"
#include "editor/errors/FormStatus.h"
#include "editor/errors/Log.h"
#include "editor/errors/Prompts.h"
#include "editor/errors/StatusWindow.h"
#include "editor/materials/ArchiveGrid.h"
#include "editor/materials/ArchiveListModel.h"
#include "editor/materials/InstallCommands.h"
#include "editor/materials/InstallPage.h"
#include "editor/materials/MaterialCommands.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/materials/MaterialListModel.h"
#include "editor/materials/ReportPrinting.h"
#include "editor/shell/EndProgram.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/HelpTopics.h"
#include "editor/shell/HelpWindow.h"
#include "editor/shell/KeyFunctions.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/Preferences.h"
#include "editor/shell/PreferencesFrame.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/RunFlags.h"
#include "editor/shell/ScreenPointer.h"
#include "editor/shell/Startup.h"
#include "editor/shell/ToolIcons.h"
#include "editor/speedfeed/SpeedFeedCommands.h"
#include "editor/speedfeed/GlobalChangeCommand.h"
#include "editor/speedfeed/SFTablePrint.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "library/db/ArchiveRecords.h"
#include "library/steps/GuardedSteps.h"
#include "library/db/MaterialDatabase.h"
#include "library/steps/Messages.h"
#include "library/numbers/NumberFormat.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/SystemFolders.h"
#include "platform/UiHooks.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#ifndef ZELBRIN_VERSION_TEXT
#define ZELBRIN_VERSION_TEXT "11.0.0"
#endif

namespace zb {

namespace {

// The window title until Load sets the versioned caption. It is also the fallback title when text
// 579 is empty.
const char* const kDesignCaption = "Ambrevo Material Library";
// The key under which SaveFormPlacement and RestoreFormPlacement keep the window's position and
// size.
const char* const kPlacementKey = "ZELBRIN";

// Which tabs a command is enabled on. Tab numbers follow the addTab order in BuildTabs: 0 material
// list, 1 speeds and feeds, 2 install, 3 preferences. Header rows get no QAction, so their rule
// never takes effect.
enum class Enabling { Header, Always, Tab0, Tab0Or2, Tab1, Tab2, NotTab3 };

bool EnabledOn(Enabling rule, int tab) {
    switch (rule) {
    case Enabling::Header:
    case Enabling::Always:
        return true;
    case Enabling::Tab0:
        return tab == 0;
    case Enabling::Tab0Or2:
        return tab == 0 || tab == 2;
    case Enabling::Tab1:
        return tab == 1;
    case Enabling::Tab2:
        return tab == 2;
    case Enabling::NotTab3:
        return tab != 3;
    }
    return false;
}

} // namespace

// One row of the command table.
struct MaterialLibraryForm::ToolDef {
    // A mixed-case id. It names the QAction, chooses its icon, and is compared lower-cased in
    // every lookup.
    const char* id;
    // Null for rows that get no QAction. A "&" marks the mnemonic letter.
    const char* caption;
    // When null, the action keeps Qt's default tool tip, which is its text.
    const char* tip;
    Enabling enabling;
    // What the command does (menu headers: nothing).
    void (*action)(MaterialLibraryForm& form);
};

namespace {
using Form = MaterialLibraryForm;
void DoNew(Form& f) {
    AddNewMaterial(&f, f.MatGrid());
}
void DoDelete(Form& f) {
    DeleteMaterial(&f, f.MatGrid());
}
void DoClose(Form& f) {
    f.close();
}
void DoHelp(Form&) {
    ShowHelp();
}
void DoAbout(Form& f) {
    f.ShowAbout();
}
void DoInsertRow(Form& f) {
    f.SpeedFeed()->InsertRow();
}
void DoDeleteRow(Form& f) {
    f.SpeedFeed()->DeleteRow();
}
void DoInsertColumn(Form& f) {
    f.SpeedFeed()->InsertColumn();
}
void DoDeleteColumn(Form& f) {
    f.SpeedFeed()->DeleteColumn();
}
void DoCopy(Form& f) {
    CopyData(f.SpeedFeed());
}
void DoPaste(Form& f) {
    CopyFunction(f.SpeedFeed(), QStringLiteral("paste"));
}
void DoAddTool(Form& f) {
    AddTool(f.SpeedFeed());
}
void DoDeleteTool(Form& f) {
    DeleteTool(f.SpeedFeed());
}
void DoAddClass(Form& f) {
    AddClass(f.SpeedFeed());
}
void DoDeleteClass(Form& f) {
    DeleteClass(f.SpeedFeed());
}
void DoAxialDoc(Form& f) {
    AxialDOC(f.SpeedFeed());
}
void DoGlobalChange(Form& f) {
    GlobalChange(&f, f.SpeedFeed());
}
// The chart beside the speed/feed grid, shown or hidden from the View menu and remembered.
void DoChart(Form& f) {
    // The action is checkable, and by the time triggered runs its check state already holds the
    // new value.
    const bool visible = f.Tool(QStringLiteral("ID_Chart"))->isChecked();
    f.SpeedFeed()->SetChartVisible(visible);
    WriteSetting("zelbrin", "speed feed chart", visible ? QStringLiteral("True") : QStringLiteral("False"));
}
void DoFind(Form& f) {
    // SearchGrid is the grid of the current tab, set by TabActivate. It is null on the speed/feed
    // tab and on an install tab whose archive is not bound.
    if (f.SearchGrid()) {
        GridSearch(&f, f.SearchGrid());
        return;
    }
    // The install tab without its archive.
    ErrorMessage(f.Install()->ArchiveMessage());
}
void DoInstall(Form& f) {
    if (!f.Install()->IsBound()) {
        ErrorMessage(f.Install()->ArchiveMessage());
        return;
    }
    // After the install, the callback switches to the material list tab.
    InstallMaterial(&f, f.Install()->Grid(), f.MatGrid(), [&f] { f.ActivateTab(Form::MaterialListTab); });
}
enum class ReportUse { Print, Preview, Export };
void Report(Form& f, ReportUse use) {
    // The report is null on the preferences tab and on an unbound install tab (which
    // ActiveTabReport has already reported); the command then does nothing.
    std::unique_ptr<PageSource> report = f.ActiveTabReport();
    if (!report) return;
    switch (use) {
    case ReportUse::Print:
        PrintReport(&f, *report);
        break;
    case ReportUse::Preview:
        PreviewReport(&f, *report);
        break;
    case ReportUse::Export:
        ExportReport(&f, *report);
        break;
    }
}
void DoPrint(Form& f) {
    Report(f, ReportUse::Print);
}
void DoPreview(Form& f) {
    Report(f, ReportUse::Preview);
}
void DoExport(Form& f) {
    Report(f, ReportUse::Export);
}
} // namespace

// SetToolBar and FindToolDef both walk this table. tools_ keys actions by lower-cased id, so two
// ids that differ only in case would share one slot. The first row with a given id wins a lookup.
static const MaterialLibraryForm::ToolDef kTools[] = {
    {"ID_New", "&New", "New material", Enabling::Tab0, DoNew},
    {"ID_Delete", "&Delete", "Delete material", Enabling::Tab0, DoDelete},
    {"ID_Install", "&Install", "Install new materials", Enabling::Tab2, DoInstall},
    {"ID_Print", "&Print", "Print report", Enabling::NotTab3, DoPrint},
    // Beyond the toolbar: the same pages in a preview, or into a PDF file without a printer.
    {"ID_PrintPreview", "Print Pre&view...", "Print preview", Enabling::NotTab3, DoPreview},
    {"ID_ExportPdf", "&Export to PDF...", "Export to PDF", Enabling::NotTab3, DoExport},
    {"ID_Close", "&Close", "Close", Enabling::Always, DoClose},
    {"ID_Find", "&Find", "Find", Enabling::Tab0Or2, DoFind},
    {"ID_Copy", "Copy", "Copy", Enabling::Tab1, DoCopy},
    {"ID_Paste", "Paste", "Paste", Enabling::Tab1, DoPaste},
    {"ID_AddTool", "Add Tool", "Add Tool", Enabling::Tab1, DoAddTool},
    {"ID_DeleteTool", "Delete Tool", "Delete Tool", Enabling::Tab1, DoDeleteTool},
    {"ID_AddClass", "Add Class", "Add Class", Enabling::Tab1, DoAddClass},
    {"ID_DeleteClass", "Delete Class", "Delete Class", Enabling::Tab1, DoDeleteClass},
    {"ID_AxialDocTable", "Axial Doc Table", "Axial depth of cut table", Enabling::Tab1, DoAxialDoc},
    {"ID_GlobalChange", "Global Change", "Global change", Enabling::Tab1, DoGlobalChange},
    {"ID_InsertRow", "Insert Row", nullptr, Enabling::Tab1, DoInsertRow},
    {"ID_DeleteRow", "Delete Row", nullptr, Enabling::Tab1, DoDeleteRow},
    {"ID_InsertColumn", "Insert Column", nullptr, Enabling::Tab1, DoInsertColumn},
    {"ID_DeleteColumn", "Delete Column", nullptr, Enabling::Tab1, DoDeleteColumn},
    {"ID_Chart", "&Chart", nullptr, Enabling::Always, DoChart},
    {"ID_helpcontents", "&Contents", "Help", Enabling::Always, DoHelp},
    {"ID_helpabout", "&About", nullptr, Enabling::Always, DoAbout},
    // Menu headers: nothing to do.
    {"ID_FileMenu", "&File", nullptr, Enabling::Header, nullptr},
    {"ID_EditMenu", "&Edit", nullptr, Enabling::Header, nullptr},
    {"ID_ViewMenu", "&View", nullptr, Enabling::Header, nullptr},
    {"ID_HelpMenu", nullptr, nullptr, Enabling::Header, nullptr},
    {"ID_Help", "&Help", nullptr, Enabling::Header, nullptr},
    {"ID_PopupMenu1", nullptr, nullptr, Enabling::Header, nullptr},
    {"ID_PopupMenu2", nullptr, nullptr, Enabling::Header, nullptr},
};

// A linear scan with a case-blind id match. It also finds header rows, which lets
// ToolBar_ToolClick(QString) ignore them quietly.
const MaterialLibraryForm::ToolDef* MaterialLibraryForm::FindToolDef(const QString& lowerId) {
    for (const ToolDef& def : kTools)
        if (QString::fromLatin1(def.id).toLower() == lowerId) return &def;
    return nullptr;
}

// The Build steps run in this order because BuildMenus and BuildToolBar look actions up in tools_,
// and BuildTabs hands popup1_ and popup2_ to the grids. The minimum and starting sizes are given
// in twips and converted for this window.
MaterialLibraryForm::MaterialLibraryForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MaterialLibraryForm"));
    setWindowTitle(QLatin1String(kDesignCaption));
    setProperty("HelpContextID", HelpTopic::MainWindow);
    BuildTools();
    BuildMenus();
    BuildToolBar();
    BuildTabs();
    setMinimumSize(TwipsToPixels(2000, this), TwipsToPixels(2000, this));
    resize(TwipsToPixels(9930, this), TwipsToPixels(4755, this));
    // Both the command socket and the DDE text box route their requests to LinkExecute.
    channel_ = new CommandServer([this](const QString& command) { return LinkExecute(command); }, this);
    // This closure captures the form; the destructor empties the slot again.
    SetAboutAction([this](QWidget*) { ShowAbout(); });
    InstallDebugMode();
    AddDdeTextBox(this, [this](const QString& command) { return LinkExecute(command); });
    InstallHelpKey();
    InstallKeyPreview(this);
    // A click on a disabled tool or menu item beeps (eventFilter).
    qApp->installEventFilter(this);
    // Sets the first enabling, for tab 0, before any tab change has happened.
    SetToolBar();
}

// Removing the filter and emptying the About slot stops the application's events and Ctrl+A from
// reaching a destroyed form.
MaterialLibraryForm::~MaterialLibraryForm() {
    qApp->removeEventFilter(this);
    SetAboutAction({});
}

void MaterialLibraryForm::BuildTools() {
    for (const ToolDef& def : kTools) {
        // Header rows and rows without a caption get no QAction, so Tool returns null for them.
        if (!def.caption || def.enabling == Enabling::Header) continue;
        auto* action = new QAction(QString::fromLatin1(def.caption), this);
        action->setObjectName(QLatin1String(def.id));
        if (def.tip) action->setToolTip(QLatin1String(def.tip));
        action->setIcon(ToolIcon(QLatin1String(def.id)));
        action->setIconVisibleInMenu(false);
        // Every action, from a menu or the tool bar, goes through ToolBar_ToolClick, which checks
        // the enabling again before running the row.
        connect(action, &QAction::triggered, this, [this, action] { ToolBar_ToolClick(action); });
        tools_[QString::fromLatin1(def.id).toLower()] = action;
    }
}

// Case-blind: "id_chart" and "ID_Chart" find the same action. Returns null for an unknown or
// header id.
QAction* MaterialLibraryForm::Tool(const QString& toolId) const {
    auto it = tools_.find(toolId.toLower());
    return it == tools_.end() ? nullptr : it->second;
}

void MaterialLibraryForm::BuildMenus() {
    // A null item stands for a separator. The same QAction objects go into the menus and the tool
    // bar, so enabling or recaptioning one changes it everywhere. The menu's own action gets the
    // id, which lets SetCaptions find the menu header by objectName.
    auto menu = [this](QMenu* m, const char* id, std::initializer_list<const char*> items) {
        m->menuAction()->setObjectName(QLatin1String(id));
        for (const char* item : items) {
            if (!item)
                m->addSeparator();
            else
                m->addAction(Tool(QLatin1String(item)));
        }
        // A click on a disabled item beeps, as a click on a disabled tool does.
        m->installEventFilter(this);
        return m;
    };
    QMenu* fileMenu = menu(menuBar()->addMenu(QStringLiteral("&File")), "ID_FileMenu",
                           {"ID_New", "ID_Delete", nullptr, "ID_Install", nullptr, "ID_Print", "ID_PrintPreview",
                            "ID_ExportPdf", "ID_Close"});
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    QMenu* editMenu = menu(menuBar()->addMenu(QStringLiteral("&Edit")), "ID_EditMenu",
                           {"ID_Find", "ID_Copy", "ID_Paste", nullptr, "ID_AddTool", "ID_DeleteTool",
                            "ID_AddClass", "ID_DeleteClass", nullptr, "ID_AxialDocTable", "ID_GlobalChange",
                            nullptr, "ID_InsertRow", "ID_DeleteRow", "ID_InsertColumn", "ID_DeleteColumn"});
    editMenu->setObjectName(QStringLiteral("EditMenu"));
    QMenu* viewMenu = menu(menuBar()->addMenu(QStringLiteral("&View")), "ID_ViewMenu", {"ID_Chart"});
    viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    // Checked from the start; Load later sets it from the saved setting.
    Tool(QStringLiteral("ID_Chart"))->setCheckable(true);
    Tool(QStringLiteral("ID_Chart"))->setChecked(true);
    QMenu* helpMenu =
        menu(menuBar()->addMenu(QStringLiteral("&Help")), "ID_Help", {"ID_helpcontents", "ID_helpabout"});
    helpMenu->setObjectName(QStringLiteral("HelpMenu"));
    // The pop-up menus serve as context menus and never stand on the menu bar.
    popup1_ = menu(new QMenu(this), "ID_PopupMenu1", {"ID_Delete"});
    popup1_->setObjectName(QStringLiteral("ID_PopupMenu1"));
    popup2_ = menu(new QMenu(this), "ID_PopupMenu2",
                   {"ID_InsertRow", "ID_DeleteRow", "ID_InsertColumn", "ID_DeleteColumn"});
    popup2_->setObjectName(QStringLiteral("ID_PopupMenu2"));
}

void MaterialLibraryForm::BuildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("ToolBar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->toggleViewAction()->setVisible(false);
    // Together with the hidden toggle action, this leaves the user no menu for hiding the tool
    // bar.
    setContextMenuPolicy(Qt::NoContextMenu);
    for (const char* id : {"ID_Find",
                           "ID_New",
                           "ID_Delete",
                           "",
                           "ID_Copy",
                           "ID_Paste",
                           "",
                           "ID_AxialDocTable",
                           "ID_GlobalChange",
                           "",
                           "ID_AddTool",
                           "ID_DeleteTool",
                           "ID_AddClass",
                           "ID_DeleteClass",
                           "",
                           "ID_Install",
                           "",
                           "ID_Print",
                           "ID_helpcontents",
                           "ID_Close"}) {
        // An empty id stands for a separator.
        if (!*id) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = Tool(QLatin1String(id));
        toolBar_->addAction(action);
        // Each button gets a name of its own and the window's filter, so a press on it while it is
        // disabled can still beep in eventFilter.
        if (QWidget* button = toolBar_->widgetForAction(action)) {
            button->setObjectName(QLatin1String(id) + QStringLiteral("Button"));
            button->installEventFilter(this);
        }
    }
}

void MaterialLibraryForm::BuildTabs() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    viewTab_ = new QTabWidget(central);
    viewTab_->setObjectName(QStringLiteral("ViewTab"));
    auto* listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("MaterialListPage"));
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    matGrid_ = new MaterialGrid(listPage);
    matGrid_->SetPopupMenu(popup1_);
    listLayout->addWidget(matGrid_);
    viewTab_->addTab(listPage, QStringLiteral("Material &List"));
    speedFeed_ = new SpeedFeedFrame;
    speedFeed_->SetPopupMenu(popup2_);
    // The frame can call SetToolBar itself, and it reads the current material row from matGrid_
    // whenever it needs it.
    speedFeed_->SetToolBarHook([this] { SetToolBar(); });
    speedFeed_->SetMaterialRowSource([this] { return matGrid_->ActiveRow(); });
    viewTab_->addTab(speedFeed_, QStringLiteral("&Speeds && Feeds"));
    installPage_ = new InstallPage;
    viewTab_->addTab(installPage_, QStringLiteral("&Install"));
    preferencesFrame_ = new PreferencesFrame;
    // Any edit in the preferences frame marks the preferences changed. TabActivate and closeEvent
    // save them on that mark.
    connect(preferencesFrame_, &PreferencesFrame::Changed, this, [this] { preferencesChanged_ = true; });
    viewTab_->addTab(preferencesFrame_, QStringLiteral("&Preferences"));
    layout->addWidget(viewTab_, 1);
    qpxLabel_ = new QLabel(central);
    qpxLabel_->setObjectName(QStringLiteral("QPXLabel"));
    qpxLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // 360 twips is a quarter of an inch.
    qpxLabel_->setFixedHeight(TwipsToPixels(360, this));
    layout->addWidget(qpxLabel_);
    setCentralWidget(central);
    // Tab 0 is current from the start, so Find works on the material grid before any tab change.
    searchGrid_ = matGrid_;
    // previousTab_ is updated only after TabActivate returns, so inside TabActivate it still holds
    // the tab being left.
    connect(viewTab_, &QTabWidget::currentChanged, this, [this](int index) {
        TabActivate(index);
        previousTab_ = index;
    });
}

// Replaces the English captions and tool tips with numbered language texts wherever a text exists;
// an empty text leaves the existing caption in place. Load runs it only after the language texts
// are loaded.
void MaterialLibraryForm::SetCaptions() {
    const std::pair<const char*, int> tools[] = {
        {"ID_Print", 62}, {"ID_Install", 56}, {"ID_Close", 45}, {"ID_Delete", 46}, {"ID_Find", 844}};
    for (auto [id, text] : tools)
        IgnoreFailure([&] {
            QString caption = LangText(text);
            if (QAction* a = Tool(QLatin1String(id)); a && !caption.isEmpty()) a->setText(caption);
        });
    // Beyond the captions above, the menus and the other tools (captions and tool tips) have
    // language texts of their own, so that a translated editor shows no English menu.
    struct Texts {
        const char* id;
        int caption;
        int tip;
    };
    const Texts more[] = {
        {"ID_FileMenu", 967, 0},        {"ID_EditMenu", 968, 0},       {"ID_Help", 969, 0},
        {"ID_ViewMenu", 970, 0},        {"ID_Chart", 1005, 0},         {"ID_New", 971, 988},
        {"ID_Copy", 972, 989},          {"ID_Paste", 973, 990},        {"ID_AddTool", 974, 991},
        {"ID_DeleteTool", 975, 992},    {"ID_AddClass", 976, 993},     {"ID_DeleteClass", 977, 994},
        {"ID_AxialDocTable", 978, 995}, {"ID_GlobalChange", 979, 996}, {"ID_InsertRow", 980, 0},
        {"ID_DeleteRow", 981, 0},       {"ID_InsertColumn", 982, 0},   {"ID_DeleteColumn", 983, 0},
        {"ID_helpcontents", 984, 997},  {"ID_helpabout", 985, 0},      {"ID_PrintPreview", 986, 998},
        {"ID_ExportPdf", 987, 999},     {"ID_Find", 0, 1000},          {"ID_Delete", 0, 1001},
        {"ID_Install", 0, 1002},        {"ID_Print", 0, 1003},         {"ID_Close", 0, 1004},
    };
    for (const Texts& t : more)
        IgnoreFailure([&] {
            QAction* a = Tool(QLatin1String(t.id));
            // Menu headers have no entry in tools_, so their menu action on the menu bar is found
            // by the objectName that BuildMenus gave it.
            if (!a)
                for (QAction* menu : menuBar()->actions())
                    if (menu->objectName() == QLatin1String(t.id)) a = menu;
            if (!a) return;
            // A number of 0 in the table means that text is left as it is.
            if (QString caption = LangText(t.caption); t.caption && !caption.isEmpty()) a->setText(caption);
            if (QString tip = LangText(t.tip); t.tip && !tip.isEmpty()) a->setToolTip(tip);
        });
    // Texts 845..848 name tabs 0..3.
    for (int tab = 0; tab < 4; ++tab)
        IgnoreFailure([&] {
            QString caption = LangText(845 + tab);
            if (!caption.isEmpty()) viewTab_->setTabText(tab, caption);
        });
    IgnoreFailure([&] { preferencesFrame_->SetCaptions(); });
    // Announcing a change to every column title, 0 through ColumnCount - 1, makes attached views
    // ask the model for all the titles again.
    IgnoreFailure([&] {
        if (matGrid_->Model())
            emit matGrid_->Model()->headerDataChanged(Qt::Horizontal, 0, MaterialListModel::ColumnCount - 1);
    });
    IgnoreFailure([&] { speedFeed_->SetCaptions(); });
}

// Always returns false, so Load can end with return Ended(n) and its caller learns that the editor
// is ending.
bool MaterialLibraryForm::Ended(int exitCode) {
    ShowNormalPointer();
    EndProgram(exitCode);
    return false;
}

// Start-up after construction, with each step run through proc.step. Returns false when a step
// ends the program (missing English texts, InitializeSystem, a second instance) and true once the
// window is shown.
bool MaterialLibraryForm::Load(const CommandLine& commandLine) {
    Procedure proc{"ZELBRIN-Form_Load", "RI"};
    bool end = false;
    // 1. The command line, upper-cased and without quotes.
    proc.step([&] { commandLine_ = commandLine; });
    // 2. The English texts beside the program (a development run has its own folder).
    proc.step([&] {
        // In a development run, the current folder becomes DevelopmentFolder before
        // EnglishTextFile is read.
        if (IsSourceFolder(Executable().folder)) SetCurrentFolder(DevelopmentFolder().toStdString());
        end = !LoadModuleTextFile(EnglishTextFile());
    });
    // The flag carries the result out of the step; the return has to sit outside the lambda to
    // leave Load.
    if (end) return Ended(1);
    // 3. Lay the window out once.
    proc.step([&] {
        ensurePolished();
        if (layout()) layout()->activate();
        QCoreApplication::processEvents();
    });
    // 4. Settings, language texts and the library connection.
    QString socketPath;
    // socketPath comes out of InitializeSystem and is used again in step 12.
    if (InitializeSystem(proc, socketPath) == StartupResult::End) return Ended(1);
    // 5. Files of older installations.
    proc.step([&] { CheckForSystemUpgrade(); });
    // 6. The pop-up menus are built apart from the menu bar (BuildMenus).
    // 7. The help page of the language.
    proc.step([&] { HelpFile = FindHelpFile(ProgramSettings.LanguagePath, ProgramSettings.ProgramPath); });
    // 8. Compaction of the library and the archive.
    if (commandLine_.Has(QStringLiteral("/REPAIR")) && !SqlModeFlag) {
        // Runs only with /REPAIR and outside SQL mode. The library is repaired through the open
        // library connection; the archive in the program folder is repaired without one.
        proc.step([&] {
            RepairDatabase(JoinNoCase(ProgramSettings.DataPath.toStdString(), "material.mdb"),
                           &LibraryConnection());
        });
        proc.step(
            [&] { RepairDatabase(JoinNoCase(ProgramSettings.ProgramPath.toStdString(), "matarc.mdb")); });
        // Each handled flag is taken off commandLine_, because step 18 reads whatever Text() then
        // holds as the speed/feed selection.
        proc.step([&] { commandLine_.Remove(QStringLiteral("/REPAIR")); });
    }
    // 9. Units from the command line.
    proc.step([&] {
        // /METRIC wins when both flags are given, and only /METRIC is removed. Without either
        // flag, MetricModeFlag keeps the value it had.
        if (commandLine_.Has(QStringLiteral("/METRIC"))) {
            MetricModeFlag = true;
            commandLine_.Remove(QStringLiteral("/METRIC"));
        } else if (commandLine_.Has(QStringLiteral("/ENGLISH"))) {
            MetricModeFlag = false;
            commandLine_.Remove(QStringLiteral("/ENGLISH"));
        }
    });
    // 10. Where the server and the host programs find settings.ini.
    proc.step([&] { PublishWorkingFolder(); });
    // 11. Captions.
    proc.step([&] {
        SetCaptions();
        ShowHourglass();
    });
    // 12. One editor at a time: a second start brings the first to the front and ends.
    bool otherInstance = false;
    proc.step([&] {
        int waitMs = 0;
        // With /RESTART, Listen gets 5000 ms, and an OtherInstance result does not end this start.
        if (commandLine_.Has(QStringLiteral("/RESTART"))) {
            commandLine_.Remove(QStringLiteral("/RESTART"));
            // The editor that restarts this one is still ending.
            waitMs = 5000;
        }
        CommandServer::Claim claim = channel_->Listen(socketPath, waitMs);
        if (claim == CommandServer::Claim::OtherInstance && waitMs == 0) otherInstance = true;
        // A failed socket is written to the log and start-up goes on.
        if (claim == CommandServer::Claim::Failed)
            WriteLogLine("Command socket not available: " + channel_->ErrorText());
    });
    // Reports text 461, sends "show" on the same socket path and ends with code 0.
    if (otherInstance) {
        ShowNormalPointer();
        ErrorMessage(LangText(461));
        // "show" brings it to the front as it is: a maximised editor stays maximised.
        SendCommand(socketPath, QStringLiteral("show"));
        return Ended(0);
    }
    // 13. The status window while the library loads.
    int status = 0;
    // The status window stays up through steps 14 to 18 and is hidden before the window is shown.
    proc.step([&] { status = StatusShow(LangText(329)); });
    // 14. Centred on the screen.
    proc.step([&] { PositionForm(this, QStringLiteral("C")); });
    // 15. The material grid, bound to the library.
    proc.step([&] { SetupMaterialGrid(); });
    // 16. The encoding of the library's tables.
    proc.step([&] { LoadSFDataFormat(LibraryConnectionText.toStdString()); });
    // 17. The caption with the version.
    proc.step([&] {
        // The program's title in the run's language (the design caption in English).
        QString title = LangText(579).isEmpty() ? QLatin1String(kDesignCaption) : LangText(579);
        // With the version text left at its default, a title T gives the caption "T 11.0.0".
        QString caption = title + " " + QLatin1String(ZELBRIN_VERSION_TEXT);
        if (DevelopmentRun && SqlModeFlag) caption += QStringLiteral(" (SQL Mode)");
        setWindowTitle(caption);
        WriteLogLine("Caption=" + caption);
    });
    // The chart of the speed/feed tab as the user left it.
    proc.step([&] {
        // Reads the value DoChart writes, defaulting to "True" when none is stored, and applies it
        // to both the View menu tick and the frame.
        const bool chart =
            TextValue(ReadSetting("zelbrin", "speed feed chart", QStringLiteral("True")).toStdString()) != 0;
        Tool(QStringLiteral("ID_Chart"))->setChecked(chart);
        speedFeed_->SetChartVisible(chart);
    });
    // 18. The tab to open on.
    proc.step([&] {
        // Without /GANTREL the editor opens on the material list; with it, it opens on the
        // speed/feed tab with up to four selections.
        if (!commandLine_.Has(QStringLiteral("/GANTREL"))) {
            ActivateTab(MaterialListTab);
            return;
        }
        ActivateTab(SpeedFeedTab);
        commandLine_.Remove(QStringLiteral("/GANTREL"));
        const std::string selection = commandLine_.Text().toStdString();
        if (selection.empty()) return;
        const char* commands[] = {"set material", "set operation", "set class", "set tool"};
        // ColData fields 1 to 4 of the rest of the command line, with "|" as separator, are sent
        // through LinkExecute as "<word>\t<field>". They go to set material, set operation, set
        // class and set tool, in that order, as if they had come over the channel.
        for (int field = 1; field <= 4; ++field)
            LinkExecute(QLatin1String(commands[field - 1]) + "\t" +
                        QString::fromStdString(ColData(selection, "|", field)));
    });
    // 19. Shown where the user left it.
    ShowNormalPointer();
    // The status window from step 13 closes before the window is placed and shown.
    StatusHide(status);
    proc.step([&] {
        RestoreFormPlacement(this, QLatin1String(kPlacementKey));
        // show runs only if the window is still hidden after RestoreFormPlacement.
        if (!isVisible()) show();
        QCoreApplication::processEvents();
    });
    // A global change that stopped half-way (the editor killed, the power gone) can be finished.
    proc.step([&] { OfferToFinishGlobalChanges(this, speedFeed_); });
    return true;
}

void MaterialLibraryForm::SetupMaterialGrid() {
    // The model is held in a unique_ptr until release hands it to InitializeGridSettings, so it is
    // freed if Open throws.
    auto model = std::make_unique<MaterialListModel>(LibraryConnection(), TemplateHidden());
    model->Open();
    matGrid_->InitializeGridSettings(model.release(), MetricModeFlag);
    matGrid_->SetDebugColumns(DebugModeFlag);
    QString library =
        QString::fromStdString(ParseConnectionString(LibraryConnectionText.toStdString()).description);
    // For example, " Library: <description>     Units: inch" when MetricModeFlag is false.
    qpxLabel_->setText(QStringLiteral(" Library: ") + library + QStringLiteral("     Units: ") +
                       (MetricModeFlag ? QStringLiteral("metric") : QStringLiteral("inch")));
}

int MaterialLibraryForm::ActiveTab() const {
    return viewTab_->currentIndex();
}

// Setting the current index to itself emits no currentChanged, so that case runs the activation
// directly. Indices outside the tabs are ignored.
void MaterialLibraryForm::ActivateTab(int index) {
    if (index < 0 || index >= viewTab_->count()) return;
    if (viewTab_->currentIndex() == index) {
        TabActivate(index);
        previousTab_ = index;
    } else {
        viewTab_->setCurrentIndex(index); // runs the activation
    }
}

// Runs while the form is disabled. It saves changed preferences on leaving tab 3, points
// searchGrid_ at the tab's grid for Find, and sets up the preferences and install tabs on their
// first visit (tabSetUp_). Then it enables the form again and recomputes the enabling.
void MaterialLibraryForm::TabActivate(int index) {
    bool goBack = false;
    IgnoreFailure([&] {
        DebugTrace("ViewTab_TabActivate, " + std::to_string(index));
        DisableForm(this);
        // Leaving the preferences after a change saves them and restarts the editor, unless
        // the user goes back to correct a folder.
        if (previousTab_ == PreferencesTab && index != PreferencesTab && preferencesChanged_) {
            if (!ConfirmPreferenceFolders()) {
                goBack = true;
                // Returning here leaves the lambda before EnableForm runs and before tabSetUp_ is
                // marked; the go-back code below takes over.
                return;
            }
            // With restart, SavePreferences hides the form, starts a new editor and closes this
            // one once the start succeeds.
            SavePreferences(true);
        }
        switch (index) {
        case MaterialListTab:
            searchGrid_ = matGrid_;
            break;
        case SpeedFeedTab:
            searchGrid_ = nullptr;
            speedFeed_->Activate();
            break;
        case PreferencesTab:
            if (!tabSetUp_[PreferencesTab]) {
                // Filled only on the first visit and kept after that, so values typed and not yet
                // saved survive a trip to another tab and a go-back. Filling clears the changed
                // mark.
                preferencesFrame_->Fill(CurrentPreferences(), LanguageNames(ProgramSettings.ProgramPath));
                preferencesChanged_ = false;
            }
            break;
        case InstallTab:
            // Bound once, and not tried again. If the archive is not bound after that, Find,
            // Install and Print report ArchiveMessage.
            if (!tabSetUp_[InstallTab])
                installPage_->Bind(ArchiveConnectionString(ProgramSettings.ProgramPath.toStdString()),
                                   TemplateHidden(), MetricModeFlag, DebugModeFlag);
            searchGrid_ = installPage_->IsBound() ? installPage_->Grid() : nullptr;
            break;
        default:
            break;
        }
        tabSetUp_[index] = true;
        EnableForm(this);
    });
    // This EnableForm stands in for the one that was skipped. The switch back to tab 3 is queued
    // on a zero-time timer and runs after this handler has returned.
    if (goBack) {
        EnableForm(this);
        QTimer::singleShot(0, this, [this] { viewTab_->setCurrentIndex(PreferencesTab); });
    }
    SetToolBar();
}

// True when FolderProblems finds nothing, or when the user keeps the folders as typed (the second
// button, answer 2). Any other answer returns false and sends the user back.
bool MaterialLibraryForm::ConfirmPreferenceFolders() {
    const QStringList problems = FolderProblems(preferencesFrame_->Values());
    if (problems.isEmpty()) return true;
    // Go back is the default and what Escape answers; keeping the folders as typed stays possible.
    const QString buttons = LangText(964) + "+-|" + LangText(965);
    return ShowMessage(966, LangText(960) + "\r\n\r\n" + problems.join("\r\n") + "\r\n\r\n" + LangText(963),
                       buttons) == 2;
}

// Writes the frame's values and clears the changed mark. With restart, it also shows notice 849,
// hides the window, starts the editor again minimized with /restart, and closes this one.
void MaterialLibraryForm::SavePreferences(bool restart) {
    Procedure proc{"ZELBRIN-SavePreferences", "RI"};
    proc.step([&] {
        WritePreferences(preferencesFrame_->Values());
        preferencesChanged_ = false;
    });
    if (!restart || proc.left()) return;
    proc.step([&] { NoticeMessage(LangText(849)); });
    hide();
    bool started = false;
    proc.step([&] {
        // The new instance skips the single-instance check and waits for this one to end.
        QString program = FileInFolder(ProgramSettings.ProgramPath, "zelbrin");
        // Falls back to the running executable when the program folder is unset or holds no file
        // by that name.
        if (ProgramSettings.ProgramPath.isEmpty() || !QFileInfo(program).isFile())
            program = Executable().path;
        StartDetached(program.toStdString(), {"/restart"}, WindowStyle::Minimized);
        started = true;
    });
    if (!started) {
        // Without a new instance this one goes on; the preferences are saved for the next start.
        show();
        return;
    }
    // closeEvent then finds preferencesChanged_ already false, so nothing is saved twice.
    close();
}

// The pages behind Print, Print Preview and Export for the current tab. Returns null on the
// preferences tab, where the NotTab3 rule disables those commands.
std::unique_ptr<PageSource> MaterialLibraryForm::ActiveTabReport() {
    switch (ActiveTab()) {
    case MaterialListTab:
        return GridReport(*matGrid_, LangText(358));
    case InstallTab:
        if (!installPage_->IsBound()) {
            ErrorMessage(installPage_->ArchiveMessage());
            return nullptr;
        }
        // The tick boxes are the grid's controls, not data of the archive.
        return GridReport(*installPage_->Grid(), LangText(355), {ArchiveListModel::SelectColumn});
    case SpeedFeedTab:
        return SFTableReport(this, speedFeed_);
    default:
        return nullptr;
    }
}

// Re-enables every kTools row for the current tab. Before BuildTabs, viewTab_ is null and tab 0 is
// assumed.
void MaterialLibraryForm::SetToolBar() {
    const int tab = viewTab_ ? viewTab_->currentIndex() : 0;
    for (const ToolDef& def : kTools)
        IgnoreFailure([&] {
            QAction* action = Tool(QLatin1String(def.id));
            if (!action) return;
            bool enabled = EnabledOn(def.enabling, tab);
            // Within its tab the speed/feed tab says which of its commands it offers.
            if (enabled && tab == SpeedFeedTab && speedFeed_)
                enabled = speedFeed_->ToolEnabled(QString::fromLatin1(def.id).toLower()).value_or(true);
            action->setEnabled(enabled);
        });
}

// The path of every menu and tool click. A disabled action beeps (eventFilter routes clicks on
// disabled items here), an action with no kTools row is reported, and any other action runs its
// row.
void MaterialLibraryForm::ToolBar_ToolClick(QAction* tool) {
    if (!tool) return;
    Procedure proc{"ZELBRIN-ToolBar_ToolClick", "RI"};
    proc.step([&] {
        if (!tool->isEnabled()) {
            PlaySound(Sound::DefaultBeep);
            return;
        }
        const ToolDef* def = FindToolDef(tool->objectName().toLower());
        if (!def) {
            ErrorMessage("Invalid toolbar command " + tool->objectName());
            return;
        }
        RunTool(*def);
    });
}

// For a command given by id: an id with an action goes the usual way, a header id is ignored, and
// anything else is reported as an invalid toolbar command.
void MaterialLibraryForm::ToolBar_ToolClick(const QString& toolId) {
    if (QAction* action = Tool(toolId)) {
        ToolBar_ToolClick(action);
        return;
    }
    const ToolDef* def = FindToolDef(toolId.toLower());
    if (def && def->enabling == Enabling::Header) return;
    ErrorMessage("Invalid toolbar command " + toolId);
}

void MaterialLibraryForm::RunTool(const ToolDef& def) {
    // Header rows have no action and do nothing.
    if (def.action) def.action(*this);
}

// Answers 0 for the channel commands this window knows, and std::nullopt for any other word,
// leaving it to FormLinkExecute.
int MaterialLibraryForm::LinkExecute(const QString& command) {
    return FormLinkExecute(
        this, "ZELBRIN-Form_LinkExecute", command, [this](const ParsedCommand& parsed) -> std::optional<int> {
            const QString& word = parsed.word;
            if (word == QLatin1String("close") || word == QLatin1String("terminate")) {
                // After the reply has gone out: closing ends the editor.
                QTimer::singleShot(0, this, [this] { close(); });
            } else if (word == QLatin1String("set material")) {
                speedFeed_->Select(SpeedFeedFrame::SelectionList::Material, parsed.argument);
            } else if (word == QLatin1String("set operation")) {
                speedFeed_->Select(SpeedFeedFrame::SelectionList::Operation, parsed.argument);
            } else if (word == QLatin1String("set class")) {
                speedFeed_->Select(SpeedFeedFrame::SelectionList::Class, parsed.argument);
            } else if (word == QLatin1String("set tool")) {
                speedFeed_->Select(SpeedFeedFrame::SelectionList::Tool, parsed.argument);
            } else if (word == QLatin1String("debug mode change")) {
                // Refreshes the debug columns from DebugModeFlag on the material grid, and on the
                // install grid only when the archive is bound.
                if (matGrid_) matGrid_->SetDebugColumns(DebugModeFlag);
                if (installPage_->IsBound()) installPage_->Grid()->SetDebugColumns(DebugModeFlag);
            } else {
                return std::nullopt;
            }
            return 0;
        });
}

// Three lines: texts 399, 284 and 195, each followed in turn by the program title, the
// executable's path and its date.
QString MaterialLibraryForm::AboutText() const {
    return LangText(399) + ProgramSettings.ProgramTitle + "\n" + LangText(284) + Executable().path + "\n" +
           LangText(195) + ExecutableDateText();
}

void MaterialLibraryForm::ShowAbout() {
    NoticeMessage(AboutText());
}

// Installed on the application, on each menu and on each tool button, so it sees a disabled tool
// button or menu anywhere in the application. Disabled items emit no triggered signal, so their
// clicks are sent from here to ToolBar_ToolClick, which beeps, and returning true swallows them. A
// disabled button with no default action has its press swallowed with no beep.
bool MaterialLibraryForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A disabled tool cannot be clicked, but its click still beeps.
        if (auto* button = qobject_cast<QToolButton*>(watched); button && !button->isEnabled()) {
            ToolBar_ToolClick(button->defaultAction());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            QAction* action = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Separators and submenu entries are left to the menu; only a disabled command item is
            // routed.
            if (action && !action->isSeparator() && !action->isEnabled() && !action->menu()) {
                ToolBar_ToolClick(action);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MaterialLibraryForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Procedure proc{"ZELBRIN-Form_Resize", "RI"};
    proc.step([&] {
        // The sizes of a minimized window are not stored.
        if (isMinimized()) return;
        // The smallest size (2000 x 2000 twips) is the window's minimum size, so the window
        // system never makes it smaller; the tab control follows the window through the layout.
        QRectF twips = WindowTwips(this);
        formHeight_ = twips.height();
        formWidth_ = twips.width();
        tabHeight_ = PixelsToTwips(viewTab_->height(), this);
        tabWidth_ = PixelsToTwips(viewTab_->width(), this);
    });
}

void MaterialLibraryForm::closeEvent(QCloseEvent* event) {
    // A second close request is accepted at once, without repeating the saving below.
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    // Before closing: changed preferences are saved, without a restart. On closing: placement,
    // column widths, pending edits, record sets, files.
    if (preferencesChanged_) SavePreferences(false);
    IgnoreFailure([&] { SaveFormPlacement(this, QLatin1String(kPlacementKey)); });
    IgnoreFailure([&] { matGrid_->SaveColumnWidths(); });
    IgnoreFailure([&] { matGrid_->CommitPendingEdit(); });
    IgnoreFailure([&] {
        // Speed/feed edits are committed and saved only when that tab is current.
        if (ActiveTab() != SpeedFeedTab) return;
        speedFeed_->CommitPendingEdit();
        speedFeed_->SaveSF();
    });
    IgnoreFailure([&] {
        if (matGrid_->Model()) matGrid_->Model()->Close();
    });
    IgnoreFailure([&] { installPage_->Close(); });
    IgnoreFailure([&] { channel_->Close(); });
    // The library connection closes last, after the material model built on it, the install page
    // and the command channel.
    IgnoreFailure([&] { CloseLibraryConnection(); });
    event->accept();
    // Ends the program with code 0 after the event has been accepted.
    EndProgram(0);
}

} // namespace zb
