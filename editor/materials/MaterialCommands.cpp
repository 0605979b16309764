/*
 * Runs the material list's commands as steps of a Procedure. ModelOf throws ErrObjectNotSet when
 * the grid has no open model, so such a step fails instead of reaching the model. AddNewMaterial
 * fills AddMaterialForm from the active row, waits for the answer, and on "1" writes the fields
 * through AddMaterial. DeleteMaterial asks first, deletes the records, and keeps a nearby cell
 * active. GridSearch asks for a prefix and looks for it in the current column.
 */
#include "editor/materials/MaterialCommands.h"

#include "editor/errors/ErrorMessage.h"
#include "editor/errors/FormStatus.h"
#include "editor/errors/Prompts.h"
#include "editor/errors/StatusWindow.h"
#include "editor/materials/AddMaterialForm.h"
#include "editor/materials/MaterialGrid.h"
#include "editor/materials/MaterialListModel.h"
#include "editor/shell/LanguageTexts.h"
#include "editor/shell/RunFlags.h"
#include "editor/shell/ScreenPointer.h"
#include "editor/shell/Startup.h"
#include "library/db/MaterialRecords.h"
#include "library/numbers/NumberFormat.h"
#include "library/steps/GuardedSteps.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>

#include <memory>

namespace zb {

namespace {

std::string S(const QString& q) {
    return q.toStdString();
}

MaterialListModel& ModelOf(MaterialGrid* grid) {
    if (!grid || !grid->Model() || !grid->Model()->IsOpen()) throw RuntimeError(ErrObjectNotSet);
    return *grid->Model();
}

} // namespace

QString& PreviousSearchText() {
    // The function-local static is created on the first call and holds the text for the rest of
    // the run.
    static QString text;
    return text;
}

void AddNewMaterial(QWidget* mainWindow, MaterialGrid* grid) {
    Procedure proc{"ZELBRIN-AddNewMaterial", "RI"};
    std::unique_ptr<AddMaterialForm> form;
    int sourceRow = -1;
    // The new material receives the tables of the selected one: without a selection it would
    // silently get none.
    bool selected = false;
    proc.step([&] {
        // Called only for its throw when the model is missing or closed.
        ModelOf(grid);
        sourceRow = grid->ActiveRow();
        selected = sourceRow >= 0;
        if (!selected) ErrorMessage(LangText(930));
    });
    // No selection, or a failed step, returns before the form is disabled, so only the focus is
    // restored.
    if (!selected) {
        if (grid) grid->setFocus();
        return;
    }
    proc.step([&] { DisableForm(mainWindow); });
    proc.step([&] {
        MaterialListModel& model = ModelOf(grid);
        form = std::make_unique<AddMaterialForm>(
            LibraryConnection(), model.Text(sourceRow, MaterialListModel::Name1), MetricModeFlag);
    });
    // form stays null if its construction step failed. The steps below are then skipped and answer
    // stays empty, so nothing is added.
    if (form) {
        proc.step([&] {
            MaterialListModel& model = ModelOf(grid);
            auto text = [&](int column) { return model.Text(sourceRow, column); };
            QString description = text(MaterialListModel::Description);
            // Trailing blanks are chopped: "Steel   " becomes "Steel".
            while (description.endsWith(QLatin1Char(' ')))
                description.chop(1);
            form->Field("DescriptionField")->setText(description);
            form->SetClass(
                model.data(model.index(sourceRow, MaterialListModel::Class), Qt::EditRole).toInt());
            form->Field("DensityField")
                ->setText(
                    text(MetricModeFlag ? MaterialListModel::MetricDensity : MaterialListModel::Density));
            form->Field("HPTurnField")->setText(text(MaterialListModel::HpTurn));
            form->Field("HPDrillField")->setText(text(MaterialListModel::HpDrill));
            form->Field("HPMillField")->setText(text(MaterialListModel::HpMill));
        });
    }
    QString answer;
    if (form) {
        proc.step([&] {
            ShowNormalPointer();
            answer = form->WaitForAnswer();
        });
        proc.step([&] {
            if (mainWindow) mainWindow->show();
            form->hide();
        });
    }
    // Only the answer "1" adds. Any other answer, including the empty one left by a failed step,
    // just re-enables the form.
    if (answer == QLatin1String("1")) {
        proc.step([&] {
            ShowHourglass();
            MaterialListModel& model = ModelOf(grid);
            MaterialFields fields;
            fields.name1 = S(form->Field("Name1Field")->text());
            fields.name2 = S(form->Field("Name2Field")->text());
            fields.name3 = S(form->Field("Name3Field")->text());
            fields.name4 = S(form->Field("Name4Field")->text());
            fields.description = S(form->Field("DescriptionField")->text());
            fields.classIndex = form->ClassIndex();
            double density = TextValue(S(form->Field("DensityField")->text()));
            // In metric mode the typed density is divided by kDensityMetricFactor before storing.
            if (MetricModeFlag) density /= kDensityMetricFactor;
            fields.density = static_cast<float>(density);
            fields.hpTurn = static_cast<float>(TextValue(S(form->Field("HPTurnField")->text())));
            fields.hpDrill = static_cast<float>(TextValue(S(form->Field("HPDrillField")->text())));
            fields.hpMill = static_cast<float>(TextValue(S(form->Field("HPMillField")->text())));
            // The source's material index is read before Refresh re-reads the rows.
            int source = model.MaterialIndexAt(sourceRow);
            AddMaterialResult result = AddMaterial(LibraryConnection(), fields, source);
            model.Refresh();
            if (!result.failed) {
                if (std::optional<int> row = model.RowOfMaterial(result.newIndex))
                    grid->SetActiveCell(*row, 0);
            } else {
                // Falls back to the source row, clamped to the last row. On an empty list this
                // gives -1, which SetActiveCell ignores.
                grid->SetActiveCell(std::min(sourceRow, model.rowCount() - 1), 0);
            }
        });
    }
    EnableForm(mainWindow);
    ShowNormalPointer();
    if (grid) grid->setFocus();
}

void DeleteMaterial(QWidget* mainWindow, MaterialGrid* grid) {
    Procedure proc{"ZELBRIN-DeleteMaterial", "RI"};
    int row = -1;
    int column = 0;
    QString name;
    int index = 0;
    bool go = false;
    proc.step([&] {
        MaterialListModel& model = ModelOf(grid);
        row = grid->ActiveRow();
        if (row < 0) {
            ErrorMessage(LangText(539));
            return;
        }
        column = grid->ActiveColumn();
        // Only a column before Description supplies the name in the question; any other column, or
        // none, falls back to Name1.
        if (column < 0 || column >= MaterialListModel::Description) column = MaterialListModel::Name1;
        name = model.Text(row, column).trimmed();
        index = model.MaterialIndexAt(row);
        // The template is recognised by its trimmed Name1, whichever column named it.
        if (model.Text(row, MaterialListModel::Name1).trimmed() == QLatin1String(kTemplateMaterial.data())) {
            ErrorMessage(LangText(526));
            return;
        }
        // Only an answer of 1 goes on; a refusal, a failed step or any other answer leaves before
        // the form is disabled.
        go = ShowMessage(207, LangText(129) + name + "'?", NoDefaultYesNoButtons) == 1;
    });
    if (!go) return;
    proc.step([&] { DisableForm(mainWindow); });
    int status = 0;
    proc.step([&] {
        status = StatusShow(LangText(212));
        StatusText(status, LangText(210));
    });
    // The deletion uses the material index read earlier, not the row.
    proc.step([&] { DeleteMaterialRecords(LibraryConnection(), index); });
    proc.step([&] { ModelOf(grid).Refresh(); });
    // Hidden outside a step, so the status window goes even when the deletion or refresh failed.
    StatusHide(status);
    proc.step([&] {
        int count = ModelOf(grid).rowCount();
        // The same row position and column are kept, clamped to the new last row; an empty list
        // leaves no current cell.
        if (count > 0) grid->SetActiveCell(std::min(row, count - 1), column);
    });
    EnableForm(mainWindow);
    if (grid) grid->setFocus();
}

void GridSearch(QWidget* mainWindow, QTableView* grid) {
    Procedure proc{"ZELBRIN-GridSearch", "RI"};
    QString search;
    proc.step([&] {
        if (!grid || !grid->model()) throw RuntimeError(ErrObjectNotSet);
        QString buttons = OkCancelButtons;
        search = GetInput(LangText(420), LangText(236), PreviousSearchText(), 255, QStringLiteral("both"),
                          buttons);
    });
    // An empty answer, or a failed prompt, ends the search before anything is disabled.
    if (proc.left() || search.isEmpty()) return;
    search = search.trimmed();
    // The trimmed text is what the next search offers again.
    PreviousSearchText() = search;
    QAbstractItemModel* model = grid->model();
    QModelIndex current = grid->currentIndex();
    int column = current.isValid() ? current.column() : 0;
    // Hidden columns are skipped to the right so a visible column is searched. The scan stops at
    // the last column even if that one is hidden.
    while (grid->isColumnHidden(column) && column + 1 < model->columnCount())
        ++column;
    // The callbacks below take 1-based row numbers, hence r - 1 here and *found - 1 after the
    // search.
    int start = current.isValid() ? current.row() + 1 : 0;
    proc.step([&] {
        DisableForm(mainWindow);
        // EscapeFlag is cleared so an Escape pressed before the search does not stop it.
        EscapeFlag = false;
    });
    std::optional<int> found;
    proc.step([&] {
        found = FindRowByPrefix(
            start, model->rowCount(), S(search),
            [&](int r) { return S(model->index(r - 1, column).data(Qt::DisplayRole).toString()); },
            [] {
                // Processing events lets a key press set EscapeFlag during a long search;
                // returning it true stops the search.
                QCoreApplication::processEvents();
                return EscapeFlag;
            });
    });
    if (found) {
        QModelIndex cell = model->index(*found - 1, column);
        grid->setCurrentIndex(cell);
        grid->scrollTo(cell);
    } else if (!proc.left()) {
        NoticeMessage(LangText(421) + search + LangText(82));
    }
    EnableForm(mainWindow);
    grid->setFocus();
}

} // namespace zb
