// The main window: menus, toolbar and pop-up menus from the tool IDs, the enabling of the
// commands per tab, a disabled tool's beep, unknown and not yet available commands, Ctrl+Q,
// the smallest size, the closing steps, help at the window's topic, About, and commands
// through the command socket.
#include "tests/editor/EditorAppSupport.h"

#include "editor/dde/CommandSocket.h"
#include "editor/errors/ErrorForm.h"
#include "editor/errors/ErrorInfoForm.h"
#include "editor/errors/ScriptedPromptService.h"
#include "editor/materials/AddMaterialForm.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/materials/MaterialListModel.h"
#include "editor/shell/FormPlacement.h"
#include "editor/shell/HelpWindow.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Startup.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "library/files/Settings.h"
#include "platform/UiHooks.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

using namespace zb;

namespace {

// Lists the object names of the actions in order, writing "|" for each separator, so a whole
// menu's layout can be compared as one list.
QStringList ItemIds(const QList<QAction*>& actions) {
    QStringList ids;
    for (QAction* a : actions)
        ids << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    return ids;
}

// Every command ID whose enabled state commandsEnabledPerTab checks, 23 in all; the menu headers
// are not included.
const QStringList kAllTools{"ID_New",           "ID_Delete",       "ID_Install",      "ID_Print",
                            "ID_Close",         "ID_Find",         "ID_Copy",         "ID_Paste",
                            "ID_AddTool",       "ID_DeleteTool",   "ID_AddClass",     "ID_DeleteClass",
                            "ID_AxialDocTable", "ID_GlobalChange", "ID_InsertRow",    "ID_DeleteRow",
                            "ID_InsertColumn",  "ID_DeleteColumn", "ID_helpcontents", "ID_helpabout",
                            "ID_PrintPreview",  "ID_ExportPdf",    "ID_Chart"};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // The menu bar, the menus, the two pop-up menus and the toolbar are built from the tool IDs.
    // The toolbar has its own order, and each of its buttons needs an icon and a tooltip.
    void menusAndToolbarFromToolIds() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        QStringList menus;
        for (QAction* a : form->menuBar()->actions())
            menus << a->objectName();
        QCOMPARE(menus, (QStringList{"ID_FileMenu", "ID_EditMenu", "ID_ViewMenu", "ID_Help"}));
        // The menus are taken by position, so index 0 is the File menu whose place the previous
        // check confirmed.
        QCOMPARE(ItemIds(form->menuBar()->actions()[0]->menu()->actions()),
                 (QStringList{"ID_New", "ID_Delete", "|", "ID_Install", "|", "ID_Print", "ID_PrintPreview",
                              "ID_ExportPdf", "ID_Close"}));
        QCOMPARE(ItemIds(form->menuBar()->actions()[1]->menu()->actions()),
                 (QStringList{"ID_Find", "ID_Copy", "ID_Paste", "|", "ID_AddTool", "ID_DeleteTool",
                              "ID_AddClass", "ID_DeleteClass", "|", "ID_AxialDocTable", "ID_GlobalChange",
                              "|", "ID_InsertRow", "ID_DeleteRow", "ID_InsertColumn", "ID_DeleteColumn"}));
        QCOMPARE(ItemIds(form->menuBar()->actions()[2]->menu()->actions()), QStringList{"ID_Chart"});
        // The chart command is a toggle, so its action must be checkable.
        QVERIFY(form->Tool("ID_Chart")->isCheckable());
        QCOMPARE(ItemIds(form->menuBar()->actions()[3]->menu()->actions()),
                 (QStringList{"ID_helpcontents", "ID_helpabout"}));
        QCOMPARE(ItemIds(form->PopupMenu(1)->actions()), QStringList{"ID_Delete"});
        QCOMPARE(ItemIds(form->PopupMenu(2)->actions()),
                 (QStringList{"ID_InsertRow", "ID_DeleteRow", "ID_InsertColumn", "ID_DeleteColumn"}));

