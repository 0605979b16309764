// The install tab's page: the archive grid over matarc.mdb of the program folder, bound on the
// tab's first activation through a connection of its own (the archive is a file apart from the
// library). When the archive cannot be opened the page says so in the grid's place, and the
// rest of the editor goes on without it.
//
// Ownership: a child of the main window's tab control; it owns the archive connection, which
// outlives the grid's model. Thread affinity: the user-interface thread.
#pragma once

#include "library/db/Database.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class QLabel;

namespace zb {

class ArchiveGrid;

class InstallPage : public QWidget {
    Q_OBJECT

public:
    explicit InstallPage(QWidget* parent = nullptr);
    ~InstallPage() override;

    // Opens the archive named by the connection string and binds the grid, its first row's
    // common name the active cell. A failure is reported under "ZELBRIN-ArchiveData_Error"
    // (Abort only) and leaves the message in the grid's place; answers whether the grid is bound.
    bool Bind(const std::string& connectionString, bool hideTemplate, bool metricMode, bool debugMode);
    bool IsBound() const;

    ArchiveGrid* Grid() const { return grid_; }
    // Why there is no archive list; empty while the grid is bound.
    QString ArchiveMessage() const;
    // Lets go of the record set and the connection (closing the editor).
    void Close();

private:
    std::unique_ptr<Connection> archive_;
    ArchiveGrid* grid_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace zb
