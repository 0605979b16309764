// The global change through its dialog on a copy of the starter library: the current table
// only, every table with the status window's progress, No at the confirmation, a refused decrease, an empty selection, the dialog keeping its
// choices, and the offer at start-up to finish a change that stopped half-way.
#include "tests/editor/SpeedFeedSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/errors/StatusWindow.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/speedfeed/GlobalChangeCommand.h"
#include "editor/speedfeed/SFGlobalForm.h"
#include "library/db/GlobalChangeQueries.h"
#include "library/steps/GuardedSteps.h"
#include "library/steps/Status.h"
#include "library/table/GlobalChange.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <functional>
#include <map>

using namespace zb;

namespace {

using zbtest::Tab;
using zbtest::kTemplate;
using zbtest::Stored;

// Every table's texts by row id.
std::map<std::int64_t, SFTexts> AllTables(Connection& c) {
    std::map<std::int64_t, SFTexts> tables;
    for (std::int64_t id : SFScopeRowIds(c, {})) {
        SFTableRow row;
        if (ReadSFTableRow(c, id, row)) tables[id] = row.texts;
    }
    return tables;
}
std::map<std::int64_t, SFTexts> AllTables(const zbtest::EditorSetup& setup) {
    Connection c = setup.OpenLibrary();
    return AllTables(c);
}

// The row ids whose texts differ.
std::vector<std::int64_t> Changed(const std::map<std::int64_t, SFTexts>& a, const std::map<std::int64_t, SFTexts>& b) {
    std::vector<std::int64_t> ids;
    for (const auto& [id, texts] : a) {
        const SFTexts& other = b.at(id);
        if (texts.rowData != other.rowData || texts.colData != other.colData || texts.sfData != other.sfData)
            ids.push_back(id);
    }
    return ids;
}

// Fills the dialog: the directions ("-" before a percentage for a decrease) and the texts.
void Fill(QWidget* w, const QString& speed, const QString& feed) {
    auto set = [w](const char* minus, const char* plus, const char* field, QString text) {
        const bool down = text.startsWith('-');
        w->findChild<QRadioButton*>(down ? minus : plus)->setChecked(true);
        w->findChild<QLineEdit*>(field)->setText(down ? text.mid(1) : text);
    };
    set("SpeedMinus", "SpeedPlus", "SpeedChangeField", speed);
    set("FeedMinus", "FeedPlus", "FeedChangeField", feed);
}

void Press(QWidget* w, const char* button) {
    QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);
}

// The dialog answered: every row of the scope grid turned to All (or left on Current), the
// percentages, OK.
std::function<void(QWidget*)> Answer(bool everyTable, const QString& speed, const QString& feed) {
    return [=](QWidget* w) {
        if (everyTable) {
            auto* grid = w->findChild<ScopeGridView*>("OptionGrid");
            for (int row = 1; row <= 4; ++row)
                grid->ClickBox(row, ScopeGrid::AllColumn);
        }
        Fill(w, speed, feed);
        Press(w, "OKButton");
    };
}

void CheckIdle(MaterialLibraryForm* form) {
    QCOMPARE(OpenStatusWindows(), 0);
    QVERIFY(form->isEnabled());
    QWidget* dialog = zbtest::FindWindow("SFGlobalForm");
    QVERIFY(!dialog || !dialog->isVisible());
}

} // namespace