        QStringList tools, tips;
        for (QAction* a : form->ToolBar()->actions()) {
            // The toolbar has 20 entries: 15 buttons and 5 separators. The 15 tooltips are listed
            // in the same order as the buttons.
            tools << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
            if (!a->isSeparator()) {
                tips << a->toolTip();
                QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
            }
        }
        QCOMPARE(tools, (QStringList{"ID_Find",
                                     "ID_New",
                                     "ID_Delete",
                                     "|",
                                     "ID_Copy",
                                     "ID_Paste",
                                     "|",
                                     "ID_AxialDocTable",
                                     "ID_GlobalChange",
                                     "|",
                                     "ID_AddTool",
                                     "ID_DeleteTool",
                                     "ID_AddClass",
                                     "ID_DeleteClass",
                                     "|",
                                     "ID_Install",
                                     "|",
                                     "ID_Print",
                                     "ID_helpcontents",
                                     "ID_Close"}));
        QCOMPARE(tips, (QStringList{"Find", "New material", "Delete material", "Copy", "Paste",
                                    "Axial depth of cut table", "Global change", "Add Tool", "Delete Tool",
                                    "Add Class", "Delete Class", "Install new materials", "Print report",
                                    "Help", "Close"}));
        // Captions from the language texts replace the design captions.
        const std::pair<const char*, int> captions[] = {
            {"ID_Print", 62}, {"ID_Install", 56}, {"ID_Close", 45}, {"ID_Delete", 46}, {"ID_Find", 844}};
        // Comparing with LangText rather than fixed words makes the check hold in whatever
        // language is loaded.
        for (auto [id, text] : captions)
            QCOMPARE(form->Tool(id)->text(), LangText(text));
        // The four tabs take texts 845 to 848 in order, so tab 2 shows text 847.
        for (int tab = 0; tab < 4; ++tab)
            QCOMPARE(form->ViewTab()->tabText(tab), LangText(845 + tab));
    }

    // Each row is a tab index and the full set of commands enabled on it. The close, help, about
    // and chart commands are enabled on every tab, and the three print commands on every tab
    // except preferences.
    void commandsEnabledPerTab_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("enabled");
        const QStringList always{"ID_Close", "ID_helpcontents", "ID_helpabout", "ID_Chart"};
        const QStringList print{"ID_Print", "ID_PrintPreview", "ID_ExportPdf"};
        QTest::newRow("material list") << 0 << always + print + QStringList{"ID_New", "ID_Delete", "ID_Find"};
        // The tab opens on the first operation by name, the band saw: a table with row headers
        // (no column commands, no axial depth-of-cut table), and nothing copied to paste yet.
        QTest::newRow("speeds and feeds")
            << 1
            << always + print + QStringList{"ID_Copy",       "ID_AddTool",      "ID_DeleteTool", "ID_AddClass",
                                            "ID_DeleteClass", "ID_GlobalChange", "ID_InsertRow",  "ID_DeleteRow"};
        QTest::newRow("install") << 2 << always + print + QStringList{"ID_Find", "ID_Install"};
        // The preferences tab enables none of the print commands and nothing else beyond the
        // shared set.
        QTest::newRow("preferences") << 3 << always;
    }
    void commandsEnabledPerTab() {
        QFETCH(int, tab);
        QFETCH(QStringList, enabled);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        // Through the tab control, as a click on the tab does.
        form->ViewTab()->setCurrentIndex(tab);
        QCOMPARE(form->ActiveTab(), tab);
        QStringList actual;
        // Every ID in kAllTools is checked, so a command that is enabled but not listed for the
        // tab also fails.
        for (const QString& id : kAllTools)
            if (form->Tool(id)->isEnabled()) actual << id;
        // Both lists are sorted, so the order of the row's list does not matter.
        enabled.sort();
        actual.sort();
        QCOMPARE(actual, enabled);
    }

    // A disabled tool beeps and does nothing else; an unknown ID is reported; a command of a
    // later version says so; menu headers do nothing.
    void toolClicks() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // The preferences tab disables print, as the previous test requires, so the click below
        // reaches a disabled button.
        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::PreferencesTab);
        // widgetForAction returns the toolbar button that stands for the action, so the mouse
        // click goes where a user's would.
        QWidget* print = form->ToolBar()->widgetForAction(form->Tool("ID_Print"));
        QVERIFY(!print->isEnabled());
        QTest::mouseClick(print, Qt::LeftButton);
        // The only effect of the click is one default beep: no prompt and no print window.
        QCOMPARE(script.Sounds(), std::vector<Sound>{Sound::DefaultBeep});
        QVERIFY(script.Asked().empty());

        form->ViewTab()->setCurrentIndex(MaterialLibraryForm::SpeedFeedTab);
        // Two answers are queued because exactly two of the four commands below ask something: the
        // unknown ID and Add Class.
        script.AnswerPrompt(1).AnswerPrompt(1);
        // The command names are read without regard to case: "id_PRINT" is the tab's print,
        // which asks for the tables first (Cancel there prints nothing).
        zbtest::WindowDriver driver;
        // When a window named SFPrintForm appears, the driver clicks its Cancel button; Done is
        // true once every expected window has been handled.
        driver.Expect("SFPrintForm", [](QWidget* w) {
            QTest::mouseClick(w->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
        });
        // The order sets the order of the prompts: the unknown ID asks first and Add Class second.
        // The print window is handled by the driver, and the menu header produces nothing.
        form->ToolBar_ToolClick("ID_Bogus");
        form->ToolBar_ToolClick("id_PRINT");
        form->ToolBar_ToolClick("ID_FileMenu");
        form->ToolBar_ToolClick("id_ADDCLASS");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().size(), std::size_t(2));
        QCOMPARE(script.Asked()[0].title, LangText(256));
        QCOMPARE(script.Asked()[0].message, QString("Invalid toolbar command ID_Bogus"));
        // "id_ADDCLASS" is Add Class, which asks for the new class's name.
        QCOMPARE(script.Asked()[1].title, LangText(112));
    }

    // No leaves everything; Yes ends at once, saving neither the placement nor an open edit.
    void ctrlQ() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        // The answers are used in order: the first Ctrl+Q gets the answer that keeps the editor
        // running, the second the one that ends it.
        script.AnswerPrompt(2).AnswerPrompt(1);
        QTest::keyClick(form, Qt::Key_Q, Qt::ControlModifier);
        // fx.ended stays empty because the editor was not ended.
        QVERIFY(fx.ended.isEmpty());
        QVERIFY(form->isVisible());
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].title, LangText(267));
        QCOMPARE(script.Asked()[0].message, LangText(226));

        // Second part: a cell edit is left open and Ctrl+Q is pressed inside the cell editor.
        MaterialGrid* grid = form->MatGrid();
        QModelIndex cell = grid->model()->index(0, MaterialListModel::Description);
        const QString before = cell.data().toString();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText("changed, never saved");
        QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(fx.ended, QStringList{"0"});
        QVERIFY(script.Unexpected().isEmpty());
        // Exactly one row still has the old description, so the typed text never reached the
        // database.
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE WHERE DESCRIPTION=?", {before.toStdString()}),
                 1LL);
        // An empty setting shows that the window placement was not stored on this way out.
        QVERIFY(ReadSetting("form sizes", "ZELBRIN").isEmpty());
        // The real program has ended here; the test's window drops the edit.
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    // The form is asked for 20 by 20 pixels, far below its limit, so it must stop at 2000 twips
    // each way. At 96 dpi a pixel is 15 twips, so 2000 - 15 allows one pixel of rounding.
    void smallestSize() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        form->resize(20, 20);
        // Lets queued events run so the size is read after the limit has been applied.
        QCoreApplication::processEvents();
        QVERIFY2(PixelsToTwips(form->height(), form) >= 2000 - 15,
                 qPrintable(QString::number(form->height())));
        QVERIFY2(PixelsToTwips(form->width(), form) >= 2000 - 15, qPrintable(QString::number(form->width())));
        // An upper bound of 2000 + 30 shows the height really came down to the limit rather than
        // staying large.
        QVERIFY(PixelsToTwips(form->height(), form) < 2000 + 30);
    }

    // Closing stores the placement and the widths of the visible columns, writes an open
    // edit and ends the editor.
    void closingSteps() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        MaterialGrid* grid = form->MatGrid();
        // 3000 twips are set on Name1, and that value comes back under "column width 1" after
        // closing.
        grid->setColumnWidth(MaterialListModel::Name1, TwipsToPixels(3000, grid));
        QModelIndex cell = grid->model()->index(1, MaterialListModel::Description);
        // The material index is kept so the written row can be found in the database by index,
        // whatever order the rows are listed in.
        const int matIndex = static_cast<MaterialListModel*>(grid->model())->MaterialIndexAt(1);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText("written on closing");
        // The last column stretches in a wide window; its own width is what is stored.
        const int lastColumnWidth = grid->columnWidth(MaterialListModel::HpMill);
        // 30000 twips is wider than all the columns together, so the last column stretches to fill
        // the window.
        form->resize(TwipsToPixels(30000, form), form->height());
        // QTRY_VERIFY waits for the layout to stretch the column before closing.
        QTRY_VERIFY(grid->columnWidth(MaterialListModel::HpMill) > lastColumnWidth);
        form->close();
        QCOMPARE(fx.ended, QStringList{"0"});
        // Closing wrote the open edit: the row with this material index now holds the typed
        // description.
        QCOMPARE(setup.Count("SELECT COUNT(*) FROM MATTABLE WHERE MATINDEX=? AND DESCRIPTION=?",
                             {matIndex, std::string("written on closing")}),
                 1LL);
        QVERIFY(!ReadSetting("form sizes", "ZELBRIN").isEmpty());
        QCOMPARE(ReadSetting("zelbrin", "column width 1").toDouble(), 3000.0);
        QVERIFY(!ReadSetting("zelbrin", "column width 7").isEmpty());
        // HpMill is stored under key 11 as its width from before the stretch, in twips and
        // rounded.
        QCOMPARE(ReadSetting("zelbrin", "column width 11").toDouble(),
                 std::round(PixelsToTwips(lastColumnWidth, grid)));
        QVERIFY(ReadSetting("zelbrin", "column width 8").isEmpty()); // hidden in inch mode
        QVERIFY(ReadSetting("zelbrin", "column width 12").isEmpty());

        // The next start restores both.
        MaterialLibraryForm* again = setup.Start();
        QCOMPARE(again->MatGrid()->columnWidth(MaterialListModel::Name1), TwipsToPixels(3000, again));
    }

    // Close and start again, five times: the window comes back exactly where and as large as it
    // was; a maximised window comes back maximised, with its normal placement kept.
    void placementComesBackExactly() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        const QRect placed(70, 50, TwipsToPixels(9930, form), TwipsToPixels(4755, form));
        form->setGeometry(placed);
        // The window system applies a geometry later, so each comparison is retried until it
        // matches or times out.
        QTRY_COMPARE(form->geometry(), placed);
        for (int cycle = 1; cycle <= 5; ++cycle) {
            form->close();
            form = setup.Start();
            QTRY_COMPARE(form->geometry(), placed);
            QVERIFY(!form->isMaximized());
        }
        form->showMaximized();
        QTRY_VERIFY(form->isMaximized());
        form->close();
        // A setting ending in ", 1" marks a placement stored while the window was maximised.
        QVERIFY(ReadSetting("form sizes", "ZELBRIN").endsWith(", 1"));
        form = setup.Start();
        QTRY_VERIFY(form->isMaximized());
        // The normal placement is kept under the maximised one, so restoring the window goes back
        // to the rectangle set at the start.
        QCOMPARE(form->normalGeometry(), placed);
        form->showNormal();
        QTRY_COMPARE(form->geometry(), placed);
    }

    // F1 opens the help at the page of the window that has the focus; every window's topic has
    // its place in the page.
    void helpPerWindow_data() {
        // Each row names a window class and the help topic number F1 must open for it.
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("topic");
        QTest::newRow("main window") << "MaterialLibraryForm" << 1;
        QTest::newRow("add material") << "AddMaterialForm" << 30;
        QTest::newRow("error window") << "ErrorForm" << 31;
        QTest::newRow("error information") << "ErrorInfoForm" << 32;
    }
    // The main window is already open. Any other window is created here and owned by a unique_ptr,
    // so it is destroyed when the test ends.
    void helpPerWindow() {
        QFETCH(QString, window);
        QFETCH(int, topic);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        std::unique_ptr<QWidget> own;
        QWidget* target = form;
        if (window == "AddMaterialForm")
            own = std::make_unique<AddMaterialForm>(LibraryConnection(), "1212", false);
        else if (window == "ErrorForm")
            own = std::make_unique<ErrorForm>();
        else if (window == "ErrorInfoForm")
            own = std::make_unique<ErrorInfoForm>(ErrorInfoRequest{});
        if (own) target = own.get();
        target->show();
        // The target is made the active window so that F1 goes to it rather than to the main
        // window.
        QApplication::setActiveWindow(target);
        QVERIFY(QTest::qWaitForWindowActive(target));
        // F1 is sent to the widget that has the focus, or to the window itself when nothing inside
        // it has the focus.
        QWidget* focus = target->focusWidget() ? target->focusWidget() : target;
        QTest::keyClick(focus, Qt::Key_F1);
        HelpForm* help = HelpWindow();
        QVERIFY(help && help->isVisible());
        const QString anchor = QString("topic-%1").arg(topic);
        QCOMPARE(help->Anchor(), anchor);
        // The anchor must also exist in the English page in the program folder, so the help cannot
        // point at a place the page lacks.
        QFile page(setup.program + "LANG/ENGLISH/zelbrin.html");
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY2(QString::fromUtf8(page.readAll()).contains("id=\"" + anchor + "\""), qPrintable(anchor));
        // The page is shown at that place, not at its top.
        if (topic != 1) QTRY_VERIFY(help->Browser()->verticalScrollBar()->value() > 0);
        help->hide();
    }

    // F1 on the grid, a child of the main window, opens the main window's topic 1 from the English
    // page in the program folder. After the help is hidden, the help command on the toolbar shows
    // it again.
    void helpAtTheWindowsTopic() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        QTest::keyClick(form->MatGrid(), Qt::Key_F1);
        HelpForm* help = HelpWindow();
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->Anchor(), QString("topic-1"));
        QCOMPARE(help->Browser()->source().toLocalFile(), setup.program + "LANG/ENGLISH/zelbrin.html");
        QCOMPARE(help->windowTitle(), QString("Ambrevo Material Library - Help"));
        help->hide();
        // The main window is made active again before the command, as it would be when a user
        // clicks its toolbar.
        form->activateWindow();
        form->ToolBar_ToolClick("ID_helpcontents");
        QVERIFY(help->isVisible());
    }

    // Ctrl+A on the grid shows the About text as a single prompt, and one answer is queued for it.
    void aboutWithCtrlA() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        QTest::keyClick(form->MatGrid(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(script.Unexpected().isEmpty());
        QCOMPARE(script.Asked().size(), std::size_t(1));
        const QString text = script.Asked()[0].message;
        // The text starts with four language texts and the program folder in a fixed order. The
        // full text must equal AboutText, so the prompt and the form build the same string.
        QVERIFY2(text.startsWith(LangText(399) + LangText(579) + "\n" + LangText(284) + setup.program +
                                 "zelbrin\n" + LangText(195)),
                 qPrintable(text));
        QCOMPARE(text, form->AboutText());
    }

    // A client that sends nothing is dropped after a while; beyond the limit of connections a
    // client is told so and closed; the served ones are not affected.
    void idleAndSurplusClientsDropped() {
        zbtest::EditorFixture fx;
        // The handler answers 0 to every command text, so any served command returns 0.
        CommandServer server([](const QString&) { return 0; });
        // The first limit, 2, matches the two idle connections opened below, so the third client
        // is over the limit.
        server.SetLimits(2, 300);
        const QString path = CommandSocketPath("limits");
        QCOMPARE(server.Listen(path), CommandServer::Claim::Claimed);
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        for (int i = 0; i < 2; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(path);
            QVERIFY(idle.back()->waitForConnected(2000));
        }
        // The server accepts connections from its event loop, so the count is retried until both
        // clients are counted.
        QTRY_COMPARE(server.OpenConnections(), 2);
        QLocalSocket surplus;
        surplus.connectToServer(path);
        QVERIFY(surplus.waitForConnected(2000));
        QTRY_VERIFY(surplus.canReadLine());
        // The surplus client reads the refusal line and is then disconnected, and the count of
        // served connections stays at 2.
        QCOMPARE(surplus.readLine(), QByteArray(CommandServer::RefusalLine));
        QTRY_COMPARE(surplus.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(server.OpenConnections(), 2);
        // The idle ones go; then commands are served again.
        for (auto& socket : idle)
            QTRY_COMPARE(socket->state(), QLocalSocket::UnconnectedState);
        QTRY_COMPARE(server.OpenConnections(), 0);
        // Once the idle clients have been dropped, a new command is served and returns the
        // handler's 0.
        QCOMPARE(SendCommand(path, "nothing"), std::optional<int>(0));
    }

    // One command text in, the handler's number out, through the running editor's socket.
    void commandsThroughTheSocket() {
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        MaterialLibraryForm* form = setup.Start();
        const QString path = form->Channel()->Path();
        // The socket path comes from the running form. A known command returns 0 and an unknown
        // text returns -1.
        QCOMPARE(SendCommand(path, "NOTHING"), std::optional<int>(0));
        QCOMPARE(SendCommand(path, "no such command"), std::optional<int>(-1));
        {
            // Before the speed/feed tab was first shown its material list is empty.
            ScriptedPromptService script;
            ScopedPromptService scope(script);
            script.AnswerPrompt(1);
            // The command name is read with leading blanks, mixed case and a tab before the
            // argument. It still returns 0 when the material cannot be set, and reports that in
            // one message built from texts 509 and 102 around the material number.
            QCOMPARE(SendCommand(path, " Set Material \t1018"), std::optional<int>(0));
            QCOMPARE(script.Asked().size(), std::size_t(1));
            QCOMPARE(script.Asked()[0].message, LangText(509) + "material list (1018" + LangText(102));
            // Once the speed/feed tab has been shown its list is filled, so the same command
            // selects 1212.
            form->ViewTab()->setCurrentIndex(MaterialLibraryForm::SpeedFeedTab);
            QCOMPARE(SendCommand(path, "SET MATERIAL\t1212"), std::optional<int>(0));
            QCOMPARE(form->SpeedFeed()->MaterialList()->currentText(), QString("1212"));
        }
        form->showMinimized();
        // "restore" brings the minimised window back to normal.
        QCOMPARE(SendCommand(path, "restore"), std::optional<int>(0));
        QVERIFY(!form->isMinimized());
        // "close" returns 0 at once and ends the editor afterwards, so the end is waited for with
        // QTRY_COMPARE.
        QCOMPARE(SendCommand(path, "close"), std::optional<int>(0));
        QTRY_COMPARE(fx.ended, QStringList{"0"});
        // With no server listening at the path, SendCommand returns an empty optional instead of a
        // number.
        QCOMPARE(SendCommand(setup.data + "nobody", "nothing"), std::nullopt);
    }
};

ZB_EDITOR_TEST(MainWindowTest)
#include "MainWindowTest.moc"
