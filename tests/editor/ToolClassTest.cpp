// Adding and deleting tools and classes through the real dialogs on a copy of the starter
// library: the questions asked, the scope dialog, the tables written, the lists afterwards.
#include "tests/editor/SpeedFeedSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/speedfeed/ScopeGridView.h"
#include "editor/speedfeed/SpeedFeedCommands.h"
#include "editor/speedfeed/ToolAddDeleteForm.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstring>

using namespace zb;
using zbtest::SameTable;
using zbtest::Tab;

namespace {

// Material "1018" of the starter library.
constexpr int k1018 = 2;

void ClickBox(ScopeGridView* grid, int row, int column) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(row - 1, column - 1)).center());
}

// Answers the tool dialog: the boxes to click, then OK (or Cancel).
std::function<void(QWidget*)> AnswerScope(std::vector<std::pair<int, int>> clicks, bool ok,
                                          QStringList* seen) {
    return [=](QWidget* w) {
        auto* dialog = static_cast<ToolAddDeleteForm*>(w);
        if (seen) *seen << dialog->windowTitle() << dialog->findChild<QLabel*>("DirectionsLabel")->text();
        for (auto [row, column] : clicks)
            ClickBox(dialog->Grid(), row, column);
        dialog->findChild<QPushButton*>(ok ? "OKButton" : "CancelButton")->click();
    };
}

long long Count(const Tab& tab, const std::string& where, const std::vector<Variant>& params = {}) {
    return tab.setup.Count("SELECT COUNT(*) FROM SFTABLE WHERE " + where, params);
}

} // namespace

class ToolClassTest : public QObject {
    Q_OBJECT

private slots:
    // A new tool copies the current tool's table (Current, Current) or its tables in every
    // material and class (All, All), and becomes the selected tool.
    void addTool() {
        Tab tab;
        tab.Open("1018", "11", "1", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1, QString("  Diamond \t")).AnswerPrompt(1, QString("Diamond 2"));
        QStringList seen;
        zbtest::WindowDriver driver;
        driver.Expect("ToolAddDeleteForm", AnswerScope({}, true, &seen))
            .Expect("ToolAddDeleteForm", AnswerScope({{1, 1}, {2, 1}}, true, nullptr));
        tab.form->ToolBar_ToolClick("ID_AddTool");
        QCOMPARE(seen, (QStringList{LangText(115), LangText(424) + "Diamond" + LangText(83)}));
        QCOMPARE(script.Asked()[0].title, LangText(116));
        QCOMPARE(script.Asked()[0].message, LangText(240));
        QCOMPARE(Count(tab, "TOOLNAME='Diamond'"), 1);
        QCOMPARE(tab.frame->ToolList()->currentText(), QString("Diamond"));
        QCOMPARE(tab.frame->Current().Keys(), (SFKeys{k1018, 1, 11, "Diamond"}));
        QVERIFY(SameTable(tab.frame->Current().Table(), zbtest::Stored(tab.setup, k1018, 1, 11, "HSS")));

        // From HSS again, now over every material and class.
        tab.Open("1018", "11", "1", "HSS");
        tab.form->ToolBar_ToolClick("ID_AddTool");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(Count(tab, "TOOLNAME='Diamond 2'"), Count(tab, "OPINDEX=11 AND TOOLNAME='HSS'"));
        QCOMPARE(Count(tab, "TOOLNAME='Diamond 2' AND OPINDEX<>11"), 0);
        QVERIFY(SameTable(zbtest::Stored(tab.setup, 4, 3, 11, "Diamond 2"),
                          zbtest::Stored(tab.setup, 4, 3, 11, "HSS")));
        QVERIFY(script.Unexpected().isEmpty());
    }

