/*
 * Installs archive rows into the library as a chain of steps run through a Procedure. The
 * anonymous helpers turn one archive row's cells into MaterialFields. InstallMaterial prepares the
 * ticks, the template index and the library's names, unticks clashing rows, and installs the
 * remaining ticked rows one at a time, unticking each. A second Procedure then refreshes the
 * material list whatever happened before, so the form is enabled again on every path after the
 * first step.
 */
#include "editor/materials/InstallCommands.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/FormStatus.h"
#include "editor/materials/ArchiveGrid.h"
#include "editor/materials/ArchiveListModel.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "editor/shell/Startup.h"
#include "library/db/ArchiveRecords.h"
#include "library/db/LibraryQueries.h"
#include "library/steps/GuardedSteps.h"

#include <QCoreApplication>

namespace zb {

namespace {

std::string CellText(const ArchiveListModel& archive, int row, int column) {
    return archive.Text(row, column).toStdString();
}

MaterialFields FieldsOfRow(const ArchiveListModel& archive, int row) {
    using M = MaterialListModel;
    MaterialFields f;
    f.name1 = CellText(archive, row, M::Name1);
    f.name2 = CellText(archive, row, M::Name2);
    f.name3 = CellText(archive, row, M::Name3);
    f.name4 = CellText(archive, row, M::Name4);
    f.description = CellText(archive, row, M::Description);
    // The class number is truncated from the field's number by static_cast<int>.
    f.classIndex = static_cast<int>(FieldNumber(archive.Value(row, M::Class)));
    f.density = FieldNumber(archive.Value(row, M::Density));
    f.hpTurn = FieldNumber(archive.Value(row, M::HpTurn));
    f.hpDrill = FieldNumber(archive.Value(row, M::HpDrill));
    f.hpMill = FieldNumber(archive.Value(row, M::HpMill));
    return f;
}

} // namespace

void InstallMaterial(QWidget* mainWindow, ArchiveGrid* archiveGrid, MaterialGrid* materialGrid,
                     const std::function<void()>& showMaterialList) {
    ArchiveListModel* archive = archiveGrid ? archiveGrid->Archive() : nullptr;
    // Returning here comes before DisableForm, so there is nothing to enable again.
    if (!archive || !archive->IsOpen()) return;
    Procedure proc{"ZELBRIN-InstallMaterial_Click", "RI"};
    Connection& library = LibraryConnection();
    // Escape during the install stops it; an earlier one does not count.
    EscapeFlag = false;
    proc.step([&] { DisableForm(mainWindow); });
    proc.step([&] {
        if (archive->TickedRows().empty() && archiveGrid->ActiveRow() >= 0)
            archive->SetTicked(archiveGrid->ActiveRow(), true);
    });
    int templateIndex = 0;
    proc.step([&] { templateIndex = MaterialIndexOf(library, kTemplateMaterial); });
    std::vector<std::string> names;
    proc.step([&] { names = MaterialNameList(library, 1, false); });
    // Once the procedure has been left, the form disabled by the first step is enabled again
    // before returning.
    if (proc.left()) {
        EnableForm(mainWindow);
        return;
    }
    // An index of 0 is treated as no template. Nothing has been written yet, so the command just
    // re-enables the form and reports.
    if (templateIndex == 0) {
        EnableForm(mainWindow);
        ErrorMessage(LangText(106));
        return;
    }
    // Names the library holds already are refused before anything is written.
    for (int row : archive->TickedRows())
        proc.step([&] {
            const std::string name = CellText(*archive, row, MaterialListModel::Name1);
            if (!NameListed(names, name)) return;
            ErrorMessage(LangText(459) + QString::fromStdString(name) + LangText(76));
            archive->SetTicked(row, false);
        });
    int firstInstalled = 0;
    // firstInstalled stays 0 until some material is installed, and 0 is what the refresh step
    // below treats as none.
    for (int row : archive->TickedRows()) {
        if (proc.left()) break;
        MaterialFields fields;
        std::optional<std::string> data;
        bool read = proc.step([&] {
            fields = FieldsOfRow(*archive, row);
            data = archive->ArchiveData(row, fields.name1);
        });
        // The install runs only if the step read the row's fields and DATA; a failed read still
        // unticks the row below.
        if (read) {
            InstallResult installed = InstallArchiveMaterial(library, fields, data, templateIndex);
            if (installed.installed && firstInstalled == 0) firstInstalled = installed.newIndex;
            // Leaving the procedure makes the proc.left() check at the top of the next pass end
            // the loop.
            if (installed.left) proc.leave();
        }
        // The row is unticked whether it was installed, failed, or was the one the user left on.
        archive->SetTicked(row, false);
    }
    // The material list, read again, on the first material installed: also after the user left
    // the install, since materials may have been added before that.
    MaterialListModel* list = materialGrid ? materialGrid->Model() : nullptr;
    // A fresh Procedure, so this step runs even after proc has been left.
    Procedure{"ZELBRIN-InstallMaterial_Click", "RI"}.step([&] {
        if (!list) return;
        list->Refresh();
        if (firstInstalled == 0) return;
        if (std::optional<int> row = list->RowOfMaterial(firstInstalled)) materialGrid->SetActiveCell(*row, 0);
    });
    EnableForm(mainWindow);
    if (showMaterialList) showMaterialList();
    // Pending events are processed after the tab switch and before the grid takes the focus.
    QCoreApplication::processEvents();
    if (materialGrid) materialGrid->setFocus();
    archive->ClearTicks();
}

} // namespace zb