class GlobalChangeTest : public QObject {
    Q_OBJECT

private slots:
    // Every row on Current: the table on screen, and only it, changes; the tab shows it.
    void currentTableOnly() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        const auto before = AllTables(tab.setup);
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        zbtest::WindowDriver driver;
        driver.Expect("SFGlobalForm", Answer(false, "10", "0"));
        tab.form->ToolBar_ToolClick("ID_GlobalChange");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].title, LangText(298));
        QCOMPARE(script.Asked()[0].message, LangText(130) + "1" + LangText(18));

        const SpeedFeedTable t = Stored(tab.setup, kTemplate, 1, 11, "HSS");
        QCOMPARE(t.Cell[1][1], 137.5f);
        QCOMPARE(t.Cell[1][2], 0.001f);
        QCOMPARE(t.Cell[1][3], 3.0f);
        QCOMPARE(Changed(before, AllTables(tab.setup)).size(), std::size_t(1));
        QCOMPARE(tab.Text(3, 3), QString("138"));
        Connection c = tab.setup.OpenLibrary();
        QVERIFY(PendingGlobalChanges(c).empty());
        CheckIdle(tab.form);
    }

    // Every row on All: every table of the library in batches, with the status window's
    // progress up to its end while the main window stays disabled; the tab shows its new values.
    void everyTableWithProgress() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        const auto before = AllTables(tab.setup);
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        zbtest::WindowDriver driver;
        driver.Expect("SFGlobalForm", Answer(true, "10", "0"));
        zbtest::StatusWatch watch(tab.form);
        tab.form->ToolBar_ToolClick("ID_GlobalChange");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Asked()[0].message, LangText(130) + QString::number(before.size()) + LangText(18));
        QCOMPARE(watch.hidden, 1);
        QCOMPARE(watch.message, LangText(501));
        QCOMPARE(watch.percent, 100);
        QVERIFY(!watch.mainWindowEnabled);
        QVERIFY(Changed(before, AllTables(tab.setup)).size() > 200);
        QCOMPARE(Stored(tab.setup, kTemplate, 1, 11, "HSS").Cell[1][1], 137.5f);
        QCOMPARE(tab.Text(3, 3), QString("138"));
        Connection c = tab.setup.OpenLibrary();
        QVERIFY(PendingGlobalChanges(c).empty());
        CheckIdle(tab.form);
    }

    // Every row on All, answered No: nothing changes and the table stays on screen. The dialog
    // comes back with the choices of its last use.
    void noChangesNothingAndTheDialogKeepsItsChoices() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        const auto before = AllTables(tab.setup);
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(2);
        zbtest::WindowDriver driver;
        driver.Expect("SFGlobalForm", Answer(true, "10", "-20"));
        tab.form->ToolBar_ToolClick("ID_GlobalChange");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].message, LangText(130) + QString::number(before.size()) + LangText(18));
        QVERIFY(Changed(before, AllTables(tab.setup)).empty());
        QCOMPARE(tab.Text(3, 3), QString("125"));
        CheckIdle(tab.form);

        bool kept = false;
        zbtest::WindowDriver again;
        again.Expect("SFGlobalForm", [&](QWidget* w) {
            auto* grid = w->findChild<ScopeGridView*>("OptionGrid");
            kept = grid->Grid().Checked(1, ScopeGrid::AllColumn) && grid->Grid().Checked(4, ScopeGrid::AllColumn) &&
                   w->findChild<QLineEdit*>("SpeedChangeField")->text() == "10" &&
                   w->findChild<QRadioButton*>("FeedMinus")->isChecked() &&
                   w->findChild<QLineEdit*>("FeedChangeField")->text() == "20";
            QTest::keyClick(w->findChild<QLineEdit*>("SpeedChangeField"), Qt::Key_Escape); // Cancel
        });
        tab.form->ToolBar_ToolClick("ID_GlobalChange");
        QVERIFY2(again.Done(), qPrintable(again.Report()));
        QVERIFY(kept);
        QCOMPARE(script.Asked().size(), std::size_t(1)); // Cancel asks nothing
        QVERIFY(script.Unexpected().isEmpty());
        CheckIdle(tab.form);
    }

    // A decrease beyond 50 percent is refused with a point or a comma and the dialog stays open;
    // exactly 50 halves the feeds.
    void decreaseBeyondFiftyRefused() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1).AnswerPrompt(1).AnswerPrompt(1);
        bool stayedOpen = false;
        zbtest::WindowDriver driver;
        driver.Expect("SFGlobalForm", [&](QWidget* w) {
            Fill(w, "0", "-50.5");
            Press(w, "OKButton");
            Fill(w, "-50,5", "0");
            Press(w, "OKButton");
            stayedOpen = w->isVisible();
            Fill(w, "0", "-50");
            Press(w, "OKButton");
        });
        tab.form->ToolBar_ToolClick("ID_GlobalChange");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QVERIFY(stayedOpen);
        QCOMPARE(script.Asked().size(), std::size_t(3));
        QCOMPARE(script.Asked()[0].message, LangText(525));
        QCOMPARE(script.Asked()[1].message, LangText(525));
        QCOMPARE(script.Asked()[2].title, LangText(298));
        const SpeedFeedTable t = Stored(tab.setup, kTemplate, 1, 11, "HSS");
        QCOMPARE(t.Cell[1][1], 125.0f);
        QCOMPARE(t.Cell[1][2], 0.0005f);
        CheckIdle(tab.form);
    }

    // The table went before OK was pressed: 372, and nothing else.
    void emptySelection() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        zbtest::WindowDriver driver;
        driver.Expect("SFGlobalForm", [&](QWidget* w) {
            Connection c = tab.setup.OpenLibrary();
            c.Execute("DELETE FROM SFTABLE WHERE MATINDEX=? AND CLASSINDEX=1 AND OPINDEX=11 AND TOOLNAME='HSS'",
                      {kTemplate});
            Answer(false, "10", "0")(w);
        });
        tab.form->ToolBar_ToolClick("ID_GlobalChange");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].message, LangText(372));
        CheckIdle(tab.form);
    }

    // A change that stopped after its first batch is offered at the next start: Finish changes
    // exactly the tables not yet changed, Later keeps it for the next start, Forget drops it.
    void unfinishedChangeOfferedAtStart_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("Finish") << 1;
        QTest::newRow("Later") << 2;
        QTest::newRow("Forget") << 3;
    }
    void unfinishedChangeOfferedAtStart() {
        QFETCH(int, button);
        zbtest::EditorFixture fx;
        zbtest::EditorSetup setup(fx);
        const std::string reference = setup.data.toStdString() + "reference.mdb";
        std::filesystem::copy_file(setup.library.toStdString(), reference);
        const sf::OperationTable ops = LoadSFOps(0, false, [](int n) { return LangText(n).toStdString(); });
        StatusReporter silent;
        // The whole change on a copy, for comparison.
        {
            Connection c = Connection::OpenFile(reference, OpenMode::ReadWrite);
            QVERIFY(GlobalChangeRun::Start(c, {}, 1.1f, 0).Run(ops, silent, "test").complete);
        }
        // The real library: the 150th table cannot be read, and the change is left there.
        std::map<std::int64_t, SFTexts> stopped;
        std::int64_t unreadable = 0;
        int total = 0;
        {
            Connection c = setup.OpenLibrary();
            const std::vector<std::int64_t> ids = SFScopeRowIds(c, {});
            total = static_cast<int>(ids.size());
            unreadable = ids[149];
            SFTableRow row;
            QVERIFY(ReadSFTableRow(c, unreadable, row));
            c.Execute("UPDATE SFTABLE SET ROWDATA=? WHERE rowid=?",
                      {row.texts.rowData + std::string(31 * 4, 'A'), static_cast<double>(unreadable)});
            ScopedTrapHandler leave([](const std::string&, const RuntimeError&, const std::string&) { return "A"; });
            QVERIFY(!GlobalChangeRun::Start(c, {}, 1.1f, 0).Run(ops, silent, "test").complete);
            stopped = AllTables(c);
        }
        const auto finished = [&] {
            Connection c = Connection::OpenFile(reference, OpenMode::ReadOnly);
            return AllTables(c);
        }();

        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(button);
        if (button == 1) script.AnswerErrorWindow("I"); // the unreadable table, reported again
        MaterialLibraryForm* form = setup.Start();
        QVERIFY2(script.Unexpected().isEmpty(), qPrintable(script.Unexpected().join("; ")));
        QCOMPARE(script.Unused(), 0);
        QCOMPARE(script.Asked()[0].title, LangText(940));
        QVERIFY(script.Asked()[0].message.startsWith(LangText(941) + "100" + LangText(942) + QString::number(total) +
                                                     LangText(943)));
        QVERIFY(script.Asked()[0].message.contains(LangText(944) + "+10 %"));
        QVERIFY(script.Asked()[0].message.contains(LangText(945) + LangText(946)));

        Connection c = setup.OpenLibrary();
        const auto now = AllTables(c);
        if (button == 1) {
            const std::vector<std::int64_t> differ = Changed(now, finished);
            QCOMPARE(differ, std::vector<std::int64_t>{unreadable}); // left as it was, all others new
            QCOMPARE(now.at(unreadable).rowData, stopped.at(unreadable).rowData);
            QVERIFY(PendingGlobalChanges(c).empty());
        } else {
            QVERIFY(Changed(now, stopped).empty());
            QCOMPARE(PendingGlobalChanges(c).size(), std::size_t(button == 2 ? 1 : 0));
        }
        CheckIdle(form);
    }
};

ZB_EDITOR_TEST(GlobalChangeTest)
#include "GlobalChangeTest.moc"
