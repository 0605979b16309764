// For the tests of the speed/feed tab and its commands: an editor started on a copy of the
// starter library with the tab open on a selection, the stored table of a selection, typing
// into a grid cell as a user does, and what the status window showed.
#pragma once

#include "tests/editor/EditorAppSupport.h"

#include "editor/errors/StatusWindow.h"
#include "editor/shell/MainWindow.h"
#include "editor/speedfeed/SFGrid.h"
#include "editor/speedfeed/SFGridModel.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "library/db/LibraryQueries.h"
#include "library/table/SFLib.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <cstring>

namespace zbtest {

// The template material's index in the starter library.
constexpr int kTemplate = 1;

// The stored table of a material, class, operation and tool, read with the test's own
// connection.
inline zb::SpeedFeedTable Stored(const EditorSetup& setup, int mat, int cls, int op,
                                 const std::string& tool) {
    zb::Connection c = setup.OpenLibrary();
    std::optional<zb::SFRecord> record = zb::FindSFRecord(c, mat, cls, op, tool);
    zb::SpeedFeedTable t{};
    if (record) zb::LoadSFData(record->texts, t);
    return t;
}

// Whether two tables hold the same values.
inline bool SameTable(const zb::SpeedFeedTable& a, const zb::SpeedFeedTable& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Types a text into the current cell of a table view as a user does: the cell's editor, then
// Enter.
inline void TypeIntoCurrentCell(QAbstractItemView* view, const QString& text) {
    view->setFocus();
    view->edit(view->currentIndex());
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    QVERIFY2(editor, "no cell editor");
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// The same into a cell of the speed/feed grid.
inline void TypeInto(zb::SFGrid* grid, int column, int row, const QString& text) {
    grid->SetActiveCell(column, row);
    TypeIntoCurrentCell(grid, text);
}

// What the status window showed when it was hidden, and whether the main window was still
// disabled then.
class StatusWatch : public QObject {
public:
    explicit StatusWatch(QWidget* mainWindow) : mainWindow_(mainWindow) { qApp->installEventFilter(this); }
    ~StatusWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->objectName() == QLatin1String("StatusForm")) {
            auto* status = static_cast<zb::StatusForm*>(watched);
            message = status->findChild<QLabel*>("MessageBox")->text();
            percent = status->RowVisible(false) ? status->Percent(false) : -1;
            mainWindowEnabled = mainWindow_->isEnabled();
            ++hidden;
        }
        return false;
    }
    QString message;
    int percent = -1;
    bool mainWindowEnabled = true;
    int hidden = 0;

private:
    QWidget* mainWindow_;
};

// A started editor on the speed/feed tab.
struct Tab {
    EditorFixture fx;
    EditorSetup setup;
    zb::MaterialLibraryForm* form = nullptr;
    zb::SpeedFeedFrame* frame = nullptr;
    explicit Tab(const QString& commandLine = {}, const std::string& settings = {}) : setup(fx, settings) {
        form = setup.Start(commandLine);
        frame = form->SpeedFeed();
    }
    // Selects as the command channel does ("set material"...).
    void Open(const QString& material, const QString& op, const QString& cls, const QString& tool) {
        if (form->ActiveTab() != zb::MaterialLibraryForm::SpeedFeedTab)
            form->ViewTab()->setCurrentIndex(zb::MaterialLibraryForm::SpeedFeedTab);
        for (auto [word, value] : {std::pair{"set material", material},
                                   {"set operation", op},
                                   {"set class", cls},
                                   {"set tool", tool}})
            QCOMPARE(form->LinkExecute(QLatin1String(word) + "\t" + value), 0);
    }
    QString Text(int column, int row) const { return frame->Model()->Text(column, row); }
};

} // namespace zbtest
