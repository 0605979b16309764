// The end-mill feed-factor table through its real dialogs: shown with the system's decimal
// separator, typed cells checked, rows inserted and deleted, stored with a point; the Global
// button writing the table on screen into the end-mill tables of a scope.
#include "tests/editor/SpeedFeedSupport.h"

#include "editor/errors/ScriptedPromptService.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/speedfeed/BuriedForm.h"
#include "editor/speedfeed/ScopeGridView.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace zb;
using zbtest::Tab;

namespace {

constexpr int k1018 = 2;

// Types into a cell of the dialog's grid as a user does.
void TypeCell(QTableWidget* grid, int row, int column, const QString& text) {
    grid->setCurrentCell(row - 1, column - 1);
    zbtest::TypeIntoCurrentCell(grid, text);
}

QStringList Cells(QTableWidget* grid, int rows) {
    QStringList cells;
    for (int r = 0; r < rows; ++r)
        cells << grid->item(r, 0)->text() + "|" + grid->item(r, 1)->text();
    return cells;
}

std::string Ratios(const Tab& tab, int mat, int cls, const std::string& tool) {
    Connection c = tab.setup.OpenLibrary();
    Statement st =
        c.Query("SELECT EMILLRATIOS FROM SFTABLE WHERE MATINDEX=? AND CLASSINDEX=? AND OPINDEX=9 AND "
                "TOOLNAME=?",
                {mat, cls, tool});
    return st.Next() ? st.ColumnText(0) : "(none)";
}

// A system whose decimal separator is a comma, for one test.
struct CommaLocale {
    QLocale previous;
    CommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CommaLocale() { QLocale::setDefault(previous); }
};

} // namespace

class AxialTableTest : public QObject {
    Q_OBJECT

private slots:
    // On a system with a decimal comma a stored 110.5 shows as 110,5; typed cells are checked;
    // Insert and Delete move the rows; OK stores points.
    void editOneTable() {
        Tab tab;
        {
            Connection other = tab.setup.OpenLibrary();
            other.Execute(
                "UPDATE SFTABLE SET EMILLRATIOS=? WHERE MATINDEX=2 AND CLASSINDEX=1 AND OPINDEX=9 AND "
                "TOOLNAME='HSS'",
                {std::string("25\t125\r\n37.5\t110.5")});
        }
        tab.Open("1018", "9", "1", "HSS");
        CommaLocale comma;
        ScriptedPromptService script;
        ScopedPromptService scope(script);
        script.AnswerPrompt(1);
        QStringList shown;
        zbtest::WindowDriver driver;
        driver.Expect("BuriedForm", [&](QWidget* w) {
            auto* dialog = static_cast<BuriedForm*>(w);
            QTableWidget* grid = dialog->Grid();
            QCOMPARE(dialog->windowTitle(), LangText(233));
            QCOMPARE(grid->horizontalHeaderItem(0)->text(), LangText(563));
            QCOMPARE(grid->rowCount(), 100);
            shown = Cells(grid, 3);
            TypeCell(grid, 3, 1, "150");
            TypeCell(grid, 3, 2, "60,25");
            TypeCell(grid, 3, 2, "abc"); // refused: keeps 60,25
            grid->setCurrentCell(0, 0);
            dialog->findChild<QPushButton*>("InsertButton")->click();
            QCOMPARE(Cells(grid, 2), (QStringList{"|", "25|125"}));
            dialog->findChild<QPushButton*>("DeleteButton")->click();
            QCOMPARE(Cells(grid, 4), (QStringList{"25|125", "37,5|110,5", "150|60,25", "|"}));
            dialog->findChild<QPushButton*>("OKButton")->click();
        });
        tab.form->ToolBar_ToolClick("ID_AxialDocTable");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        QCOMPARE(shown, (QStringList{"25|125", "37,5|110,5", "|"}));
        QCOMPARE(script.Asked().size(), std::size_t(1));
        QCOMPARE(script.Asked()[0].message, LangText(148) + "abc" + LangText(81) + "abc");
        QCOMPARE(Ratios(tab, k1018, 1, "HSS"), std::string("25\t125\r\n37.5\t110.5\r\n150\t60.25"));
        QVERIFY(tab.form->isEnabled());
        QVERIFY(script.Unexpected().isEmpty());
    }

    // Global writes the table on screen (unsaved) into every end-mill table of the scope; Cancel in
    // the table's dialog afterwards undoes nothing of it, and saves nothing of its own.
    void globalChange() {
        Tab tab;
        tab.Open("1018", "9", "1", "HSS");
        const std::string before = Ratios(tab, k1018, 1, "HSS");
        zbtest::WindowDriver driver;
        driver
            .Expect("BuriedForm",
                    [&](QWidget* w) {
                        auto* dialog = static_cast<BuriedForm*>(w);
                        dialog->Grid()->setCurrentCell(0, 0);
                        dialog->findChild<QPushButton*>("DeleteButton")->click();
                        TypeCell(dialog->Grid(), 1, 2, "99.5");
                        auto* global = dialog->findChild<QPushButton*>("GlobalButton");
                        QTimer::singleShot(0, global, [global] { global->click(); });
                    })
            .Expect("ChngEndMillForm",
                    [&](QWidget* w) {
                        auto* dialog = static_cast<ChngEndMillForm*>(w);
                        QCOMPARE(dialog->windowTitle(), LangText(297));
                        ScopeGridView* grid = dialog->Grid();
                        for (int row = 0; row < 3; ++row) {
                            QCOMPARE(grid->item(row, 1)->checkState(), Qt::Checked);
                            grid->ClickBox(row + 1, 1);
                        }
                        grid->ClickBox(2, 2); // the current class only
                        dialog->findChild<QPushButton*>("OKButton")->click();
                    })
            .Expect(
                "BuriedForm", [&](QWidget* w) { w->findChild<QPushButton*>("CancelButton")->click(); },
                [](QWidget* w) { return static_cast<BuriedForm*>(w)->GlobalForm() == nullptr; });
        tab.form->ToolBar_ToolClick("ID_AxialDocTable");
        QVERIFY2(driver.Done(), qPrintable(driver.Report()));
        // The starter's end-mill tables hold 25, 50, 100, 150, 200 and 300 %: the first row gone,
        // the feed of the new first row typed.
        const std::string written = "50\t99.5\r\n100\t105\r\n150\t100\r\n200\t85\r\n300\t70";
        QCOMPARE(before.substr(0, 9), std::string("25\t125\r\n5"));
        const long long classOne =
            tab.setup.Count("SELECT COUNT(*) FROM SFTABLE WHERE OPINDEX=9 AND CLASSINDEX=1");
        QCOMPARE(tab.setup.Count("SELECT COUNT(*) FROM SFTABLE WHERE OPINDEX=9 AND EMILLRATIOS=?", {written}),
                 classOne);
        QCOMPARE(
            tab.setup.Count("SELECT COUNT(*) FROM SFTABLE WHERE OPINDEX=9 AND CLASSINDEX=2 AND EMILLRATIOS=?",
                            {before}),
            tab.setup.Count("SELECT COUNT(*) FROM SFTABLE WHERE OPINDEX=9 AND CLASSINDEX=2"));
        QVERIFY(tab.form->isEnabled());
    }
};

ZB_EDITOR_TEST(AxialTableTest)
#include "AxialTableTest.moc"
