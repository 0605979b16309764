// For the tests of the speed/feed tab and its commands: a started editor on a copy of the
// starter library, a selection made as the command channel makes it, and a table read back with
// the test's own connection.
#pragma once

#include "tests/editor/EditorAppSupport.h"

#include "editor/errors/StatusWindow.h"
#include "editor/shell/MainWindow.h"
#include "editor/speedfeed/SFGridModel.h"
#include "editor/speedfeed/SpeedFeedFrame.h"
#include "library/db/LibraryQueries.h"
#include "library/table/SFLib.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <optional>
#include <string>
#include <utility>

namespace zbtest {

// The template material's index in the starter library.
constexpr int kTemplate = 1;

// The stored table of a material, class, operation and tool.
inline zb::SpeedFeedTable Stored(const EditorSetup& setup, int mat, int cls, int op, const std::string& tool) {
    zb::Connection c = setup.OpenLibrary();
    std::optional<zb::SFRecord> record = zb::FindSFRecord(c, mat, cls, op, tool);
    zb::SpeedFeedTable t{};
    if (record) zb::LoadSFData(record->texts, t);
    return t;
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

// A started editor, the speed/feed tab at hand.
struct SpeedFeedTab {
    EditorFixture fx;
    EditorSetup setup;
    zb::MaterialLibraryForm* form = nullptr;
    zb::SpeedFeedFrame* frame = nullptr;
    explicit SpeedFeedTab(const QString& commandLine = {}, const std::string& settings = {}) : setup(fx, settings) {
        form = setup.Start(commandLine);
        frame = form->SpeedFeed();
    }
    // Opens the tab on a selection, as "set material", "set operation", "set class" and
    // "set tool" do.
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