    // Names the tool list has already (in any case, with blanks) and names with a control
    // character inside are refused before the dialog; Cancel and an empty name add nothing.
    void refusedToolNames() {
        Tab tab;
        tab.Open("1018", "11", "1", "HSS");
        const long long before = Count(tab, "1=1");
        struct Case {
            std::optional<QString> typed;
            int button;
            QString message; // empty: no message
        } cases[] = {
            {QString(" hss "), 1, LangText(455)},
            {QString("Dia\tmond"), 1, "A name cannot hold a tab, a line break or another control character."},
            {QString("   "), 1, {}},
            {QString("Diamond"), 2, {}}, // Cancel
        };
        for (const Case& c : cases) {
            ScriptedPromptService script;
            ScopedPromptService scope(script);
            script.AnswerPrompt(c.button, c.typed);
            if (!c.message.isEmpty()) script.AnswerPrompt(1);
            tab.form->ToolBar_ToolClick("ID_AddTool");
            QCOMPARE(script.Asked().size(), std::size_t(c.message.isEmpty() ? 1 : 2));
            if (!c.message.isEmpty()) QCOMPARE(script.Asked()[1].message, c.message);
            QVERIFY(script.Unexpected().isEmpty());
        }
        QCOMPARE(Count(tab, "1=1"), before);
        QVERIFY(!zbtest::FindWindow("ToolAddDeleteForm"));
    }

    // The template's standard tools stay; elsewhere a tool goes (here from every material, the
    // template's own table staying), the first tool is selected and Paste is off.
    void deleteTool() {
        Tab tab;
        tab.Open("1212", "11", "1", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        tab.form->ToolBar_ToolClick("ID_DeleteTool");
        QCOMPARE(script.Asked()[0].message, LangText(527));

        tab.Open("1018", "11", "1", "HSS");
        CopyFunction(tab.frame, "tool");
        QVERIFY(tab.form->Tool("ID_Paste")->isEnabled());
        const long long templateTables = Count(tab, "MATINDEX=1 AND TOOLNAME='HSS' AND OPINDEX=11");
        QStringList seen;
        zbtest::WindowDriver driver;
        driver.Expect("ToolAddDeleteForm", AnswerScope({{1, 1}}, true, &seen));
        tab.form->ToolBar_ToolClick("ID_DeleteTool");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(seen, (QStringList{LangText(208), LangText(426) + "HSS" + LangText(80)}));
        QCOMPARE(Count(tab, "CLASSINDEX=1 AND OPINDEX=11 AND TOOLNAME='HSS'"), 1); // the template's
        QCOMPARE(Count(tab, "MATINDEX=1 AND TOOLNAME='HSS' AND OPINDEX=11"), templateTables);
        QCOMPARE(Count(tab, "CLASSINDEX=2 AND OPINDEX=11 AND TOOLNAME='HSS'"), 40);
        QCOMPARE(tab.frame->ToolList()->findText("HSS"), -1);
        QCOMPARE(tab.frame->ToolList()->currentIndex(), 0);
        QCOMPARE(tab.frame->Current().Keys().toolName, tab.frame->ToolList()->itemText(0).toStdString());
        QVERIFY(!tab.form->Tool("ID_Paste")->isEnabled());

        // The only tool of a table is kept.
        Connection other = tab.setup.OpenLibrary();
        other.Execute(
            "DELETE FROM SFTABLE WHERE MATINDEX=? AND CLASSINDEX=1 AND OPINDEX=1 AND TOOLNAME<>'HSS'",
            {k1018});
        tab.Open("1018", "1", "1", "HSS");
        script.AnswerPrompt(1);
        tab.form->ToolBar_ToolClick("ID_DeleteTool");
        QCOMPARE(script.Asked().back().message, LangText(529));
        QCOMPARE(Count(tab, "MATINDEX=? AND CLASSINDEX=1 AND OPINDEX=1", {k1018}), 1);
        QVERIFY(script.Unexpected().isEmpty());
    }

    // A new class takes the smallest free index and copies of every table of the current class.
    void addClass() {
        Tab tab;
        tab.Open("1018", "11", "3", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1, QString(" standard PRODUCTION "))
            .AnswerPrompt(1)
            .AnswerPrompt(1, QString("Heavy"));
        tab.form->ToolBar_ToolClick("ID_AddClass");
        QCOMPARE(script.Asked()[0].title, LangText(112));
        QCOMPARE(script.Asked()[0].message, LangText(475));
        QCOMPARE(script.Asked()[1].message, LangText(454));
        tab.form->ToolBar_ToolClick("ID_AddClass");
        QCOMPARE(tab.setup.Count("SELECT COUNT(*) FROM CLASSTABLE WHERE CLASSINDEX=4 AND CLASSNAME='Heavy'"),
                 1);
        QCOMPARE(Count(tab, "CLASSINDEX=4"), Count(tab, "CLASSINDEX=3"));
        QCOMPARE(tab.frame->ClassList()->currentText(), QString("Heavy"));
        QCOMPARE(tab.frame->Current().Keys(), (SFKeys{k1018, 4, 11, "HSS"}));
        QVERIFY(SameTable(tab.frame->Current().Table(), zbtest::Stored(tab.setup, k1018, 3, 11, "HSS")));
        QVERIFY(script.Unexpected().isEmpty());
    }

    // With all 100 class indexes in use no class is added.
    void classIndexesExhausted() {
        Tab tab;
        {
            Connection other = tab.setup.OpenLibrary();
            for (int i = 4; i <= 100; ++i)
                other.Execute("INSERT INTO CLASSTABLE (CLASSINDEX, CLASSNAME) VALUES (?, ?)",
                              {i, "C" + std::to_string(i)});
        }
        tab.Open("1018", "11", "1", "HSS");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1, QString("One more")).AnswerPrompt(1);
        tab.form->ToolBar_ToolClick("ID_AddClass");
        QCOMPARE(script.Asked().back().message, LangText(482));
        QCOMPARE(tab.setup.Count("SELECT COUNT(*) FROM CLASSTABLE"), 100);
        QVERIFY(script.Unexpected().isEmpty());
    }

