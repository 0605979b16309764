/*
 * Builds the install tab as the archive grid over a hidden message label. Bind opens a read-write
 * connection owned by the page, hands an ArchiveListModel over it to the grid, and shows the grid.
 * On a RuntimeError it drops the connection, hides the grid and shows the reason in the label.
 * IsBound and ArchiveMessage read that state. Close, also run by the destructor, closes the model
 * before the connection.
 */
#include "editor/materials/InstallPage.h"

#include "editor/errors/ErrorTrap.h"
#include "editor/materials/ArchiveGrid.h"
#include "editor/materials/ArchiveListModel.h"
#include "library/steps/Messages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zb {

InstallPage::InstallPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("InstallFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new ArchiveGrid(this);
    layout->addWidget(grid_);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("ArchiveMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    // Mouse selection lets the user copy the file name and error text.
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->hide();
    layout->addWidget(message_);
}

InstallPage::~InstallPage() {
    Close();
}

bool InstallPage::IsBound() const {
    // Bound means a connection is held and the grid's model exists and is open.
    return archive_ && grid_->Model() && grid_->Model()->IsOpen();
}

QString InstallPage::ArchiveMessage() const {
    return IsBound() ? QString() : message_->text();
}

void InstallPage::Close() {
    // The model is closed before the connection it reads through.
    if (grid_->Model()) grid_->Model()->Close();
    if (archive_) archive_->Close();
}

bool InstallPage::Bind(const std::string& connectionString, bool hideTemplate, bool metricMode, bool debugMode) {
    DebugTrace("Loading ArchiveGrid");
    std::string file;
    try {
        // The file is parsed before opening so a failure can name it. If parsing itself throws,
        // file stays empty and the message names the connection string.
        file = ParseConnectionString(connectionString).dataSource;
        archive_ = std::make_unique<Connection>(Connection::Open(connectionString, OpenMode::ReadWrite));
        auto* model = new ArchiveListModel(*archive_, hideTemplate);
        try {
            model->Open();
        } catch (...) {
            delete model;
            throw;
        }
        grid_->InitializeGridSettings(model, metricMode);
        grid_->SetDebugColumns(debugMode);
        // ViewColumn maps the Name1 field to its view column.
        grid_->SetActiveCell(0, model->ViewColumn(ArchiveListModel::Name1));
        grid_->show();
        message_->hide();
        return true;
    } catch (const RuntimeError& e) {
        if (archive_) archive_->Close();
        archive_.reset();
        grid_->hide();
        // The file's name once: most descriptions name it already.
        const QString where = QString::fromStdString(file.empty() ? connectionString : file);
        QString why = QString::fromStdString(e.Description());
        // If the description does not contain the file name, the name goes on a line above it,
        // giving "where\nwhy".
        if (!why.contains(where)) why = where + QLatin1Char('\n') + why;
        message_->setText(QStringLiteral("The archive library could not be opened, so no materials can be "
                                         "installed from it:\n\n%1\n\nThe rest of the editor works as usual.")
                              .arg(why));
        message_->show();
        ErrorTrap(QStringLiteral("ZELBRIN-ArchiveData_Error"), e, QStringLiteral("A"));
        return false;
    }
}

} // namespace zb