    // Deleting a class asks first (No is the default) and takes its tables in every material.
    void deleteClass() {
        Tab tab;
        tab.Open("1018", "11", "2", "HSS");
        CopyFunction(tab.frame, "material");
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(2).AnswerPrompt(1);
        tab.form->ToolBar_ToolClick("ID_DeleteClass");
        QCOMPARE(script.Asked()[0].title, LangText(206));
        QCOMPARE(script.Asked()[0].message, LangText(132));
        QCOMPARE(script.Asked()[0].buttons, NoDefaultYesNoButtons);
        QCOMPARE(Count(tab, "CLASSINDEX=2"), 3320);
        tab.form->ToolBar_ToolClick("ID_DeleteClass");
        QCOMPARE(Count(tab, "CLASSINDEX=2"), 0);
        QCOMPARE(tab.setup.Count("SELECT COUNT(*) FROM CLASSTABLE WHERE CLASSINDEX=2"), 0);
        QCOMPARE(tab.frame->ClassList()->count(), 2);
        QCOMPARE(tab.frame->ClassList()->currentIndex(), 0);
        QCOMPARE(tab.frame->Current().Keys().classIndex, tab.frame->ClassList()->itemData(0).toInt());
        QVERIFY(tab.frame->Current().IsOpen());
        QVERIFY(!tab.form->Tool("ID_Paste")->isEnabled());

        // The last class stays.
        Connection other = tab.setup.OpenLibrary();
        other.Execute("DELETE FROM CLASSTABLE WHERE CLASSINDEX<>1");
        tab.form->ViewTab()->setCurrentIndex(MaterialLibraryForm::MaterialListTab);
        tab.Open("1018", "11", "1", "HSS");
        script.AnswerPrompt(1);
        tab.form->ToolBar_ToolClick("ID_DeleteClass");
        QCOMPARE(script.Asked().back().message, LangText(528));
        QVERIFY(script.Unexpected().isEmpty());
    }
};

ZB_EDITOR_TEST(ToolClassTest)
#include "ToolClassTest.moc"
